/*
 * The internal side of vyl/locatefile_legacy.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LOCATEFILE_LEGACY_H
#define VYL_INTERNAL_LOCATEFILE_LEGACY_H

#include "vyl/locatefile_legacy.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The file's type among 'vylb', 'TEXT' and 'ZyvX'; 0 when found. */
short path_getvylfiletype(const char *name, t_pathid folder, t_fourcc *type);

VYL_EXTERN_C_END

#endif
