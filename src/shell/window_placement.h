// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the calculator's companion windows (the tables, the report) open:
// beside the calculator and each other, so all show at once.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QScreen;
class QWidget;

namespace ohm {

// The frames a window opening beside the calculator is placed among, in
// the screen's coordinates, and what it needs.
struct PlacementRoom {
    QRect screen;              // the screen's free area
    QRect calculator;          // the calculator's frame
    QRect titleBar;            // where the calculator's title bar is, never covered
    QList<QRect> open;         // the frames of the other windows open beside it
    QSize wanted;              // the frame the window would like
    QSize least;               // the smallest frame it shows whole in (`wanted` when it keeps its size)
    bool mayMoveOthers = true; // whether the calculator and the open windows may move to make room
};
struct Placement {
    QRect frame;       // where the window's frame goes, wholly on the screen
    QPoint groupShift; // how far the calculator and the windows open beside it move first
};
// Beside the calculator and clear of the open windows, at the size wanted
// or as much of it as the room beside them holds: to the right, else the
// left, below, above. Where no side holds it, the calculator and the open
// windows move over, as far as needed and the screen lets them. Where
// the screen has not the room for them all, the window goes where it hides
// least of the calculator and never its title bar, then least of the others,
// the calculator moving into a corner where that hides less.
// E.g. on a 1600 × 1000 screen, the calculator's 349 × 288 frame in the
// middle: a 642 × 505 report that may narrow to 550 goes to the right at
// 618 × 505; on 1066 × 666 the calculator moves left to make room for it.
Placement arrangeBeside(const PlacementRoom& room);

enum class Shrink { No, ToFit };
// Moves `window` beside the calculator, clear of the other windows the
// program shows, as arrangeBeside puts it; with Shrink::ToFit it may narrow
// or shorten down to its minimum size where that is what fits. A window not
// shown yet is taken to have a frame like the calculator's.
void placeBeside(QWidget& window, QWidget& calculator, Shrink shrink = Shrink::No);
// placeBeside again, at the size it has, for a shown window that meets the
// calculator or another of the program's windows, or lies past the screen's
// edge; else it stays.
void keepBeside(QWidget& window, QWidget& calculator);
// placeBeside, then `show`, then keepBeside for the few seconds the window
// manager takes to place and frame the shown window: the frames it then
// reports may not be those the window was placed by.
void openBeside(QWidget& window, QWidget& calculator, Shrink shrink, const std::function<void()>& show);

// The part of the screen windows are placed on: its free area, less a
// pixel at each edge where the screen's scale is fractional.
QRect roomOn(const QScreen& screen);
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
