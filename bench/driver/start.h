// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One start of one program, watched through X: the MapNotify of its window,
// its first Damage and the end of its first burst of drawing.

#include "driver/child.h"
#include "driver/common.h"
#include "driver/x_display.h"

#include <xcb/damage.h>

#include <cmath>
#include <string>
#include <vector>

namespace bench {

// What one start of one program showed.
struct Start {
    Child child;
    xcb_window_t window = 0;
    xcb_damage_damage_t damage = 0;
    Rect geometry;
    double mapMs = NAN;    // exec -> MapNotify of its top-level
    double damageMs = NAN; // exec -> first DamageNotify on it
    double drawnMs = NAN;  // exec -> last DamageNotify of the first burst of drawing
    int damageEvents = 0;  // in that burst
    Cpu cpuAtDamage;       // CPU time and faults of the process at its first DamageNotify
    std::string failure;
};

// Starts argv and follows it until its window is drawn and the drawing has
// been quiet for settle ms.
Start startAndWatch(X& x, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& log, double timeoutMs, double settleMs);

// Ends the program and lets the server take its window down.
void finish(X& x, Start& s);

} // namespace bench
