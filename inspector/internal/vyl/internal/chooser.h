/*
 * The list box "chooser" and its drag object "chooserdrag", registered
 * with the patcher's box classes.
 */
#ifndef VYL_INTERNAL_CHOOSER_H
#define VYL_INTERNAL_CHOOSER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void chooser_initclass(void);

VYL_EXTERN_C_END

#endif
