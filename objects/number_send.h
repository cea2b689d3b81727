/*
 * What the one-number holders "int" and "float" share: the target of their
 * "send" message and their assistance texts.
 */
#ifndef VYL_OBJECTS_NUMBER_SEND_H
#define VYL_OBJECTS_NUMBER_SEND_H

#include "objects_internal.h"

namespace vyl::objects {

/* The object bound to the symbol that "send" names first, or null: posts
   "missing or incorrect arguments to send" when there is no such symbol,
   and stays silent for a name bound to nothing. */
t_object *send_target(t_object *x, long argc, t_atom *argv);

/* The assistance of a one-number holder: inlet 0 and 1, and the outlet. */
void write_number_assist(char *text, long io, long index);

} // namespace vyl::objects

#endif
