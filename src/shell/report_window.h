// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the calculation report (計算書 — Ohmbrel): the head fields,
// the entries as they were pressed, and printing, saving as PDF and copying.
// An ordinary top-level window that the user keeps beside the calculator;
// it holds no widget of the calculator and sees the blocks only as the
// sheets in its Report.

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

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

    // Shows the window, or brings it to the front.
    void present();

    // Asks for a file name and saves the report as PDF there. True when saved.
    // The dialogs sit over `over` (the calculator, when it asks on closing),
    // else over this window.
    bool saveAsPdf(QWidget* over = nullptr);
    // The system's print dialog, then the printer, or the file the user
    // chose there, written as a save is. True when printed.
    bool print();
    // The whole report on the clipboard, as text and as HTML. Not a save: on
    // X11 the clipboard is gone with the program unless another one took it.
    void copyAll();
    // Removes the entry of the selected row, if any.
    void removeSelected();
    // Empties the report once the user confirms.
    void clearAll();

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

    Report& m_report;
    QLineEdit* m_project;
    QLineEdit* m_designer;
    QLineEdit* m_date;
    ReportModel* m_model;
    QTreeView* m_entries;
    QLabel* m_status;         // what the latest save or print did
    QLabel* m_revisingBanner; // over the list while an entry is revised
    std::optional<std::uint64_t> m_revising;
    QString m_revisingButton;
    std::array<int, 5> m_widths{}; // the widest text of each column measured
};

// Where the save dialog starts: 計算書_YYYYMMDD.pdf in the user's documents
// folder (the home folder when there is none).
QString suggestedPdfPath();

} // namespace ohm
