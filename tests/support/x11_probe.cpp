// What the window manager is told of a window, read back from the X
// server, apart from the toolkit's headers, which X11's macros upset.
#include "x11_probe.h"

#include <cstdint>

#include <X11/Xlib.h>

void *x11_transient_for(void *window)
{
    static Display *const display = XOpenDisplay(nullptr);
    ::Window owner = 0;
    if (!display || !window ||
        !XGetTransientForHint(display, static_cast<::Window>(reinterpret_cast<uintptr_t>(window)), &owner))
        return nullptr;
    return reinterpret_cast<void *>(static_cast<uintptr_t>(owner));
}
