/*
 * Start-up composition.  Every lower layer reaches the layers above it
 * through a table of hooks (the vyl/internal/..._hooks.h headers);
 * startup_hooks_install has the scheduler and the console install their
 * own entries (their object-free listeners among them), fills the entries
 * that join layers, and makes obex_init go on to every subsystem's
 * classes.  startup_kernel is the start of every program (the
 * application, the tests, the benchmarks); startup_application is the rest
 * of the application's.
 */
#ifndef VYL_STARTUP_H
#define VYL_STARTUP_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Fills every hook table; calling it again changes nothing. */
void startup_hooks_install(void);

/* The hooks, then the symbol table, the heaps and every class that
   obex_init makes. */
void startup_kernel(void);

/* The application's two start-up phases and its shutdown.  The early
   start-up runs before the toolkit initialises the application: the
   kernel, the core services, the interface translation and the
   application object; the main start-up (0 on success) the interface and
   built-in classes, the preferences and the timer thread; the shutdown
   saves and frees what they made, only after the main start-up ran. */
void vyl_early_startup(void);
long vyl_startup(void);
void vyl_shutdown(void);

/* The classes and in-memory services of both start-up phases, in the same
   order, without touching the user's files, the process's locale or
   threads: what test programs run.  Calling it again changes nothing. */
void startup_application(void);

/* Inside the start-up event context, once the scheduler's services exist:
   the path start-up, the search-path slots, the examples copy and the
   fast path cache. */
void startup_paths(void);
/* The creator "#N", the application object "vyl" and its class, and the
   stand-in object bound to "vorlem" and "qiv" (once). */
void m_obj_init(void);

/* Set when Shift, Alt and Control were held at launch, or when the
   command line asked for it (startup_requestsafemode, before the early
   start-up). */
extern char g_vyl_safemode;
void startup_requestsafemode(void);

/* Told the list ("early", "main", "shutdown") and name of each start-up
   step just before it runs; null for none. */
void startup_setsteplistener(void (*listener)(const char *list, const char *step));

/* Makes the "nobox" class "##global_eventnotifier##" and its one object,
   the thing of "##eventnotifier##", which key events are told to; 1 when
   they exist, 0 when the class could not be made.  Once. */
long global_eventnotifier_init(void);

VYL_EXTERN_C_END

#endif
