// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/close_requests.h"

#include "shell/calc_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ohm {
namespace {

class ManagerSessionEnd : public SessionEnd {
public:
    explicit ManagerSessionEnd(QSessionManager& manager)
        : m_manager(manager)
    {
    }
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void cancel() override { m_manager.cancel(); }

private:
    QSessionManager& m_manager;
};

#ifndef Q_OS_WIN
// The self-pipe: the handler only writes a byte, which is all a signal
// handler may safely do; the event loop reads it and closes the window.
int g_wakeRead = -1;
int g_wakeWrite = -1;

extern "C" void wakeOnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wakeWrite, &byte, 1);
    errno = saved;
}

constexpr int kCloseSignals[] = {SIGTERM, SIGHUP, SIGINT};
#endif

} // namespace

#ifdef Q_OS_WIN
// Windows ends a program with WM_CLOSE (the task list, taskkill), which is
// the window's own close, or with WM_QUERYENDSESSION, which Qt turns into
// commitDataRequest; C's signals play no part for a program with windows.
class CloseRequests::Signals {
public:
    explicit Signals(CalcWindow&) { }
};
#else
class CloseRequests::Signals {
public:
    explicit Signals(CalcWindow& window)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("ohmbrel: no pipe for the termination signals: %s", std::strerror(errno));
            return;
        }
        g_wakeRead = ends[0];
        g_wakeWrite = ends[1];
        m_notifier = std::make_unique<QSocketNotifier>(g_wakeRead, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &window, [&window] {
            char bytes[64];
            while (::read(g_wakeRead, bytes, sizeof bytes) > 0) { }
            // From the event loop, not from inside the notifier: the close
            // may ask, and its question runs an event loop of its own.
            QMetaObject::invokeMethod(
                &window, [&window] { window.close(); }, Qt::QueuedConnection);
        });
        struct sigaction action { };
        action.sa_handler = wakeOnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) {
            ::sigaction(kCloseSignals[i], nullptr, &m_previous[i]);
            // A signal ignored from the start stays ignored (nohup, a shell's
            // background job): whoever started the program asked for that.
            if (m_previous[i].sa_handler != SIG_IGN)
                ::sigaction(kCloseSignals[i], &action, nullptr);
        }
    }

    ~Signals()
    {
        if (g_wakeRead < 0)
            return;
        for (std::size_t i = 0; i < std::size(kCloseSignals); ++i)
            ::sigaction(kCloseSignals[i], &m_previous[i], nullptr);
        m_notifier.reset();
        ::close(g_wakeRead);
        ::close(g_wakeWrite);
        g_wakeRead = g_wakeWrite = -1;
    }

    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[std::size(kCloseSignals)]{};
};
#endif

// On X11 another client may destroy the calculator's window (xdotool
// windowclose, a window manager's "destroy"): Qt's own window then gets no
// event at all, only the X server's DestroyNotify, which this filter hears.
class CloseRequests::DestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit DestroyWatch(CalcWindow& window)
        : m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DestroyWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    DestroyWatch(const DestroyWatch&) = delete;
    DestroyWatch& operator=(const DestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#ifdef Q_OS_WIN
        Q_UNUSED(type);
        Q_UNUSED(message);
#else
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Qt destroys its own windows only when done with them, and by the
        // time the server's notice comes the widget no longer names that one.
        const WId id = m_window.internalWinId();
        if (id != 0 && destroyed->window == id) {
            QMetaObject::invokeMethod(
                &m_window, [window = &m_window] { window->nativeWindowDestroyed(); }, Qt::QueuedConnection);
            return false;
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &m_window && top->internalWinId() == destroyed->window) {
                QMetaObject::invokeMethod(
                    top, [top] { closeDestroyed(*top); }, Qt::QueuedConnection);
                break;
            }
#endif
        return false;
    }

private:
    // Any other window of the program (the report's, a question, a file
    // dialog) destroyed from outside counts as closed by the user: a question
    // as キャンセル, so that what asked it goes on and the windows it held
    // take input again; the report's window can be opened again. Qt still
    // counts it as shown, with no window on the screen, until it is closed.
    static void closeDestroyed(QWidget& window)
    {
        // QWidget::destroy is for the widget's own class: reached through a
        // pointer to the member, which a class derived from QWidget may take.
        struct Remains : QWidget {
            static void drop(QWidget& widget) { (widget.*(&Remains::destroy))(true, true); }
        };
        Remains::drop(window);
        // A window that will not be closed comes back where it was.
        if (!window.close()) {
            window.hide();
            window.show();
        }
    }

    CalcWindow& m_window;
};

CloseRequests::CloseRequests(CalcWindow& window)
    : m_signals(std::make_unique<Signals>(window))
    , m_destroyWatch(std::make_unique<DestroyWatch>(window))
{
    // Answered at once, inside the request: on X11 the manager waits for the
    // answer; on Windows the shutdown waits inside WM_QUERYENDSESSION, and
    // shows the program among those holding it up, with the reason below,
    // until the user has answered (or chosen to shut down anyway). Qt 6
    // itself only passes the request on: it closes no window of its own accord.
    connect(
        qGuiApp, &QGuiApplication::commitDataRequest, this,
        [&window](QSessionManager& manager) {
            ManagerSessionEnd session(manager);
#ifdef Q_OS_WIN
            const auto hwnd = reinterpret_cast<HWND>(window.winId());
            const bool blocking = window.wouldAskOnClose()
                                  && ShutdownBlockReasonCreate(hwnd, L"計算書を保存していません");
#endif
            window.commitSession(session);
#ifdef Q_OS_WIN
            if (blocking)
                ShutdownBlockReasonDestroy(hwnd);
#endif
        },
        Qt::DirectConnection);
}

CloseRequests::~CloseRequests() = default;

} // namespace ohm
