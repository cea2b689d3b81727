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

void recent_init(void);
long recent_initializing(void);
/* The "recentfile" and "recentproject" lines of "recentitems.txt", messages
   to the application object: the type and the path name are read, and
   nothing is recorded. */
void recent_recentfile(t_object *app, t_symbol *type, t_symbol *pathname, long command);
VYL_EXPORT long recent_add(const char *name, short path, t_fourcc type);
void recent_save(void);
/* The entry of a menu command: 0 for an empty list. */
void *recent_fromcmd(long command);
void *recent_project_fromcmd(long command);
/* The full path names of the entries: count 0 and no array for an empty list. */
VYL_EXPORT void recent_getlist(long *count, t_atom **atoms);
VYL_EXPORT void recent_project_getlist(long *count, t_atom **atoms);
VYL_EXPORT void recent_openfile(const char *name, short path, t_fourcc type);

#ifdef __cplusplus
}
#endif

#endif
