/*
 * Start-up composition.  Every lower layer reaches the layers above it
 * through a table of hooks (vyl/system_hooks.h, vyl/kernel_hooks.h,
 * vyl/values_hooks.h); startup_hooks_install fills them all with the
 * subsystems' calls and registers their object-free listeners, and makes
 * obex_init go on to every subsystem's classes.  startup_kernel is the
 * start of every program (the application, the tests, the benchmarks);
 * startup_application is the rest of the application's.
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

/* After startup_kernel, the application's services in order: the XML,
   dictionary-object, YAML and JSON classes, the start-up event context
   around the scheduler's services, the console window class, global
   symbols and the event reporter. */
void startup_application(void);

/* Inside the start-up event context, once the scheduler's services exist:
   the path start-up, the search-path slots, the examples copy and the
   fast path cache. */
void startup_paths(void);

VYL_EXTERN_C_END

#endif
