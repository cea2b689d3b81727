/*
 * Clocks: timed calls of one function with one object at a logical time in
 * milliseconds.  A clock belongs to a scheduler (scheduler.h) and, while it
 * is set, sits in exactly one time-sorted list.  A clock may hand its call
 * to the main thread through a queue element instead of running where it
 * falls due.  Every call here may be made from any thread.
 */
#ifndef VYL_CLOCK_H
#define VYL_CLOCK_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct scheduler;
struct qelem;

/* A bare object (method list and magic only) followed by the list fields.
   The field order is part of the plug-in interface. */
typedef struct clock {
    t_messlist *c_messlist;
    t_ptr_int c_magic;
    struct clock *c_next;          /* next clock of the list it is queued in */
    t_object *c_owner;             /* the function's argument */
    method c_fn;                   /* called as fn(owner) */
    struct clock **c_queuedin;     /* head slot of its list; null while unset */
    double c_key;                  /* time + offset: the list's sort key */
    double c_time;                 /* the time it was set for, without offset */
    struct scheduler *c_scheduler; /* the scheduler it belongs to */
    t_object *c_purgeowner;        /* freeing this object takes the clock off its list */
    struct qelem *c_mainthread;    /* when present, the call runs on the main thread */
} t_clock;

VYL_EXPORT t_clock *clock_new(void *owner, method fn);
VYL_EXPORT t_clock *clock_new_withscheduler(void *owner, method fn, struct scheduler *s);

/* Absolute times. */
VYL_EXPORT void clock_set(t_clock *c, long time);
VYL_EXPORT void clock_fset(t_clock *c, double time);
VYL_EXPORT void clock_fset2(t_clock *c, double time, double offset);

/* Times relative to the clock's scheduler's now.  clock_delay counts a
   negative delay as 0; clock_fdelay does not. */
VYL_EXPORT void clock_delay(t_clock *c, long delay);
VYL_EXPORT void clock_fdelay(t_clock *c, double delay);
VYL_EXPORT void clock_fdelay2(t_clock *c, double delay, double offset);

VYL_EXPORT void clock_unset(t_clock *c);
VYL_EXPORT long clock_isset_nolock(t_clock *c);
VYL_EXPORT void clock_set_mainthread(t_clock *c, long on);
VYL_EXPORT void clock_setowner(t_clock *c, t_object *owner);

/* Logical time of the calling thread's current scheduler. */
VYL_EXPORT void clock_getftime(double *time);
VYL_EXPORT double clock_returntime(void);
VYL_EXPORT void clock_getftime_nocache(double *time);
VYL_EXPORT void object_getftime(t_object *x, double *time);

/* Runs a clock already taken off its list: its function, or its main-thread
   element.  Called by the scheduler's runs and polls. */
VYL_EXPORT void clock_execute(t_clock *c);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_clock) == 88, "clock record is eleven words");
static_assert(offsetof(t_clock, c_next) == 16, "bare header then the list link");
static_assert(offsetof(t_clock, c_queuedin) == 40 && offsetof(t_clock, c_key) == 48, "clock record layout");
static_assert(offsetof(t_clock, c_mainthread) == 80, "main-thread element is last");
#endif

#endif
