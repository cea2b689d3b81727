/*
 * The folders the path start-up finds: the application's own folder and
 * the support folder (the Wuz root that "Wuz:/" names).  The start-up
 * itself and its search-path slots are internal (vyl/internal/path_startup.h).
 */
#ifndef VYL_PATH_STARTUP_H
#define VYL_PATH_STARTUP_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The kept folders: the application folder, the Wuz root and the bundle's
   resources (0 before path_init or when missing). */
VYL_EXPORT t_pathid path_getapppath(void);
VYL_EXPORT t_pathid path_getsupportpath(void);

VYL_EXTERN_C_END

#endif
