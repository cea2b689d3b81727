/*
 * The project folder a frozen device is unfrozen into, and the start-up's
 * unfreeze of a device given to the patcher model.
 */
#ifndef VYL_INTERNAL_DEVICE_PROJECT_H
#define VYL_INTERNAL_DEVICE_PROJECT_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* "NAME Project" for the device file NAME.avyd, in the default
   device-projects folder of the user's product folder (or in `beside`,
   the device file's folder, without one), made when missing; 0 when it
   cannot be had. */
t_pathid device_project_folder(t_symbol *file, t_pathid beside);
/* Gives the patcher model the unfreeze of a frozen device. */
void device_project_install(void);

VYL_EXTERN_C_END

#endif
