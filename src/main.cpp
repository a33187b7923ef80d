// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/worked_examples.h"
#include "report/exports.h"
#include "shell/application.h"
#include "shell/bundled_fonts.h"
#include "shell/calc_window.h"
#include "shell/close_requests.h"
#include "shell/file_claim.h"
#include "shell/window_placement.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>

#include <commctrl.h>
#endif

namespace {

void describe(QCommandLineParser& parser)
{
    // The manual page is made from this text (dist/manpage.sh).
    parser.setApplicationDescription(
        QStringLiteral("電気設備設計計算 — electrical installation design calculator\n"
                       "Opens one window of six calculators on four pages: lighting, voltage drop,\n"
                       "motor mains and cable current, apartment feeder and transformer.\n"
                       "Given a report file (.ohmbrel, saved from its report window with Ctrl+S),\n"
                       "opens it in the report window, every entry computed again from its inputs;\n"
                       "a file it cannot open is told in a message and the report starts empty.\n"
                       "With --export OUT it opens no window and needs no display: it writes the\n"
                       "report of FILE to OUT in the format that OUT's suffix names, in any case\n"
                       "(%1), a PDF as the report window saves it,\n"
                       "and prints nothing. A file it cannot read, a suffix it does not know or an\n"
                       "OUT it cannot write is told in one line on stderr, with exit status 1, and\n"
                       "OUT is left as it was.\n"
                       "With --examples it opens no window either: it prints the worked examples\n"
                       "(例題) of published sources computed by the calculators, each answer as\n"
                       "一致, 不一致 or 表の版による差, with exit status 0 only when none disagrees.\n"
                       "Qt's own options (-platform, -style, ...) work too; --help-all lists them.")
            .arg(ohm::exportSuffixes()));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("a report file (.ohmbrel) to open, or to export"),
                                 QStringLiteral("[FILE]"));
    parser.addOption(QCommandLineOption(QStringLiteral("export"),
                                        QStringLiteral("writes FILE's report to OUT, opening no window"),
                                        QStringLiteral("OUT")));
    parser.addOption(QCommandLineOption(QStringLiteral("examples"),
                                        QStringLiteral("prints the worked examples checked, opening no window")));
    parser.addHelpOption();
    parser.addVersionOption();
}

bool hasArgument(int argc, char* argv[], std::initializer_list<const char*> options)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : options)
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

bool choosesStyle(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-style") == 0 || std::strcmp(argv[i], "--style") == 0
            || std::strncmp(argv[i], "-style=", 7) == 0 || std::strncmp(argv[i], "--style=", 8) == 0)
            return true;
    return false;
}

// Nothing names a display or a platform to open the window on. Only X11 and
// Wayland are reached through the environment: Windows always has its desktop.
bool lacksDisplay(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    return !hasArgument(argc, argv, {"-platform", "--platform", "-display", "--display"});
#endif
}

// Qt's messages while QApplication opens the display are held back: when it
// cannot, Qt ends with generic advice and an abort, so the program says the
// first message (the reason) in one line and exits 1 instead.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
void holdMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        const QString& reason = heldMessages.empty() ? message : heldMessages.front().second;
        std::fprintf(stderr, "ohmbrel: %s\n", qPrintable(reason));
        std::_Exit(1);
    }
    heldMessages.emplace_back(type, message);
}

#ifdef Q_OS_WIN
// Whether the program can print to a standard error of its caller's: a script
// that ran it with its output sent on, or the console of the command prompt it
// was typed into (which a windowed program is not given on its own, so it
// attaches to it).
bool reachesCallersStandardError()
{
    const HANDLE given = GetStdHandle(STD_ERROR_HANDLE);
    if (given != nullptr && given != INVALID_HANDLE_VALUE)
        return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    return console != INVALID_HANDLE_VALUE && SetStdHandle(STD_ERROR_HANDLE, console);
}

// Whether a windowed program was given somewhere to print to: the console
// of the command prompt it was typed into, or the handles of a caller that
// reads its output. Started from Explorer, it has neither.
bool hasConsoleOrOutput()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return GetConsoleWindow() || (startup.dwFlags & STARTF_USESTDHANDLES);
}

