/*
 * The child process behind the application's relaunch.
 */
#ifndef VYL_INTERNAL_RELAUNCH_H
#define VYL_INTERNAL_RELAUNCH_H

#include <sys/types.h>

#include <string>
#include <vector>

/* Forks a child that waits until this process has ended, then runs the
   executable with args (args[0] included); the child's id, or -1. */
pid_t relaunch_after_exit(const char *executable, const std::vector<std::string> &args);

#endif
