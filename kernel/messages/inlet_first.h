/*
 * Whether an object was made with its leftmost inlet.  A class's mark for
 * "no first inlet" may change between constructions, so each object keeps
 * what the mark said when it was made.
 */
#ifndef VYL_KERNEL_INLET_FIRST_H
#define VYL_KERNEL_INLET_FIRST_H

#include "vyl/types.h"

namespace vyl::inlets {

/* Called once the header is written, before the constructor runs. */
void first_inlet_made(t_object *x, const t_class *c);
/* Called as the object's memory goes back. */
void first_inlet_forget(t_object *x);

} // namespace vyl::inlets

#endif