// --help as a message box shows it. The terminal's text lines its options'
// descriptions up in a column of spaces, which the box's proportional font
// and its narrow lines pull apart: here each option is on a line of its own
// and its description on the next, indented, and the description's lines
// are joined into paragraphs (one per sentence ending a line) that the box
// wraps to its own width.
QString boxedHelp(const QString& help)
{
    QStringList out;
    QString paragraph;
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            out << std::exchange(paragraph, {});
    };
    bool inList = false; // among the options or the arguments
    const QStringList lines = help.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i < 2 || line.isEmpty() || line.endsWith(u':')) { // the usage, the title, a heading
            endParagraph();
            out << line;
            inList = inList || line.endsWith(u':');
            continue;
        }
        if (!inList) {
            paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line;
            if (line.endsWith(u'.'))
                endParagraph();
            continue;
        }
        // "  -v, --version  Displays version information.", or a description
        // going on from the line before, indented to its column.
        const QString entry = line.trimmed();
        const qsizetype gap = entry.indexOf(QStringLiteral("  "));
        if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   "))) {
            out << entry.left(gap < 0 ? entry.size() : gap);
            if (gap >= 0)
                out << QStringLiteral("      ") + entry.mid(gap).trimmed();
        } else if (!out.isEmpty()) {
            out.last() += u' ' + entry;
        }
    }
    endParagraph();
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out.join(u'\n');
}

// A message box as wide as the help's longest lines want (a plain message
// box is a third of the screen wide, and --help in one is taller than a
// screen at 144 DPI): a task dialog, whose width is set in dialog units.
// Where there is none (Common Controls 6 not loaded), the plain box.
void showHelpBox(const QString& text)
{
    using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    if (const HMODULE controls = LoadLibraryW(L"comctl32.dll")) {
        const auto taskDialog = reinterpret_cast<TaskDialogIndirectFn>(
            reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.pszWindowTitle = L"ohmbrel";
        config.pszMainIcon = TD_INFORMATION_ICON;
        config.pszContent = wide;
        config.dwCommonButtons = TDCBF_OK_BUTTON;
        config.cxWidth = 340; // dialog units: about 80 of the help's letters
        const bool shown = taskDialog && SUCCEEDED(taskDialog(&config, nullptr, nullptr, nullptr));
        FreeLibrary(controls);
        if (shown)
            return;
    }
    MessageBoxW(nullptr, wide, L"ohmbrel", MB_OK | MB_ICONINFORMATION);
}
#endif

#ifdef Q_OS_WIN
// Qt on Windows takes its fonts from GDI unless told otherwise, and a PDF of
// GDI's fonts is not the document the Linux build writes. GDI names a face by
// its family and style as the system's language has them, squeezed into
// Latin-1 (「IPAP????Regular」 on a Japanese Windows); and it makes the bold of a
// face that has none by widening the outlines themselves, while the PDF writer
// embeds each face once, from the first of its weights that it meets: the
// report's bold title comes first, so all its text was printed in those wide
// outlines. FreeType, the engine of the Linux build, gives every weight of a
// face that face's own outlines and its PostScript name, and leaves a bold
// that the face lacks to the PDF writer, which draws just that text twice.
// So the program asks Qt's Windows platform for FreeType, in the environment:
// a platform the user names (QT_QPA_PLATFORM, or -platform, which Qt prefers
// to it) stays theirs. Not on the command line, which would cost the file
// names their Japanese: Qt reads the wide command line of Windows only while
// argv is the one the program was given.
bool askedForFreeType = false;

void askForFreeTypeFonts()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    askedForFreeType = true;
}

// Once the application has its platform, the programs it starts (the guide's
// browser) get the environment it was given.
void forgetFreeTypeRequest()
{
    if (std::exchange(askedForFreeType, false))
        qunsetenv("QT_QPA_PLATFORM");
}
#endif

// How a complaint reaches the user on Windows, where a windowed program
// started from Explorer has no console to print to.
enum class Complaint {
    // In a message box there, as Qt's own command line errors do.
    BoxWithoutConsole,
    // Always on standard error when the caller gave one or has a console:
    // an export run by a script must never wait on a box nobody sees.
    StandardErrorFirst,
};

