/*
 * The global scheduler's poll and its settings: the poll throttle, the
 * slop, the stop state, and the takeover record whose time serves clocks
 * without a scheduler.  The main thread polls when its pump calls
 * sched_poll(1); the timer thread that will poll or ask for polls by itself
 * is not part of this layer yet, so nothing here waits or wakes a thread.
 */
#ifndef VYL_SCHED_H
#define VYL_SCHED_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The record published for an outside audio engine.  The field order is
   part of the plug-in interface; this system reads only the time. */
typedef struct sched_takeover {
    method t_takeaction;       /* called once per audio vector */
    method t_settakeover;      /* takes the scheduler over (non-zero) or gives it back */
    double t_time;             /* the engine's current time in ms */
    double t_samplesperms;
    double t_mspersample;
    double t_samplesperms2;
    double t_mspersample2;
    double *t_sparetime;
    void *t_reserved;
    long *t_overdrive;
} t_sched_takeover;

/* Start-up: the takeover record, the bound symbols, the "sysqelem" class. */
VYL_EXPORT void sched_init(void);

/* One poll of the global scheduler at the current timer time. */
VYL_EXPORT void sched_poll(long from_main);
VYL_EXPORT void sched_takepoll(long from_main, double *now);
VYL_EXPORT long sched_isinpoll(void);

/* Settings: the old value goes out, -1 only reads. */
VYL_EXPORT void sched_setpollthrottle(t_atom_long n, t_atom_long *old);
VYL_EXPORT t_atom_long sched_getpollthrottle(void);
VYL_EXPORT void sched_setslop(double *old, double ms);
VYL_EXPORT double sched_getslop(void);

/* Stop state: while stopped, polls and runs drop the pending clocks. */
VYL_EXPORT void sched_stop(void);
VYL_EXPORT void sched_restart(void);

/* Wakes the timer thread so that it recomputes its wait. */
VYL_EXPORT void systimer_signal(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_sched_takeover) == 80, "takeover record is ten words");
static_assert(offsetof(t_sched_takeover, t_time) == 16, "time is the third word");
#endif

#endif
