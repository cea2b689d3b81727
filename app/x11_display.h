/*
 * Whether the windowed application can reach its X server: without one the
 * toolkit would start and wait for events that never come.
 */
#ifndef VYL_APP_X11_DISPLAY_H
#define VYL_APP_X11_DISPLAY_H

namespace vyl::app {

/* True when DISPLAY names an X server that accepts a connection. */
bool display_reachable();

} // namespace vyl::app

#endif
