/*
 * Schedulers: kernel objects of the class "scheduler" that keep a
 * time-sorted list of pending clocks and a logical time.  One global
 * scheduler exists from start-up; others (a top-level patcher's own) are
 * either chained to it, so that their clocks sit in the global list and run
 * in its polls, or run only when their owner drives them with
 * scheduler_run.
 */
#ifndef VYL_SCHEDULER_H
#define VYL_SCHEDULER_H

#include "vyl/clock.h"
#include "vyl/critical.h"
#include "vyl/systhread.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The field order is part of the plug-in interface. */
typedef struct scheduler {
    t_object s_ob;
    t_object *s_owner;           /* freeing it frees the scheduler too */
    t_clock *s_head;             /* pending clocks by key; empty while chained */
    double s_time;               /* logical time inside the scheduler */
    double s_audiotime;          /* logical time as seen from audio threads */
    double s_pollstart;          /* timer time at which the last poll or run began */
    double s_lastreported;       /* last interpolated time handed out */
    t_systhread_mutex s_mutex;   /* guards the clock list */
    t_critical s_critical;       /* held while the scheduler runs clocks */
    t_atom_long s_chained;       /* non-zero: the global list serves this scheduler */
    char s_runbyhost;            /* time never advances between runs */
    t_clock *s_tail;             /* last clock of the list: later keys append in O(1) */
} t_scheduler;

/* Flags of scheduler_run_flags. */
enum {
    SCHEDULER_RUN_KNOWNTHREAD = 1, /* do not mark the caller as a scheduler thread */
    SCHEDULER_RUN_LOCKED = 2       /* the caller holds the critical and the clock mutex */
};

/* Start-up: the class, the global scheduler (adopting the default critical
   region as its timer critical) and the "clock_setowner" binding.  Needs
   the object system (obex_init); running it again does nothing. */
VYL_EXPORT void scheduler_init(void);

VYL_EXPORT t_scheduler *scheduler_new(void);
VYL_EXPORT t_scheduler *scheduler_get(void);
VYL_EXPORT t_scheduler *scheduler_set(t_scheduler *s);
VYL_EXPORT t_scheduler *scheduler_getglobal(void);
VYL_EXPORT t_scheduler *scheduler_fromobject(t_object *x);

VYL_EXPORT void scheduler_chaintoglobal(t_scheduler *s, long on);

/* Logical time. */
VYL_EXPORT void scheduler_gettime(t_scheduler *s, double *time);
VYL_EXPORT void scheduler_gettime_nocache(t_scheduler *s, double *time);
VYL_EXPORT void scheduler_settime(t_scheduler *s, double time);
VYL_EXPORT void scheduler_getaudioschedulertime(t_scheduler *s, double *time);
VYL_EXPORT void scheduler_setaudioschedulertime(t_scheduler *s, double time);
VYL_EXPORT void scheduler_shift(t_scheduler *s, double delta);

/* Driving an unchained scheduler. */
VYL_EXPORT void scheduler_run(t_scheduler *s, double until);
VYL_EXPORT void scheduler_run_flags(t_scheduler *s, long flags, double until);

/* The effective scheduler's lock, region and list head. */
VYL_EXPORT t_systhread_mutex scheduler_get_clock_mutex(t_scheduler *s);
VYL_EXPORT t_critical scheduler_get_timer_critical(t_scheduler *s);
VYL_EXPORT t_clock *scheduler_getclkset(t_scheduler *s);

VYL_EXPORT long scheduler_any_threads_possible(void);
VYL_EXPORT void scheduler_is_run_by_pluginterface(t_scheduler *s);

/* Takes off the list every clock of s whose purge owner is owner; the
   object teardown calls it for objects marked needs-clock-purge. */
VYL_EXPORT void scheduler_purgeclocks(t_scheduler *s, t_object *owner);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_scheduler, s_owner) == 32, "owner follows the object header");
static_assert(offsetof(t_scheduler, s_time) == 48, "logical time after the list head");
static_assert(offsetof(t_scheduler, s_mutex) == 80 && offsetof(t_scheduler, s_chained) == 96,
              "scheduler record layout");
static_assert(sizeof(t_scheduler) == 120, "scheduler record size");
#endif

#endif
