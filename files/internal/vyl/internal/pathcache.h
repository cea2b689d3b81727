/*
 * The internal side of vyl/pathcache.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATHCACHE_H
#define VYL_INTERNAL_PATHCACHE_H

#include "vyl/pathcache.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_pathcache_fast *pathcache_fast_new(long slots);
void pathcache_fast_free(t_pathcache_fast *cache);
void pathcache_fast_setfolderchangedcallback(t_pathcache_fast *cache, t_pathcache_folderchanged function,
                                             void *context);
long pathcache_fast_addfolder(t_pathcache_fast *cache, t_pathid path);
void pathcache_fast_removefolder(t_pathcache_fast *cache, t_pathid path);
long pathcache_fast_removefile(t_pathcache_fast *cache, const char *name);
long pathcache_fast_containsfolder(t_pathcache_fast *cache, t_pathid path);
/* Folders, files and base names held (for the dump and tests). */
void pathcache_fast_counts(t_pathcache_fast *cache, long *folders, long *files, long *basenames);

/* The system's cache: built from the search path, then following it. */
void path_buildcache(void);
t_pathcache_fast *path_getcache(void);
void path_freecache(void);

VYL_EXTERN_C_END

#endif
