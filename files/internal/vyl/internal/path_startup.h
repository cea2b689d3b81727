/*
 * The path start-up: where the application, its resources and its Wuz
 * root are, the search path's first folders, the search-path slots kept in
 * "vylsearchpaths.txt", the first-run copy of the examples and the shared
 * product folder.  The start-up calls, in order, path_getappfileref,
 * path_init, path_initprefs (inside the start-up event context),
 * path_copyexamples and path_buildcache.
 */
#ifndef VYL_INTERNAL_PATH_STARTUP_H
#define VYL_INTERNAL_PATH_STARTUP_H

#include "vyl/path_startup.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void path_getappfileref(void);
void path_init(void);
void path_initprefs(void);
void path_copyexamples(void);
/* The standard folders of the Wuz root and of every package that belong to
   the search path ("devices" ... "object-icons"), ended by a null. */
const char *const *path_packagefoldernames(void);
t_pathid path_resourcespath(void);
/* The slots: read at start-up (full edition), written when one is stored. */
void path_getprefpaths(void);
void path_saveprefpaths(void);
/* The product folder in the system's shared folder; 0 when there is none. */
t_pathid path_systemvylfolder(void);
/* 1 for the system's Applications folder. */
short path_isapplicationfolder(t_pathid path);
/* Gives the application object's class the path lists' messages
   ("setsearchpath", "setsearchpath_nonrecursive", "sethelppath",
   "setactionpath", "sendapppath", "pathtest", "paths",
   "addfiletosearchpath", "removefilefromsearchpath"). */
void path_vylclass(t_class *c);
/* The search path that governs the current event: the folders of the
   project that governs it ("getsearchpath", a new block the caller frees);
   0 folders without one (no collective is loaded). */
long path_getsearchpath_forcontext(long *count, t_pathid **paths);

VYL_EXTERN_C_END

#endif
