/*
 * Box transforms: named, labelled operations a box class offers for
 * rewriting one of its boxes.  A transform is a method of the class,
 * called (box, name, &dictionary), that answers through the dictionary
 * the box to put in the box's place ({"vylclass": ..., ...}), or null.
 * Its method record carries "transformlabel" (what the user is offered),
 * and when given "transform" (the text of the dictionary answered by
 * the default method) and "transformenabler" (the name of a method that
 * says whether the transform applies).
 */
#ifndef VYL_BOX_TRANSFORM_H
#define VYL_BOX_TRANSFORM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* Adds the transform: `m`, or object_transform_parse when null, under
   `name`; `enabler` and `text` may be null. */
VYL_EXPORT t_kernel_err class_addtransform(t_class *c, method m, const char *name, const char *enabler,
                                           const char *label, const char *text);
/* The default transform: the dictionary made from the transform's text,
   or null when the class gives none. */
VYL_EXPORT void object_transform_parse(t_object *box, t_symbol *name, struct dictionary **d);
/* Adds "Changed Attributes to Arguments" ("transform_changedattrs") to
   an object-box class. */
VYL_EXPORT void jnewobj_addstandardtransforms(t_class *c);
/* The object box's text with every attribute the user changed (or froze)
   written as an @-argument: {"vylclass": "newobj", "text": ...}, or null
   for a box without an object or text. */
VYL_EXPORT void object_transform_changedattrs(t_object *box, t_symbol *name, struct dictionary **d);

VYL_EXTERN_C_END

#endif
