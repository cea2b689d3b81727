/*
 * The internal side of vyl/backgroundtask.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_BACKGROUNDTASK_H
#define VYL_INTERNAL_BACKGROUNDTASK_H

#include "vyl/backgroundtask.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void backgroundtask_terminate(void);

VYL_EXTERN_C_END

#endif
