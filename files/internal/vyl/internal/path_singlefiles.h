/*
 * Single files in the search path: a file the user adds on its own (the
 * application's "addfiletosearchpath" and "removefilefromsearchpath") is
 * found by name like the files of search-path folders, without its folder
 * joining the search path.  All of these need the fast path cache and fail
 * harmlessly before it exists.
 */
#ifndef VYL_INTERNAL_PATH_SINGLEFILES_H
#define VYL_INTERNAL_PATH_SINGLEFILES_H

#include "vyl/atomarray.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 0 when added; -1 when the folder may not be added, or an error when the
   file is gone (it is then removed). */
short path_addfile(const char *pathname);
/* 0 when removed; -1 when refused or nothing was removed. */
short path_removefile(const char *pathname);
/* For every path-name symbol: path_addfiles answers how many were added,
   path_removefiles 0. */
long path_addfiles(t_atomarray *names);
long path_removefiles(t_atomarray *names);

VYL_EXTERN_C_END

#endif
