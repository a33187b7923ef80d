// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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

namespace {

constexpr int kGap = 8; // between windows placed side by side

qint64 area(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

qint64 hidden(const QRect& over, const QRect& under)
{
    return area(over.intersected(under));
}

// The largest rectangles of `room` that meet none of the obstacles: each
// obstacle splits every rectangle it meets into the parts beside it, and a
// part within another goes.
QList<QRect> freeRects(const QRect& room, const QList<QRect>& obstacles)
{
    QList<QRect> free{room};
    for (const QRect& o : obstacles) {
        QList<QRect> parts;
        for (const QRect& r : std::as_const(free)) {
            if (!r.intersects(o)) {
                parts << r;
                continue;
            }
            if (o.left() > r.left())
                parts << QRect(r.topLeft(), QPoint(o.left() - 1, r.bottom()));
            if (o.right() < r.right())
                parts << QRect(QPoint(o.right() + 1, r.top()), r.bottomRight());
            if (o.top() > r.top())
                parts << QRect(r.topLeft(), QPoint(r.right(), o.top() - 1));
            if (o.bottom() < r.bottom())
                parts << QRect(QPoint(r.left(), o.bottom() + 1), r.bottomRight());
        }
        free.clear();
        for (qsizetype i = 0; i < parts.size(); ++i) {
            bool within = false;
            for (qsizetype j = 0; j < parts.size() && !within; ++j)
                within = j != i && parts[j].contains(parts[i]) && (parts[j] != parts[i] || j < i);
            if (!within)
                free << parts[i];
        }
    }
    return free;
}

QPoint clampedInto(QPoint at, QSize size, const QRect& room)
{
    return {std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())),
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()))};
}

// What a place costs, compared field by field: covering the calculator's
// title bar first, then how much of the calculator it hides, of the other
// windows, whether the calculator had to move, how much smaller the window
// is than wanted, how far the calculator moved, how far the window is from
// where its side would have it, and which side that is (right, left, below,
// above).
struct Cost {
    bool coversTitle;
    qint64 hidesCalculator;
    qint64 hidesOthers;
    bool moved;
    qint64 lost;
    int shift;
    int distance;
    int side;
    auto operator<=>(const Cost&) const = default;
};

} // namespace

