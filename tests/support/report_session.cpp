// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/report_session.h"

#include <QDirIterator>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace ohm::test {

static QString g_home;  // the scratch home (not on Windows), set up before the application
static QString g_cache; // its cache home ($XDG_CACHE_HOME), kept apart from it

QString stripped(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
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
static Function wineFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

static QString hostPath(const QString& path)
{
    const auto toHost = wineFunction<char*(CDECL*)(LPCWSTR)>("wine_get_unix_file_name");
    char* host = toHost ? toHost(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16())) : nullptr;
    if (!host)
        return {};
    const QString out = QString::fromUtf8(host);
    HeapFree(GetProcessHeap(), 0, host);
    return out;
}

static QString pathOfHost(const QString& path)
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
static QString pdfTool(const QString& name)
{
#ifdef Q_OS_WIN
    const QString tool = pathOfHost(QStringLiteral("/usr/bin/") + name);
    return QFileInfo(tool).isFile() ? tool : QString();
#else
    return QStandardPaths::findExecutable(name);
#endif
}

// A PDF's path as the tools read it.
static QString pdfArgument(const QString& path)
{
#ifdef Q_OS_WIN
    return hostPath(path);
#else
    return path;
#endif
}

// Runs a poppler tool on `pdf` with the arguments before it (`args`) and after it (`tail`).
QString run(const QString& program, const QStringList& args, const QString& pdf, const QStringList& tail)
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

static QStringList filesUnder(const QString& folder)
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
static QString fileIdentity(const QString& path)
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
    static const QTemporaryDir run(
        documentsFolder().filePath(QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")));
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
static QStringList userTraces()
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

const ControlDef& ReportSessionTest::buttonOnPage(int page, int block)
{
    return *buttonOf(*blocksOn(page)[static_cast<std::size_t>(block)]);
}

QStringList ReportSessionTest::titles(ReportWindow* report)
{
    QStringList out;
    const ReportList list = entries(report);
    for (int i = 0; i < list.count(); ++i)
        out << list.entry(i).text(0).section(QStringLiteral("（"), 0, 0);
    return out;
}

void ReportSessionTest::press(WindowDriver& ui, int page, int block)
{
    ui.openPage(page);
    ui.click(QString::fromUtf8(buttonOnPage(page, block).name));
}

void ReportSessionTest::initTestCase()
{
    WindowDriver::prepare();
    // Closing a window in these tests must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    answerDialogs();
    m_before = userTraces();
    QVERIFY2(!pdfTool(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing: scripts/setup.sh installs poppler-utils");
}

void ReportSessionTest::cleanupTestCase()
{
    // Nothing but what the user saved: no settings of Qt's file dialog, no cache, no history.
    QStringList expected = m_saved;
    expected.sort();
    QCOMPARE(newTraces().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
}

void ReportSessionTest::cleanup()
{
    // Every dialog answered as the test meant, and nothing left for the next.
    checkDialogsAnswered();
}

QStringList ReportSessionTest::newTraces() const
{
    QStringList traces = userTraces();
    for (const QString& old : m_before)
        traces.removeOne(old);
    return traces;
}

int reportTestMain(int argc, char* argv[], const std::function<std::unique_ptr<QObject>()>& makeTest)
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
    const std::unique_ptr<QObject> test = makeTest();
    return QTest::qExec(test.get(), argc, argv);
}

} // namespace ohm::test
