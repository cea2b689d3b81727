/*
 * The start-up's unfreeze of a frozen device, given to the patcher model;
 * the folder it unfreezes into is the projects' (project_devicefolder_make,
 * project_makedevicefolder).
 */
#ifndef VYL_INTERNAL_DEVICE_PROJECT_H
#define VYL_INTERNAL_DEVICE_PROJECT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Gives the patcher model the unfreeze of a frozen device. */
void device_project_install(void);

VYL_EXTERN_C_END

#endif
