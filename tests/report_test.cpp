// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation report through real input events: presses append entries
// with the figures the fields show, a repeated press adds none, entries are
// removed and cleared, the report saves as a PDF that poppler reads back
// (figures, head, embedded Japanese font, pages and their footers), a head
// field cuts a long paste and drops control characters from every output, a
// failed save leaves no file and says why in Japanese, a print to a file that
// cannot be written leaves the previous file whole, a name of 255 bytes is
// saved over, closing asks only with unsaved changes and says which (a copy is
// not a save), a termination signal and the session's end ask the same
// question, and Ctrl+Shift+T keeps the window on top. The whole run has a
// scratch home of its own, which
// must hold nothing afterwards but the PDFs that were saved, and nothing at all
// after the print dialog's file browser was opened before any save (its cache
// home, kept beside it, nothing but the font library's own cache); on Windows
// the user's own folders and Qt's registry key gain nothing else.
#include "support/report_list.h"
#include "report/report.h"
#include "support/modal_watch.h"
#include "support/window_driver.h"

#include "blocks/pages.h"
#include "blocks/block_layout.h"
#include "blocks/sheet.h"
#include "shell/report_window.h"
#include "shell/close_requests.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace ohm;
using ohm::test::modalWatches;
using ohm::test::onModal;
using ohm::test::stopModalWatches;
using ohm::test::WindowDriver;

namespace {

QString g_home;  // the scratch home (not on Windows), set up in main() before the application
QString g_cache; // its cache home ($XDG_CACHE_HOME), kept apart from it

QString stripped(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Types as the input method does: QTest's key clicks take Latin-1 only.
void typeText(QWidget* widget, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

void clickButton(QWidget* box, const QString& text)
{
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            return;
        }
    qWarning("no button %s", qPrintable(text));
}

// Types the path into the save dialog and presses its Save button.
void answerSaveDialog(QWidget* dialog, const QString& path, QString* suggested = nullptr)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (suggested)
        *suggested = static_cast<QFileDialog*>(dialog)->directory().filePath(name->text());
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete);
    typeText(name, path);
    if (QWidget* completions = QApplication::activePopupWidget())
        completions->close(); // the path completer's list, which would take the click
    QAbstractButton* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
}

// Chooses the print dialog's file output (the last of its printers), types
// the path and presses its Print button.
void answerPrintDialogWithFile(QWidget* dialog, const QString& path)
{
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !file) {
        qWarning("the print dialog has no printers or file name");
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    printers->setFocus(Qt::TabFocusReason);
    QTest::keyClick(printers, Qt::Key_End);
    QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(file, Qt::Key_Delete);
    typeText(file, path);
    QAbstractButton* print = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
}

// Answers the question whether to replace a file with Yes.
void replaceWhenAsked()
{
    onModal(
        [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            return box && box->button(QMessageBox::Yes);
        },
        QStringLiteral("the question whether to replace the file"),
        [](QWidget* box) {
            QAbstractButton* yes = static_cast<QMessageBox*>(box)->button(QMessageBox::Yes);
            QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
        });
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_WIN
// The Windows build runs its tests under Wine, whose Z: drive is the host's
// root: the host's own programs and folders are reached through Wine's
// translation of paths. Empty where there is none (not under Wine).
template <typename Function>
Function wineFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

QString hostPath(const QString& path)
{
    const auto toHost = wineFunction<char*(CDECL*)(LPCWSTR)>("wine_get_unix_file_name");
    char* host = toHost ? toHost(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16())) : nullptr;
    if (!host)
        return {};
    const QString out = QString::fromUtf8(host);
    HeapFree(GetProcessHeap(), 0, host);
    return out;
}

QString pathOfHost(const QString& path)
{
    const auto fromHost = wineFunction<WCHAR*(CDECL*)(LPCSTR)>("wine_get_dos_file_name");
    WCHAR* local = fromHost ? fromHost(path.toUtf8().constData()) : nullptr;
    if (!local)
        return {};
    const QString out = QDir::fromNativeSeparators(QString::fromWCharArray(local));
    HeapFree(GetProcessHeap(), 0, local);
    return out;
}
#endif

// One of poppler's tools (pdftotext, pdfinfo, pdffonts); empty when missing.
QString pdfTool(const QString& name)
{
#ifdef Q_OS_WIN
    const QString tool = pathOfHost(QStringLiteral("/usr/bin/") + name);
    return QFileInfo(tool).isFile() ? tool : QString();
#else
    return QStandardPaths::findExecutable(name);
#endif
}

// A PDF's path as the tools read it.
QString pdfArgument(const QString& path)
{
#ifdef Q_OS_WIN
    return hostPath(path);
#else
    return path;
#endif
}

