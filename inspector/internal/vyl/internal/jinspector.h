/*
 * The inspector: the classes it is made of, registered once when the
 * interface classes start.
 */
#ifndef VYL_INTERNAL_JINSPECTOR_H
#define VYL_INTERNAL_JINSPECTOR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the inspector's classes; the object list's among them. */
void jinspector_initclass(void);

VYL_EXTERN_C_END

#endif
