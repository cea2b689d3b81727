/*
 * The internal side of vyl/jpatcher.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JPATCHER_H
#define VYL_INTERNAL_JPATCHER_H

#include "vyl/jpatcher.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Identity and queries ---- */
/* The outermost patcher of the nesting chain (the patcher itself at the top). */
t_object *jpatcher_frompatcherid(t_symbol *id);
t_symbol *jpatcher_get_patcherid(t_object *patcher);
short jpatcher_get_path(t_object *patcher);
/* The number of views that are visible; boxes made while it is 0 defer
   their layout. */
long jpatcher_get_visibleviewcount(t_object *patcher);
void jpatcher_set_visibleviewcount(t_object *patcher, long count);
/* While set, boxes made in the patcher start hidden. */
char jpatcher_get_createhidden(t_object *patcher);

/* ---- Walking boxes and lines ---- */
/* Boxes from the back (first) to the front (last). */
/* Calls fn(line, arg) for every patch line, newest first. */
void jpatcher_applytolines(t_object *patcher, method fn, void *arg);

/* ---- Boxes ---- */
/* The "newobject" method: a box from a box dictionary (first atom) or an
   old-format creation message (first atom a symbol).  0 when a box was
   made (a placeholder counts), -1 when none. */
t_object *jpatcher_boxfromatom(t_object *patcher, t_atom *a);
/* The id a box asked for as `requested` was given in the open paste, or
   `requested` itself. */
t_symbol *jpatcher_getnamechange(t_object *patcher, t_symbol *requested);
/* Moves the box just before `before` in the stacking order, or to the
   front when `before` is null; tells the views "zorder". */
void jpatcher_reorderbox(t_object *patcher, t_object *box, t_object *before);
void jpatcher_linkview(t_object *patcher, t_object *view);
void jpatcher_unlinkview(t_object *patcher, t_object *view);
/* Tells every view "boxnotify" (event, box); "free" also frees the box's
   lines and forgets the box. */
void jpatcher_boxnotify(t_object *patcher, t_object *box, t_symbol *event);
/* ---- Change notifications to views ---- */
/* Each view gets "linenotify" (event, line) or "patchernotify" (event,
   patcher); at once on the main thread, queued from any other. */
void jpatcher_linenotify(t_object *patcher, t_object *line, t_symbol *event);
void jpatcher_patchernotify(t_object *patcher, t_symbol *event);
void jpatcher_redraw(t_object *patcher);
/* 1 when at least one view of the patcher is visible. */
long jpatcher_hasvisibleview(t_object *patcher);
/* A box stored a redraw kind in its redraw mark (1 contents, 2 whole):
   with a visible view the patcher's queue element is set, and its one
   run raises one "redrawcontents" or "redraw" per marked box. */
void jpatcher_spoolredraw(t_object *patcher);
/* The lines with an end on the box as saved line dictionaries (the caller
   frees the dictionaries and the array), and their restoring, one line per
   dictionary.  -1 for missing arguments. */
long jpatcher_baglines(t_object *patcher, t_object *box, long *count, t_atom **atoms);
long jpatcher_restorelines(t_object *patcher, long count, t_atom *atoms);
/* On a top-level patcher: every object in its tree with a method
   "notifypreview" receives it with arg.  A nested patcher does nothing. */
void jpatcher_notifypreview(t_object *patcher, void *arg);
/* Drains the spooled box redraws now (a view that became visible). */
void jpatcher_redrawpendingnow(t_object *patcher);
/* "dirty" to the patcher and each enclosing one, up to the first that has
   a file of its own. */
void jpatcher_updatedirty(t_object *patcher);
/* "begintransaction" / "endtransaction" to the view, or to every view. */
void jpatcher_notifybegintransaction(t_object *patcher, t_object *view);
void jpatcher_notifyendtransaction(t_object *patcher, t_object *view);
/* Between these, moved boxes only mark themselves; their lines are
   updated once at the end. */
void jpatcher_beginbulkupdate(t_object *patcher);
void jpatcher_finishbulkupdate(t_object *patcher);
t_kernel_err jpatcher_getnewobjects(t_object *patcher, long *count, t_atom **atoms);
/* Makes the boxes under "boxes" and the lines under "lines" of a patcher
   dictionary, box ids kept where free. */
t_kernel_err jpatcher_pastefromdictionary(t_object *patcher, struct dictionary *d);
/* A box dictionary from box text: "newobj ..." as written, any other text
   as the text of an object box; null for null text. */
struct dictionary *dictionary_fromboxtext(const char *text);

/* ---- Lines ---- */
/* 0 when a new line was made, -1 otherwise. */
t_kernel_err jpatcher_getsemiconnectedlines(t_object *patcher, long count, t_object **boxes,
                                            long *linecount, t_object ***lines);

/* ---- Reading ---- */
/* How documents of the old file version convert font sizes: the font's
   height-to-character-height ratio at the size, or 0 when the font cannot
   be made (the size is kept).  Until one is set every size is kept. */
void jpatcher_set_font_ratio_hook(double (*ratio)(t_symbol *font, double size));

/* ---- Walking the tree ---- */
/* Patcher walk flags. */
/* Calls fn on the patcher and every subpatcher below it; *result is the
   patcher's own stopping answer, 1 when a subpatcher stopped the walk,
   else 0.  Answers 0. */
t_kernel_err jpatcher_traverse_flags(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result,
                                     long flags);
t_kernel_err jpatcher_traverse(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg, long *result);
/* Pre-order, each patcher once per table (keyed by patcher id; the caller
   owns it). */
t_kernel_err jpatcher_traverseunique(t_object *patcher, t_jpatcher_traverse_fn fn, void *arg,
                                     struct hashtab *table, long *result);
/* Calls fn for each box (newest first) or its object; *result is the box
   that answered non-zero (the outer box for a hit in a subpatcher), else
   null.  Answers the patcher when the call on itself (flag 16) stopped. */
t_object *jpatcher_iterate(t_object *patcher, t_jpatcher_iterate_fn fn, void *arg, long flags,
                           t_object **result);
/* Clears the visited mark of the patcher and every subpatcher. */
void jpatcher_traverseclear(t_object *patcher);

/* ---- Load, close and free bangs ---- */
/* "loadbang" to the boxes, once per main-queue pass: "preset" objects,
   then the others, then "loadbang", "loadmess" and "patcherargs". */
void jpatcher_loadbang(t_object *patcher);
/* "closebang" to the objects of this patcher's boxes (no subpatchers). */
void jpatcher_closebang(t_object *patcher);
/* "freebang" to the objects of the tree, innermost first; nothing when an
   ancestor is being freed. */
void jpatcher_freebang(t_object *patcher);
/* Readies the tree's parameters before its load bangs. */
void jpatcher_loadbang_parameter(t_object *patcher);
/* Whether a patcher-load context of the patcher's top-level patcher is open
   on this thread. */
long jpatcher_in_toplevel_load(t_object *patcher);
/* Whether any patcher-load context is open on this thread. */
long jpatcher_loading_eventcontext(void);

/* ---- The load-bang queue ---- */
/* The patcher puts itself at the head of the queue at the end of its
   construction and takes itself out when freed.  The built-in objects'
   queue takes these calls over with jpatcher_set_loadbang_hooks. */
void jpatcher_set_loadbang_hooks(const t_jpatcher_loadbang_hooks *hooks);
/* Head of the patcher's own queue while no hooks are set. */
t_object *jpatcher_loadbang_queue_head(void);

VYL_EXTERN_C_END

#endif
