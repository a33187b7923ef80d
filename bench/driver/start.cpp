// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/start.h"

#include <map>
#include <set>

namespace bench {

// Starts a program and follows X events until its window has been drawn and then left alone for
// settleMs. New top-levels get a damage watch at creation; when one is mapped, its process id
// decides whether it is the program's, and from then on only that window's damage is counted. The
// first damage gives damageMs and the CPU figures, the last one drawnMs. The returned Start still
// holds the process and the window's damage watch, which finish has to release.
Start startAndWatch(X& x, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& log, double timeoutMs, double settleMs)
{
    Start s;
    std::set<xcb_window_t> created;
    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    s.child = spawn(argv, env, log);
    const pid_t pid = s.child.pid;
    const double deadline = s.child.t0 + timeoutMs;
    double lastDamage = NAN;

    auto onEvent = [&](xcb_generic_event_t* e, double t) -> bool {
        // The top bit only marks events sent by a client.
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* ev = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (ev->parent == x.root && !ev->override_redirect) {
                // Watch every new top-level from its creation, so that no
                // drawing can come before the watch.
                created.insert(ev->window);
                const xcb_damage_damage_t d = xcb_generate_id(x.c);
                xcb_damage_create(x.c, d, ev->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                damages[ev->window] = d;
                xcb_flush(x.c);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* ev = reinterpret_cast<xcb_map_notify_event_t*>(e);
            // The first match is kept; later windows of the program do not replace it.
            if (!s.window && created.count(ev->window) && !ev->override_redirect) {
                const auto owner = x.windowPid(ev->window);
                if (owner && static_cast<pid_t>(*owner) == pid) {
                    s.window = ev->window;
                    s.damage = damages[ev->window];
                    s.mapMs = t - s.child.t0;
                    s.geometry = x.geometry(ev->window);
                }
            }
        } else if (type == x.damageEvent) {
            auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            if (s.window && ev->drawable == s.window) {
                // With damage at 180 and 240 ms, damageMs is 180 and drawnMs 240; with a settle of
                // 300 the wait ends near 540.
                if (std::isnan(s.damageMs)) {
                    s.damageMs = t - s.child.t0;
                    s.cpuAtDamage = readCpu(pid);
                }
                lastDamage = t;
                ++s.damageEvents;
            }
        }
        return false;
    };
    auto idle = [&]() -> bool {
        // A program that has exited will draw no more, so there is no point in waiting for the
        // deadline.
        if (s.child.poll())
            return true;
        return !std::isnan(lastDamage) && now() - lastDamage >= settleMs;
    };
    x.wait(deadline, onEvent, idle);
    if (!std::isnan(lastDamage))
        s.drawnMs = lastDamage - s.child.t0;
    // The watch on the chosen window stays, since Presser times drawing by its events.
    for (const auto& [w, d] : damages)
        if (w != s.window)
            xcb_damage_destroy(x.c, d);
    xcb_flush(x.c);

    // status is the raw value from waitpid: an exit code of 127 shows as 32512.
    if (s.child.exited)
        s.failure = "exited before its window was drawn (status " + std::to_string(s.child.status) + ")";
    else if (!s.window)
        s.failure = "no window mapped within the time allowed";
    else if (std::isnan(s.damageMs))
        s.failure = "its window mapped but was not drawn within the time allowed";
    return s;
}

void finish(X& x, Start& s)
{
    // Released before the program is ended, because a window that goes takes its damage object
    // with it.
    if (s.window && s.damage) {
        xcb_damage_destroy(x.c, s.damage);
        xcb_flush(x.c);
    }
    s.child.end();
    // Let the server take down the window before the next start.
    x.wait(now() + 30, [](xcb_generic_event_t*, double) { return false; });
}

} // namespace bench
