/*
 * The system queue: objects of the class "sysqelem", each naming one call
 * function(argument), served on the main thread in passes of at most the
 * system throttle (1000 by default) and, when the refresh period is
 * negative, no more often than its magnitude.  It carries redraw-like work.
 */
#ifndef VYL_SYSQELEM_H
#define VYL_SYSQELEM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The field order is part of the plug-in interface. */
typedef struct sysqelem {
    t_object s_ob;
    method s_fn;   /* called as fn(arg) */
    void *s_arg;
    char s_set;    /* non-zero while in the system queue */
} t_sysqelem;

VYL_EXPORT t_sysqelem *sysqelem_new(void *arg, method fn);
VYL_EXPORT void sysqelem_set(t_sysqelem *e);
/* 1 when it took the element out of the queue. */
VYL_EXPORT long sysqelem_unset(t_sysqelem *e);

/* One pass (main thread only). */
VYL_EXPORT void sysqelem_dequeue(void);

/* The old throttle goes to *old; -1 only reads. */
VYL_EXPORT void sysqelem_setthrottle(t_atom_long n, t_atom_long *old);

typedef void (*t_sysqelem_trigger)(void);
VYL_EXPORT void sysqelem_set_triggersysqelemdequeuemethod(t_sysqelem_trigger fn);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_sysqelem, s_fn) == 32 && offsetof(t_sysqelem, s_set) == 48, "system element layout");
#endif

#endif
