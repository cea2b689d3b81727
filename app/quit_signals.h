/*
 * The system's quit request on Linux: SIGTERM, or SIGINT from a terminal.
 * A signal only raises a flag; the main thread takes it and asks the
 * application object to quit, which decides, and a load under way stops
 * at its next box.  A second signal, half a second or more after the
 * first, ends the process at once, as it does for other command-line
 * programs.
 */
#ifndef VYL_APP_QUIT_SIGNALS_H
#define VYL_APP_QUIT_SIGNALS_H

namespace vyl::app {

void catch_quit_signals();

/* True once for each request since the last call. */
bool take_quit_request();

} // namespace vyl::app

#endif
