// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/x_display.h"

#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace bench {

X::X()
{
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        die("cannot connect to the X server in DISPLAY");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root = it.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        die("the X server has no DAMAGE extension");
    damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    hasXtest = xtest && xtest->present;

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    pidAtom = atom("_NET_WM_PID");
    loadKeymap();
    xcb_flush(c);
}

X::~X()
{
    xcb_disconnect(c);
}

xcb_atom_t X::atom(const char* name)
{
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::optional<uint32_t> X::windowPid(xcb_window_t w)
{
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<uint32_t> pid;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
    free(r);
    return pid;
}

Rect X::geometry(xcb_window_t w)
{
    Rect g;
    if (auto* r = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)) {
        g = {r->x, r->y, r->width, r->height};
        free(r);
    }
    return g;
}

std::pair<int, int> X::toRoot(xcb_window_t w, int x, int y)
{
    auto* r = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, w, root, static_cast<int16_t>(x), static_cast<int16_t>(y)), nullptr);
    std::pair<int, int> p{x, y};
    if (r) {
        p = {r->dst_x, r->dst_y};
        free(r);
    }
    return p;
}

std::vector<uint8_t> X::image(xcb_window_t w, const Rect& r)
{
    auto* reply = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(r.x),
                                                    static_cast<int16_t>(r.y), static_cast<uint16_t>(r.w),
                                                    static_cast<uint16_t>(r.h), ~0u),
                                      nullptr);
    std::vector<uint8_t> bytes;
    if (reply) {
        const uint8_t* data = xcb_get_image_data(reply);
        bytes.assign(data, data + xcb_get_image_data_length(reply));
        free(reply);
    }
    return bytes;
}

void X::fake(uint8_t type, uint8_t detail, int x, int y)
{
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_flush(c);
}

uint8_t X::keycode(uint32_t keysym) const
{
    const auto it = keycodes.find(keysym);
    return it == keycodes.end() ? 0 : it->second;
}

bool X::wait(double deadline, const std::function<bool(xcb_generic_event_t*, double)>& handler,
             const std::function<bool()>& idle)
{
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const double t = now();
            const bool done = handler(e, t);
            free(e);
            if (done)
                return true;
        }
        if (xcb_connection_has_error(c))
            die("lost the X connection");
        if (idle && idle())
            return false;
        const double left = deadline - now();
        if (left <= 0)
            return false;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min(left, 20.0)) + 1);
    }
}

void X::loadKeymap()
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* r = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, static_cast<uint8_t>(first), static_cast<uint8_t>(count)), nullptr);
    if (!r)
        return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < r->keysyms_per_keycode; ++j) {
            const uint32_t sym = syms[k * r->keysyms_per_keycode + j];
            if (sym && !keycodes.count(sym))
                keycodes[sym] = static_cast<uint8_t>(first + k);
        }
    free(r);
}

} // namespace bench
