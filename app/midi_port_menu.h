/*
 * The pop-up menu of MIDI ports a MIDI object shows when it is
 * double-clicked in a locked patcher: the MIDI system builds the items and
 * maps the answer; the menu itself is the editor's.
 */
#ifndef VYL_APP_MIDI_PORT_MENU_H
#define VYL_APP_MIDI_PORT_MENU_H

namespace vyl::app {

/* Shows the items ("-" a separator) 50 pixels left of the mouse and raised
   by `raise` pixels, item `checked` (1-based, 0 none) ticked, as the
   outermost modal loop; answers the chosen item (1-based), 0 when
   dismissed. */
long midi_port_menu(long count, const char *const *items, long checked, long raise);

} // namespace vyl::app

#endif
