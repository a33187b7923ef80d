// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the calculator's companion windows (the tables, the report) open:
// beside the calculator, so both show at once.

#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

namespace ohm {

// Moves a window that has not been shown yet beside another: to its right, or
// to its left when the screen ends first; its top level with the other's,
// within the screen.
void placeBeside(QWidget& window, const QWidget& other);
// Where a window's frame of that size, asked for at `at`, lies wholly on the
// screen's free area (its top-left corner kept on it first).
QPoint withinScreen(QPoint at, QSize frame, const QScreen* screen);

enum class TakeFocus { No, Yes };
// Shows a window, or brings it to the front from behind others or from the
// task bar; with TakeFocus::Yes it becomes the active window too.
void presentWindow(QWidget& window, TakeFocus focus);

} // namespace ohm
