/*
 * The system clipboard of the windowed application: the toolkit's.
 */
#ifndef VYL_APP_SYSTEM_CLIPBOARD_H
#define VYL_APP_SYSTEM_CLIPBOARD_H

namespace vyl::app {

/* Hands the toolkit's clipboard text to the system clipboard layer. */
void install_system_clipboard();

} // namespace vyl::app

#endif
