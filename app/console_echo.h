/*
 * The console's text export on standard output: every row posted since
 * the last flush, one line each, made of the posting object's name, a
 * colon and a blank, then the text; so scripts can read what a patcher
 * printed, with or without windows.
 */
#ifndef VYL_APP_CONSOLE_ECHO_H
#define VYL_APP_CONSOLE_ECHO_H

#include <cstddef>

namespace vyl::app {

class ConsoleEcho {
public:
    void flush();

private:
    size_t m_printed = 0;
};

} // namespace vyl::app

#endif
