/*
 * Moving what a native window already shows, on the display: the two
 * calls a scroll that moves pixels needs of the window system (X11, on the
 * toolkit's own connection, so that they come after the window's earlier
 * pictures).  Main thread only.
 */
#ifndef VYL_EDITOR_NATIVE_SCROLL_H
#define VYL_EDITOR_NATIVE_SCROLL_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

/* Paints now whatever the peer's window waits to have painted, and says
   whether the window then shows every repaint asked of it: false for a
   peer with no window of its own, or when the display has yet to take
   the window's last picture. */
bool native_paint_pending_now(juce::ComponentPeer &peer);

/* Moves the window's pixels in `source` (window pixels) by `offset`
   within the window.  `stale` gets the parts of the moved area that did
   not receive good pixels: where the source lay under another window,
   and where an exposure the toolkit has still to paint was carried to.
   False when nothing was moved. */
bool native_move_pixels(juce::ComponentPeer &peer, juce::Rectangle<int> source, juce::Point<int> offset,
                        juce::RectangleList<int> &stale);

} // namespace vyl::editor

#endif
