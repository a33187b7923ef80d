// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/press.h"

#include <xcb/damage.h>

#include <algorithm>
#include <fstream>

namespace bench {

// Reads where the fields of a window are, then drives pointer and keyboard with fake input and
// times what the release of the button draws. Presser works on a window already found by
// startAndWatch and depends on the damage watch kept in that Start. Its methods let the drawing
// die down after a step before the next one begins, so that the effect of one is not taken for
// that of another.
PressGeometry readGeometry(const std::string& file)
{
    PressGeometry g;
    std::ifstream in(file);
    if (!in)
        die("cannot read %s", file.c_str());
    std::string kind, name;
    Rect r;
    // Reading goes by words, not lines, so NAME must be present and hold no space. A later button
    // or edit replaces the earlier one, while results add up.
    while (in >> kind >> r.x >> r.y >> r.w >> r.h >> name) {
        if (kind == "button") {
            g.button = r;
            g.buttonName = name;
        } else if (kind == "edit")
            g.edit = r;
        else if (kind == "result")
            g.results.push_back(r);
    }
    if (!g.valid())
        die("%s names no button, edit and result rectangles", file.c_str());
    return g;
}

void parkPointer(X& x)
{
    if (x.hasXtest)
        x.fake(XCB_MOTION_NOTIFY, 0, 10000, 10000); // clamped to the screen's corner
}

// Keeps references, so x, s and g must outlive the Presser.
Presser::Presser(X& x, Start& s, const PressGeometry& g, double settleMs)
    : m_x(x)
    , m_s(s)
    , m_g(g)
    , m_settle(settleMs)
{
}

void Presser::click(const Rect& r)
{
    move(r);
    m_x.fake(XCB_BUTTON_PRESS, 1);
    quiet();
    m_x.fake(XCB_BUTTON_RELEASE, 1);
    quiet();
}

void Presser::key(uint32_t keysym)
{
    const uint8_t code = m_x.keycode(keysym);
    m_x.fake(XCB_KEY_PRESS, code);
    m_x.fake(XCB_KEY_RELEASE, code);
    quiet();
}

Press Presser::press()
{
    Press p;
    std::vector<std::vector<uint8_t>> before;
    for (const Rect& r : m_g.results)
        before.push_back(m_x.image(m_s.window, r));
    move(m_g.button);
    m_x.fake(XCB_BUTTON_PRESS, 1);
    quiet();

    // The clock starts once the pressed look has settled, so that its drawing is left out of the
    // time.
    const double t1 = now();
    m_x.fake(XCB_BUTTON_RELEASE, 1);
    double last = NAN;
    auto onEvent = [&](xcb_generic_event_t* e, double t) -> bool {
        if ((e->response_type & 0x7f) != m_x.damageEvent)
            return false;
        auto* ev = reinterpret_cast<xcb_damage_notify_event_t*>(e);
        if (ev->drawable != m_s.window)
            return false;
        const Rect area{ev->area.x, ev->area.y, ev->area.width, ev->area.height};
        // Rectangles that only touch do not intersect: a field at x 10, 80 wide, is not hit by
        // damage starting at 90.
        for (const Rect& r : m_g.results)
            if (r.intersects(area))
                last = t;
        return false;
    };
    // The burst ends when nothing has been drawn for a while; the caret
    // blinks no sooner than every 500 ms.
    double lastAny = t1;
    // Drawing outside the result fields prolongs the burst without moving last.
    auto any = [&](xcb_generic_event_t* e, double t) {
        if ((e->response_type & 0x7f) == m_x.damageEvent)
            lastAny = t;
        return onEvent(e, t);
    };
    // A settle of 300 gives a quiet time of 150, a settle of 100 gives 100. That wait is not part
    // of ms, which ends at the last drawing.
    m_x.wait(t1 + 2000, any, [&] { return now() - lastAny >= std::min(m_settle, 150.0); });
    if (std::isnan(last)) {
        p.failure = "no result field was drawn after the press";
        return p;
    }
    p.ms = last - t1;
    for (std::size_t i = 0; i < m_g.results.size(); ++i)
        if (m_x.image(m_s.window, m_g.results[i]) != before[i])
            ++p.changedFields;
    // ms is already set here, so callers have to look at failure first.
    if (p.changedFields == 0)
        p.failure = "the result fields look the same after the press";
    return p;
}

void Presser::move(const Rect& r)
{
    const auto [rx, ry] = m_x.toRoot(m_s.window, r.cx(), r.cy());
    m_x.fake(XCB_MOTION_NOTIFY, 0, rx, ry);
    quiet();
}

void Presser::quiet()
{
    // Starting from now makes it wait 80 ms even when nothing is drawn.
    double last = now();
    m_x.wait(
        last + 1000,
        [&](xcb_generic_event_t* e, double t) {
            if ((e->response_type & 0x7f) == m_x.damageEvent)
                last = t;
            return false;
        },
        [&] { return now() - last >= 80; });
}

} // namespace bench
