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

/* The application's "useslowbutcompletesearching": every search-path folder
   is walked when the faster places fail (off by default). */
void locatefile_setcompletesearching(long on);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <functional>

namespace vyl::files {

/* Offers the name followed by each suffix of the wanted types that may be
   substituted (up to 64 per type), in order, until try_name takes one;
   true then.  False when the name already ends in such a suffix, no type
   is wanted or none was taken. */
bool each_suffixed_name(const char *name, const t_fourcc *typelist, short numtypes,
                        const std::function<bool(const char *)> &try_name);

} // namespace vyl::files
#endif

#endif
