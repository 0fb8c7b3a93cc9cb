#pragma once
// Whether some client holds the X server's pointer grab, asked from a connection of its own:
// a grab that another client holds makes this one's attempt fail.
#include <xcb/xcb.h>

#include <cstdlib>

namespace xinput {

inline bool PointerGrabbed()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool held = true;  // unknown counts as held
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto cookie = xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                             XCB_NONE, XCB_CURRENT_TIME);
        if (auto* r = xcb_grab_pointer_reply(c, cookie, nullptr)) {
            held = r->status != XCB_GRAB_STATUS_SUCCESS;
            std::free(r);
        }
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return held;
}

}  // namespace xinput
