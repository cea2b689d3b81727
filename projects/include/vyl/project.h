/*
 * Projects: the files of one piece of work (patchers, media, code, data,
 * externals and the rest) under one folder and one ".vylproj" file, with
 * their own search path, which every lookup by name made on a project's
 * behalf asks first.  A device patcher (".avyd") carries a project of its
 * own inside its document instead of a folder.
 */
#ifndef VYL_PROJECT_H
#define VYL_PROJECT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A new project for a device patcher that has none, named after the
   device: its window stays hidden, and the device patcher owns it and is
   its one embedded item.  Null when no project can be made. */
VYL_EXPORT t_object *project_newfromdevicepatcher(t_symbol *name, t_object *patcher);

VYL_EXTERN_C_END

#endif
