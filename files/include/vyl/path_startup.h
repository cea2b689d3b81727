/*
 * The path start-up: where the application, its resources and its Wuz
 * root (the support folder "Wuz:/" names) are, the search path's first
 * folders, the search-path slots kept in "vylsearchpaths.txt", the
 * first-run copy of the examples and the shared product folder.  The
 * start-up calls, in order, path_getappfileref, path_init, path_initprefs
 * (inside the start-up event context), path_copyexamples and
 * path_buildcache.
 */
#ifndef VYL_PATH_STARTUP_H
#define VYL_PATH_STARTUP_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void path_getappfileref(void);
VYL_EXPORT void path_init(void);
VYL_EXPORT void path_initprefs(void);
VYL_EXPORT void path_copyexamples(void);

/* The kept folders: the application folder, the Wuz root and the bundle's
   resources (0 before path_init or when missing). */
VYL_EXPORT t_pathid path_getapppath(void);
VYL_EXPORT t_pathid path_getsupportpath(void);
VYL_EXPORT t_pathid path_resourcespath(void);

/* The slots: read at start-up (full edition), written when one is stored. */
VYL_EXPORT void path_getprefpaths(void);
VYL_EXPORT void path_saveprefpaths(void);

/* The product folder in the system's shared folder; 0 when there is none. */
VYL_EXPORT t_pathid path_systemvylfolder(void);
/* 1 for the system's Applications folder. */
VYL_EXPORT short path_isapplicationfolder(t_pathid path);

/* Gives the application object's class the path lists' messages
   ("setsearchpath", "setsearchpath_nonrecursive", "sethelppath",
   "setactionpath", "sendapppath", "pathtest", "paths",
   "addfiletosearchpath", "removefilefromsearchpath"). */
VYL_EXPORT void path_vylclass(t_class *c);

/* The search path that governs the current event: no collective is loaded
   and no project governs, so it answers 0 folders. */
VYL_EXPORT long path_getsearchpath_forcontext(long *count, t_pathid **paths);

VYL_EXTERN_C_END

#endif