// Runs a poppler tool on `pdf` with the arguments before it (`args`) and after it (`tail`).
QString run(const QString& program, const QStringList& args, const QString& pdf, const QStringList& tail = {})
{
#ifdef Q_OS_WIN
    // Wine starts a host program but cannot wait for it: the host's shell runs
    // the tool and renames its output into place once the tool has succeeded.
    QTemporaryDir out;
    const QString done = out.filePath(QStringLiteral("out"));
    QStringList shell{
        QStringLiteral("-c"),
        QStringLiteral("out=$1; shift; \"$@\" >\"$out.part\" 2>\"$out.err\" && mv \"$out.part\" \"$out\""),
        QStringLiteral("sh"), hostPath(out.path()) + QStringLiteral("/out"), QStringLiteral("/usr/bin/") + program};
    shell << args << pdfArgument(pdf) << tail;
    if (!QProcess::startDetached(pathOfHost(QStringLiteral("/bin/sh")), shell)
        || !QTest::qWaitFor([&done] { return QFileInfo::exists(done); }, 30'000)) {
        QFile errors(done + QStringLiteral(".err"));
        errors.open(QIODevice::ReadOnly);
        qWarning("%s failed: %s", qPrintable(program), errors.readAll().constData());
        return {};
    }
    QFile text(done);
    text.open(QIODevice::ReadOnly);
    return QString::fromUtf8(text.readAll());
#else
    QProcess p;
    p.start(pdfTool(program), QStringList(args) << pdfArgument(pdf) << tail);
    if (!p.waitForFinished(30'000) || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
#endif
}

std::span<const Block* const> blocksOn(int page)
{
    return allPages()[static_cast<std::size_t>(page)].blocks;
}

// Whether Qt Print Support has been loaded into this process.
bool printSupportLoaded()
{
#ifdef Q_OS_WIN
    // The print module and the Qt DLL it brings, by the names the build gave them.
    const bool module = GetModuleHandleW(L"" OHMBREL_PRINT_MODULE_DLL) != nullptr;
    const bool qt = GetModuleHandleW(L"" OHMBREL_PRINT_SUPPORT_DLL) != nullptr;
    if (module != qt)
        qWarning("the print module is %s, Qt Print Support %s", module ? "loaded" : "not loaded",
                 qt ? "loaded" : "not loaded");
    return module || qt;
#else
    QFile maps(QStringLiteral("/proc/self/maps"));
    maps.open(QIODevice::ReadOnly);
    return maps.readAll().contains("libQt6PrintSupport");
#endif
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// What a PDF of the report can hold of a text. The Windows tests see no fonts
// but the program's own (IPA Gothic and IPA P Gothic), which lack a few signs
// that a system's other fonts supply to the PDF; elsewhere the text whole.
QString drawable(const QString& text)
{
#ifdef Q_OS_WIN
    const QFont font(QStringLiteral("IPAGothic"));
    if (QFontInfo(font).family() != font.family())
        return text; // not the fonts this expects: nothing left out
    const QFontMetrics ipa(font);
    QString out;
    for (QChar c : text)
        if (ipa.inFont(c))
            out += c;
    return out;
#else
    return text;
#endif
}

// The user's documents folder, where saving starts.
QDir documentsFolder()
{
#ifdef Q_OS_WIN
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
#else
    return QDir(g_home + QStringLiteral("/Documents"));
#endif
}

#ifdef Q_OS_WIN
// A file by its place on its volume: Wine links several of the profile's
// folders to one host folder, and a file reached through two of them is one.
QString fileIdentity(const QString& path)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known ? QStringLiteral("%1:%2:%3")
                       .arg(info.dwVolumeSerialNumber)
                       .arg(info.nFileIndexHigh)
                       .arg(info.nFileIndexLow)
                 : path;
}
#endif

// Where the test saves, and each saved file's name below the home. On Windows
// the user's documents outlive the run (a second run in the same prefix would
// find its files there and be asked whether to replace them): there it saves
// into a folder of this run's own within them, removed at the end.
QDir savesFolder()
{
#ifdef Q_OS_WIN
    static const QTemporaryDir run(documentsFolder().filePath(QStringLiteral("report_test-XXXXXX")));
    return QDir(run.path());
#else
    return documentsFolder();
#endif
}

QString savedName(const QString& file)
{
    return QStringLiteral("Documents/") + documentsFolder().relativeFilePath(savesFolder().filePath(file));
}

// Whatever a session could leave for the user, each by its name below the
// home ("Documents/report.pdf"). Elsewhere the run has a scratch home; Windows
// keeps the user's folders where the profile says (for the test suite a
// throwaway Wine prefix of this test's own), and Qt's file dialog writes to
// the registry rather than to a file.
QStringList userTraces()
{
#ifdef Q_OS_WIN
    QStringList traces;
    QSet<QString> seen;
    const auto add = [&](const QDir& folder, const QString& name, const QString& file) {
        if (!seen.contains(fileIdentity(folder.filePath(file)))) {
            seen << fileIdentity(folder.filePath(file));
            traces << name + file;
        }
    };
    const QDir documents = documentsFolder();
    for (const QString& file : filesUnder(documents.path()))
        add(documents, QStringLiteral("Documents/"), file);
    const QDir appData(QDir::home().filePath(QStringLiteral("AppData")));
    const QString temporary = appData.relativeFilePath(QDir::tempPath()) + QLatin1Char('/');
    for (const QString& file : filesUnder(appData.path()))
        if (!file.startsWith(temporary))
            add(appData, QStringLiteral("AppData/"), file);
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QtProject", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        traces << QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject");
    }
    return traces;
#else
    // The system's font library refreshes its own cache in the cache home's
    // fontconfig/ when a font folder's system cache is stale, for any program
    // that draws text: not a file of the program's. Anything else there counts.
    QStringList traces = filesUnder(g_home);
    for (const QString& file : filesUnder(g_cache))
        if (!file.startsWith(QStringLiteral("fontconfig/")))
            traces << QStringLiteral(".cache/") + file;
    traces.sort();
    return traces;
#endif
}

// A folder that no file can be created in.
QString unwritableFolder(const QTemporaryDir& scratch)
{
#ifdef Q_OS_WIN
    // A read-only attribute keeps no file out of a Windows folder, and under
    // Wine the tests run as whoever runs the suite, often root, whom no mode
    // stops; but the host's sysfs, on Wine's Z: drive, takes no new files from
    // anyone. Empty where there is none.
    Q_UNUSED(scratch);
    return pathOfHost(QStringLiteral("/sys"));
#else
    // Root may write into any folder whatever its mode; sysfs takes no new files even from root.
    QDir readOnly(scratch.filePath(QStringLiteral("read-only")));
    readOnly.mkpath(QStringLiteral("."));
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return geteuid() == 0 ? QStringLiteral("/sys") : readOnly.path();
#endif
}

} // namespace

#ifdef Q_OS_WIN
// Windows' print dialog is its own, not Qt's widgets, and no test can leave it
// by keys; with no printer (as in the test prefix) the program says so instead.
constexpr bool kQtPrintDialog = false;
#else
constexpr bool kQtPrintDialog = true;
#endif

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // A watcher whose window never came must not act in a later test.
    void cleanup() { stopModalWatches(); }

    void nothingOfTheReportAtStart();
    void printDialogsFileBrowserWritesNothing();
    void pressesAppendEntriesWithTheFieldsFigures();
    void entryKeepsWhatThePressRead();
    void identicalPressAddsNothing();
    void pressThatComputesNothingAddsNothing();
    void entriesOffTheTablesAreMarked();
    void removeAndClear();
    void newEntryScrollsIntoView_data();
    void newEntryScrollsIntoView();
    void savesAPdfThatReadsRight();
    void headFieldsTakeABoundedCleanText();
    void failedSaveLeavesNoFile_data();
    void failedSaveLeavesNoFile();
    void closeAsksOnlyWithUnsavedEntries_data();
    void closeAsksOnlyWithUnsavedEntries();
    void closePromptSaysWhatIsUnsaved_data();
    void closePromptSaysWhatIsUnsaved();
    void terminationSignalAsksFirst_data();
    void terminationSignalAsksFirst();
    void sessionEndAsksFirst_data();
    void sessionEndAsksFirst();
    void requestDuringTheSaveAsksNothingMore();
    void printsThroughTheSystemDialog();
    void printToFileThatFailsKeepsTheOldFile();
    void savesOverALongName();
    void staysOnTopToggles();

private:
    static const ControlDef& buttonOnPage(int page, int block = 0)
    {
        return *buttonOf(*blocksOn(page)[static_cast<std::size_t>(block)]);
    }
    static ReportWindow* openReport(WindowDriver& ui);
    static test::ReportList entries(ReportWindow* report) { return test::ReportList(report); }
    static QStringList titles(ReportWindow* report);
    static void press(WindowDriver& ui, int page, int block = 0);

    QStringList m_saved;  // every PDF this run saved, relative to the home
    QStringList m_before; // what the user's folders held before (on Windows)
    QStringList newTraces() const
    {
        QStringList traces = userTraces();
        for (const QString& old : m_before)
            traces.removeOne(old);
        return traces;
    }
    QTemporaryDir m_scratch;
};

