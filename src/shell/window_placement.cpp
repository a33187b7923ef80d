// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ohm {

namespace {

// whenOnScreen's watch: a child of the window, gone three seconds after
// `then` ran.
class WhenOnScreen : public QObject {
public:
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

void placeBeside(QWidget& window, const QWidget& other)
{
    // The window's frame is not known before it shows; it is taken to be like the other's.
    constexpr int kGap = 8;
    const QRect frame = other.frameGeometry();
    const QSize size = window.size() + frame.size() - other.size();
    QPoint at = frame.topRight() + QPoint(kGap, 0);
    if (const QScreen* s = other.screen()) {
        const QRect room = s->availableGeometry();
        if (at.x() + size.width() > room.right() && frame.left() - kGap - size.width() >= room.left())
            at.setX(frame.left() - kGap - size.width());
    }
    window.move(withinScreen(at, size, other.screen()));
}

QPoint withinScreen(QPoint at, QSize frame, const QScreen* screen)
{
    // The whole frame within the screen's free area, its top-left corner first.
    if (!screen)
        return at;
    const QRect room = screen->availableGeometry();
    return {std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()))};
}

#ifdef Q_OS_WIN
namespace {

// Windows draws the frames and knows where they are: a window the program
// shows is moved back wholly onto its monitor's work area (the screen less
// the task bar) by the rectangle Windows itself gives for it, whatever frame
// Qt was told of before (under Wine at 144 DPI the report window's frame
// was placed by a frame smaller than the one drawn, and its status line
// went below the screen). The rectangle and the work area are both in the
// monitor's own pixels. The rectangle holds the invisible borders Windows
// 10 resizes by, so such a window may stay a few pixels further in.
void keepOnWorkArea(QWidget& window)
{
    if (!window.isVisible() || window.isMinimized() || window.isMaximized() || window.isFullScreen())
        return;
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    RECT frame;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(hwnd, &frame) || !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& room = monitor.rcWork;
    const auto into = [](LONG at, LONG size, LONG low, LONG high) {
        return std::clamp(at, low, std::max(low, high - size));
    };
    const LONG x = into(frame.left, frame.right - frame.left, room.left, room.right);
    const LONG y = into(frame.top, frame.bottom - frame.top, room.top, room.bottom);
    if (x != frame.left || y != frame.top)
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace
#endif

void presentWindow(QWidget& window, TakeFocus focus)
{
#ifdef Q_OS_WIN
    // Once on the screen, and at each move the program makes while it
    // places its windows (the few seconds whenOnScreen watches).
    if (!window.isVisible())
        whenOnScreen(
            window, [&window] { keepOnWorkArea(window); }, [&window] { keepOnWorkArea(window); });
#endif
    window.show();
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    if (focus == TakeFocus::Yes)
        window.activateWindow();
}

void whenOnScreen(QWidget& window, std::function<void()> then, std::function<void()> moved)
{
    new WhenOnScreen(window, std::move(then), std::move(moved));
}

} // namespace ohm
