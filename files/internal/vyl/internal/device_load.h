/*
 * While a device file loads, an event context names the device's
 * information dictionary; code anywhere below the load asks it whether a
 * device load runs and which patcher it makes.
 */
#ifndef VYL_INTERNAL_DEVICE_LOAD_H
#define VYL_INTERNAL_DEVICE_LOAD_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The information dictionary of the innermost device-file load, or NULL. */
struct dictionary *fileutils_get_avyd_info(void);
/* Inside a device-file load: records the patcher as the one the load makes
   (1), or tells whether it is that one; NULL clears the record (1).
   Outside a device-file load: 0. */
long fileutils_is_lowload_avyd(t_object *patcher);

VYL_EXTERN_C_END

#endif