void ReportTest::initTestCase()
{
    WindowDriver::prepare();
    // Closing a window in these tests must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    modalWatches() = new QObject(this);
    m_before = userTraces();
    QVERIFY2(!pdfTool(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing: scripts/setup.sh installs poppler-utils");
}

void ReportTest::cleanupTestCase()
{
    // Nothing but what the user saved: no settings of Qt's file dialog, no cache, no history.
    QStringList expected = m_saved;
    expected.sort();
    QCOMPARE(newTraces().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
}

ReportWindow* ReportTest::openReport(WindowDriver& ui)
{
    return ui.openReport();
}

QStringList ReportTest::titles(ReportWindow* report)
{
    QStringList out;
    const test::ReportList list = entries(report);
    for (int i = 0; i < list.count(); ++i)
        out << list.entry(i).text(0).section(QStringLiteral("（"), 0, 0);
    return out;
}

void ReportTest::press(WindowDriver& ui, int page, int block)
{
    ui.openPage(page);
    ui.click(QString::fromUtf8(buttonOnPage(page, block).name));
}

void ReportTest::nothingOfTheReportAtStart()
{
    // Runs first: neither the report's window nor the print machinery exists
    // before the user asks for them; presses only collect entries.
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    QVERIFY(!ui.window().reportWindow());
    QVERIFY(!printSupportLoaded());

    // 計算書を開く in a field's context menu opens it.
    QLineEdit* field = ui.find<QLineEdit>(QStringLiteral("Text13"));
    QTimer::singleShot(0, this, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("計算書を開く"))
                item = a;
        for (int i = 0; i < 20 && item && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, field->rect().center(),
                                field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &menuEvent);
    QTRY_VERIFY(ui.window().reportWindow() && ui.window().reportWindow()->isVisible());
    ReportWindow* report = ui.window().reportWindow();
    QCOMPARE(entries(report).count(), 2);
    QVERIFY(!printSupportLoaded());
}

void ReportTest::printDialogsFileBrowserWritesNothing()
{
    // Runs before any save, so that nothing a save sets up keeps Qt's file
    // dialog from writing: the print dialog's "…" opens that dialog too, and
    // leaving both must leave the home as it was.
    QCOMPARE(newTraces().join(QLatin1Char(' ')), QString());
    if (!kQtPrintDialog)
        QSKIP("Windows' own print dialog has no file browser of Qt's (the run's traces are checked at its end)");
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    bool browsed = false;
    onModal(QStringLiteral("ReportPrintDialog"), [&browsed](QWidget* dialog) {
        // The file is the last choice of printers, and the only one that browses.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* browse = dialog->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
        if (printers && browse) {
            printers->setFocus(Qt::TabFocusReason);
            QTest::keyClick(printers, Qt::Key_End);
            onModal([](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; },
                    QStringLiteral("the print dialog's file dialog"),
                    [&browsed](QWidget* files) {
                        browsed = true;
                        QTest::keyClick(files, Qt::Key_Escape);
                    });
            QTest::mouseClick(browse, Qt::LeftButton, {}, browse->rect().center());
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    auto* print = report->findChild<QPushButton*>(QStringLiteral("ReportPrint"));
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    QVERIFY(browsed);
    QCOMPARE(newTraces().join(QLatin1Char(' ')), QString());
}

void ReportTest::pressesAppendEntriesWithTheFieldsFigures()
{
    WindowDriver ui;
    ui.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ui.window()));
    // Page 1 by mouse, page 2 by Space on its button, page 3 by Enter in an input.
    ui.type(QStringLiteral("Text1"), QStringLiteral("7.2"));
    press(ui, 0);
    ui.openPage(1);
    auto* button2 = ui.find<QPushButton>(QString::fromUtf8(buttonOnPage(1).name));
    button2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button2, Qt::Key_Space);
    ui.openPage(2);
    const Block& motor = *blocksOn(2)[0];
    const ControlDef* firstInput = keyboardOrder(motor).front();
    QTest::keyClick(ui.find<QLineEdit>(QString::fromUtf8(firstInput->name)), Qt::Key_Return);

    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("計算書 — Ohmbrel"));
    QVERIFY(report->isWindow() && report->isVisible());
    QCOMPARE(report->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // resizable
    const QStringList shown = titles(report);
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown[0] == QStringLiteral("1. 照度計算 — 部屋指数"), qPrintable(shown[0]));
    QVERIFY2(shown[1].startsWith(QStringLiteral("2. 電圧降下")), qPrintable(shown[1]));
    QVERIFY2(shown[2].startsWith(QStringLiteral("3. 動力・電線")), qPrintable(shown[2]));

    // The entries print their results rounded as a 計算書 is written: the
    // area 7.2 × 4.5 the field shows as 32.4 to two decimals.
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    QCOMPARE(list.count(), 3);
    const auto rowCaptioned = [list](int entry, const QString& caption) -> test::ListRow {
        for (int row = 0; row < list.entry(entry).childCount(); ++row)
            if (list.entry(entry).child(row).text(0) == caption)
                return list.entry(entry).child(row);
        return {};
    };
    QCOMPARE(ui.text(QStringLiteral("Text4")), QStringLiteral("32.4"));
    QVERIFY(rowCaptioned(0, QStringLiteral("面積 A")).isValid());
    QCOMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(3), QStringLiteral("32.40"));
    QCOMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(4), QStringLiteral("m²"));
    QCOMPARE(rowCaptioned(1, QStringLiteral("電圧降下 e")).text(3), QStringLiteral("4.45"));

    // 全桁で表示 in the list's context menu switches them to the fields' own figures.
    const auto toggleExact = [this, list, tree] {
        bool seen = false;
        QTimer::singleShot(0, this, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* exact = menu->findChild<QAction*>(QStringLiteral("ReportExactFigures"));
            seen = exact && exact->isCheckable();
            for (int i = 0; i < 10 && exact && menu->activeAction() != exact; ++i)
                QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = list.entry(0).rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menuEvent);
        QTRY_VERIFY(seen);
    };
    list.entry(0).scrollTo();
    toggleExact();
    QTRY_COMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(3), QStringLiteral("32.4"));

    // Each entry holds every figure its block's fields show, results and inputs
    // alike, each in its own row: the one captioned as the field is.
    const std::vector<const Block*> pressed{blocksOn(0)[0], blocksOn(1)[0], &motor};
    for (int i = 0; i < 3; ++i) {
        const Block& block = *pressed[static_cast<std::size_t>(i)];
        const test::ListRow entry = list.entry(i);
        for (const ControlDef& def : block.controls) {
            if (!def.isResult() && !def.isInput())
                continue;
            const QString field = QString::fromUtf8(def.name);
            const QString caption = QString::fromStdString(captionText(block, def.name));
            QStringList values; // of the rows with the field's caption
            for (int row = 0; row < entry.childCount(); ++row)
                if (entry.child(row).text(0) == caption)
                    values << entry.child(row).text(3);
            QVERIFY2(values == QStringList{ui.text(field)},
                     qPrintable(QStringLiteral("%1 (%2) shows %3; entry %4 has %5")
                                    .arg(field, caption, ui.text(field))
                                    .arg(i + 1)
                                    .arg(values.isEmpty() ? QStringLiteral("no row of that caption")
                                                          : values.join(QStringLiteral(", ")))));
        }
    }
    QVERIFY(list.entry(0).text(0).contains(QStringLiteral("計算 ")));
    // The typed width is the one the entry read, and its area is the one shown.
    QVERIFY(list.entry(0).child(0).text(3) == QStringLiteral("7.2"));
    // The copy prints what the window shows, and the menu switches back.
    auto* copy = report->findChild<QPushButton*>(QStringLiteral("ReportCopy"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 7.2×4.5 = 32.4 m²\n")));
    toggleExact();
    QTRY_COMPARE(rowCaptioned(0, QStringLiteral("面積 A")).text(3), QStringLiteral("32.40"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 7.2×4.5 = 32.40 m²\n")));

    // Ctrl+R again raises the same window; a press while it is open shows at once.
    ui.type(QStringLiteral("Text1"), QStringLiteral("8"));
    press(ui, 0);
    QCOMPARE(openReport(ui), report);
    QCOMPARE(list.count(), 4);
}

void ReportTest::entryKeepsWhatThePressRead()
{
    // Each entry keeps the inputs as they were typed and the radio choices,
    // not only the figures read from them.
    WindowDriver ui;
    ui.type(QStringLiteral("Text7"), QStringLiteral("5,200"));
    press(ui, 0);
    ui.openPage(1);
    ui.click(QStringLiteral("Option2"));
    ui.type(QStringLiteral("Text13"), QStringLiteral("\u00a0120"));
    press(ui, 1);
    const Report* report = ui.window().reportIfMade();
    QVERIFY(report);
    QCOMPARE(report->entries().size(), std::size_t(2));
    const PressedInputs& lighting = report->entries()[0].inputs;
    QCOMPARE(lighting.texts.size(), std::size_t(8)); // X, h, Y, E, F, U, the lamps, M
    QVERIFY(std::find(lighting.texts.begin(), lighting.texts.end(), PressedInputs::Text{"Text7", "5,200"})
            != lighting.texts.end());
    QVERIFY(lighting.choices.empty());
    const PressedInputs& drop = report->entries()[1].inputs;
    QVERIFY(std::find(drop.texts.begin(), drop.texts.end(), PressedInputs::Text{"Text13", "\u00a0120"})
            != drop.texts.end());
    QCOMPARE(drop.choices.size(), std::size_t(1));
    QCOMPARE(drop.choices.front().group, std::string("WiringSystem"));
    QCOMPARE(drop.choices.front().member, std::string("Option2"));
}

void ReportTest::identicalPressAddsNothing()
{
    WindowDriver ui;
    press(ui, 0);
    press(ui, 0); // the same inputs and results
    press(ui, 1);
    press(ui, 0); // the same as the block's previous entry, with another block's between
    ui.type(QStringLiteral("Text2"), QStringLiteral("5"));
    press(ui, 0); // a new input: a new entry
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), 3);
}

void ReportTest::pressThatComputesNothingAddsNothing()
{
    // 表示 with no cable type chosen shows no allowable current: no entry.
    // Once a type is chosen the same press computes one, and is recorded.
    WindowDriver ui;
    press(ui, 2, 1);
    press(ui, 2, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), 0);
    ui.click(QStringLiteral("Option6"));
    press(ui, 2, 1);
    QCOMPARE(entries(report).count(), 1);
    QCOMPARE(titles(report), QStringList{QStringLiteral("1. 動力・電線 — ケーブル")});
}

