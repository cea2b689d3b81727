/*
 * "jglbox", the companion of boxes whose objects render into a native
 * window of their own: the class, and what its components ask of it.
 */
#ifndef VYL_INTERNAL_GLBOX_H
#define VYL_INTERNAL_GLBOX_H

#include "vyl/types.h"

namespace juce {
class Component;
}

void jglbox_initclass(void);
/* The object that made the "jglbox", and its current component (null
   while no patcher view shows the box). */
t_object *jglbox_getowner(t_object *jglbox);
juce::Component *jglbox_getcomponent(t_object *jglbox);

#endif
