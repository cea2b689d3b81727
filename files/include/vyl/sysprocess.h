/*
 * Other processes: finding them by executable, launching programs with an
 * argument text, asking whether they still run, ending them, and watching
 * a process so that a function is called once it has ended.
 */
#ifndef VYL_SYSPROCESS_H
#define VYL_SYSPROCESS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef void (*t_sysprocesswatcher_fn)(void *arg);

VYL_EXPORT long sysprocess_getcurrentid(void);
VYL_EXPORT long sysprocess_isfront(void);
/* -1 when no process has that id. */
VYL_EXPORT long sysprocess_activate(long pid);
/* The executable to run for path (a buffer of 2048 bytes); true when path
   is an application bundle, which this system has none of. */
VYL_EXPORT long sysprocess_execpath(const char *path, char *buffer);
/* The first running process whose executable is path; 0 when none. */
VYL_EXPORT long sysprocess_getid(const char *path);
/* The process's executable in a new block; -1 (and null) when unreadable. */
VYL_EXPORT long sysprocess_getpath(long pid, char **text);
/* Starts path with the arguments of the text (split at spaces outside
   double quotes; "\ " is a space); the new process id, or 0. */
VYL_EXPORT long sysprocess_launch(const char *path, const char *arguments);
VYL_EXPORT long sysprocess_launch_withflags(const char *path, const char *arguments, long flags);
VYL_EXPORT long sysprocess_isrunning(long pid);
VYL_EXPORT long sysprocess_isrunning_with_returnvalue(long pid, int *status);
/* Kills the process; 0 when it could be reaped at once, else -1. */
VYL_EXPORT long sysprocess_kill(long pid);
/* Non-zero when the process runs a 64-bit executable. */
VYL_EXPORT long sysprocess_fitsarch(long pid);

/* An object ("sysprocesswatcher", freed with object_free) whose thread calls
   fn(arg) once, on that thread, within about 100 ms of the process ending. */
VYL_EXPORT void *sysprocesswatcher_new(long pid, t_sysprocesswatcher_fn fn, void *arg);

VYL_EXTERN_C_END

#endif