void ReportTest::entriesOffTheTablesAreMarked()
{
    // 31 dwellings are off the demand-factor table: the 50 A and 8 sq that
    // follow are no design values, and the entry says so in the window, the
    // copy and its HTML, which has the PDF's column heads.
    WindowDriver ui;
    ui.openPage(3);
    ui.type(QStringLiteral("Text25"), QStringLiteral("31"));
    press(ui, 3);
    ui.type(QStringLiteral("Text25"), QStringLiteral("10"));
    press(ui, 3);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const QString mark = QStringLiteral("（設計値ではありません）");
    const test::ReportList list = entries(report);
    QCOMPARE(list.count(), 2);
    QVERIFY2(list.entry(0).text(0).contains(QStringLiteral("集合住宅幹線計算") + mark),
             qPrintable(list.entry(0).text(0)));
    QVERIFY(!list.entry(1).text(0).contains(mark));
    auto* copy = report->findChild<QPushButton*>(QStringLiteral("ReportCopy"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.contains(QStringLiteral("集合住宅幹線計算") + mark), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("→ 戸数 31 は表にないため、以下は設計値ではありません\n")));
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    QVERIFY(html.contains(
        QStringLiteral("<tr><th>項目</th><th>計算式</th><th>数値の代入</th><th>結果</th><th>単位</th></tr>")));
    QCOMPARE(html.count(mark), 1);
}

