/*
 * The internal side of vyl/path_names.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATH_NAMES_H
#define VYL_INTERNAL_PATH_NAMES_H

#include "vyl/path_names.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

short pathname_fromfsref(t_pathid *path, char *name, const FSRef *ref);

/* Hooks that higher layers fill at start-up: the folder of a package by
   name (no regard to case; 0 when none) and the file database's own form of
   a path name (type 10; without it the name is copied). */
void path_setpackagelookup(t_package_lookup lookup);
void path_setdatabaseconform(t_database_conform conform);

VYL_EXTERN_C_END

#endif
