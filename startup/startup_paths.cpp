/*
 * The path start-up step of the application's start-up: the application's
 * folders, the search path's first folders and its slots, the first-run
 * copy of the examples, the temporary folder (emptied for the run), and
 * the fast path cache over the finished search path, so that patchers find
 * their abstractions by name from the start.
 */
#include "vyl/path_startup.h"
#include "vyl/pathcache.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/startup.h"

void startup_paths(void)
{
    path_getappfileref();
    path_init();
    path_initprefs();
    path_copyexamples();
    path_tempfolder();
    path_buildcache();
}
