/*
 * Stand-alone applications: whether this one carries its own collective,
 * and opening it once the start-up has finished.
 */
#ifndef VYL_STARTUP_STANDALONE_H
#define VYL_STARTUP_STANDALONE_H

#include <string>

/* The application's name with the collective suffix: "MyApp.vyf". */
std::string single_filename();
/* Whether the resources folder holds that file (decided on the first call). */
bool single_check();
/* single_check(), and when it holds, lets the collective open. */
bool single_open();
/* Opens the application's collective when it may. */
void single_checkappforfiles();

#endif
