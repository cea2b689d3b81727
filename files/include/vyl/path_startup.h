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

/* The kept folders: the application folder, the Wuz root and the bundle's
   resources (0 before path_init or when missing). */
VYL_EXPORT t_pathid path_getapppath(void);
VYL_EXPORT t_pathid path_getsupportpath(void);

VYL_EXTERN_C_END

#endif
