/*
 * The touched-mark clean of a class's shared attributes from a flat list
 * each thread keeps (attr_class_list.cpp).
 */
#ifndef VYL_KERNEL_ATTR_CLASS_LIST_H
#define VYL_KERNEL_ATTR_CLASS_LIST_H

#include "vyl/hashtab.h"
#include "vyl/types.h"

namespace vyl::attribute {

/* Takes the bits off the flags of every attribute in the class's table
   except those shadowed(x, name) names, as a walk of the table would.
   Answers false, having done nothing, when the table cannot be cleaned
   from a list: the caller walks it then. */
bool clear_class_flags(t_class *c, t_hashtab *table, t_atom_long bits, bool (*shadowed)(t_object *, t_symbol *),
                       t_object *x);

} // namespace vyl::attribute

#endif
