/*
 * The internal side of vyl/sysparallel.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSPARALLEL_H
#define VYL_INTERNAL_SYSPARALLEL_H

#include "vyl/sysparallel.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void sysparallel_task_handler(t_sysparallel_task *task, t_sysparallel_worker_fn workerproc);

VYL_EXTERN_C_END

#endif
