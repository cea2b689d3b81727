/*
 * The internal side of vyl/appshell.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_APPSHELL_H
#define VYL_INTERNAL_APPSHELL_H

#include "vyl/appshell.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The command line's parameters joined by blanks, set by the application
   before its main start-up; null when there were none. */
extern char *g_vylapp_commandline;
/* Sets it to a copy of joined (null or empty: none). */
void vylapp_setcommandline(const char *joined);

/* Set while the application is quitting. */
extern char g_vyl_quit;

/* Overdrive (clocks on the timer thread): on, as last asked for, the
   number of open locks and the setting the first lock saved. */
extern char g_vyl_preempt;
extern char g_vyl_wantpreempt;
extern uint8_t g_vyl_lockpreempt;
extern char g_vyl_savepreempt;
/* Redraw flushing is enabled (the application object's "enablerefresh"). */
extern char g_vyl_flush;
/* A setting changed that the option files should save. */
extern char g_vyl_optionsdirty;

/* The setter behind the "overdrive" preference: switches the scheduler,
   sets the "overdrive" command's check mark and enables it while no lock
   is open. */
void vyl_overdrive(t_object *x, long state);
/* Opens an overdrive lock: overdrive becomes state when it is non-zero,
   else off for the first lock and unchanged for a further one. */
void vyl_lockoverdrive(long state);
/* Closes one lock; the last brings back the setting the first saved.
   Without an open lock it does nothing. */
void vyl_unlockoverdrive(void);
/* 1 while a lock is open. */
long vyl_overdrivelocked(void);

/* Switches the message debugger's tracing.  Switching it on takes the
   overdrive lock; switching it off while the debugger steps continues the
   message instead, and tracing ends when that message is done. */
void trace_enable(long on);
/* A trace wait asked for and not yet served; switching tracing clears it. */
extern char g_vyl_tracewait;

/* The kernel's three hooks for main-thread work, served by the event pump
   of the kernel object "vylapplication"; nothing while it does not live. */
void vylapplication_triggerscheddequeue(void);
void vylapplication_triggersysqelemdequeue(void);
void vylapplication_triggerschedpoll(void);

/* The application object's "setmaxdeferredpaintrects": posts the new limit
   and hands it to the toolkit's desktop (how many separate areas a window
   keeps while its repaints wait for the end of an event). */
void vyl_set_maxdeferredpaintrects(t_object *app, long n);
/* The application object's "enablefontfallback": understood, no effect. */
void vyl_set_enablefontfallback(t_object *app, long on);

/* Quits and starts the application again with the same arguments (main
   thread only): 0, or -1 with an error posted when the new run could not
   be prepared, and then nothing quits. */
long vyl_relaunchvyl(void);

VYL_EXTERN_C_END

#endif