void ReportTest::removeAndClear()
{
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    press(ui, 3);
    press(ui, 3, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    QCOMPARE(list.count(), 4);
    // The entries by their titles without their numbers, which follow the removals.
    const auto remaining = [report] {
        QStringList out = titles(report);
        for (QString& title : out)
            title = title.section(QStringLiteral(". "), 1);
        return out;
    };
    QStringList before = remaining();
    QCOMPARE(before.removeDuplicates(), 0);

    // Delete on a selected row of the second entry (one of its sheet's rows).
    const test::ListRow row = list.entry(1).child(1);
    row.scrollTo(); // the view shows the newest entry
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.rect().center());
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(remaining(), (QStringList{before[0], before[2], before[3]}));

    // The context menu's entry removes the entry under the pointer, not the
    // one still selected after the removal (now the second).
    QVERIFY(list.entry(1).isSelected());
    const test::ListRow third = list.entry(2);
    third.scrollTo();
    const QPoint at = third.rect().center();
    bool sawItem = false;
    QTimer::singleShot(0, this, [&sawItem] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* remove = menu->findChild<QAction*>(QStringLiteral("ReportRemoveEntry"));
        sawItem = remove && remove->isEnabled();
        QTest::keyClick(menu, Qt::Key_Down); // the first entry
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    QTRY_VERIFY(sawItem);
    QTRY_COMPARE(list.count(), 2);
    QCOMPARE(remaining(), (QStringList{before[0], before[2]}));

    // すべて消去 asks first: キャンセル keeps every entry, 消去 empties the report.
    auto* clear = report->findChild<QPushButton*>(QStringLiteral("ReportClear"));
    onModal(QStringLiteral("ReportClearConfirm"), [](QWidget* box) { clickButton(box, QStringLiteral("キャンセル")); });
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    QCOMPARE(list.count(), 2);
    onModal(QStringLiteral("ReportClearConfirm"), [](QWidget* box) { clickButton(box, QStringLiteral("消去")); });
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    QCOMPARE(list.count(), 0);
    // An emptied report closes the calculator at once.
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

void ReportTest::newEntryScrollsIntoView_data()
{
    QTest::addColumn<QString>("selected"); // the entry selected before the press
    QTest::newRow("nothing selected") << QString();
    QTest::newRow("the first entry selected") << QStringLiteral("first");
    QTest::newRow("the latest entry selected") << QStringLiteral("latest");
}

void ReportTest::newEntryScrollsIntoView()
{
    QFETCH(QString, selected);
    WindowDriver ui;
    // A cable type, so that every block's press computes something.
    ui.openPage(2);
    ui.click(QStringLiteral("Option5"));
    for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
        for (std::size_t block = 0; block < blocksOn(page).size(); ++block)
            press(ui, page, static_cast<int>(block));
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const test::ReportList list = entries(report);
    QTreeView* tree = list.view();
    const int count = static_cast<int>(allBlocks().size());
    QCOMPARE(list.count(), count);
    QVERIFY2(tree->verticalScrollBar()->maximum() > 0, "the entries fit the view: nothing to scroll");
    // The list is made anew at each change: entries are known by their place.
    const int chosenAt = selected.isEmpty() ? -1 : selected == QStringLiteral("first") ? 0 : count - 1;
    if (chosenAt >= 0) {
        const test::ListRow chosen = list.entry(chosenAt);
        chosen.scrollTo();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, chosen.rect().center());
        QVERIFY(chosen.isSelected());
    }

    ui.openPage(0);
    ui.type(QStringLiteral("Text1"), QStringLiteral("9"));
    press(ui, 0);
    QCOMPARE(list.count(), count + 1);
    const test::ListRow added = list.entry(count);
    const test::ListRow lastRow = added.child(added.childCount() - 1);
    const QRect view = tree->viewport()->rect();
    const QRect title = added.rect();
    QVERIFY2(
        view.contains(title),
        qPrintable(
            QStringLiteral("the new entry's title at y %1, the view %2 high").arg(title.top()).arg(view.height())));
    // The whole entry, where it fits.
    if (lastRow.rect().bottom() - title.top() < view.height())
        QVERIFY(view.contains(lastRow.rect()));
    // The selection stays where the user put it.
    if (chosenAt >= 0) {
        QVERIFY(list.current() == list.entry(chosenAt));
        QVERIFY(list.current().isSelected());
    } else {
        QVERIFY(list.nothingSelected());
    }
}

void ReportTest::savesAPdfThatReadsRight()
{
    WindowDriver ui;
    // Every block once (with a cable type, so that each press computes
    // something), then the room again with other widths: four pages.
    constexpr int kPdfPages = 4;
    ui.openPage(2);
    ui.click(QStringLiteral("Option5"));
    for (int page = 0; page < static_cast<int>(allPages().size()); ++page)
        for (std::size_t block = 0; block < blocksOn(page).size(); ++block)
            press(ui, page, static_cast<int>(block));
    for (const char* width : {"3.6", "4.8"}) {
        ui.openPage(0);
        ui.type(QStringLiteral("Text1"), QString::fromUtf8(width));
        press(ui, 0);
    }
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    typeText(report->findChild<QLineEdit*>(QStringLiteral("ReportProject")), QStringLiteral("第二倉庫 電灯動力設備"));
    typeText(report->findChild<QLineEdit*>(QStringLiteral("ReportDesigner")), QStringLiteral("設計部 山田"));
    // The date starts as today's and may be changed.
    auto* date = report->findChild<QLineEdit*>(QStringLiteral("ReportDate"));
    const QDate today = QDate::currentDate();
    QCOMPARE(date->text(), QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    typeText(date, QStringLiteral("2027年1月8日"));
    const test::ReportList list = entries(report);
    const int count = list.count();
    QCOMPARE(count, static_cast<int>(allBlocks().size()) + 2);

    const QDir documents = documentsFolder();
    const QString path = savesFolder().filePath(QStringLiteral("report.pdf"));
    QString suggested;
    onModal(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) { answerSaveDialog(dialog, path, &suggested); });
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QFileInfo::exists(path));
    m_saved << savedName(QStringLiteral("report.pdf"));
    // For a look at it: OHMBREL_KEEP_PDF=/tmp/session.pdf ctest -R report
    if (const QString keep = qEnvironmentVariable("OHMBREL_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
    QCOMPARE(suggested,
             documents.filePath(
                 QStringLiteral("計算書_%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));
    QCOMPARE(savesFolder().entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")}); // no temporary left

    // Four A4 pages, each with its footer.
    const QString info = run(QStringLiteral("pdfinfo"), {}, path);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(kPdfPages))), qPrintable(info));
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)"))),
        qPrintable(info));
    QStringList pages;
    for (int p = 1; p <= kPdfPages; ++p) {
        pages << run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                      QString::number(p)},
                     path, {QStringLiteral("-")});
        QVERIFY2(stripped(pages.last()).endsWith(QStringLiteral("%1/%2").arg(p).arg(kPdfPages)),
                 qPrintable(pages.last().right(80)));
    }
    // The head on page 1.
    QVERIFY(stripped(pages[0]).contains(QStringLiteral("件名第二倉庫電灯動力設備")));
    QVERIFY(stripped(pages[0]).contains(stripped(QStringLiteral("作成者 設計部 山田"))));
    QVERIFY(stripped(pages[0]).contains(QStringLiteral("日付2027年1月8日")));

    // Nothing printed within the 15 mm margins (42.5 pt) of the 595 × 842 pt page.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, path, {QStringLiteral("-")});
    double left = 1e9, right = 0, top = 1e9, bottom = 0;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const QRegularExpressionMatch w = m.next();
        left = std::min(left, w.captured(1).toDouble());
        top = std::min(top, w.captured(2).toDouble());
        right = std::max(right, w.captured(3).toDouble());
        bottom = std::max(bottom, w.captured(4).toDouble());
    }
    QVERIFY2(left >= 42.5 && top >= 42.5 && right <= 595.3 - 42.5 && bottom <= 841.9 - 42.5,
             qPrintable(QStringLiteral("text spans x %1–%2, y %3–%4").arg(left).arg(right).arg(top).arg(bottom)));

    // Every entry on one page, with every substituted formula and figure of its rows.
    for (int i = 0; i < count; ++i) {
        const test::ListRow entry = list.entry(i);
        // "1. 照度計算 — 部屋指数（計算 07:12:49）" reads "1.照度計算—部屋指数計算07:12:49"; not
        // the tail of "11. …" pressed in the same second.
        const QString title = stripped(entry.text(0)).remove(QStringLiteral("（")).remove(QStringLiteral("）"));
        int page = -1;
        qsizetype at = -1;
        for (int p = 0; p < kPdfPages && page < 0; ++p) {
            const QString text = stripped(pages[p]);
            for (at = text.indexOf(title); at > 0 && text[at - 1].isDigit(); at = text.indexOf(title, at + 1)) { }
            if (at >= 0)
                page = p;
        }
        QVERIFY2(page >= 0, qPrintable(QStringLiteral("no title %1").arg(title)));
        const QString rest = stripped(pages[page]).mid(at);
        for (int row = 0; row < entry.childCount(); ++row)
            for (int column : {2, 3})
                QVERIFY2(rest.contains(stripped(drawable(entry.child(row).text(column)))),
                         qPrintable(QStringLiteral("entry %1 row %2: %3 not on page %4 after its title")
                                        .arg(i + 1)
                                        .arg(row + 1)
                                        .arg(entry.child(row).text(column))
                                        .arg(page + 1)));
    }

    // The Japanese font is embedded.
    const QString fonts = run(QStringLiteral("pdffonts"), {}, path);
    bool embedded = false;
    for (const QString& line : fonts.split(QLatin1Char('\n')))
        // name, type, encoding, then "emb sub uni" and the object's number.
        if (line.startsWith(QStringLiteral("IPA"))
            && line.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            embedded = true;
    QVERIFY2(embedded, qPrintable(fonts));

    // Saved: closing asks nothing.
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

void ReportTest::headFieldsTakeABoundedCleanText()
{
    WindowDriver ui;
    press(ui, 0);
    press(ui, 1);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    auto* project = report->findChild<QLineEdit*>(QStringLiteral("ReportProject"));
    auto* cut = report->findChild<QLabel*>(QStringLiteral("ReportProjectCut"));
    QVERIFY(cut && !cut->isVisible());

    // A big paste with terminal colours, NUL, DEL, C1 controls and line breaks:
    // the breaks and tabs become spaces, the rest goes, and 200 characters stay.
    const QString pasted = QStringLiteral("\x1b[31m件名") + QChar(0) + QStringLiteral("A\tB\r\nC\u0085D\x7f\u009b")
                           + QString(32'767, QChar(u'長'));
    const QString kept = QStringLiteral("[31m件名A B  C D") + QString(186, QChar(u'長'));
    QGuiApplication::clipboard()->setText(pasted);
    project->setFocus(Qt::TabFocusReason);
    QTest::keyClick(project, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(project->text(), kept);
    QVERIFY(cut->isVisible());
    // A key beyond the limit goes nowhere and says so; room again hides it.
    QTest::keyClick(project, Qt::Key_X);
    QCOMPARE(project->text(), kept);
    QVERIFY(cut->isVisible());
    QTest::keyClick(project, Qt::Key_Backspace);
    QVERIFY(!cut->isVisible());
    // What went in loses its own end, not the field's.
    QTest::keyClick(project, Qt::Key_Home);
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    QTest::keyClick(project, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(project->text(), QStringLiteral("X") + kept.chopped(1));
    QVERIFY(cut->isVisible());
    const QString head = project->text();
    const QString controls = QStringLiteral("\x1b\x7f\u0085\u009b\r\t") + QChar(0);
    const auto clean = [&controls](const QString& text) {
        for (QChar c : controls)
            if (text.contains(c))
                return false;
        return true;
    };

    // The copy has the head as the field shows it.
    QTest::keyClick(report, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->text().contains(QStringLiteral("件名: ") + head + QLatin1Char('\n')));
    QVERIFY(copied->html().contains(QStringLiteral(">") + head + QStringLiteral("</td>")));
    QVERIFY(clean(copied->text()) && clean(copied->html()));

    // So does the PDF, its title too, with every entry after the head.
    const QString path = savesFolder().filePath(QStringLiteral("long-head.pdf"));
    onModal(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) { answerSaveDialog(dialog, path); });
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QFileInfo::exists(path));
    m_saved << savedName(QStringLiteral("long-head.pdf"));
    const QString info = run(QStringLiteral("pdfinfo"), {}, path);
    const QRegularExpression title(QStringLiteral("^Title:\\s+計算書 — %1$").arg(QRegularExpression::escape(head)),
                                   QRegularExpression::MultilineOption);
    QVERIFY2(info.contains(title), qPrintable(info.left(400)));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw")}, path, {QStringLiteral("-")});
    QVERIFY(clean(text));
    const QString all = stripped(text);
    qsizetype at = all.indexOf(stripped(head));
    QVERIFY2(at >= 0, qPrintable(text.left(600)));
    for (const QString& title : titles(report)) {
        at = all.indexOf(stripped(title), at);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("no %1 after the head").arg(title)));
    }
}

void ReportTest::failedSaveLeavesNoFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason"); // in Japanese, the system's text after it in parentheses
    QTemporaryDir* scratch = &m_scratch;
    QTest::newRow("folder does not exist")
        << scratch->filePath(QStringLiteral("missing")) << QStringLiteral("保存先のフォルダーがありません");
    QFile file(scratch->filePath(QStringLiteral("file")));
    file.open(QIODevice::WriteOnly);
#ifdef Q_OS_WIN
    // Windows finds no such path, where a POSIX system finds a file that is no folder.
    const QString fileInTheWay = QStringLiteral("保存先のフォルダーがありません");
