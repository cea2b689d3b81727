/*
 * The one call the windows make of X11 beside the toolkit: a floating
 * window is transient for the window it floats over, so the window
 * manager keeps it above that one and out of the task list.
 */
#ifndef VYL_APP_X11_TRANSIENT_H
#define VYL_APP_X11_TRANSIENT_H

namespace vyl::app {

/* Makes the native window transient for the other (null: for none). */
void set_transient_for(void *window, void *other);
/* The window it is transient for, or null. */
void *transient_for(void *window);

} // namespace vyl::app

#endif
