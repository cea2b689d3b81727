/*
 * The start-up's side of the sound-file object: registering its class.
 */
#ifndef VYL_INTERNAL_JSOUNDFILE_H
#define VYL_INTERNAL_JSOUNDFILE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "jsoundfile" in "nobox". */
void jsoundfile_initclass(void);

VYL_EXTERN_C_END

#endif
