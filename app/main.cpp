/*
 * The application entry: reads the command line and runs.  No windows are
 * made yet, so a run with or without --headless is the same run without
 * windows (headless.cpp); the window shell grows here.
 */
#include <cstdio>

#include "headless.h"

int main(int argc, char *argv[])
{
    vyl::app::CommandLine line = vyl::app::parse_command_line(argc, argv);
    if (line.help) {
        std::fputs(vyl::app::usage(), stdout);
        return 0;
    }
    return vyl::app::run(line);
}
