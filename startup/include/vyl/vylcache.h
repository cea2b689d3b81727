/*
 * The cache folder: "Cache" in the preferences folder, with an index
 * ("cacheinfo.json") that remembers per cached file when it was last used
 * and which source file (path and modification date) it was made from, so
 * that a caller can tell whether its cached copy is still valid.  Main
 * thread only.
 */
#ifndef VYL_VYLCACHE_H
#define VYL_VYLCACHE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Makes the cache folder and reads its index, once (again after a failure). */
VYL_EXPORT void vylcache_init(void);
/* The cache folder's path id; 0 when it could not be had. */
VYL_EXPORT short vylcache_getpath(void);
/* 1 when the key has an entry whose source file (none when path is 0) is
   still the one it was made from: the same full path and modification
   date; else 0. */
VYL_EXPORT long vylcache_checkfile(char *key, short path, char *filename);
/* Records a use of the key (now), and its source file when given. */
VYL_EXPORT void vylcache_usefile(char *key, short path, char *filename);

VYL_EXTERN_C_END

#endif
