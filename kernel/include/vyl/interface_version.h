/*
 * The version of the plug-in interface.  A plug-in built against version
 * VYL_INTERFACE_VERSION may call every name of that version; the kernel
 * that loads it answers its own with vyl_interface_version() and provides
 * every name of each version up to it.  A plug-in that finds a lower
 * version than the one it was built against should refuse to start,
 * because a name it calls may not resolve.  The version grows whenever the
 * interface gains names or a record changes.
 */
#ifndef VYL_INTERFACE_VERSION_H
#define VYL_INTERFACE_VERSION_H

#include "vyl/types.h"

#define VYL_INTERFACE_VERSION 1

VYL_EXTERN_C_BEGIN

/* The interface version of the running kernel. */
VYL_EXPORT long vyl_interface_version(void);

VYL_EXTERN_C_END

#endif
