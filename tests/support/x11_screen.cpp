// The screen's colour at a point, read from the X server (apart from the
// toolkit's headers, which Xlib's names clash with).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

/* 0xRRGGBB of the root window's pixel, or 0 without a display. */
unsigned long web_screen_pixel(int x, int y)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
}
