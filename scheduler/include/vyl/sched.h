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

struct sysmidi_port;
struct midiparse_state;

/* Start-up: the takeover record, the bound symbols, the "sysqelem" class. */
VYL_EXPORT void sched_init(void);
/* Binds "##suspend##" and installs sched_shouldstop as the stop test. */
VYL_EXPORT void sched_ui_init(void);
/* Starts the timer thread (systimer_start). */
VYL_EXPORT void sched_start(void);
/* Shutdown: audio off, the timer thread and MIDI stopped. */
VYL_EXPORT void sched_close(void);

/* One poll of the global scheduler at the current timer time. */
VYL_EXPORT void sched_poll(long from_main);
VYL_EXPORT void sched_takepoll(long from_main, double *now);
VYL_EXPORT long sched_isinpoll(void);
/* True on a scheduler thread (the timer thread, or an engine's thread that polled). */
VYL_EXPORT long isr(void);

/* Settings: the old value goes out, -1 only reads. */
VYL_EXPORT void sched_setpollthrottle(t_atom_long n, t_atom_long *old);
VYL_EXPORT t_atom_long sched_getpollthrottle(void);
VYL_EXPORT void sched_setslop(double *old, double ms);
VYL_EXPORT double sched_getslop(void);

/* Stop state: while stopped, polls and runs drop the pending clocks. */
VYL_EXPORT void sched_stop(void);
VYL_EXPORT void sched_restart(void);
VYL_EXPORT long sched_isstopped(void);
/* True while the stop key is held and stopping is not disabled. */
VYL_EXPORT long sched_shouldstop(void);
/* Sets the ignore-stop flag; answers the previous one. */
VYL_EXPORT long sched_ignorecancel(long flag);
/* The window system reports the stop key; the "disableschedstop"
   preference switches the key off. */
VYL_EXPORT void sched_setstopkeyheld(long held);
VYL_EXPORT void sched_setstopdisabled(long disabled);

/* The hook that asks the main thread to call sched_poll(1) soon. */
typedef void (*t_sched_triggerpoll)(void);
VYL_EXPORT void sched_set_triggerschedpollmethod(t_sched_triggerpoll fn);
VYL_EXPORT void sched_triggerschedpoll(void);

/* Overdrive: clocks run on the timer thread (or the engine's thread under
   takeover) instead of the main thread. */
VYL_EXPORT long sched_getoverdrive(void);
VYL_EXPORT void sched_setoverdrive(long on);

/* Takeover by an outside audio engine. */
VYL_EXPORT void sched_set_takeover(long flag);
VYL_EXPORT void sched_preempt(long oldflag, long newflag);
VYL_EXPORT void systimer_takeaction(void);
VYL_EXPORT void systimer_notifystartiovector(void);
VYL_EXPORT t_sched_takeover *sched_gettakeover(void);

/* The timer thread. */
VYL_EXPORT void systimer_start(void);
VYL_EXPORT void systimer_stop(void);
/* Wakes the timer thread so that it recomputes its wait. */
VYL_EXPORT void systimer_signal(void);
VYL_EXPORT void systimer_setinterval(double ms);
VYL_EXPORT double systimer_getinterval(void);

/* MIDI dispatch hooks.  kind: 1 real-time byte, 2 message, 3 system-exclusive data. */
typedef void (*t_midiin_sendinput)(long kind, struct scheduler * scheduler, struct midiparse_state *state,
                                   struct sysmidi_port *port, unsigned char *bytes, long length);
typedef void (*t_stdin_sendinput)(struct scheduler * scheduler, struct midiparse_state *state,
                                  struct sysmidi_port *port);
typedef void (*t_stdin_handlemapping)(struct midiparse_state *state, struct sysmidi_port *port,
                                      unsigned char *bytes);
VYL_EXPORT void sched_set_midiin_sendinput_method(t_midiin_sendinput fn);
VYL_EXPORT void sched_set_stdin_sendinput_method(t_stdin_sendinput fn);
VYL_EXPORT void sched_set_stdin_handlemapping_method(t_stdin_handlemapping fn);
/* Dispatches one MIDI message of a port at a time stamp on a scheduler
   (null: the global one); mapping non-zero runs the mapping hook too. */
VYL_EXPORT void sched_midipacket_dispatch(struct sysmidi_port *port, unsigned char *bytes, long length,
                                          struct scheduler * scheduler, double time, long mapping);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_sched_takeover) == 80, "takeover record is ten words");
static_assert(offsetof(t_sched_takeover, t_time) == 16, "time is the third word");
#endif

#endif
