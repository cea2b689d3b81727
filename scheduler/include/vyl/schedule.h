/*
 * Scheduled method calls and repeating calls.  A scheduled call is a
 * one-shot record holding a copy of its atoms and a clock; it runs
 * fn(object, selector, argc, argv) once and frees itself.  Freeing the
 * object first drops the call.  A repeating call runs on the main thread
 * for as long as its function asks to be called again.
 */
#ifndef VYL_SCHEDULE_H
#define VYL_SCHEDULE_H

#include "vyl/clock.h"
#include "vyl/qelem.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The field order is part of the plug-in interface. */
typedef struct schedule_record {
    t_object s_ob;
    t_object *s_object; /* the receiver, passed first to the function */
    t_symbol *s_selector;
    method s_fn;        /* fn(object, selector, argc, argv) */
    short s_argc;
    t_atom *s_argv;     /* the record's own copy; null when argc is 0 */
    t_clock *s_clock;   /* owned by this record, purged with the object */
} t_schedule_record;

/* The field order is part of the plug-in interface. */
typedef struct spawn_record {
    t_object p_ob;
    t_object *p_object;
    t_symbol *p_selector;
    method p_fn;        /* long fn(object, selector, argc, argv) */
    method p_freefn;    /* freefn(record, selector, argc, argv) on free */
    short p_argc;
    t_atom *p_argv;
    t_qelem *p_qelem;
    short p_front;      /* requeue at the head of the main queue */
    short p_killed;
    long p_result;
    t_clock *p_clock;
} t_spawn_record;

struct _lockfreequeue;

/* The field order is part of the plug-in interface. */
typedef struct schedule_queue_record {
    t_object q_ob;
    t_object *q_object;
    struct _lockfreequeue *q_queue; /* 32 pointer-sized items */
    t_clock *q_clock;
    method q_fn;                    /* fn(object, item) */
} t_schedule_queue;

/* Each returns what setting the clock returns: nothing, so null. */
VYL_EXPORT void *schedule(void *object, method fn, long time, t_symbol *selector, short argc, t_atom *argv);
VYL_EXPORT void *schedulef(void *object, method fn, t_symbol *selector, short argc, t_atom *argv, double time);
VYL_EXPORT void *schedule_delay(void *object, method fn, long delay, t_symbol *selector, short argc, t_atom *argv);
VYL_EXPORT void *schedule_fdelay(void *object, method fn, t_symbol *selector, short argc, t_atom *argv,
                                 double delay);
VYL_EXPORT void *schedule_defer(void *object, method fn, long delay, t_symbol *selector, short argc, t_atom *argv);
VYL_EXPORT void *schedule_fdefer(void *object, method fn, t_symbol *selector, short argc, t_atom *argv,
                                 double delay);

/* Items handed from one producing thread to fn(object, item), run where
   the record's clock runs.  schedule_queue answers 0xFFFFFFFF, without
   queuing, when the queue is full or busy, and 0 otherwise. */
VYL_EXPORT t_schedule_queue *schedule_queue_new(void *object, method fn);
VYL_EXPORT unsigned long schedule_queue(t_schedule_queue *q, void *item);
/* Runs the items still queued, then frees the record. */
VYL_EXPORT void schedule_queue_free(t_schedule_queue *q);

/* Frees the scheduled calls still pending for object without running
   them; the object teardown calls it for objects marked needs-clock-purge. */
VYL_EXPORT void schedule_purgefree(t_object *object);

VYL_EXPORT void spawn_free(t_spawn_record *record);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_schedule_record, s_object) == 32 && offsetof(t_schedule_record, s_argc) == 56,
              "scheduled-call record layout");
static_assert(sizeof(t_schedule_record) == 80, "scheduled-call record is the header and six words");
static_assert(offsetof(t_schedule_queue, q_fn) == 56, "scheduled-call queue layout");
static_assert(offsetof(t_spawn_record, p_argc) == 64 && offsetof(t_spawn_record, p_front) == 88 &&
                  offsetof(t_spawn_record, p_result) == 96 && sizeof(t_spawn_record) == 112,
              "repeating-call record layout");
#endif

#endif
