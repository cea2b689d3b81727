/*
 * The internal side of vyl/schedule.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SCHEDULE_H
#define VYL_INTERNAL_SCHEDULE_H

#include "vyl/schedule.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_spawn_record *spawn_new(void *object, method fn, method freefn, t_symbol *selector, short argc,
                                     t_atom *argv, short front);
void spawn_kill(t_spawn_record *record);

VYL_EXTERN_C_END

#endif
