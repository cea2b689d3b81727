/*
 * The keyboard focus after a window that held it goes: the window the
 * window system has focused meanwhile takes it, as its activation gives
 * it, when it would otherwise hear no focus of its own.
 */
#ifndef VYL_APP_FOCUS_HANDOVER_H
#define VYL_APP_FOCUS_HANDOVER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::app {

/* Notes, as a window is about to go, whether it holds the keyboard focus. */
void focus_handover_window_going(juce::Component &window);
/* A key reached the window while no component has the focus: after a
   window went with the focus, the window takes it. */
void focus_handover_key_reached(juce::Component &window);

} // namespace vyl::app

#endif
