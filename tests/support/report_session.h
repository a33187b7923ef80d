// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the report's tests share: the calculator's presses and the report
// window reached the same way, Qt's print and file dialogs driven as a user
// would, poppler's tools on the saved PDFs, and a scratch home for the whole
// run, which must hold nothing afterwards but the PDFs that were saved (its
// cache home, kept beside it, nothing but the font library's own cache); on
// Windows the user's own folders and Qt's registry key gain nothing else.
// Each test executable has its own run, and under Wine its own prefix.

#include "shell/dialogs.h"
#include "support/dialogs.h"
#include "support/report_list.h"
#include "support/window_driver.h"

#include "blocks/block_layout.h"
#include "blocks/pages.h"
#include "shell/report_window.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <span>

// What most of the report's tests reach for besides.
#include "report/report.h"
#include "report/report_model.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace ohm::test {

// The text without its spaces and line breaks.
QString stripped(QString s);

// A file's bytes; empty when it cannot be read.
QByteArray contents(const QString& path);

// Runs a poppler tool on `pdf` with the arguments before it (`args`) and after it (`tail`).
QString run(const QString& program, const QStringList& args, const QString& pdf, const QStringList& tail = {});

// The blocks of a page, in its order.
std::span<const Block* const> blocksOn(int page);

// Whether Qt Print Support has been loaded into this process.
bool printSupportLoaded();

// What a PDF of the report can hold of a text. The Windows tests see no fonts
// but the program's own (IPA Gothic and IPA P Gothic), which lack a few signs
// that a system's other fonts supply to the PDF; elsewhere the text whole.
QString drawable(const QString& text);

// The user's documents folder, where saving starts.
QDir documentsFolder();

// Where the test saves, and each saved file's name below the home. On Windows
// the user's documents outlive the run (a second run in the same prefix would
// find its files there and be asked whether to replace them): there it saves
// into a folder of this run's own within them, removed at the end.
QDir savesFolder();

QString savedName(const QString& file);

// A folder that no file can be created in.
QString unwritableFolder(const QTemporaryDir& scratch);

#ifdef Q_OS_WIN
// Windows' print dialog is its own, not Qt's widgets, and no test can leave it
// by keys; with no printer (as in the test prefix) the program says so instead.
inline constexpr bool kQtPrintDialog = false;
#else
inline constexpr bool kQtPrintDialog = true;
#endif

// The base of each report test's class: the session starts before its first
// test and is checked after its last; after each test every dialog was
// answered as it meant. Its main() is OHM_REPORT_TEST_MAIN.
class ReportSessionTest : public QObject {
    Q_OBJECT
protected:
    static const ControlDef& buttonOnPage(int page, int block = 0);
    static ReportWindow* openReport(WindowDriver& ui) { return ui.openReport(); }
    static ReportList entries(ReportWindow* report) { return ReportList(report); }
    // The entries' titles without their time.
    static QStringList titles(ReportWindow* report);
    // Presses the button of a block (the page's first by default).
    static void press(WindowDriver& ui, int page, int block = 0);

    QStringList m_saved; // every file this run saved, relative to the home
    // What the user's folders hold now that they did not before the run.
    QStringList newTraces() const;
    QTemporaryDir m_scratch;

protected slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

private:
    QStringList m_before; // what the user's folders held before (on Windows)
};

// Runs a report test: the scratch home first, then the application and the test.
int reportTestMain(int argc, char* argv[], const std::function<std::unique_ptr<QObject>()>& makeTest);

} // namespace ohm::test

#define OHM_REPORT_TEST_MAIN(Test) \
    int main(int argc, char* argv[]) \
    { \
        return ohm::test::reportTestMain(argc, argv, [] { return std::make_unique<Test>(); }); \
    }
