/*
 * The search-path slots as the File Preferences window edits them: of the
 * system's own slot table (client null), or of a client object that
 * answers messages of the same names ("pathslot_getname", ...), the slot
 * number first.  A slot outside the table, or a client without the
 * message, changes nothing; getters then answer "<none>", flags and
 * counts -1, and read-only is answered 1.
 */
#ifndef VYL_INTERNAL_PATHSLOT_H
#define VYL_INTERNAL_PATHSLOT_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Slots below this one are the system's built-in folders: read-only. */
enum { PATHSLOT_FIRST_EDITABLE = 5 };

t_symbol *pathslot_getname(t_object *client, long slot);
void pathslot_setname(t_object *client, long slot, t_symbol *label);
/* The slot's path name, or "<none>". */
t_symbol *pathslot_getpath(t_object *client, long slot);
/* For the system's table a changed path leaves the search path and the
   new one (unless "<none>") is built into it, with subfolders by flags. */
void pathslot_setpath(t_object *client, long slot, t_symbol *path);
/* Bit 0 subfolders (PATHSLOT_RECURSIVE), bit 8 embedded (PATHSLOT_COLLECTIVE). */
long pathslot_getflags(t_object *client, long slot);
void pathslot_setflags(t_object *client, long slot, long flags);
long pathslot_isreadonly(t_object *client, long slot);
/* The number of rows: the highest slot in use. */
long pathslot_getprefsize(t_object *client);
/* A null path is "<none>", a null label "userpath_N" by the slot number. */
void pathslot_addslot(t_object *client, long slot, t_symbol *path, long flags, t_symbol *label, long save);
/* The folder leaves the search path; a slot before the last keeps its
   label and flags, the last one is emptied. */
void pathslot_removeslot(t_object *client, long slot);
/* The folders, one a line (a new handle the caller frees), or null. */
t_handle pathslot_listpaths(t_object *client);

VYL_EXTERN_C_END

#endif
