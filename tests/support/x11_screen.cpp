// The screen's colour at a point, a window's pixels and whether it is
// shown, read from the X server, and a mark drawn on a window behind its
// toolkit's back, on a connection of their own (apart from the toolkit's
// headers, which Xlib's names clash with).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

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

/* The window's pixels from its top-left, 0xRRGGBB row by row; false
   without a display or when the window cannot be read. */
bool x11_window_pixels(unsigned long window, int width, int height, std::vector<unsigned long> &pixels)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XImage *image = XGetImage(display, Window(window), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    pixels.clear();
    for (int y = 0; image && y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return !pixels.empty();
}

/* Whether the window is mapped with all its ancestors (false without a
   display). */
bool x11_window_viewable(unsigned long window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes{};
    const bool viewable =
        XGetWindowAttributes(display, Window(window), &attributes) != 0 && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return viewable;
}

/* Fills a rectangle of the window with 0xRRGGBB (on a 24-bit display),
   the drawing done when the call returns. */
void x11_fill_window(unsigned long window, int x, int y, int width, int height, unsigned long rgb)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    GC gc = XCreateGC(display, Window(window), 0, nullptr);
    XSetForeground(display, gc, rgb);
    XFillRectangle(display, Window(window), gc, x, y, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XSync(display, False);
    XCloseDisplay(display);
}
