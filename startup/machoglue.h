/*
 * The plug-in interface binding library, opened at early start-up and
 * closed at shutdown.
 */
#ifndef VYL_STARTUP_MACHOGLUE_H
#define VYL_STARTUP_MACHOGLUE_H

#include <string>
#include <vector>

/* Opens the library from the installation's "lib/vyl", else "/usr/lib/vyl",
   and binds every kernel function it has a setter for. */
void machoglue_init();
/* The same from the first of the folders that holds the library. */
void machoglue_init_from(const std::vector<std::string> &folders);
void machoglue_close();
/* The installation's folder of the application's own libraries, "lib/vyl"
   beside the folder of the executable; "" when the executable's folder is
   not known. */
std::string installation_library_folder();

#endif
