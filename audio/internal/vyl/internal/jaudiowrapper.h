/*
 * The start-up's side of the audio device object: registering "jaw_typelist"
 * and "jaudiowrapper", and making the device types they share.
 */
#ifndef VYL_INTERNAL_JAUDIOWRAPPER_H
#define VYL_INTERNAL_JAUDIOWRAPPER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers both classes in "nobox" and makes the platform's device types,
   which a quit task deletes again. */
void jaudiowrapper_initclass(void);

VYL_EXTERN_C_END

#endif
