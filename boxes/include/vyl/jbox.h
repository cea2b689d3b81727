/*
 * The box: the record at the start of every object that sits in a patcher.
 * Until the box record exists, this holds only what the kernel asks of a
 * box: the object it holds.
 */
#ifndef VYL_JBOX_H
#define VYL_JBOX_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The object a box holds: a user-interface box is its own object; null for
   a null box or one that holds nothing. */
VYL_EXPORT t_object *jbox_get_object(t_object *box);

/* Reorders the outlet's connections by the place of their destination
   inlets: the inlet farther right first, at equal horizontal place the
   lower one first. */
struct outlet;
VYL_EXPORT void jbox_sort_outlet(t_object *patcher, struct outlet *outlet);

VYL_EXTERN_C_END

#endif
