/*
 * Recent items: the lists of recent patchers and projects shown by the
 * application's menus.  Nothing is ever recorded, so both lists stay empty;
 * this also holds opening a file according to its four-character type.
 */
#ifndef VYL_RECENT_H
#define VYL_RECENT_H

#include "vyl/atom.h"
#include "vyl/fileformat.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

VYL_EXPORT long recent_add(const char *name, short path, t_fourcc type);
/* The full path names of the entries: count 0 and no array for an empty list. */
VYL_EXPORT void recent_getlist(long *count, t_atom **atoms);
VYL_EXPORT void recent_project_getlist(long *count, t_atom **atoms);
VYL_EXPORT void recent_openfile(const char *name, short path, t_fourcc type);

#ifdef __cplusplus
}
#endif

#endif
