/*
 * Input for a page drawn off screen: the pointer, the wheel, keys and
 * focus, synthesized as GDK events for the client's view.  Positions are
 * in view points; modifiers are the flags below.  Nothing happens while
 * the client has no view.  And the other way, the keys a page on screen
 * leaves to its window.  Main thread.
 */
#ifndef VYL_WEB_PAGE_INPUT_H
#define VYL_WEB_PAGE_INPUT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::web {

class BrowserClient;

enum PageModifier : unsigned {
    kPageCapsLock = 1,
    kPageShift = 2,
    kPageControl = 4, // the command key is control here
    kPageAlt = 8,
    kPageLeftButton = 16,
    kPageMiddleButton = 32,
    kPageRightButton = 64,
};

enum class PageButton { left, middle, right };
enum class PageKey { down, up };

void page_mouse_move(BrowserClient &client, int x, int y, unsigned modifiers, bool leave);
void page_mouse_click(BrowserClient &client, int x, int y, PageButton button, bool up, int clicks,
                      unsigned modifiers);
/* Deltas in pixels, positive up and left. */
void page_mouse_wheel(BrowserClient &client, int x, int y, int dx, int dy, unsigned modifiers);
/* The key by its character, or one of the toolkit's key codes of keys
   without one (return, arrows, ...); a press gives the page its keydown
   and keypress, a release its keyup. */
void page_key(BrowserClient &client, PageKey kind, int key_code, int character, unsigned modifiers);
void page_focus(BrowserClient &client, bool focused);
/* A key a page on screen leaves to its window, as the toolkit's key
   press (GDK's key value and modifier state); an invalid one for a key
   the toolkit has no code for. */
juce::KeyPress toolkit_key(unsigned keyval, unsigned state);

} // namespace vyl::web

#endif
