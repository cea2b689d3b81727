/*
 * The system's quit request on Linux: SIGTERM, or SIGINT from a terminal.
 * A signal only raises a flag; the main thread takes it at its next quit
 * point and asks the application object to quit, which decides, and a
 * load under way stops at its next box.  A main thread kept busy (a
 * message cascade that runs for minutes never reaches a quit point) must
 * not make the process deaf: a watchdog thread ends the process one
 * second after the signal unless the request was taken by then.  A second
 * signal, half a second or more after the first, ends the process at once,
 * as it does for other command-line programs.
 */
#ifndef VYL_APP_QUIT_SIGNALS_H
#define VYL_APP_QUIT_SIGNALS_H

namespace vyl::app {

/* Installs the handlers and starts the watchdog; once per process. */
void catch_quit_signals();

/* True once for each request since the last call: the main thread has
   reached a quit point, and the watchdog stands down. */
bool take_quit_request();

/* Ends the process for the signal that asked to quit: the system log's
   last line, every row the console echo holds, and the status 128 plus
   the signal's number.  Any thread. */
[[noreturn]] void end_for_quit_signal();

} // namespace vyl::app

#endif
