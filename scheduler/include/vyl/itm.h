/*
 * Timelines: musical clocks of the class "itm".  A timeline counts its
 * position in ticks at a tempo and a time signature, runs or stands, and
 * keeps tasks that fall due at tick positions (timeline clocks, class
 * "itmclock").  Timelines are named, one per name and scheduler; the global
 * one is "internal" ("<default>" and the empty symbol name it too).  A
 * timeline reads its transport through a clock source: the internal one or
 * a named source filled by outside code, which also reads the timeline
 * through its host synchronisation record.  Also here: the text syntax of
 * time values (4n, 1.2.240, 0:01:30.0, 100 hz ...) and the conversions
 * between ticks, milliseconds, samples and bars, beats and units.
 */
#ifndef VYL_ITM_H
#define VYL_ITM_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct scheduler;
typedef struct itm t_itm;
typedef struct itmclock t_itmclock;
typedef struct itm_clocksource t_itm_clocksource;

/* ---- Time flags: tune parsing, formatting and scheduling of time values ---- */
enum {
    TIME_FLAGS_POSITION = 1,        /* bars and beats are places, counted from 1 */
    TIME_FLAGS_TICKSONLY = 2,       /* held in ticks */
    TIME_FLAGS_FIXEDONLY = 4,       /* held in milliseconds */
    TIME_FLAGS_LOOKAHEAD = 8,
    TIME_FLAGS_SCHEDULING = 16,
    TIME_FLAGS_DEFER = 32,
    TIME_FLAGS_FIXEDVALUE = 64,
    TIME_FLAGS_PERMANENT = 128,
    TIME_FLAGS_TRANSPORT = 256,
    TIME_FLAGS_EVENTLIST = 512,
    TIME_FLAGS_CHECKSCHEDULE = 1024,
    TIME_FLAGS_NOUNITS = 4096,
    TIME_FLAGS_BARSSOURCE = 8192,
    TIME_FLAGS_POSITIVE = 16384
};

/* ---- Clock sources ---- */
typedef void (*t_itm_getticks_fn)(t_itm_clocksource *source, t_itm *t, double *ticks);
typedef long (*t_itm_getstate_fn)(t_itm_clocksource *source, t_itm *t);
typedef void (*t_itm_gettempo_fn)(t_itm_clocksource *source, t_itm *t, double *tempo);
typedef void (*t_itm_gettimesignature_fn)(t_itm_clocksource *source, t_itm *t, long *num, long *denom);
typedef void (*t_itm_getsr_fn)(t_itm_clocksource *source, t_itm *t, double *sr);

/* Filled by whoever provides the source; the field order is fixed. */
struct itm_clocksource {
    t_object ob;
    t_itm_getticks_fn getticks;
    t_itm_getstate_fn getstate;
    t_symbol *name;
    t_atom_long reserved;
    t_itm_gettempo_fn gettempo;
    t_itm_gettimesignature_fn gettimesignature;
    t_itm_getsr_fn getsr;
};

/* Data of a source's "timesigchanged" notification. */
typedef struct itm_timesig {
    t_atom_long num;
    t_atom_long denom;
    double originposition; /* ticks */
    t_atom_long originbar;
} t_itm_timesig;

/* Change flags of "notifymult", applied in the order state, tempo, seek,
   time signature. */
enum { ITM_CHANGE_TEMPO = 1, ITM_CHANGE_STATE = 2, ITM_CHANGE_SEEK = 4, ITM_CHANGE_TIMESIG = 8 };

typedef struct itm_notifymult {
    t_atom_long flags;
    double tempo;
    double oldposition;
    double newposition;
    t_atom_long state;
    t_itm_timesig *timesig;
} t_itm_notifymult;

/* Host synchronisation record: 128 bytes that outside code reads after
   calling refresh with the record. */
typedef struct itm_hostsync {
    t_atom_long reserved0;
    t_atom_long reserved1;
    t_atom_long reserved2;
    double position;        /* quarter notes */
    t_atom_long num;
    t_atom_long denom;
    float beatlength;       /* quarter notes */
    int32_t padding;
    t_atom_long beat;
    t_atom_long bar;
    double units;           /* quarter notes within the beat */
    double samplesperquarter;
    t_atom_long running;
    t_atom_long flags;
    void (*refresh)(struct itm_hostsync *record);
    t_itm *timeline;
    double tempo;
} t_itm_hostsync;

