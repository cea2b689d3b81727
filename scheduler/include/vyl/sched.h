/*
 * The global scheduler's poll and everything that decides who polls: the
 * timer thread (which polls itself in overdrive and otherwise asks the main
 * thread through the poll trigger), the settings (throttle, slop), the stop
 * state and its stop key, the takeover record through which an outside
 * audio engine drives the polls, and the MIDI dispatch hooks that the MIDI
 * object classes install.
 */
#ifndef VYL_SCHED_H
#define VYL_SCHED_H

#include "vyl/scheduler.h"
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

struct _midiportinfo;
struct midiparse_state;

/* One poll of the global scheduler at the current timer time. */
VYL_EXPORT long sched_isinpoll(void);
/* True on a scheduler thread (the timer thread, or an engine's thread that polled). */
VYL_EXPORT long isr(void);

/* Settings: the old value goes out, -1 only reads. */
VYL_EXPORT void sched_setpollthrottle(t_atom_long n, t_atom_long *old);

/* The hook that asks the main thread to call sched_poll(1) soon. */
typedef void (*t_sched_triggerpoll)(void);

/* Takeover by an outside audio engine. */
VYL_EXPORT void sched_set_takeover(long flag);

/* MIDI dispatch hooks.  kind: 1 real-time byte, 2 message, 3 system-exclusive data. */
typedef void (*t_midiin_sendinput)(long kind, struct scheduler * scheduler, struct midiparse_state *state,
                                   struct _midiportinfo *port, unsigned char *bytes, long length);
typedef void (*t_stdin_sendinput)(struct scheduler * scheduler, struct midiparse_state *state,
                                  struct _midiportinfo *port);
typedef void (*t_stdin_handlemapping)(struct midiparse_state *state, struct _midiportinfo *port,
                                      unsigned char *bytes);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_sched_takeover) == 80, "takeover record is ten words");
static_assert(offsetof(t_sched_takeover, t_time) == 16, "time is the third word");
#endif

#endif
