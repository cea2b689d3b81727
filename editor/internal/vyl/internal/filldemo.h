/*
 * The gradient editor box "filldemo", which the style class brings with
 * it (through the styles layer's hooks).
 */
#ifndef VYL_INTERNAL_FILLDEMO_H
#define VYL_INTERNAL_FILLDEMO_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void filldemo_initclass(void);

VYL_EXTERN_C_END

#endif
