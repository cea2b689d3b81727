/*
 * The fast path cache: every file of every search-path folder, by its
 * lower-case name and by its lower-case name without the suffix of its
 * type, so that a lookup costs a hash lookup and a short walk instead of a
 * walk of every folder.  Any thread may look up; changes come from the main
 * thread.  The system's cache follows the search path once built.
 */
#ifndef VYL_PATHCACHE_H
#define VYL_PATHCACHE_H

#include "vyl/fileformat.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _pathcache_fast t_pathcache_fast;
typedef void (*t_pathcache_folderchanged)(void *context, t_pathid path);

VYL_EXPORT long pathcache_fast_addfile(t_pathcache_fast *cache, const char *name, t_pathid path, t_fourcc type);
VYL_EXPORT long pathcache_fast_removefileinfolder(t_pathcache_fast *cache, const char *name, t_pathid path);
VYL_EXPORT short pathcache_fast_locatefile(t_pathcache_fast *cache, char *name, t_pathid *path, t_fourcc *type,
                                           const t_fourcc *typelist, short numtypes);

VYL_EXTERN_C_END

#endif
