/*
 * What the files on attributes of attributes share.
 */
#ifndef VYL_KERNEL_ATTR_ATTR_INTERNAL_H
#define VYL_KERNEL_ATTR_ATTR_INTERNAL_H

#include "vyl/types.h"

namespace vyl {
namespace attrattr {

/* The object's own attribute of that name, cloned from the class's first
   when needed; null when there is none. */
t_object *local_attribute(t_object *x, t_symbol *attrname);

} // namespace attrattr
} // namespace vyl

#endif
