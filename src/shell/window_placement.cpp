// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ohm {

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

void presentWindow(QWidget& window, TakeFocus focus)
{
    window.show();
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    if (focus == TakeFocus::Yes)
        window.activateWindow();
}

} // namespace ohm
