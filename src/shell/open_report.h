// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report as the user has it open, below its window: the file it came
// from or was last saved as, the entry being revised in the calculator, and
// what saving (the report's file or a PDF), opening, starting anew and
// printing do, with their questions and messages over a window the caller
// names. The window shows what this says (title, status, banner) and
// forwards its keys and buttons here; the session makes one with the report.

#include "print/print_request.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ohm {

class Report;

class OpenReport : public QObject {
    Q_OBJECT
public:
    explicit OpenReport(Report& report, QObject* parent = nullptr);

    Report& report() { return m_report; }
    const Report& report() const { return m_report; }

    // The file the report came from or was last saved as; empty for none.
    const QString& filePath() const { return m_filePath; }
    // 「第二倉庫.ohmbrel[*] — 計算書 — Ohmbrel」 with a file (Qt's [*] for the
    // mark while the report differs from it), else 「計算書 — Ohmbrel」; the
    // title of the window and of its messages.
    QString title() const;
    // Whether the title's mark shows: the report differs from its file.
    bool fileModified() const;

    // The report's own file (.ohmbrel, report_file.h). saveFile writes the
    // file it came from or was last saved as, asking for a name the first
    // time; saveFileAs always asks. True when saved.
    bool saveFile(QWidget* parent);
    bool saveFileAs(QWidget* parent);
    // Asks for a file and opens it / an empty report. With unsaved changes
    // both ask first (保存 / 保存しない / キャンセル). True when replaced.
    bool openFile(QWidget* parent);
    bool newReport(QWidget* parent);
    // Opens the file at `path` without asking; a file refused is told over
    // `parent` and the report stays as it was.
    bool loadFile(const QString& path, QWidget* parent);
    // Asks for a file name and saves the report as PDF there. True when saved.
    bool saveAsPdf(QWidget* parent);
    // The system's print dialog, then the printer, or the file the user
    // chose there, written as a save is; or the same from Qt's print
    // preview. True when printed.
    bool print(QWidget* parent);
    bool preview(QWidget* parent);

    // Revising an entry: the calculator shows its inputs, and the next press
    // of `button` (its block's button, e.g. 計算) replaces it, until it is
    // ended, the entry is gone or another report is opened.
    void startRevising(std::uint64_t serial, const QString& button);
    void endRevising();
    // The serial of the entry being revised, or none.
    std::optional<std::uint64_t> revising() const { return m_revising; }
    // The button whose press replaces it.
    const QString& revisingButton() const { return m_revisingButton; }

signals:
    // What the latest save, opening or print did (「保存しました: …」), or empty.
    void said(const QString& status);
    // The file changed (saved, another opened, none): the title with it.
    void fileChanged();
    // Revising started or was ended by startRevising / endRevising. (An
    // entry gone or a report opened ends it silently: whoever shows it reads
    // revising() again after the report's own signals.)
    void revisingChanged();

private:
    // Whether the report may be replaced: nothing unsaved, or the user said so.
    bool mayReplace(QWidget* parent, const QString& before);
    bool writeFile(const QString& path, QWidget* parent);
    // Asks for a place until the report is written there (`write`, which
    // tells its own failure) or the user cancels; after a failure it asks
    // again with the same name, from `fallback` when the folder is not there.
    bool saveAsked(QWidget* parent, QString path, const std::function<QString(QWidget*, const QString&)>& ask,
                   const std::function<bool(const QString&, QWidget*)>& write,
                   const std::function<QString()>& fallback);
    // The report went into `path` (a PDF or a print to a file): it counts as saved.
    void savedAs(const QString& path);
    // What to print, and what came of a print; true when printed.
    PrintRequest printRequest(QWidget* parent, const QString& dialogTitle);
    bool printed(QWidget* parent, PrintOutcome outcome, const PrintResult& result);

    Report& m_report;
    QString m_filePath;
    std::optional<std::uint64_t> m_revising;
    QString m_revisingButton;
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
