/*
 * The audio device object "jaudiowrapper" (a "nobox" class made by name
 * with its owner and a device type name) hands every hardware block and
 * every change of the device list to two functions of its owner, set with
 * "setiocallback" and "sethardwarecallback".
 */
#ifndef VYL_JAUDIOWRAPPER_H
#define VYL_JAUDIOWRAPPER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One hardware block of 32-bit floats, on the device's audio thread: the
   input channels' samples and the output channels to fill, frames each. */
typedef void (*t_jaudiowrapper_iofn)(t_object *owner, const float *const *inputs, long inputcount,
                                     float *const *outputs, long outputcount, long frames);
/* The device type's list of devices changed. */
typedef void (*t_jaudiowrapper_hardwarefn)(t_object *owner);

VYL_EXTERN_C_END

#endif
