/*
 * Finding an object's box on screen: the patcher that holds the object
 * gets a view (opened when asked, also for patchers inside subpatchers and
 * embedded boxes), and its box is highlighted, selected or inspected
 * there.
 * Main thread only.
 */
#ifndef VYL_OBJECT_REVEAL_H
#define VYL_OBJECT_REVEAL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A view of the patcher holding `x`, made visible when `open` is on; null
   when `x` is null or in no patcher. */
VYL_EXPORT t_object *object_reveal(t_object *x, long open);
/* Reveals the first object (opening its patcher) and highlights all of
   them there; `text` (an atom holding a string object, or null) goes with
   the highlight. */
VYL_EXPORT void object_show(long count, t_object **objects, t_atom *text);
/* Reveals the first object and sends the view "inspector" with the boxes
   of those objects that have one. */
VYL_EXPORT void object_inspect(long count, t_object **objects);

VYL_EXTERN_C_END

#endif
