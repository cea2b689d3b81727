/*
 * The internal side of vyl/sched.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SCHED_H
#define VYL_INTERNAL_SCHED_H

#include "vyl/sched.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Start-up: the takeover record, the bound symbols, the "sysqelem" class. */
void sched_init(void);
/* Binds "##suspend##" and installs sched_shouldstop as the stop test. */
void sched_ui_init(void);
/* Starts the timer thread (systimer_start). */
void sched_start(void);
/* Shutdown: audio off, the timer thread and MIDI stopped. */
void sched_close(void);

/* One poll of the global scheduler at the current timer time. */
void sched_poll(long from_main);
void sched_takepoll(long from_main, double *now);

/* Settings: the old value goes out, -1 only reads. */
t_atom_long sched_getpollthrottle(void);
void sched_setslop(double *old, double ms);
double sched_getslop(void);

/* Stop state: while stopped, polls and runs drop the pending clocks. */
void sched_stop(void);
void sched_restart(void);
long sched_isstopped(void);
/* Developer dumps: the global scheduler's time and pending clocks, and the
   main queue's elements, posted one line each. */
void sched_takedump(void);
void sched_printqueue(void);
/* True while the stop key is held and stopping is not disabled. */
long sched_shouldstop(void);
/* Sets the ignore-stop flag; answers the previous one. */
long sched_ignorecancel(long flag);
/* The window system reports the stop key; the "disableschedstop"
   preference switches the key off. */
void sched_setstopkeyheld(long held);
void sched_setstopdisabled(long disabled);
long sched_getstopdisabled(void);

/* The hook that asks the main thread to call sched_poll(1) soon. */
void sched_set_triggerschedpollmethod(t_sched_triggerpoll fn);
void sched_triggerschedpoll(void);

/* Overdrive: clocks run on the timer thread (or the engine's thread under
   takeover) instead of the main thread. */
long sched_getoverdrive(void);
void sched_setoverdrive(long on);

/* Takeover by an outside audio engine. */
void sched_preempt(long oldflag, long newflag);
void systimer_takeaction(void);
void systimer_notifystartiovector(void);
t_sched_takeover *sched_gettakeover(void);

/* The timer thread. */
void systimer_start(void);
void systimer_stop(void);
/* Wakes the timer thread so that it recomputes its wait. */
void systimer_signal(void);
void systimer_setinterval(double ms);
double systimer_getinterval(void);

/* MIDI dispatch hooks.  kind: 1 real-time byte, 2 message, 3 system-exclusive data. */
void sched_set_midiin_sendinput_method(t_midiin_sendinput fn);
void sched_set_stdin_sendinput_method(t_stdin_sendinput fn);
void sched_set_stdin_handlemapping_method(t_stdin_handlemapping fn);
/* The MIDI system's stop (its drivers' setup files are written, then the
   drivers stop), which sched_close runs once the timer thread is gone. */
typedef void (*t_sched_midistop)(void);
void sched_set_midistop_method(t_sched_midistop fn);
/* Dispatches one MIDI message of a port at a time stamp on a scheduler
   (null: the global one); mapping non-zero runs the mapping hook too. */
void sched_midipacket_dispatch(struct _midiportinfo *port, unsigned char *bytes, long length,
                               struct scheduler * scheduler, double time, long mapping);

VYL_EXTERN_C_END

#endif
