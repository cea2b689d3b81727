/*
 * The application shell's switches that the kernel reads or asks for: the
 * message debugger's tracing with the overdrive lock it takes, the
 * quitting flag and the application's options.  None of it needs the
 * toolkit, so headless programs and tests have it too.
 */
#ifndef VYL_APPSHELL_H
#define VYL_APPSHELL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Switches the message debugger's tracing.  Switching it on takes the
   overdrive lock; switching it off while the debugger steps continues the
   message instead, and tracing ends when that message is done. */
VYL_EXPORT void trace_enable(long on);

/* The application option "noloadbangdisable": while on, holding Command
   and Shift during a load does not hold back the load bangs. */
VYL_EXPORT void noloadbangdisable_set(long on);
VYL_EXPORT long noloadbangdisable_get(void);

VYL_EXTERN_C_END

#endif
