/*
 * The object box "newobj" (alias "newex"): one line of text that makes the
 * object it wraps through the patcher's class factory.
 */
#ifndef VYL_JNEWOBJ_H
#define VYL_JNEWOBJ_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void jnewobj_initclass(void);
/* True when the box's text begins with the word "p" or "patcher". */
VYL_EXPORT long jnewobj_containspatcher(t_object *box);
/* The box patcher's "classnamespace", or "box". */
VYL_EXPORT t_symbol *jnewobj_classnamespace(t_object *box);

VYL_EXTERN_C_END

#endif
