/*
 * The preset box "preset" with its slot records ("preobj") and the
 * collector of an old-text patcher's slot lines ("vpreset").
 */
#ifndef VYL_INTERNAL_PRESET_H
#define VYL_INTERNAL_PRESET_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jpreset_initclass(void);

VYL_EXTERN_C_END

#endif
