/*
 * The colour well box "colorwell" (on the window toolkit): a colour or a
 * fill shown as a swatch, edited through the colour popup or the shared
 * colour panel.
 */
#ifndef VYL_INTERNAL_COLORWELL_H
#define VYL_INTERNAL_COLORWELL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void colorwell_initclass(void);

VYL_EXTERN_C_END

#endif
