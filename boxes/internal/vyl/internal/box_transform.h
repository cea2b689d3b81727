/*
 * Box transforms, with the marks of each one: "transform",
 * "transformlabel" and "transformenabler".
 */
#ifndef VYL_INTERNAL_BOX_TRANSFORM_H
#define VYL_INTERNAL_BOX_TRANSFORM_H

#include "vyl/box_transform.h"

VYL_EXTERN_C_BEGIN

/* The mark of the class's transform of that name, or null. */
t_symbol *class_transformattr(t_class *c, t_symbol *name, t_symbol *attr);

VYL_EXTERN_C_END

#endif
