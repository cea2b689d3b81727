/*
 * Small questions about one attribute of one object, asked again and again
 * by the inspector and by the editing code of boxes: may the user see it,
 * what is its label, which editor suits it, is it a number, is it saved,
 * does it belong to the object's parameter, has it a default, and is its
 * frozen value its current one.  The answers come from the attribute's
 * own attributes ("label", "style", "category", ...).  Every question
 * answers 0 (or null) for no object, no name or an object without the
 * attribute; whether an attribute counts as changed is
 * object_attr_getdirty (vyl/attr_attr.h), whether it is frozen
 * object_attr_frozen.
 */
#ifndef VYL_INTERNAL_ATTR_QUERY_H
#define VYL_INTERNAL_ATTR_QUERY_H

#include "vyl/internal/attr_attr.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The user may read it, and it is no "alias" of another, nor "invisible",
   nor a "dynamicattr". */
long object_attr_inspectable(t_object *x, t_symbol *attrname);
/* It is an attribute of the box ("jboxattr"). */
long object_attr_jboxattr(t_object *x, t_symbol *attrname);
/* Its "label" when it has a non-empty one, else its name. */
t_symbol *object_attr_getlabel(t_object *x, t_symbol *attrname);
/* Its value must differ from box to box ("unique"). */
long object_attr_unique(t_object *x, t_symbol *attrname);
/* It is saved with the object: "save", "jboxattr" or "selfsave". */
long object_attr_saveable(t_object *x, t_symbol *attrname);
/* It is in the "Parameter" category of an object that has
   "parameter_enable"; purgeable also when that is off (and it is neither
   "parameter_enable" nor "parameter_mappable" itself). */
long object_attr_isparam(t_object *x, t_symbol *attrname);
long object_attr_params_purgeable(t_object *x, t_symbol *attrname);
/* 2 for a single float, 1 for a single integer ("char", "long",
   "atom_long"), else 0. */
long object_attr_numeric(t_object *x, t_symbol *attrname);
/* It has a "default" or a "defaultname"; an "appearance_default". */
long object_attr_hasdefault(t_object *x, t_symbol *attrname);
long object_attr_appearancedefault(t_object *x, t_symbol *attrname);
/* The editor its value needs: its "style" ("fontsize" for an "enum" named
   "fontsize" or "default_fontsize"), else by its type for a single value
   ("flonum", "number", "text_onesymbol"), else "text". */
t_symbol *object_attr_geteditortype(t_object *x, t_symbol *attrname);
/* Its frozen value and its current value both exist and are equal atom by
   atom. */
long frozen_comparevalue(t_object *x, t_symbol *attrname);

VYL_EXTERN_C_END

#endif
