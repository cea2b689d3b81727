/*
 * The windowed start's check for an X server, made before the toolkit
 * starts: one connection opened and closed again.
 */
#include "x11_display.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool vyl::app::display_reachable()
{
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    Display *display = XOpenDisplay(name);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}
