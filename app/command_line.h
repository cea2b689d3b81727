/*
 * The documents named on the command line (or sent by another instance):
 * each argument is opened through the drop loader as if dropped on the
 * application.  "/sms" or "vfs_<n>" ends the list (what follows belongs to
 * the remote-control start-up); process-serial and other arguments
 * beginning with "-" are skipped without a word; a name that is not a
 * file is reported to the system log and the next one still opens.
 */
#ifndef VYL_APP_COMMAND_LINE_H
#define VYL_APP_COMMAND_LINE_H

#include <cstddef>
#include <string>
#include <vector>

namespace vyl::app {

struct Opened {
    size_t named = 0;  // arguments taken as documents
    size_t opened = 0; // of them, those that opened in what they open in
};

Opened open_arguments(const std::vector<std::string> &arguments);

/* Splits a command line at blanks, keeping double-quoted parts whole. */
std::vector<std::string> split_command_line(const std::string &text);

} // namespace vyl::app

#endif
