/*
 * Bubbles that let clicks through.  On X11 a window that ignores mouse
 * clicks only stops asking for mouse events, so the server hands a click
 * on it to the root window, not to the window beneath; an empty input
 * shape makes the server look through the bubble instead.
 */
#include "bubble_component.h"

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
    XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(display);
    XCloseDisplay(display);
}

} // namespace vyl::editor
