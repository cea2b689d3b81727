/*
 * The internal side of vyl/object_reveal.h: the highlight, selection and
 * console-row calls the editor and the console share.
 */
#ifndef VYL_INTERNAL_OBJECT_REVEAL_H
#define VYL_INTERNAL_OBJECT_REVEAL_H

#include "vyl/console.h"
#include "vyl/object_reveal.h"

VYL_EXTERN_C_BEGIN

/* As object_show, but opens nothing: nothing happens when the patcher has
   no view. */
void object_show_ifvisible(long count, t_object **objects, t_atom *text);
/* A one-shot highlight of the objects' boxes in `view`, scrolled into
   view, that fades by itself. */
void object_tinge(t_object *view, long count, t_object **objects, t_atom *text);
/* Reveals the first object and selects its box in the unlocked view; the
   first argument is not read. */
void object_select(t_atom *text, t_object **objects);
/* The same for the object a console row is credited to, while it lives. */
void postrow_reveal(Postrow *row);
void postrow_select(Postrow *row);
/* A double-clicked row: revealed, and its box selected when the view it
   shows in is unlocked (nothing is unlocked for it). */
void postrow_reveal_selecting(Postrow *row);

VYL_EXTERN_C_END

#endif
