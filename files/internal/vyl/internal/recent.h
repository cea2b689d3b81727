/*
 * The internal side of vyl/recent.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_RECENT_H
#define VYL_INTERNAL_RECENT_H

#include "vyl/recent.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void recent_init(void);
long recent_initializing(void);
void recent_save(void);
/* One recent file: its name, folder, menu command and full path name
   (filled on first need). */
typedef struct _recent_entry {
    t_symbol *re_name;
    short re_path;
    long re_command;
    t_symbol *re_fullname;
} t_recent_entry;

/* The entry of a menu command (the last one when none matches): 0 for an
   empty list. */
void *recent_fromcmd(long command);
void *recent_project_fromcmd(long command);
/* The entry with that full path name, or 0. */
void *recent_fromname(const char *fullname);
void *recent_project_fromname(const char *fullname);
/* The "recentfile" and "recentproject" lines of "recentitems.txt", messages
   to the application object: the type and the path name are read, and
   nothing is recorded. */
void recent_recentfile(t_object *app, t_symbol *type, t_symbol *pathname, long command);

/* The full path names of the entries: count 0 and no array for an empty list. */
void recent_getlist(long *count, t_atom **atoms);
void recent_project_getlist(long *count, t_atom **atoms);
void recent_openfile(const char *name, short path, t_fourcc type);
/* The menu command number of the entry at that place of its list, as the
   menu listing it gives them. */
void recent_setcommand(long index, long command);
void recent_project_setcommand(long index, long command);
/* Empties both lists and forgets they were read (for a new run in tests). */
void recent_forget(void);

VYL_EXTERN_C_END

#endif
