/*
 * The internal side of vyl/locatefile.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LOCATEFILE_H
#define VYL_INTERNAL_LOCATEFILE_H

#include "vyl/locatefile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

short locatefile_pathlist(t_pathlink **list, char *name, t_pathid *path, t_fourcc *type,
                                     const t_fourcc *typelist, short numtypes);

/* Filled by the fast path cache once it exists: 0 found. */
void locatefile_setcache(t_locatefile_cache lookup);

VYL_EXTERN_C_END

#endif
