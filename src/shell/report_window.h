// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the calculation report (計算書 — Ohmbrel): the head fields,
// the entries as they were pressed, and printing, saving as PDF and copying.
// An ordinary top-level window that the user keeps beside the calculator;
// it holds no widget of the calculator and sees the blocks only as the
// sheets in its Report.

#include "print/print_request.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTreeView;

namespace ohm {

class Report;
class ReportModel;

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReportWindow(Report& report, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // Commits the name being edited in place, if any.
    void finishEditing();

    // Shows the window, or brings it to the front.
    void present();

    // Asks for a file name and saves the report as PDF there. True when saved.
    // The dialogs sit over `over` (the calculator, when it asks on closing),
    // else over this window.
    bool saveAsPdf(QWidget* over = nullptr);
    // The report's own file (.ohmbrel, report_file.h). Ctrl+S writes the
    // file it came from or was last saved as, asking for a name the first
    // time; F12 always asks. The dialogs sit over `over`, else this window.
    // True when saved.
    bool saveFile(QWidget* over = nullptr);
    bool saveFileAs(QWidget* over = nullptr);
    // Ctrl+O: asks for a file and opens it; Ctrl+N: an empty report. With
    // unsaved changes both ask first (保存 / 保存しない / キャンセル). True
    // when the report was replaced.
    bool openFile();
    bool newReport();
    // Opens the file at `path` without asking; a file refused is told in a
    // message over `over` (else this window) and the report stays as it was.
    bool loadFile(const QString& path, QWidget* over = nullptr);
    // The file the report came from or was last saved as; empty for none.
    const QString& filePath() const { return m_filePath; }
    // The system's print dialog, then the printer, or the file the user
    // chose there, written as a save is. True when printed.
    bool print();
    // The pages as Ctrl+P would print them, in Qt's print preview, whose own
    // print button prints as Ctrl+P does. True when printed.
    bool preview();
    // The whole report on the clipboard, as text and as HTML. Not a save: on
    // X11 the clipboard is gone with the program unless another one took it.
    void copyAll();
    // Removes the entry of the selected row, if any.
    void removeSelected();
    // Empties the report once the user confirms.
    void clearAll();
    // Edits the name of the selected item (a heading's text) in place.
    void renameSelected();
    // A heading after the selected item (at the end when none), its text
    // being edited.
    void insertHeading();
    // The selected item one place up (-1) or down (+1); it stays selected.
    void moveSelected(int step);

    // Revising an entry: the calculator shows its inputs, and the next press
    // of `button` (its block's button, e.g. 計算) replaces it. The banner over
    // the list says so and the entry is marked, until Esc here, another
    // entry opened, a press of another block, the entry gone or the window
    // closed.
    void startRevising(std::uint64_t serial, const QString& button);
    void endRevising();
    // The serial of the entry being revised, or none.
    std::optional<std::uint64_t> revising() const { return m_revising; }

signals:
    // Enter on a calculation's row, or 計算機で開く in its menu: the calculator
    // is asked to open the entry of this serial for revising.
    void reviseRequested(std::uint64_t serial);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void readHead();
    // The head fields showing the report's head, as an undo left it.
    void showHead();
    void startRename(int entry);
    // Selects the entry's title row and shows it.
    void selectEntry(int entry);
    // Clears the status line once the report holds unsaved changes again.
    void forgetSavedStatus();
    // Widens the columns to the rows of the entries from `from` on, or
    // from `from` to before `to`.
    void fitColumns(int from, int to = -1);
    // Scrolls to the entry: as much of it as fits, its title first.
    void showEntry(int entry);
    void showAppended();
    int selectedEntry() const;
    // Asks to revise the entry, when it is a calculation.
    void requestRevise(int entry);
    // The banner and the mark after a change of the entries; the end when
    // the entry is gone.
    void followRevised();
    // The report went into `path`: it counts as saved, and the status says where.
    void saved(const QString& path);
    // Whether the report may be replaced: nothing unsaved, or the user said so.
    bool mayReplace(const QString& before);
    // 「第二倉庫.ohmbrel[*] — 計算書 — Ohmbrel」, marked while the report differs from its file.
    void updateTitle();
    bool writeFile(const QString& path, QWidget* parent);
    // What to print, and what came of a print; true when printed.
    PrintRequest printRequest(const QString& title);
    bool printed(PrintOutcome outcome, const PrintResult& result);

    Report& m_report;
    QLineEdit* m_project;
    QLineEdit* m_designer;
    QLineEdit* m_date;
    ReportModel* m_model;
    QTreeView* m_entries;
    QLabel* m_status; // what the latest save or print did
    QAction* m_undo;
    QAction* m_redo;
    int m_touched = -1;       // the item the latest change was to, which an undo or redo shows
    QString m_filePath;       // the report's file, if it has one
    QLabel* m_revisingBanner; // over the list while an entry is revised
    std::optional<std::uint64_t> m_revising;
    QString m_revisingButton;
    std::array<int, 5> m_widths{}; // the widest text of each column measured
};

// The question before unsaved changes are lost: the report's lines of what
// is unsaved, then `question` ("閉じる前に保存しますか？"), over `parent`,
// answered 保存 / 保存しない / キャンセル (Esc).
enum class SaveAnswer { Save, Discard, Cancel };
SaveAnswer askToSave(QWidget* parent, const QString& title, const QString& objectName, const QStringList& unsaved,
                     const QString& question);

// Where the save dialog starts: 計算書_YYYYMMDD.pdf in the user's documents
// folder (the home folder when there is none).
QString suggestedPdfPath();
// A 件名 as a file's name: without / \ : * ? " < > |, control characters
// or dots at its ends; 計算書_YYYYMMDD when nothing is left.
QString reportFileBaseName(const QString& project);

} // namespace ohm
