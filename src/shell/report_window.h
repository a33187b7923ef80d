// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of the calculation report (計算書 — Ohmbrel): the head fields,
// the entries as they were pressed, and printing, saving as PDF and copying.
// An ordinary top-level window that the user keeps beside the calculator;
// it holds no widget of the calculator and sees the blocks only as the
// sheets in its Report.

#include "report/print_module.h"

#include <QWidget>

#include <array>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readHead();
    // Clears the status line once the report holds unsaved changes again.
    void forgetSavedStatus();
    // Widens the columns to the rows of the entries from `from` on.
    void fitColumns(int from);
    // Scrolls to the entry: as much of it as fits, its title first.
    void showEntry(int entry);
    void showAppended();
    int selectedEntry() const;
    // The report went into `path`: it counts as saved, and the status says where.
    void saved(const QString& path);
    // What to print, and what came of a print; true when printed.
    PrintRequest printRequest(const QString& title);
    bool printed(PrintOutcome outcome, const PrintResult& result);

    Report& m_report;
    QLineEdit* m_project;
    QLineEdit* m_designer;
    QLineEdit* m_date;
    ReportModel* m_model;
    QTreeView* m_entries;
    QLabel* m_status;              // what the latest save or print did
    std::array<int, 5> m_widths{}; // the widest text of each column measured
};

// Where the save dialog starts: 計算書_YYYYMMDD.pdf in the user's documents
// folder (the home folder when there is none).
QString suggestedPdfPath();

} // namespace ohm
