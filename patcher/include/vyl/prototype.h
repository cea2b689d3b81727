/*
 * Class prototypes: the dictionary of attribute defaults from which objects
 * of dictionary-constructor classes are made.  No prototype is built yet:
 * every class has none.
 */
#ifndef VYL_PROTOTYPE_H
#define VYL_PROTOTYPE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

VYL_EXPORT void class_buildprototype(t_class *c);
/* A new copy of the class's prototype; null while dictionaries cannot be made. */
VYL_EXPORT struct dictionary *class_cloneprototype(t_class *c);

VYL_EXTERN_C_END

#endif