// One line of complaint.
void complain(const QString& message, Complaint how = Complaint::BoxWithoutConsole)
{
    const QString line = QStringLiteral("ohmbrel: ") + message;
#ifdef Q_OS_WIN
    const bool printable = how == Complaint::StandardErrorFirst ? reachesCallersStandardError() : hasConsoleOrOutput();
    if (!printable) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()), L"ohmbrel", MB_OK | MB_ICONERROR);
        return;
    }
    // A console shows every character whatever its code page; a file or a
    // pipe gets UTF-8, as on Linux, and never the '?' of a code page that
    // has no Japanese.
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    const QString withEnd = line + u'\n';
    DWORD written = 0;
    if (GetConsoleMode(err, &mode)) {
        WriteConsoleW(err, withEnd.utf16(), static_cast<DWORD>(withEnd.size()), &written, nullptr);
    } else {
        const QByteArray bytes = withEnd.toUtf8();
        WriteFile(err, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    return;
#else
    Q_UNUSED(how);
#endif
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// Whether the command line asks for an export: --export OUT or --export=OUT.
bool asksForExport(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export") == 0 || std::strncmp(argv[i], "--export=", 9) == 0)
            return true;
    return false;
}

// ohmbrel --export OUT FILE: the report of FILE written to OUT with no window
// and no display, its pages drawn as the window's PDF save draws them, in the
// same fonts (the ones beside the program included).
int exportReport(int argc, char* argv[])
{
#ifndef Q_OS_WIN
    // Off screen even where a display is named: nothing is shown, and a
    // display that cannot be reached is no reason to fail. On Windows the
    // platform of the desktop opens no window either, and is the one the
    // Windows package carries.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // What Qt says while it sets up a platform that shows nothing (that
    // XDG_RUNTIME_DIR is not set, under cron) is none of the user's concern,
    // and a success prints nothing; a platform that fails still ends in one line.
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(previous);
#ifdef Q_OS_WIN
    forgetFreeTypeRequest();
#endif
    heldMessages.clear();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        complain(QStringLiteral("Unexpected argument '%1'.").arg(files.at(1)), Complaint::StandardErrorFirst);
        return 1;
    }
    if (files.isEmpty()) {
        complain(QStringLiteral("--export needs the report file to write out: ohmbrel --export OUT FILE"),
                 Complaint::StandardErrorFirst);
        return 1;
    }
    ohm::loadBundledFonts();
    const QString message = ohm::exportReportFile(files.constFirst(), parser.value(QStringLiteral("export")));
    if (message.isEmpty())
        return 0;
    // The message as the window would show it, on one line.
    complain(message.split(u'\n', Qt::SkipEmptyParts).join(u' '), Complaint::StandardErrorFirst);
    return 1;
}

// Text on standard output: UTF-8 on Linux, and on Windows to a console in
// its own characters whatever its code page (attaching to the caller's, as a
// windowed program has none of its own), to a file or a pipe in UTF-8.
void printOut(const QString& text)
{
#ifdef Q_OS_WIN
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (out == nullptr || out == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, text.utf16(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    WriteFile(out, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
#else
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
#endif
}

// ohmbrel --examples: every worked example computed and judged, as text,
// with no display; 0 only when no answer disagrees.
int printExamples(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(core);
    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()),
                 Complaint::StandardErrorFirst);
        return 1;
    }
    bool allAgree = false;
    printOut(QString::fromStdString(ohm::examplesText(allAgree)));
    return allAgree ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer without a display, as on a terminal over ssh.
    // (--help-all lists Qt's own options too, which only QApplication knows.)
    if (hasArgument(argc, argv, {"-h", "--help", "-?", "-v", "--version"})) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ohmbrel"));
        QCoreApplication::setApplicationVersion(QStringLiteral(OHMBREL_VERSION));
        QCommandLineParser parser;
        describe(parser);
#ifdef Q_OS_WIN
        // Qt's own box would show the terminal's text (see boxedHelp).
        if (hasArgument(argc, argv, {"-h", "--help", "-?"}) && !hasConsoleOrOutput()) {
            showHelpBox(boxedHelp(parser.helpText()));
            return 0;
        }
#endif
        parser.process(core); // prints and exits
        return 0;
    }
#ifdef Q_OS_WIN
    askForFreeTypeFonts();
#endif
    if (asksForExport(argc, argv))
        return exportReport(argc, argv);
    if (hasArgument(argc, argv, {"--examples"}))
        return printExamples(argc, argv);

    // With no display the command line is still read, on the offscreen
    // platform, so that a bad option reports itself first.
    const bool noDisplay = lacksDisplay(argc, argv);
    if (noDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes Qt's own options (-platform, -style, ...) out of argv first.
    const bool userChoseStyle = choosesStyle(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
#ifdef Q_OS_WIN
    forgetFreeTypeRequest();
#endif
    if (!noDisplay)
        for (const auto& [type, message] : std::exchange(heldMessages, {}))
            qt_message_output(type, QMessageLogContext(), message);
    // Read before Qt's Japanese texts are loaded: the command line speaks as --help does.
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        complain(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().at(1)));
        return 1;
    }
    if (noDisplay) {
        std::fputs("ohmbrel: no display to open the window on (DISPLAY is not set)\n", stderr);
        return 1;
    }

    // A file another run has open is shown there, once, not opened again over it.
    if (!parser.positionalArguments().isEmpty() && ohm::showWhereOpen(parser.positionalArguments().constFirst()))
        return 0;

    ohm::prepareApplication(app, userChoseStyle);
    ohm::CalcWindow window;
    // A signal, the session's end or the window destroyed by another program
    // closes the window as its close button does.
    const ohm::CloseRequests requests(window);
    window.show();
    // Once the calculator shows where it stays, so that the report window
    // opens beside it, as Ctrl+R opens it, and a message about the file sits over it.
    if (!parser.positionalArguments().isEmpty())
        ohm::whenOnScreen(
            window, [&window, path = parser.positionalArguments().constFirst()] { window.openReportFile(path); },
            [&window] { window.placeReportBeside(); });
    return app.exec();
}
