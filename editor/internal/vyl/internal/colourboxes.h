/*
 * The boxes of the colour popup's window: the hue strip "sw2", the shade
 * field "sw3", the variation row "sw4", the palette grid "sw5" and the
 * slider "slider".
 */
#ifndef VYL_INTERNAL_COLOURBOXES_H
#define VYL_INTERNAL_COLOURBOXES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the five classes in the namespace "box" (once). */
void colourboxes_initclass(void);

VYL_EXTERN_C_END

#endif
