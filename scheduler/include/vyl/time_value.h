/*
 * Time values: objects of the class "time" that hold a duration or an
 * instant both in ticks and in milliseconds with the unit it was written
 * in, follow the tempo and time signature of their owner's timeline, and
 * schedule the owner's task after themselves, at themselves or on the grid
 * of another value.  A class declares one as an attribute with
 * class_time_addattr; the owner makes it with time_new and frees it in its
 * own free function.  The time values of one owner share a record stored
 * in the owner's extension under "time" that names their timeline.
 */
#ifndef VYL_TIME_VALUE_H
#define VYL_TIME_VALUE_H

#include "vyl/itm.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct time_value t_time_value;

VYL_EXPORT t_kernel_err class_time_addattr(t_class *c, const char *name, const char *label, long flags);

VYL_EXPORT t_time_value *time_new(t_object *owner, t_symbol *name, method task, long flags);
VYL_EXPORT t_time_value *time_getnamed(t_object *owner, t_symbol *name);
VYL_EXPORT t_itm *time_getitm(t_time_value *x);
VYL_EXPORT long time_isfixedunit(t_time_value *x);
VYL_EXPORT void time_enable_attributes(t_time_value *x);

/* Reading and writing. */
VYL_EXPORT t_kernel_err time_setvalue(t_time_value *x, t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT double time_getticks(t_time_value *x);
VYL_EXPORT double time_getms(t_time_value *x);
VYL_EXPORT void time_getphase(t_time_value *x, double *phase, double *slope, double *ticks);
VYL_EXPORT void time_listen(t_time_value *x, t_symbol *attributename);
VYL_EXPORT void time_setclock(t_time_value *x, t_symbol *name);

/* Scheduling the owner's task. */
VYL_EXPORT void time_schedule(t_time_value *x, t_time_value *quantize);
VYL_EXPORT void time_schedule_limit(t_time_value *x, t_time_value *quantize);
VYL_EXPORT void time_now(t_time_value *x, t_time_value *quantize);
VYL_EXPORT void time_stop(t_time_value *x);
VYL_EXPORT double time_calcquantize(t_time_value *x, t_itm *t, t_time_value *quantize);

VYL_EXTERN_C_END

#endif
