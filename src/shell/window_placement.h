// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the calculator's companion windows (the tables, the report) open:
// beside the calculator, so both show at once.

class QWidget;

namespace ohm {

// Moves a window that has not been shown yet beside another: to its right, or
// to its left when the screen ends first; its top level with the other's,
// within the screen.
void placeBeside(QWidget& window, const QWidget& other);

enum class TakeFocus { No, Yes };
// Shows a window, or brings it to the front from behind others or from the
// task bar; with TakeFocus::Yes it becomes the active window too.
void presentWindow(QWidget& window, TakeFocus focus);

} // namespace ohm
