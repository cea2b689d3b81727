/*
 * The object box "newobj" (alias "newex"): one line of text that makes the
 * object it wraps through the patcher's class factory.
 */
#ifndef VYL_JNEWOBJ_H
#define VYL_JNEWOBJ_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void jnewobj_initclass(void);

VYL_EXTERN_C_END

#endif
