/*
 * Bubbles that let clicks through.  On X11 a window that ignores mouse
 * clicks only stops asking for mouse events, so the server hands a click
 * on it to the root window, not to the window beneath; an empty input
 * shape makes the server look through the bubble instead.  The window is
 * also kept from the window manager, whose frame around it would take the
 * click; this holds for a window not yet shown, as one just put on the
 * desktop.
 */
#include "vyl/internal/bubble_component.h"

// The X headers come last: their macros clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace vyl::editor {

void bubble_ignore_clicks(juce::Component *bubble)
{
    juce::ComponentPeer *peer = bubble ? bubble->getPeer() : nullptr;
    if (!peer)
        return;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const auto window = static_cast<Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()));
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &unmanaged);
    XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(display);
    XCloseDisplay(display);
}

} // namespace vyl::editor
