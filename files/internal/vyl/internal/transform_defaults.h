/*
 * The transform defaults: "transform-defaults.json", anywhere on the search
 * path, gives per class name a dictionary from attribute name to its
 * default value as a list of atoms.  An attribute whose written value
 * equals its transform default does not count as changed
 * (object_attr_getdirty); the kernel asks through its hooks.
 */
#ifndef VYL_INTERNAL_TRANSFORM_DEFAULTS_H
#define VYL_INTERNAL_TRANSFORM_DEFAULTS_H

#include "vyl/atom.h"
#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 0 and a new array of the default's atoms (free it with sysmem_freeptr);
   non-zero when the file, the class's entry or the attribute's list is
   missing, or is not of its kind.  The file is read on the first question
   that finds it; until then every question looks for it again. */
long transformdefaults_lookup(t_symbol *classname, t_symbol *attrname, long *count, t_atom **atoms);

VYL_EXTERN_C_END

#endif