#else
    const QString fileInTheWay = QStringLiteral("保存先のパスの途中にフォルダーではなくファイルがあります");
#endif
    QTest::newRow("a file where the folder should be") << file.fileName() << fileInTheWay;
    QTest::newRow("folder that cannot be written")
        << unwritableFolder(m_scratch) << QStringLiteral("書き込む権限がありません");
}

void ReportTest::failedSaveLeavesNoFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    if (folder.isEmpty())
        QSKIP("no such folder here: not under Wine");
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    const QString path = folder + QStringLiteral("/計算書.pdf");
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QString message;
    onModal(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) {
        onModal(QStringLiteral("ReportSaveFailed"), [&](QWidget* box) {
            message = static_cast<QMessageBox*>(box)->text();
            // Then the dialog is back for another place: leave it.
            onModal(QStringLiteral("ReportSaveDialog"), [](QWidget* again) { QTest::keyClick(again, Qt::Key_Escape); });
            clickButton(box, QStringLiteral("OK"));
        });
        answerSaveDialog(dialog, path);
    });
    auto* save = report->findChild<QPushButton*>(QStringLiteral("ReportSave"));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());

    // A long path is broken into lines.
    QVERIFY2(QString(message).remove(QLatin1Char('\n')).contains(QDir::toNativeSeparators(path)), qPrintable(message));
    const QString given = message.section(QStringLiteral("理由: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(given.startsWith(reason + QStringLiteral("（")) && given.endsWith(QStringLiteral("）"))
                 && given.size() > reason.size() + 2,
             qPrintable(message));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // The report is kept, and still counts as unsaved.
    QCOMPARE(entries(report).count(), 1);
    bool asked = false;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        asked = true;
        clickButton(box, QStringLiteral("保存しない"));
    });
    ui.window().close();
    QVERIFY(asked);
}

void ReportTest::closeAsksOnlyWithUnsavedEntries_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<bool>("closes");
    QTest::newRow("no press: closes at once") << 0 << false << QString() << true;
    QTest::newRow("entries, キャンセル: stays") << 1 << false << QStringLiteral("キャンセル") << false;
    QTest::newRow("entries, 保存しない: closes") << 2 << false << QStringLiteral("保存しない") << true;
    // The clipboard may go with the program: a copy is not a save.
    QTest::newRow("entries copied: still asks") << 1 << true << QStringLiteral("保存しない") << true;
    QTest::newRow("entries, 保存: saves, then closes") << 1 << false << QStringLiteral("保存") << true;
}

void ReportTest::closeAsksOnlyWithUnsavedEntries()
{
    QFETCH(int, presses);
    QFETCH(bool, copied);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    WindowDriver ui;
    for (int i = 0; i < presses; ++i)
        press(ui, i);
    if (copied) {
        ReportWindow* report = openReport(ui);
        QVERIFY(report);
        QTest::keyClick(report, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString html = QGuiApplication::clipboard()->mimeData()->html();
        QVERIFY(html.contains(QStringLiteral("<td>6.5×4.5</td><td>29.25</td>")));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("面積 A = X×Y = 6.5×4.5 = 29.25")));
    }
    bool asked = false;
    QString question;
    QStringList buttons;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        asked = true;
        question = static_cast<QMessageBox*>(box)->text();
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            buttons << b->text();
        clickButton(box, answer);
    });
    // 保存 saves the report's own file.
    const QString saved = savesFolder().filePath(QStringLiteral("closing.ohmbrel"));
    if (answer == QStringLiteral("保存"))
        onModal(QStringLiteral("ReportFileSaveDialog"), [saved](QWidget* dialog) { answerSaveDialog(dialog, saved); });
    ui.window().close();
    if (answer == QStringLiteral("保存")) {
        QVERIFY(QFileInfo(saved).size() > 0);
        m_saved << savedName(QStringLiteral("closing.ohmbrel"));
    }
    QCOMPARE(asked, !answer.isEmpty());
    if (asked) {
        QVERIFY2(question.contains(QString::number(presses)), qPrintable(question));
        buttons.sort();
        QCOMPARE(buttons,
                 (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存"), QStringLiteral("保存しない")}));
    }
    QCOMPARE(!ui.window().isVisible(), closes);
}

void ReportTest::closePromptSaysWhatIsUnsaved_data()
{
    // Steps: "press N" (the first block of page N, or "press N/B"), "save"
    // (Ctrl+Shift+S into a new file), "件名=text" / "日付=text" (typed into
    // the head; nothing after = deleted), "remove N" (Delete on entry N),
    // "clear" (すべて消去, confirmed).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("question"); // empty: closes at once
    const QString ask = QStringLiteral("\n閉じる前に保存しますか？");
    QTest::newRow("three, none saved") << QStringList{"press 0", "press 1", "press 2"}
                                       << QStringLiteral("計算書に、印刷も保存もしていない計算が 3 件あります。") + ask;
    QTest::newRow("three saved, one more: counts the one")
        << QStringList{"press 0", "press 1", "press 2", "save", "press 3"}
        << QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。") + ask;
    QTest::newRow("saved, then only 件名: says the head changed")
        << QStringList{"press 0", "press 1", "press 2", "save", "件名=第2期工事"}
        << QStringLiteral("計算書の件名の変更を保存していません。") + ask;
    QTest::newRow("saved, then 件名 and 日付: names both")
        << QStringList{"press 0", "save", "日付=2027年1月8日", "件名=第2期工事"}
        << QStringLiteral("計算書の件名・日付の変更を保存していません。") + ask;
    QTest::newRow("saved, then one removed: the saved file differs")
        << QStringList{"press 0", "press 1", "save", "remove 0"}
        << QStringLiteral("保存した後に計算書から削除した計算が 1 件あります。") + ask;
    QTest::newRow("saved, one added and one removed: both")
        << QStringList{"press 0", "press 1", "save", "press 2", "remove 0"}
        << QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。\n"
                          "保存した後に計算書から削除した計算が 1 件あります。")
               + ask;
    // Typed before the first save, the head goes with the unsaved entries.
    QTest::newRow("件名 before any save: only the entries")
        << QStringList{"件名=第2期工事", "press 0"}
        << QStringLiteral("計算書に、印刷も保存もしていない計算が 1 件あります。") + ask;
    QTest::newRow("saved, the new entry removed again: closes at once")
        << QStringList{"press 0", "save", "press 1", "remove 1"} << QString();
    QTest::newRow("saved, 件名 typed and deleted again: closes at once")
        << QStringList{"press 0", "save", "件名=第2期工事", "件名="} << QString();
    QTest::newRow("saved, then cleared: nothing left to keep") << QStringList{"press 0", "save", "clear"} << QString();
}

