// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/application.h"
#include "shell/calc_window.h"
#include "shell/close_requests.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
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
                       "Qt's own options (-platform, -style, ...) work too; --help-all lists them."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a report file to open (.ohmbrel)"),
                                 QStringLiteral("[FILE]"));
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

// One line of complaint. A Windows program started from Explorer has no
// console to print to: there it shows in a message box, as Qt's own command
// line errors do.
void complain(const QString& message)
{
    const QString line = QStringLiteral("ohmbrel: ") + message;
#ifdef Q_OS_WIN
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!GetConsoleWindow() && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()), L"ohmbrel", MB_OK | MB_ICONERROR);
        return;
    }
#endif
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Runs `then` once the shown window is on the screen, where the window
// manager has put it by then: a window placed beside it any earlier would
// stand beside the place Qt guessed, and the manager's place may be anywhere
// (Openbox puts the calculator in the middle of the screen, over it). Should
// no sign come within two seconds, it runs anyway.
class WhenOnScreen : public QObject {
public:
    // `then` once the window is on screen; `moved` at each move of the window
    // and a few times a second for a few seconds after, while a window
    // manager may still place or frame the windows.
    WhenOnScreen(QWidget& window, std::function<void()> then, std::function<void()> moved)
        : QObject(&window)
        , m_window(window)
        , m_then(std::move(then))
        , m_moved(std::move(moved))
    {
        QWindow* handle = window.windowHandle();
        if (handle && !handle->isExposed())
            handle->installEventFilter(this);
        QTimer::singleShot(handle && !handle->isExposed() ? 2000 : 0, this, &WhenOnScreen::run);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window.windowHandle() && event->type() == QEvent::Expose
            && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, &WhenOnScreen::run);
        if (watched == &m_window && event->type() == QEvent::Move && !m_then)
            QTimer::singleShot(0, this, [this] { m_moved(); });
        return false;
    }

private:
    void run()
    {
        if (!m_then)
            return;
        const std::function<void()> then = std::exchange(m_then, {});
        m_window.installEventFilter(this);
        // Also a few times a second: a window placed while the manager is
        // still framing it is placed by a frame Qt does not know yet (it
        // lands a title bar too high), and no move of the calculator may
        // follow to place it again.
        auto* again = new QTimer(this);
        connect(again, &QTimer::timeout, this, [this] { m_moved(); });
        again->start(250);
        QTimer::singleShot(3000, this, &QObject::deleteLater);
        then();
    }
    QWidget& m_window;
    std::function<void()> m_then;
    std::function<void()> m_moved;
};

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
        parser.process(core); // prints and exits
        return 0;
    }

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

    ohm::prepareApplication(app, userChoseStyle);
    ohm::CalcWindow window;
    // A signal, the session's end or the window destroyed by another program
    // closes the window as its close button does.
    const ohm::CloseRequests requests(window);
    window.show();
    // Once the calculator shows where it stays, so that the report window
    // opens beside it, as Ctrl+R opens it, and a message about the file sits over it.
    if (!parser.positionalArguments().isEmpty())
        new WhenOnScreen(
            window, [&window, path = parser.positionalArguments().constFirst()] { window.openReportFile(path); },
            [&window] { window.placeReportBeside(); });
    return app.exec();
}
