/*
 * The console's text export on standard output: every row posted to the
 * console, one line each, made of the posting object's name, a colon and a
 * blank, then the text; so scripts can read what a patcher printed, with
 * or without windows.  Rows are written as they are posted, so the
 * console's own limits never drop one here; lines join as the console
 * joins them.
 */
#ifndef VYL_APP_CONSOLE_ECHO_H
#define VYL_APP_CONSOLE_ECHO_H

namespace vyl::app {

/* Writes every row from its making to its end; one at a time. */
class ConsoleEcho {
public:
    ConsoleEcho();
    ~ConsoleEcho();
    ConsoleEcho(const ConsoleEcho &) = delete;
    ConsoleEcho &operator=(const ConsoleEcho &) = delete;

    /* Pushes what was written to the reader. */
    void flush();
};

/* Ends the open line and pushes everything to the reader, for a process
   about to end at once from any thread; a writer stuck on a full pipe is
   waited for a moment only.  Nothing is written after it. */
void flush_echo_for_exit();

} // namespace vyl::app

#endif