void ReportTest::closePromptSaysWhatIsUnsaved()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, question);
    WindowDriver ui;
    ReportWindow* report = nullptr;
    static int saves = 0;
    for (const QString& step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString what = step.section(QLatin1Char(' '), 1);
        if (verb == QStringLiteral("press")) {
            press(ui, what.section(QLatin1Char('/'), 0, 0).toInt(), what.section(QLatin1Char('/'), 1).toInt());
            continue;
        }
        if (!report)
            report = openReport(ui);
        QVERIFY(report);
        if (verb == QStringLiteral("save")) {
            const QString name = QStringLiteral("unsaved-%1.pdf").arg(++saves);
            const QString path = savesFolder().filePath(name);
            onModal(QStringLiteral("ReportSaveDialog"), [path](QWidget* dialog) { answerSaveDialog(dialog, path); });
            QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QTRY_VERIFY(QFileInfo::exists(path));
            m_saved << savedName(name);
        } else if (verb == QStringLiteral("remove")) {
            const test::ReportList list = entries(report);
            QTreeView* tree = list.view();
            const test::ListRow entry = list.entry(what.toInt());
            QVERIFY(entry.isValid());
            entry.scrollTo();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, entry.rect().center());
            QTest::keyClick(tree, Qt::Key_Delete);
        } else if (verb == QStringLiteral("clear")) {
            onModal(QStringLiteral("ReportClearConfirm"),
                    [](QWidget* box) { clickButton(box, QStringLiteral("消去")); });
            auto* clear = report->findChild<QPushButton*>(QStringLiteral("ReportClear"));
            QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
            QCOMPARE(entries(report).count(), 0);
        } else {
            const QString field = step.section(QLatin1Char('='), 0, 0);
            const QString text = step.section(QLatin1Char('='), 1);
            auto* edit = report->findChild<QLineEdit*>(field == QStringLiteral("件名") ? QStringLiteral("ReportProject")
                                                                                       : QStringLiteral("ReportDate"));
            QVERIFY2(edit, qPrintable(step));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                QTest::keyClick(edit, Qt::Key_Delete);
            else
                typeText(edit, text);
            QCOMPARE(edit->text(), text);
        }
    }
    bool asked = false;
    QString shown;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        asked = true;
        shown = static_cast<QMessageBox*>(box)->text();
        clickButton(box, QStringLiteral("キャンセル"));
    });
    ui.window().close();
    QCOMPARE(asked, !question.isEmpty());
    QCOMPARE(shown, question);
    QCOMPARE(ui.window().isVisible(), asked); // キャンセル keeps it open
}

void ReportTest::terminationSignalAsksFirst_data()
{
    QTest::addColumn<int>("signal");
#ifdef Q_OS_WIN
    QTest::newRow("none on Windows") << 0;
#else
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
#endif
}

// The handlers the program installs, in this process: a signal becomes the
// window's close, which asks; キャンセル keeps everything, 保存 saves and closes.
void ReportTest::terminationSignalAsksFirst()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program with windows through WM_CLOSE, not through C's signals");
#else
    QFETCH(int, signal);
    WindowDriver ui;
    const CloseRequests requests(ui.window());
    press(ui, 0);
    press(ui, 1);
    int asked = 0;
    QString question;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        ++asked;
        question = static_cast<QMessageBox*>(box)->text();
        clickButton(box, QStringLiteral("キャンセル"));
    });
    ::raise(signal);
    QTRY_COMPARE(asked, 1);
    QVERIFY2(question.contains(QStringLiteral("計算が 2 件あります")), qPrintable(question));
    QVERIFY(ui.window().isVisible());
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QCOMPARE(entries(report).count(), 2);

    const QString name = QStringLiteral("signal-%1.ohmbrel").arg(signal);
    const QString path = savesFolder().filePath(name);
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        ++asked;
        onModal(QStringLiteral("ReportFileSaveDialog"), [path](QWidget* dialog) { answerSaveDialog(dialog, path); });
        clickButton(box, QStringLiteral("保存"));
    });
    ::raise(signal);
    QTRY_VERIFY(!ui.window().isVisible());
    QCOMPARE(asked, 2);
    QVERIFY(QFileInfo(path).size() > 0);
    m_saved << savedName(name);
#endif
}

namespace {
// Stands in for the session manager: whether it lets the program ask, and
// whether the program cancelled the session's end.
class TestSessionEnd : public SessionEnd {
public:
    explicit TestSessionEnd(bool interaction)
        : m_interaction(interaction)
    {
    }
    bool allowsInteraction() override { return m_interaction; }
    void cancel() override { cancelled = true; }
    bool cancelled = false;

private:
    bool m_interaction;
};
} // namespace

void ReportTest::sessionEndAsksFirst_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("nothing unsaved: goes on unasked") << 0 << true << QString() << false;
    QTest::newRow("unsaved, キャンセル: the logout is cancelled") << 2 << true << QStringLiteral("キャンセル") << true;
    QTest::newRow("unsaved, 保存しない: the logout goes on") << 1 << true << QStringLiteral("保存しない") << false;
    QTest::newRow("unsaved, no one may be asked: cancelled") << 1 << false << QString() << true;
}

void ReportTest::sessionEndAsksFirst()
{
    QFETCH(int, presses);
    QFETCH(bool, interaction);
    QFETCH(QString, answer);
    QFETCH(bool, cancelled);
    WindowDriver ui;
    for (int i = 0; i < presses; ++i)
        press(ui, i);
    int asked = 0;
    QString question;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        ++asked;
        question = static_cast<QMessageBox*>(box)->text();
        clickButton(box, answer);
    });
    TestSessionEnd session(interaction);
    ui.window().commitSession(session);
    QCOMPARE(asked, answer.isEmpty() ? 0 : 1);
    if (asked)
        QVERIFY2(question.contains(QStringLiteral("計算が %1 件あります").arg(presses)), qPrintable(question));
    QCOMPARE(session.cancelled, cancelled);
    // The session, not the program, ends the program: the window stays.
    QVERIFY(ui.window().isVisible());
    if (presses > 0) {
        ReportWindow* report = openReport(ui);
        QVERIFY(report);
        QCOMPARE(entries(report).count(), presses);
    }
    // The session then ends the program (on X11 it sends Qt's quit, which
    // closes the window): after 保存しない that close asks nothing more;
    // after キャンセル, or without an answer, it asks again.
    cleanup();
    const bool answered = answer == QStringLiteral("保存しない");
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        ++asked;
        clickButton(box, QStringLiteral("保存しない"));
    });
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
    QCOMPARE(asked, (answer.isEmpty() ? 0 : 1) + (presses > 0 && !answered ? 1 : 0));
}

void ReportTest::requestDuringTheSaveAsksNothingMore()
{
    // The close question's 保存 opens the save dialog; the session's end
    // asked for meanwhile puts no second question over it, and is cancelled
    // until the user has answered.
    WindowDriver ui;
    press(ui, 0);
    const QString name = QStringLiteral("during-the-save.ohmbrel");
    const QString path = savesFolder().filePath(name);
    int asked = 0;
    int askedAgain = 0;
    bool cancelled = false;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        ++asked;
        onModal(QStringLiteral("ReportFileSaveDialog"), [&, path](QWidget* dialog) {
            onModal(QStringLiteral("CloseWithReport"), [&](QWidget* again) {
                ++askedAgain;
                clickButton(again, QStringLiteral("キャンセル"));
            });
            TestSessionEnd session(true);
            ui.window().commitSession(session);
            cancelled = session.cancelled;
            answerSaveDialog(dialog, path);
        });
        clickButton(box, QStringLiteral("保存"));
    });
    ui.window().close();
    QTRY_VERIFY(!ui.window().isVisible());
    QCOMPARE(asked, 1);
    QCOMPARE(askedAgain, 0);
    QVERIFY(cancelled);
    QVERIFY(QFileInfo(path).size() > 0);
    m_saved << savedName(name);
}

