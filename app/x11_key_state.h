/*
 * The keyboard's and the left button's state asked of the X server.
 */
#ifndef VYL_APP_X11_KEY_STATE_H
#define VYL_APP_X11_KEY_STATE_H

namespace vyl::app {

/* Fills the key-state reader; without an X server every key stays up. */
void install_key_state();

} // namespace vyl::app

#endif
