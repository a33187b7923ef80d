// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculation report of a run and its window, each made on first use (a
// session that never presses a button or opens the report builds neither),
// and the one question before the report can be lost.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QString;
class QWidget;

namespace ohm {

class FileClaim;
class OpenReport;
class Report;
class ReportWindow;
struct ReportEntry;

class ReportSession {
public:
    // `calculator` is the window the report's window opens beside and the
    // close question sits over.
    explicit ReportSession(QWidget& calculator);
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    Report& report();
    // The report as the user has it open: its file, its revising, its flows.
    OpenReport& document();
    // The report once something made it, else null.
    const Report* reportIfMade() const { return m_report.get(); }
    // The report's window once it has been opened, else null.
    ReportWindow* window() const { return m_window.get(); }
    // Opens the report's window, beside the calculator the first time, or
    // brings it to the front.
    void open();
    // Opens the report file at `path` into the report and shows its window;
    // a file refused is told over the calculator and the report stays as it was.
    bool openFile(const QString& path);
    // Opens the worked examples (例題) as a new report and shows its window,
    // asking first, as opening a file does, when the report holds unsaved changes.
    bool openExamples();
    // Closes the report's window, if it is open.
    void closeWindow();
    // Moves the report's window, if it is open, beside the calculator again
    // where it now meets the calculator or another window, or lies past the
    // screen's edge.
    void placeBeside();

    // A press's entry into the report: after the item chosen in the report's
    // window while it is shown, else at the end; it is then the chosen one.
    // The same press again adds nothing (Report::add).
    void add(ReportEntry entry);

    // Who answers the window's request to revise an entry (the calculator).
    void onReviseRequested(std::function<void(std::uint64_t serial)> revise);
    // The entry being revised (its serial), as the open report holds it; none when not.
    std::optional<std::uint64_t> revising() const;
    void startRevising(std::uint64_t serial, const QString& button);
    void endRevising();

    // Commits the name being typed in the report's window, if one is: from
    // here on the report holds it, as a save or the close question sees it.
    void finishEditing();
    // Whether losing the report now would ask first: it holds changes not
    // yet printed or saved, and the user has not already chosen 保存しない
    // for the report as it is. A name being typed counts once committed.
    bool wouldAsk() const;
    // Asks, where it must, whether to save first. True when the report may
    // be lost now: nothing to keep, 保存しない, or 保存 and it was saved.
    bool mayLose();

private:
    bool confirm();
    // A second start of the program asked for the report's file: its window
    // (and the calculator, if minimized) comes forward.
    void showAsked();
    ReportWindow& windowMade();

    QWidget& m_calculator;
    // The window goes first, as it shows the report; the open report before it.
    std::unique_ptr<Report> m_report;
    std::unique_ptr<OpenReport> m_document;
    std::unique_ptr<ReportWindow> m_window;
    // The report's file, claimed for this run while it is open here: a second
    // start of the program on it brings the report's window forward.
    std::unique_ptr<FileClaim> m_claim;
    std::function<void(std::uint64_t)> m_revise;
    bool m_asking = false;                    // from the question to the end of the save it led to
    std::optional<std::uint64_t> m_discarded; // the report's revision the user chose not to save
};

} // namespace ohm