VYL_EXPORT t_itm_clocksource *itm_clocksource_getnamed(t_symbol *name, long create);
VYL_EXPORT void itm_getclocksources(long *count, t_symbol ***names);

/* ---- Timelines ---- */
VYL_EXPORT t_itm *itm_getglobal(void);
VYL_EXPORT t_itm *itm_getnamed(t_symbol *name, struct scheduler *s, t_symbol *clocksourcename, long create);
VYL_EXPORT t_itm *itm_getfromarg(t_object *o, t_symbol *name);
VYL_EXPORT void itm_reference(t_itm *t);
VYL_EXPORT void itm_dereference(t_itm *t);
VYL_EXPORT t_symbol *itm_getname(t_itm *t);
VYL_EXPORT void itm_setresolution(double ticksperquarter);
VYL_EXPORT double itm_getresolution(void);

VYL_EXPORT long itm_getstate(t_itm *t);
VYL_EXPORT double itm_getticks(t_itm *t);
VYL_EXPORT void itm_gettimesignature(t_itm *t, long *num, long *denom);
VYL_EXPORT double itm_gettime(t_itm *t);

VYL_EXPORT void itm_pause(t_itm *t);
VYL_EXPORT void itm_resume(t_itm *t);
VYL_EXPORT void itm_seek(t_itm *t, double oldticks, double newticks);
VYL_EXPORT void itm_sync(t_itm *t);
VYL_EXPORT void itm_settimesignature(t_itm *t, long num, long denom);
VYL_EXPORT void itm_dump(t_itm *t);

/* ---- Timeline clocks ---- */
VYL_EXPORT t_itmclock *itmclock_new(t_object *owner, t_object *argument, method task, method secondfn,
                                    long permanent);
VYL_EXPORT void itmclock_set(t_itmclock *c, t_itm *t, t_symbol *eventlist, double ticks);
VYL_EXPORT void itmclock_delay(t_itmclock *c, t_itm *t, t_symbol *eventlist, long interval, double ticks);
VYL_EXPORT void itmclock_unset(t_itmclock *c);
VYL_EXPORT void itm_switcheventlist(t_itm *t, t_symbol *name);
VYL_EXPORT void itm_deleteeventlist(t_itm *t, t_symbol *name);
VYL_EXPORT void itm_eventlistseek(t_itm *t);
VYL_EXPORT void itm_geteventlistnames(t_itm *t, long *count, t_symbol ***names);

/* ---- Time syntax and conversions ---- */
/* One value for itm_compare_times. */
typedef struct itm_time {
    double ms;
    double ticks;
    t_symbol *unit;
} t_itm_time;

VYL_EXPORT long itm_parse(t_itm *t, long argc, t_atom *argv, long flags, double *ticks, double *ms,
                          t_symbol **unit, t_atom_long *bbu, char *bbuwritten);
VYL_EXPORT void itm_format(t_itm *t, long flags, t_symbol *unit, long *argc, t_atom **argv, double ms,
                           double ticks);

VYL_EXPORT double itm_tickstoms(t_itm *t, double ticks);
VYL_EXPORT double itm_mstoticks(t_itm *t, double ms);
VYL_EXPORT double itm_mstosamps(t_itm *t, double ms);
VYL_EXPORT double itm_sampstoms(t_itm *t, double samples);
VYL_EXPORT void itm_tickstobarbeatunits(t_itm *t, long *bars, long *beats, double *units, long position,
                                        double ticks);
VYL_EXPORT void itm_barbeatunitstoticks(t_itm *t, long bars, long beats, double *ticks, long position,
                                        double units);
VYL_EXPORT long itm_isunitfixed(t_symbol *s);

/* The translation of interface texts (labels, categories); the identity
   until the translation layer installs its own. */
typedef t_symbol *(*t_itm_translate_fn)(const char *text);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_itm_hostsync) == 128, "host synchronisation record is 128 bytes");
static_assert(offsetof(t_itm_hostsync, beatlength) == 48 && offsetof(t_itm_hostsync, beat) == 56,
              "host synchronisation record layout");
static_assert(offsetof(t_itm_hostsync, refresh) == 104 && offsetof(t_itm_hostsync, tempo) == 120,
              "host synchronisation record layout");
#endif

#endif
