/*
 * Named semaphores, shared between processes by name.  Results are 0, or
 * -1 on failure or for a null handle.  New semaphores can be used by the
 * user that made them only.
 */
#ifndef VYL_SYSSEM_H
#define VYL_SYSSEM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef void *t_syssem;

/* Replaces any semaphore of the name by a new one holding value. */
VYL_EXPORT long syssem_create(t_syssem *sem, const char *name, long flags, long value);
/* Opens an existing semaphore. */
VYL_EXPORT long syssem_open(t_syssem *sem, const char *name, long flags, long value);
VYL_EXPORT long syssem_close(t_syssem sem);
VYL_EXPORT long syssem_wait(t_syssem sem);
VYL_EXPORT long syssem_trywait(t_syssem sem);
VYL_EXPORT long syssem_post(t_syssem sem);

VYL_EXTERN_C_END

#endif
