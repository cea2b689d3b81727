/*
 * Named shared memory: a segment made or opened by name and mapped whole
 * into the process.  New segments can be used by the user that made them
 * only.  Results are 0, or -1 on failure.
 */
#ifndef VYL_SYSSHMEM_H
#define VYL_SYSSHMEM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct sysshmem t_sysshmem;

enum { SYSSHMEM_FLAGS_READONLY = 1 };

/* With a size, replaces any segment of the name by a new one of that size;
   with 0, opens an existing one. */
VYL_EXPORT long sysshmem_alloc(t_sysshmem **shm, const char *name, long size, long flags);
VYL_EXPORT long sysshmem_open(t_sysshmem **shm, const char *name, long flags);
/* Unmaps and frees the record (also when unmapping fails). */
VYL_EXPORT long sysshmem_close(t_sysshmem *shm);
VYL_EXPORT uint64_t sysshmem_getsize(t_sysshmem *shm);
VYL_EXPORT void *sysshmem_getptr(t_sysshmem *shm);

VYL_EXTERN_C_END

#endif