Placement arrangeBeside(const PlacementRoom& room)
{
    const QRect screen = room.screen;
    const QSize wanted = room.wanted.boundedTo(screen.size());
    const QSize least = room.least.boundedTo(wanted);
    QRect group = room.calculator;
    for (const QRect& o : room.open)
        group |= o;

    // How far the calculator and its windows may move and stay on the
    // screen; none along a side they do not fit on.
    const auto range = [](int low, int high) { return low <= high ? std::pair{low, high} : std::pair{0, 0}; };
    const auto [dxMin, dxMax] = range(screen.left() - group.left(), screen.right() - group.right());
    const auto [dyMin, dyMax] = range(screen.top() - group.top(), screen.bottom() - group.bottom());
    QList<QPoint> shifts{{0, 0}};
    if (room.mayMoveOthers) {
        // Just far enough to make room for the window wanted on one side, or
        // as far as the screen lets them; and into each corner.
        shifts << QPoint(std::clamp(screen.right() - group.right() - wanted.width() - kGap, dxMin, 0), 0)
               << QPoint(std::clamp(screen.left() - group.left() + wanted.width() + kGap, 0, dxMax), 0)
               << QPoint(0, std::clamp(screen.bottom() - group.bottom() - wanted.height() - kGap, dyMin, 0))
               << QPoint(0, std::clamp(screen.top() - group.top() + wanted.height() + kGap, 0, dyMax));
        for (int dx : {dxMin, dxMax})
            for (int dy : {dyMin, dyMax})
                shifts << QPoint(dx, dy);
    }

    std::optional<std::pair<Cost, Placement>> best;
    for (const QPoint shift : std::as_const(shifts)) {
        const QRect calculator = room.calculator.translated(shift);
        const QRect title = room.titleBar.translated(shift);
        QList<QRect> open;
        for (const QRect& o : room.open)
            open << o.translated(shift);
        // Where each side would have the window: level with the calculator's
        // top beside it, with its left above or below it.
        const auto anchor = [&](int side, QSize size) {
            switch (side) {
            case 0:
                return QPoint(calculator.right() + 1 + kGap, calculator.top());
            case 1:
                return QPoint(calculator.left() - kGap - size.width(), calculator.top());
            case 2:
                return QPoint(calculator.left(), calculator.bottom() + 1 + kGap);
            default:
                return QPoint(calculator.left(), calculator.top() - kGap - size.height());
            }
        };
        const auto sideOf = [&](const QRect& frame) {
            if (frame.left() > calculator.right())
                return 0;
            if (frame.right() < calculator.left())
                return 1;
            if (frame.top() > calculator.bottom())
                return 2;
            return frame.bottom() < calculator.top() ? 3 : 4;
        };
        const auto consider = [&](const QRect& frame) {
            qint64 others = 0;
            for (const QRect& o : std::as_const(open))
                others += hidden(frame, o);
            const int side = sideOf(frame);
            const QPoint ideal = anchor(std::min(side, 3), frame.size());
            const Cost cost{.coversTitle = frame.intersects(title),
                            .hidesCalculator = hidden(frame, calculator),
                            .hidesOthers = others,
                            .moved = !shift.isNull(),
                            .lost = area(QRect(QPoint(), wanted)) - area(frame),
                            .shift = shift.manhattanLength(),
                            .distance = (frame.topLeft() - ideal).manhattanLength(),
                            .side = side};
            if (!best || cost < best->first)
                best = {cost, Placement{.frame = frame, .groupShift = shift}};
        };

        // Clear of everything, a gap apart: as much of the wanted size as a
        // free part of the screen holds, as near the calculator as it lets.
        QList<QRect> obstacles{calculator.adjusted(-kGap, -kGap, kGap, kGap)};
        for (const QRect& o : std::as_const(open))
            obstacles << o.adjusted(-kGap, -kGap, kGap, kGap);
        for (const QRect& free : freeRects(screen, obstacles)) {
            const QSize size = wanted.boundedTo(free.size());
            if (size.width() < least.width() || size.height() < least.height())
                continue;
            for (int side = 0; side < 4; ++side)
                consider(QRect(clampedInto(anchor(side, size), size, free), size));
        }
        // Over something, where nothing else will do: along the screen's
        // edges and the calculator's and the windows', just under its title bar.
        for (const QSize size :
             {wanted, least, QSize(least.width(), wanted.height()), QSize(wanted.width(), least.height())}) {
            QList<int> xs{screen.left(), screen.right() + 1 - size.width(), calculator.left(),
                          calculator.right() + 1 + kGap, calculator.left() - kGap - size.width()};
            QList<int> ys{
                screen.top(),       screen.bottom() + 1 - size.height(), calculator.top(),
                title.bottom() + 1, calculator.bottom() + 1 + kGap,      calculator.top() - kGap - size.height()};
            for (const QRect& o : std::as_const(open)) {
                xs << o.right() + 1 + kGap << o.left() - kGap - size.width();
                ys << o.top() << o.bottom() + 1 + kGap << o.top() - kGap - size.height();
            }
            for (int x : std::as_const(xs))
                for (int y : std::as_const(ys))
                    consider(QRect(clampedInto({x, y}, size, screen), size));
        }
    }
    return best->second;
}

QRect roomOn(const QScreen& screen)
{
    // At a scale of one and a half the screen's far edge falls half a pixel
    // beyond the last whole one, and frames are rounded to whole pixels
    // either way: a pixel of slack at each edge keeps them all on it.
    const QRect room = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    return ratio == std::floor(ratio) ? room : room.adjusted(1, 1, -1, -1);
}

namespace {

QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The frame a window has, as far as is known: one not shown yet is taken to
// have one like `like`'s; and one reported as none, or not yet, is taken to
// be as large as the largest the program's windows have had, as a window
// manager frames them all alike.
QMargins knownFrame(const QWidget& window, const QWidget* like = nullptr)
{
    static QMargins largest;
    const QMargins m = window.isVisible() || !like ? frameMargins(window) : frameMargins(*like);
    largest = QMargins(std::max(largest.left(), m.left()), std::max(largest.top(), m.top()),
                       std::max(largest.right(), m.right()), std::max(largest.bottom(), m.bottom()));
    return m.isNull() ? largest : m;
}

// The other windows the program shows beside the calculator (not its
// dialogs, which sit over it).
QList<QWidget*> companions(const QWidget& window, const QWidget& calculator)
{
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w != &calculator && w->isVisible() && w->windowType() == Qt::Window)
            shown << w;
    return shown;
}

QRect frameOf(const QWidget& window, const QWidget* like = nullptr)
{
    return window.geometry().marginsAdded(knownFrame(window, like));
}

#ifdef Q_OS_WIN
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

#endif

enum class MoveOthers { No, Yes };

