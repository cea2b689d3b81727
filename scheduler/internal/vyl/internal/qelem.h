/*
 * The internal side of vyl/qelem.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_QELEM_H
#define VYL_INTERNAL_QELEM_H

#include "vyl/qelem.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The test a pass asks first; when it answers true the scheduler stops. */
void sched_set_schedshouldstopmethod(t_sched_shouldstop fn);

VYL_EXTERN_C_END

#endif
