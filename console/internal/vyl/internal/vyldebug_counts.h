/*
 * The counts that boxes and patchers keep of themselves and hand to the
 * debugging counters: how many exist, and, only while counting is on, the
 * bytes their records hold.
 */
#ifndef VYL_INTERNAL_VYLDEBUG_COUNTS_H
#define VYL_INTERNAL_VYLDEBUG_COUNTS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Moves the count `instances` by change (+1 made, -1 freed) and reports
   it; while counting is on, also moves `bytes` by change times size.
   Safe on any thread. */
void vyldebug_count(t_symbol *instances, t_symbol *bytes, long change, long size);
/* The count kept under that name. */
long vyldebug_kept(t_symbol *name);

VYL_EXTERN_C_END

#endif
