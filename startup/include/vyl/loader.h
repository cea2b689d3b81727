/*
 * The load state that the file loaders keep: whether the outermost load is
 * running, and the suspension of load bangs.  While load bangs are
 * suspended, patchers made wait in the load-bang queue; the last resume
 * outside a load sends their load bangs.  Main thread only.
 */
#ifndef VYL_LOADER_H
#define VYL_LOADER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Suspends load bangs; the first suspension empties the load-bang queue.
   Suspensions nest. */
VYL_EXPORT void loadbang_suspend(void);
/* Ends one suspension; the last one, outside a load, runs the queued load
   bangs.  A resume without a suspension posts "loadbang_resume: not
   suspended" and changes nothing. */
VYL_EXPORT void loadbang_resume(void);
/* Non-zero while load bangs are suspended. */
long loadbang_suspended(void);

/* The in-load flag: set while the outermost low-level load runs. */
void loader_setinload(char on);
char loader_inload(void);

VYL_EXTERN_C_END

#endif
