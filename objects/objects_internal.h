/*
 * What the built-in classes share: the class-init functions that the
 * registration table calls, the size of an assistance text, the context-
 * menu label of a method, and the box a constructor reports its errors on.
 */
#ifndef VYL_OBJECTS_INTERNAL_H
#define VYL_OBJECTS_INTERNAL_H

#include "vyl/vyl.h"

namespace vyl::objects {

/* Room of the text buffer an "assist" method writes into. */
constexpr long kAssistSize = 512;

/* Gives the class's method for `selector` the context-menu label `text`. */
void set_method_label(t_class *c, const char *selector, const char *text);

/* The box being built ("#B"), on which constructors post their errors; may
   be null outside a box. */
t_object *building_box();

/* Registers a finished class in "box" with an optional short alias and
   answers it, or null when registration refused it. */
t_class *register_box_class(t_class *c, const char *alias = nullptr);

} // namespace vyl::objects

/* Class-init functions of the built-in classes, in the files named after them. */
void accum_initclass(void);
void int_initclass(void);
void print_initclass(void);
void receive_initclass(void);
void send_initclass(void);
void trigger_initclass(void);
void unpack_initclass(void);
void value_initclass(void);

#endif
