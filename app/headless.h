/*
 * The command line of the application and the run without windows: the
 * options, the files named, and the loop that loads them, pumps the main
 * queues and ends through the shutdown.
 */
#ifndef VYL_APP_HEADLESS_H
#define VYL_APP_HEADLESS_H

#include <string>
#include <vector>

namespace vyl::app {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool quit_after_load = false;
    bool safemode = false; // as if Shift, Option and Control were held at launch
    std::vector<std::string> arguments; // the documents to open, with whatever else was given
};

/* Reads the arguments after the program name: the options above, and
   every other argument kept in order for the opening of documents. */
CommandLine parse_command_line(int argc, const char *const argv[]);

/* The text of --help. */
const char *usage();

/* Starts the system, opens each document, runs until told to quit (or,
   with quit_after_load, until the work queued at load time has run),
   shuts down.  Answers the exit status. */
int run(const CommandLine &line);

struct Opened;
/* Non-zero when documents were named and none could be opened. */
int exit_status(const Opened &opened);

} // namespace vyl::app

#endif
