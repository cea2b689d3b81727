/*
 * Transient windows on X11 (see x11_transient.h).  The hint is a property
 * of the window on the server, so a connection of our own sets it; kept
 * apart from the toolkit's headers, which X11's macros would upset.
 */
#include "x11_transient.h"

#include <cstdint>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vyl::app {

void set_transient_for(void *window, void *other)
{
    static Display *const display = XOpenDisplay(nullptr);
    if (!display || !window)
        return;
    const auto id = static_cast<::Window>(reinterpret_cast<uintptr_t>(window));
    if (other)
        XSetTransientForHint(display, id, static_cast<::Window>(reinterpret_cast<uintptr_t>(other)));
    else
        XDeleteProperty(display, id, XA_WM_TRANSIENT_FOR);
    XFlush(display);
}

} // namespace vyl::app
