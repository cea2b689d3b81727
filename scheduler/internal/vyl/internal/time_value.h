/*
 * The internal side of vyl/time_value.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_TIME_VALUE_H
#define VYL_INTERNAL_TIME_VALUE_H

#include "vyl/clock.h"
#include "vyl/time_value.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_time_value *time_new_custom(t_object *owner, t_symbol *name, method task, long flags,
                              t_object *taskowner);
t_object *time_getowner(t_time_value *x);

/* Reading and writing. */
long itm_object_setparse(t_itm *t, t_time_value *x, long argc, t_atom *argv);

/* Scheduling the owner's task. */
void time_mayschedule(t_time_value *x, t_time_value *quantize);

/* Time bases other than the scheduler (the "setclock" objects, which fill
   these when the first one is made): when the object bound to `base` is
   one, fdelay sets the clock on it and gettime reads its time, each
   answering 1; 0 leaves the value to the scheduler. */
typedef struct _time_timebase_hooks {
    long (*fdelay)(t_symbol *base, t_clock *c, double ms);
    long (*gettime)(t_symbol *base, double *time);
} t_time_timebase_hooks;
void time_settimebasehooks(const t_time_timebase_hooks *hooks);

VYL_EXTERN_C_END

#endif