void ReportTest::printsThroughTheSystemDialog()
{
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    // Ctrl+P loads the print module and shows the print dialog; leaving it
    // prints nothing. Windows' dialog needs a printer of the system's: with
    // none (as in the test's Wine prefix) the program says so and points to the PDF.
    bool shown = false;
    if (kQtPrintDialog)
        onModal(QStringLiteral("ReportPrintDialog"), [&shown](QWidget* dialog) {
            shown = dialog->windowTitle() == QStringLiteral("計算書を印刷");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    else
        onModal(QStringLiteral("ReportNoPrinter"), [&shown](QWidget* box) {
            shown = static_cast<QMessageBox*>(box)->text().contains(QStringLiteral("Ctrl+Shift+S"));
            QTest::keyClick(box, Qt::Key_Return);
        });
    QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(shown);
    QVERIFY(printSupportLoaded());
    // Nothing was printed: the entry is still unsaved.
    bool asked = false;
    onModal(QStringLiteral("CloseWithReport"), [&asked](QWidget* box) {
        asked = true;
        clickButton(box, QStringLiteral("キャンセル"));
    });
    ui.window().close();
    QVERIFY(asked);
    if (!kQtPrintDialog)
        QSKIP("Windows' own print dialog: printing to a file is not driven by a test");

    // Printed to a file through the same dialog: the pages are the report's.
    // Only where the dialog offers nothing but a file: no real printer gets a job.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("printed.pdf"));
    bool toFile = false;
    onModal(QStringLiteral("ReportPrintDialog"), [&](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        toFile = printers && printers->count() == 1 && file && file->isEnabled();
        if (!toFile) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(file, Qt::Key_Delete);
        typeText(file, path);
        QAbstractButton* print = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    });
    auto* printButton = report->findChild<QPushButton*>(QStringLiteral("ReportPrint"));
    QTest::mouseClick(printButton, Qt::LeftButton, {}, printButton->rect().center());
    if (!toFile)
        QSKIP("the print dialog offers printers besides a file");
    QVERIFY(QFileInfo(path).size() > 0);
    const QString text = stripped(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw")}, path, {QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("(6.5×4.5)/(2.7×(6.5+4.5))")), qPrintable(text.left(300)));
    QVERIFY(text.endsWith(QStringLiteral("1/1")));
    // Printed: closing asks nothing.
    ui.window().close();
    QVERIFY(!ui.window().isVisible());
}

void ReportTest::printToFileThatFailsKeepsTheOldFile()
{
    if (!kQtPrintDialog)
        QSKIP("Windows' own print dialog: printing to a file is not driven by a test");
#ifndef Q_OS_WIN
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("r.pdf"));
    // The dialog offers the same file as the save does.
    QString offered;
    onModal(QStringLiteral("ReportPrintDialog"), [&](QWidget* dialog) {
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            offered = file->text();
        answerPrintDialogWithFile(dialog, path);
    });
    QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(offered, suggestedPdfPath());
    const QByteArray good = contents(path);
    QVERIFY2(run(QStringLiteral("pdfinfo"), {}, path).contains(QStringLiteral("Pages:")), qPrintable(path));
    auto* status = report->findChild<QLabel*>(QStringLiteral("ReportStatus"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("保存しました: ") + path);

    // Twelve more presses, then the same file again on a disk that takes no
    // more than 4 KiB of any file. Without root no disk fills up on demand,
    // but a file-size limit fails the writes the same way, with EFBIG instead
    // of ENOSPC; it is the process's own, lifted again at once.
    for (int i = 1; i <= 12; ++i) {
        ui.openPage(0);
        ui.type(QStringLiteral("Text1"), QString::number(6.5 + i / 10.0));
        press(ui, 0);
    }
    QCOMPARE(entries(report).count(), 13);
    // Changed again, the report no longer says it was saved.
    QCOMPARE(status->text(), QString());
    QCOMPARE(openReport(ui), report);
    QString message;
    onModal(QStringLiteral("ReportPrintDialog"), [&](QWidget* dialog) {
        replaceWhenAsked();
        onModal(QStringLiteral("ReportPrintFailed"), [&](QWidget* box) {
            message = static_cast<QMessageBox*>(box)->text();
            clickButton(box, QStringLiteral("OK"));
        });
        answerPrintDialogWithFile(dialog, path);
    });
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QTest::keyClick(report, Qt::Key_P, Qt::ControlModifier);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(QString(message).remove(QLatin1Char('\n')).contains(path), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("理由: ファイルの大きさの上限を超えています（")), qPrintable(message));
    QVERIFY(contents(path) == good);
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("r.pdf")});
    QCOMPARE(status->text(), QString()); // nothing new was saved
    // The report still counts as unsaved.
    bool asked = false;
    onModal(QStringLiteral("CloseWithReport"), [&](QWidget* box) {
        asked = true;
        clickButton(box, QStringLiteral("保存しない"));
    });
    ui.window().close();
    QVERIFY(asked);
#endif
}

void ReportTest::savesOverALongName()
{
    // 255 bytes, the most a name may have on Linux's file systems: a
    // temporary name made by adding to it could not be created beside it.
    const QString name = QStringLiteral("計算書") + QString(255 - 9 - 4, QLatin1Char('a')) + QStringLiteral(".pdf");
    QCOMPARE(name.toUtf8().size(), 255);
    const QString path = savesFolder().filePath(name);
    WindowDriver ui;
    press(ui, 0);
    ReportWindow* report = openReport(ui);
    QVERIFY(report);
    auto* status = report->findChild<QLabel*>(QStringLiteral("ReportStatus"));
    QVERIFY(status);
    for (int time = 0; time < 2; ++time) {
        press(ui, 1 + time); // another entry, so that the second file differs from the first
        QCOMPARE(openReport(ui), report);
        onModal(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) {
            if (time > 0)
                replaceWhenAsked();
            answerSaveDialog(dialog, path);
        });
        QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(status->text() == QStringLiteral("保存しました: ") + QDir::toNativeSeparators(path),
                 qPrintable(status->text()));
        const QString info = run(QStringLiteral("pdfinfo"), {}, path);
        QVERIFY2(info.contains(QStringLiteral("Pages:")), qPrintable(info)); // a whole PDF
        const QString text = stripped(run(QStringLiteral("pdftotext"), {}, path, {QStringLiteral("-")}));
        QVERIFY2(
            text.contains(QStringLiteral("%1.%2").arg(time + 2).arg(QString::fromUtf8(allPages()[1 + time].caption))),
            qPrintable(text)); // the entry of this round's press
    }
    m_saved << savedName(name);
    // The status line shows the name without widening the window.
    QVERIFY2(report->width() < report->screen()->availableGeometry().width(),
             qPrintable(QString::number(report->width())));

    // A failure with that name: the message stays within the screen.
    QCOMPARE(openReport(ui), report);
    QString message;
    QRect box;
    onModal(QStringLiteral("ReportSaveDialog"), [&](QWidget* dialog) {
        onModal(QStringLiteral("ReportSaveFailed"), [&](QWidget* failed) {
            message = static_cast<QMessageBox*>(failed)->text();
            box = failed->frameGeometry();
            onModal(QStringLiteral("ReportSaveDialog"), [](QWidget* again) { QTest::keyClick(again, Qt::Key_Escape); });
            clickButton(failed, QStringLiteral("OK"));
        });
        answerSaveDialog(dialog, QDir(unwritableFolder(m_scratch)).filePath(name));
    });
    QTest::keyClick(report, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(stripped(message).contains(name), qPrintable(message));
    QVERIFY2(report->screen()->availableGeometry().contains(box),
             qPrintable(QStringLiteral("%1×%2 at %3,%4").arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y())));
}

void ReportTest::staysOnTopToggles()
{
    WindowDriver ui;
    CalcWindow& w = ui.window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect where = w.geometry();
    const auto onTop = [&w] {
        const bool widget = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (widget != w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
            qWarning("the widget's and the native window's flags disagree");
        return widget && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    QVERIFY(!onTop());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(onTop());
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), where);

    // The check item in a field's context menu shows the state and turns it off.
    QLineEdit* field = ui.find<QLineEdit>(QStringLiteral("Text2"));
    bool wasChecked = false;
    QTimer::singleShot(0, this, [&wasChecked] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("常に手前に表示")))
                item = a;
        wasChecked = item && item->isCheckable() && item->isChecked();
        for (int i = 0; i < 20 && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent press(QContextMenuEvent::Keyboard, field->rect().center(),
                            field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &press);
    QTRY_VERIFY(wasChecked);
    QTRY_VERIFY(!onTop());
    w.activateWindow(); // the menu had the keyboard
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(onTop());
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!onTop());
}

int main(int argc, char* argv[])
{
#ifndef Q_OS_WIN
    // A scratch home and XDG folders, before Qt or the font library reads any
    // of them; the cache home outside the home, where the font library's cache
    // can be told from everything else (see userTraces).
    QTemporaryDir home;
    QTemporaryDir cache;
    g_home = home.path();
    g_cache = cache.path();
    qputenv("HOME", home.path().toUtf8());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
#endif
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "report_test.moc"
