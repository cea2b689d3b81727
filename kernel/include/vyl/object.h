/*
 * Object header access: the class of an instance and the validity test.
 */
#ifndef VYL_OBJECT_H
#define VYL_OBJECT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT t_class *object_class(void *x);
VYL_EXPORT t_symbol *object_classname(void *x);
VYL_EXPORT long object_isnogood(void *x);

VYL_EXTERN_C_END

#endif
