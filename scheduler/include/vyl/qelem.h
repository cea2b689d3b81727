/*
 * Queue elements and the main queue.  A queue element names one call,
 * function(argument), that any thread can queue once for the main thread;
 * the main thread serves the queue in passes of at most the queue throttle
 * (100 by default).  The application's event pump learns that a pass is
 * wanted through the dequeue trigger hook and calls sched_dequeue back on
 * the main thread; tests and command-line tools call it themselves.
 */
#ifndef VYL_QELEM_H
#define VYL_QELEM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The field order is part of the plug-in interface. */
typedef struct qelem {
    struct qelem *q_next;  /* following element of the main queue */
    void *q_arg;           /* the function's argument */
    method q_fn;           /* called as fn(arg) */
    short q_set;           /* non-zero while in the main queue */
    t_object *q_owner;     /* freeing this object takes the element out of the queue */
} t_qelem;

VYL_EXPORT t_qelem *qelem_new(void *arg, method fn);
VYL_EXPORT void qelem_set(t_qelem *q);
VYL_EXPORT void qelem_front(t_qelem *q);
VYL_EXPORT void qelem_unset(t_qelem *q);
VYL_EXPORT void qelem_free(t_qelem *q);
VYL_EXPORT void qelem_setowner(t_qelem *q, t_object *owner);

/* There is no separate idle queue: these are the calls above. */
VYL_EXPORT void qelem_idleset(t_qelem *q);
VYL_EXPORT void qelem_idlefront(t_qelem *q);
VYL_EXPORT void qelem_idleunset(t_qelem *q);
VYL_EXPORT void qelem_idlefree(t_qelem *q);

/* Removes every queued element whose purge owner is owner (freeing the
   deferred calls among them); the object teardown calls it for objects
   marked needs-queue-purge. */
VYL_EXPORT void sched_purgeqelems(t_object *owner);

/* Main-thread services. */
VYL_EXPORT void sched_dequeue(void);
VYL_EXPORT long sched_idledequeue(void);
VYL_EXPORT long sched_isinqueue(void);
VYL_EXPORT t_atom_long serialno(void);

/* Settings: the old value goes to *old; -1 only reads. */
VYL_EXPORT void sched_setqueuethrottle(t_atom_long n, t_atom_long *old);

/* The hook that asks the main thread for a sched_dequeue soon. */
typedef void (*t_sched_trigger)(void);
VYL_EXPORT void sched_set_triggerscheddequeuemethod(t_sched_trigger fn);
VYL_EXPORT void sched_triggerscheddequeue(void);

/* While disabled, passes run nothing and ask for a later pass.  Bound as
   the value of the symbol "sched_disablequeue" for the audio engine. */
VYL_EXPORT long sched_disablequeue(long flag);

/* The test a pass asks first; when it answers true the scheduler stops. */
typedef long (*t_sched_shouldstop)(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_qelem) == 40, "queue element is five words");
static_assert(offsetof(t_qelem, q_set) == 24 && offsetof(t_qelem, q_owner) == 32, "queue element layout");
#endif

#endif
