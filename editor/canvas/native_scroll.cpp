/*
 * Moving a window's pixels on the X server (see native_scroll.h).  The
 * copy goes on the toolkit's connection, after the pictures the peer has
 * put on the window; the server answers it with the areas it could not
 * copy (graphics exposures), read back at once so that none is lost to
 * the toolkit's event loop, which ignores them.  Expose events still
 * queued name areas whose old pixels the copy carried along: the toolkit
 * repaints them where they are, the move repaints where they went.
 * This file reads the toolkit's X11 declarations, so it is compiled
 * without the editor's precompiled window module.
 */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "native_scroll.h"

namespace vyl::editor {

namespace {

struct Connection {
    ::Display *display = nullptr;
    ::Window window = 0;
};

Connection connection_of(juce::ComponentPeer &peer)
{
    auto *system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto window = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer.getNativeHandle()));
    if (!system || !system->getDisplay() || !window)
        return {};
    return {system->getDisplay(), window};
}

// Whether the display has taken every picture the window sent it (each
// waits for its shared-memory completion).
bool pictures_taken(::Window window)
{
    auto *system = juce::XWindowSystem::getInstance();
    system->processPendingPaintsForWindow(window);
    return system->getNumPaintsPendingForWindow(window) == 0;
}

struct Exposures {
    ::Window window;
    juce::Point<int> offset;
    juce::RectangleList<int> *stale;
};

// Reads the queue without taking anything from it.
Bool note_exposure(::Display *, XEvent *event, XPointer arg)
{
    const auto &seen = *reinterpret_cast<Exposures *>(arg);
    if (event->type == GraphicsExpose && event->xgraphicsexpose.drawable == seen.window) {
        const XGraphicsExposeEvent &e = event->xgraphicsexpose;
        seen.stale->add({e.x, e.y, e.width, e.height});
    } else if (event->type == Expose && event->xexpose.window == seen.window) {
        const XExposeEvent &e = event->xexpose;
        seen.stale->add(juce::Rectangle<int>(e.x, e.y, e.width, e.height) + seen.offset);
    }
    return False;
}

Bool is_copy_answer(::Display *, XEvent *event, XPointer arg)
{
    const ::Window window = *reinterpret_cast<::Window *>(arg);
    return (event->type == GraphicsExpose && event->xgraphicsexpose.drawable == window) ||
           (event->type == NoExpose && event->xnoexpose.drawable == window);
}

} // namespace

bool native_paint_pending_now(juce::ComponentPeer &peer)
{
    const Connection c = connection_of(peer);
    if (!c.display)
        return false;
    if (!pictures_taken(c.window)) {
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            XSync(c.display, False);
        }
        if (!pictures_taken(c.window))
            return false;
    }
    peer.performAnyPendingRepaintsNow();
    return true;
}

bool native_move_pixels(juce::ComponentPeer &peer, juce::Rectangle<int> source, juce::Point<int> offset,
                        juce::RectangleList<int> &stale)
{
    Connection c = connection_of(peer);
    if (!c.display || source.isEmpty())
        return false;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XGCValues values{};
        values.graphics_exposures = True;
        GC gc = XCreateGC(c.display, c.window, GCGraphicsExposures, &values);
        if (!gc)
            return false;
        const juce::Rectangle<int> target = source + offset;
        XCopyArea(c.display, c.window, c.window, gc, source.getX(), source.getY(), unsigned(source.getWidth()),
                  unsigned(source.getHeight()), target.getX(), target.getY());
        XFreeGC(c.display, gc);
        XSync(c.display, False);
        Exposures seen{c.window, offset, &stale};
        XEvent event;
        XCheckIfEvent(c.display, &event, note_exposure, reinterpret_cast<XPointer>(&seen));
        while (XCheckIfEvent(c.display, &event, is_copy_answer, reinterpret_cast<XPointer>(&c.window)))
            continue;
    }
    // The sync has brought the display's word on the window's pictures.
    pictures_taken(c.window);
    return true;
}

} // namespace vyl::editor
