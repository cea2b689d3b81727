/*
 * The named-object proxy "pvar", which stands for a box of its patcher
 * named by its scripting name.
 */
#ifndef VYL_INTERNAL_PVAR_H
#define VYL_INTERNAL_PVAR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void pvar_initclass(void);

VYL_EXTERN_C_END

#endif
