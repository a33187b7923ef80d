// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's one connection to the X server in DISPLAY: it watches the root
// window for new top-levels, reads a window's owner, place and pixels, and
// sends real device input through XTEST.

#include "driver/common.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace bench {

class X {
public:
    // Connects, checks for DAMAGE (needed) and XTEST (needed only to press),
    // and asks for the root window's CreateNotify and MapNotify.
    X();
    ~X();
    X(const X&) = delete;
    X& operator=(const X&) = delete;

    xcb_atom_t atom(const char* name);
    // The _NET_WM_PID the window's program put on it.
    std::optional<uint32_t> windowPid(xcb_window_t w);
    Rect geometry(xcb_window_t w);
    std::pair<int, int> toRoot(xcb_window_t w, int x, int y);
    // The window's pixels in r, as the server has them.
    std::vector<uint8_t> image(xcb_window_t w, const Rect& r);

    // Real device input through XTEST; root coordinates.
    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0);
    // The first keycode the server maps to the keysym; 0 for none.
    uint8_t keycode(uint32_t keysym) const;

    // Runs handler on each event until it returns true or the deadline (ms,
    // CLOCK_MONOTONIC) passes; between events also calls idle, which may end
    // the wait too. Returns whether the handler ended it.
    bool wait(double deadline, const std::function<bool(xcb_generic_event_t*, double)>& handler,
              const std::function<bool()>& idle = {});

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    uint8_t damageEvent = 0;
    bool hasXtest = false;

private:
    void loadKeymap();

    xcb_atom_t pidAtom = 0;
    std::map<uint32_t, uint8_t> keycodes;
};

} // namespace bench
