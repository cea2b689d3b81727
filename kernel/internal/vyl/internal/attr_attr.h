/*
 * The internal side of vyl/attr_attr.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATTR_ATTR_H
#define VYL_INTERNAL_ATTR_ATTR_H

#include "vyl/attr_attr.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- Attributes of an object's or a class's attribute ---- */
t_atom_long object_attr_attr_getlong(t_object *x, t_symbol *attrname, t_symbol *name);
t_symbol *object_attr_attr_getsym(t_object *x, t_symbol *attrname, t_symbol *name);

/* ---- Per-object switches ---- */
t_kernel_err object_attr_setinvisible(t_object *x, t_symbol *attrname, long way);
t_kernel_err object_attr_freeze(t_object *x, t_symbol *attrname, long way);
/* The frozen value when frozen; otherwise -1 with `frozenonly`, else the
   current value. */
t_kernel_err object_attr_getvalueof_frozen(t_object *x, t_symbol *attrname, long frozenonly, long *count,
                                           t_atom **atoms);

/* ---- Changed values ---- */
/* Whether a value atom differs from a default atom: floats more than 1e-7
   apart, a default "##uniqueid##" from anything but a unique name ("u" and
   nine digits), anything else unless equal (a default string object is
   compared as its symbol). */
long atom_isdirty(const t_atom *value, const t_atom *defaultvalue);

VYL_EXTERN_C_END

#endif
