// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pressing a button of a started program through XTEST (real device events,
// not sent events) and timing the drawing of its result fields.

#include "driver/common.h"
#include "driver/start.h"
#include "driver/x_display.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Where, in the window's pixels, the button, the field to edit between
// presses and the result fields are drawn.
struct PressGeometry {
    Rect button, edit;
    std::vector<Rect> results;
    std::string buttonName;
    bool valid() const { return button.w > 0 && edit.w > 0 && !results.empty(); }
};

// Reads lines "button|edit|result X Y W H NAME"; dies unless all three are named.
PressGeometry readGeometry(const std::string& file);

struct Press {
    double ms = NAN; // release of the button -> last drawing on a result field in the burst it causes
    int changedFields = 0;
    std::string failure;
};

// The pointer waits in a corner, away from every window, so that no start
// draws a hover look.
void parkPointer(X& x);

class Presser {
public:
    Presser(X& x, Start& s, const PressGeometry& g, double settleMs);

    // Moves the pointer onto the middle of r in the window and clicks there.
    void click(const Rect& r);
    void key(uint32_t keysym);
    // Presses the button; a press counts only if a result field's pixels changed.
    Press press();

private:
    void move(const Rect& r);
    // Waits until the window has drawn nothing for a while (hover, press looks).
    void quiet();

    X& m_x;
    Start& m_s;
    const PressGeometry& m_g;
    double m_settle;
};

} // namespace bench
