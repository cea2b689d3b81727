/*
 * Quit tasks: functions registered to run once when the application quits,
 * the most recently installed first.  The shutdown runs them with
 * quittask_exec.  Main thread only.
 */
#ifndef VYL_QUITTASK_H
#define VYL_QUITTASK_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct quittask t_quittask;

VYL_EXPORT t_quittask *quittask_install(method fn, void *arg);
/* Removes the most recently installed task with that function. */
VYL_EXPORT void quittask_remove(method fn);
/* Removes the most recently installed task with that function and argument. */
VYL_EXPORT void quittask_remove2(method fn, void *arg);
/* Runs and frees every task, the most recent first; a task installed while
   they run runs next. */
VYL_EXPORT void quittask_exec(void);

VYL_EXTERN_C_END

#endif