void place(QWidget& window, QWidget& calculator, Shrink shrink, MoveOthers moveOthers = MoveOthers::Yes)
{
    const QMargins windowFrame = knownFrame(window, &calculator);
    const QMargins calculatorFrame = knownFrame(calculator);
    const QScreen* screen = calculator.screen();
    if (!screen)
        return;
    const QRect calc = calculator.geometry().marginsAdded(calculatorFrame);
    // Where the title bar is: over the window, or, while its frame is not
    // known, where one would be over it or where its top would be.
    const int titleHeight = calculatorFrame.top() > 0
                                ? calculatorFrame.top()
                                : calculator.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &calculator);
    const QRect title = calculatorFrame.top() > 0
                            ? QRect(calc.left(), calc.top(), calc.width(), titleHeight)
                            : QRect(calc.left(), calc.top() - titleHeight, calc.width(), 2 * titleHeight);
    const QList<QWidget*> others = companions(window, calculator);
    QList<QRect> open;
    for (const QWidget* w : others)
        open << frameOf(*w, &calculator);
    const QSize margins(windowFrame.left() + windowFrame.right(), windowFrame.top() + windowFrame.bottom());
    const QRect room = roomOn(*screen);
    const QSize least = shrink == Shrink::ToFit
                            ? window.minimumSizeHint().expandedTo(window.minimumSize()).boundedTo(window.size())
                            : window.size();
    // A screen smaller than the least the window shows whole in: all of the
    // window on it, its title bar and its edges within reach, rather than
    // all of its content in the window.
    if (shrink == Shrink::ToFit) {
        const QSize fits = room.size() - margins;
        if (least.width() > fits.width() || least.height() > fits.height())
            window.setMinimumSize(least.boundedTo(fits));
    }
    const Placement placement = arrangeBeside({.screen = room,
                                               .calculator = calc,
                                               .titleBar = title,
                                               .open = open,
                                               .wanted = window.size() + margins,
                                               .least = least + margins,
                                               .mayMoveOthers = moveOthers == MoveOthers::Yes});
    // Each to its place as the arrangement had it, wholly on the screen:
    // moved by the shift from where it was taken to be, not from where Qt
    // may by now have heard it is.
    const auto moveTo = [screen](QWidget& w, QRect frame) {
        const QPoint at = withinScreen(frame.topLeft(), frame.size(), screen);
        if (w.pos() != at)
            w.move(at);
#ifdef Q_OS_WIN
        // By the frame Windows draws, which Qt may know otherwise.
        keepOnWorkArea(w);
#endif
    };
    if (!placement.groupShift.isNull()) {
        moveTo(calculator, calc.translated(placement.groupShift));
        for (qsizetype i = 0; i < others.size(); ++i)
            moveTo(*others[i], open[i].translated(placement.groupShift));
    }
    if (const QSize size = placement.frame.size() - margins; size != window.size())
        window.resize(size);
    moveTo(window, placement.frame);
}

// Whether a shown window meets the calculator or another of the program's
// windows, or lies past the screen's edge.
bool crowded(const QWidget& window, const QWidget& calculator)
{
    const QRect frame = frameOf(window);
    if (const QScreen* screen = window.screen(); screen && !roomOn(*screen).contains(frame))
        return true;
    if (frame.intersects(frameOf(calculator)))
        return true;
    const QList<QWidget*> others = companions(window, calculator);
    return std::any_of(others.begin(), others.end(), [&](const QWidget* w) { return frame.intersects(frameOf(*w)); });
}

} // namespace

void placeBeside(QWidget& window, QWidget& calculator, Shrink shrink)
{
    place(window, calculator, shrink);
}

void keepBeside(QWidget& window, QWidget& calculator)
{
    // Each move of a shown window is a request the window manager may still
    // be answering, and the frames Qt knows meanwhile may be those before it:
    // one that is where it may stay is left there. It keeps its size, as
    // Openbox may drop a resize that comes while it places the window, and
    // Qt would go on taking the size asked for; and the others stay, which
    // moved from where Qt may not yet know they are would go on moving.
    if (window.isVisible() && crowded(window, calculator))
        place(window, calculator, Shrink::No, MoveOthers::No);
}

void openBeside(QWidget& window, QWidget& calculator, Shrink shrink, const std::function<void()>& show)
{
    place(window, calculator, shrink);
    show();
    // Shown, the window is framed, and the frames it and the calculator then
    // have may not be those it was placed by.
    QPointer<QWidget> calc(&calculator);
    const auto again = [&window, calc] {
        if (calc)
            keepBeside(window, *calc);
    };
    whenOnScreen(window, again, again);
}

QPoint withinScreen(QPoint at, QSize frame, const QScreen* screen)
{
    // The whole frame within the screen's free area, its top-left corner first.
    if (!screen)
        return at;
    const QRect room = roomOn(*screen);
    return {std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()))};
}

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
