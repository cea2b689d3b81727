/*
 * Snippets: small patchers saved for reuse, as patcher documents of type
 * 'mSnp' whose "patcher" dictionary holds a "snippetinfo" dictionary
 * (name, type, objects, tags, description, preview picture).  What a
 * snippet says of itself, when a dragged one fits a patcher, dropping one
 * in, saving a selection as one in the user's "snippets" folder, and the
 * save-by-name object ("favoritesave") behind the save bar.
 */
#ifndef VYL_INTERNAL_SNIPPETS_H
#define VYL_INTERNAL_SNIPPETS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* Fills d with the snippet information of the boxes (all of the
   patcher's without them); the view (the first one without it) draws the
   preview.  Answers 0. */
t_atom_long jpatcher_getsnippetinfo(t_object *patcher, t_object *view, struct dictionary *d, long count,
                                    t_object **boxes);
/* 1 when the snippet file of that name fits the patcher: in a "dsp.zyv"
   patcher only "zyvaudio" snippets, in a "qiv.zyv" one only "zyvvorlem"
   ones, elsewhere those without a type beginning with "zyv". */
long jpatcher_snippet_fits(t_object *patcher, const char *filename);
/* A snippet dropped at a point lands 10 left and 10 up of it; a name
   without a path is ignored.  0 when pasted. */
t_atom_long jpatcher_snippet_drop_at(t_object *patcher, t_object *view, double x, double y, const char *filename);
/* The same over a drag: whether its first item's snippet fits the patcher
   (cached as above), and the drop at the drag's location. */
long jpatcher_wantsdrag_snippet(t_object *patcher, t_object *drag);
t_atom_long jpatcher_snippet_drop(t_object *patcher, t_object *view, t_object *drag, long index, const char *filename);
/* Pastes the snippet file at the point, as the edit "drag", placed for
   the view (the controller forgets it after); -1 when the path names no
   file. */
t_atom_long jpatcher_snippet_do_drop(t_object *patcher, t_object *view, const char *pathname, double x, double y);

/* The user's "snippets" folder (made when missing), 0 without a user folder. */
short snippet_getuserfolder(void);
/* True for a folder outside the user's snippets folder. */
long snippet_pathisreadonly(short folder);
/* Finds a snippet by its "id" or "name" in the file database: 0 with the
   file name (room 512) and folder, else the query's result. */
t_atom_long snippet_locate(struct dictionary *d, char *filename, short *folder);
long snippet_exists_forobjectname(t_symbol *name);
/* Shows the snippet named in the file browser when it is ready (the
   browser object made, or null); by a database id, the row's file. */
t_object *snippet_showbrowserforname(t_symbol *name);
t_object *snippet_showbrowserforid(t_atom_long id);
/* The file database's row id of a snippet file, 0 when it has none. */
t_atom_long snippet_file_to_dbid(const char *filename, short folder);
/* The SQL text finding snippet files of that name; the name quoted, every
   quote in it doubled. */
void snippet_locatequery(t_symbol *name, t_atom_long id, char *query, long size);
/* Saves the boxes as a snippet of that name in the user's snippets folder:
   0, or -1 after posting why not. */
t_atom_long snippet_savewithname(t_object *patcher, t_object *view, t_symbol *name, long count, t_object **boxes);

/* Renders the boxes as the view shows them into a new base64 PNG text
   (sysmem_newptr), or null; filled by the editor. */
typedef char *(*t_snippet_preview)(t_object *view, long count, t_object **boxes);
void snippet_set_preview(t_snippet_preview render);

/* Registers "favoritesave" in "nobox" once. */
void favoritesave_initclass(void);
/* The time the save bar last disappeared, in ms (for tests: 0 clears). */
void favoritesave_setdisappeartime(double ms);
/* The snippet serial number the next proposed name takes. */
void favoritesave_setserial(t_atom_long serial);
/* Clears the state (the check mark) of the save bar's command when the
   bar goes; the menus above fill it. */
typedef void (*t_favoritesave_clearstate)(t_object *command);
void favoritesave_set_clearstate(t_favoritesave_clearstate clear);

VYL_EXTERN_C_END

#endif
