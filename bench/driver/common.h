// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every part of startup-bench leans on: the clock all its times are read
// from, the way it gives up, and a window's rectangle.

namespace bench {

// CLOCK_MONOTONIC in milliseconds: the child takes it just before exec, the
// client at each X event, so the two can be subtracted.
double now();

// Prints "startup-bench: " and the message on stderr and exits 2: a program
// that did not start or draw, a bad option, a lost X connection.
[[noreturn]] void die(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool intersects(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

} // namespace bench
