// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the calculator's companion windows (the tables, the report) open:
// beside the calculator, so both show at once.

#include <QPoint>
#include <QSize>

#include <functional>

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

// Runs `then` once the shown `window` is on the screen, where the window
// manager has put it by then: a window placed beside it any earlier would
// stand beside the place Qt guessed, and the manager's place may be anywhere
// (Openbox puts the calculator in the middle of the screen, over it). Should
// no sign come within two seconds, it runs anyway. After it, runs `moved` at
// each move of the window and a few times a second for a few seconds, while
// a window manager may still place or frame the windows. Nothing runs once
// `window` is gone.
void whenOnScreen(QWidget& window, std::function<void()> then, std::function<void()> moved);

} // namespace ohm
