/*
 * The internal side of vyl/jnewobj.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JNEWOBJ_H
#define VYL_INTERNAL_JNEWOBJ_H

#include "vyl/jnewobj.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* True when the box's text begins with the word "p" or "patcher". */
long jnewobj_containspatcher(t_object *box);
/* The box patcher's "classnamespace", or "box". */
t_symbol *jnewobj_classnamespace(t_object *box);

VYL_EXTERN_C_END

#endif
