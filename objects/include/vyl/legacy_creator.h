/*
 * The creator "#N" of the older patcher format: what plug-ins may ask of it.
 */
#ifndef VYL_LEGACY_CREATOR_H
#define VYL_LEGACY_CREATOR_H

#include "vyl/types.h"

struct binbuf;

VYL_EXTERN_C_BEGIN

/* The comment that old patchers give the next inlet or outlet box with
   "comlet"; NULL until one was given. */
VYL_EXPORT struct binbuf *legacy_comlet_buffer(void);

VYL_EXTERN_C_END

#endif
