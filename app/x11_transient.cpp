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

namespace {

Display *connection()
{
    static Display *const display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

void set_transient_for(void *window, void *other)
{
    Display *display = connection();
    if (!display || !window)
        return;
    const auto id = static_cast<::Window>(reinterpret_cast<uintptr_t>(window));
    if (other)
        XSetTransientForHint(display, id, static_cast<::Window>(reinterpret_cast<uintptr_t>(other)));
    else
        XDeleteProperty(display, id, XA_WM_TRANSIENT_FOR);
    XSync(display, False); // done before anyone reads the property back
}

void *transient_for(void *window)
{
    Display *display = connection();
    ::Window other = 0;
    if (!display || !window ||
        !XGetTransientForHint(display, static_cast<::Window>(reinterpret_cast<uintptr_t>(window)), &other))
        return nullptr;
    return reinterpret_cast<void *>(static_cast<uintptr_t>(other));
}

} // namespace vyl::app
