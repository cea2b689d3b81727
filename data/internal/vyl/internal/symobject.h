/*
 * The internal side of vyl/symobject.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYMOBJECT_H
#define VYL_INTERNAL_SYMOBJECT_H

#include "vyl/symobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Makes the class "symobject" and registers it in "nobox"; at kernel start. */
void symobject_initclass(void);

VYL_EXTERN_C_END

#endif
