/*
 * The internal side of vyl/files_hooks.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_FILES_HOOKS_H
#define VYL_INTERNAL_FILES_HOOKS_H

#include "vyl/files_hooks.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

extern t_files_hooks g_files_hooks;

VYL_EXTERN_C_END

#endif
