/*
 * "setclock" time bases: objects told a setclock's name schedule their
 * clocks on it and read its time through these.  A null setclock (or an
 * object of another class) means the calling thread's scheduler.  Call
 * them on the thread that ticks the setclock.
 */
#ifndef VYL_SETCLOCK_H
#define VYL_SETCLOCK_H

#include "vyl/clock.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Sets the clock to run when the setclock's time has advanced by ms;
   clocks due at the same time run in the order they were set. */
VYL_EXPORT void setclock_fdelay(t_object *x, t_clock *c, double ms);
VYL_EXPORT void setclock_delay(t_object *x, t_clock *c, long ms);
VYL_EXPORT void setclock_unset(t_object *x, t_clock *c);
/* The setclock's time in milliseconds (0 for an external time base). */
VYL_EXPORT double setclock_fgettime(t_object *x);
VYL_EXPORT void setclock_getftime(t_object *x, double *time);
VYL_EXPORT long setclock_gettime(t_object *x);

VYL_EXTERN_C_END

#endif
