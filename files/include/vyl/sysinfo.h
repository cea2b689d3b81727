/*
 * Facts about the application, the system and the running process: the
 * application's name, the system's version, the process id, name,
 * processor count, memory, host name, arguments and environment.
 */
#ifndef VYL_SYSINFO_H
#define VYL_SYSINFO_H

#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct _atomarray;
struct dictionary;

/* Reads the application's name once; called first thing at start-up. */
VYL_EXPORT void sysinfo_acquire(void);
/* The symbol "__#appname#__", whose thing is the application name (UTF-8). */
VYL_EXPORT t_symbol *sysinfo_getappname(void);
/* "Linux <release> <machine>", in a static buffer. */
VYL_EXPORT const char *sysinfo_getosversionstring(void);
VYL_EXPORT void sysinfo_getosversion(long *major, long *minor, long *patch);

VYL_EXPORT void sysinfo_gestalt_get_sysvers(long *major, long *minor, long *patch);
/* The version as BCD bytes: major, minor and patch, 0xMMmmpp. */
VYL_EXPORT long sysinfo_gestalt_get_sysv(void);
VYL_EXPORT t_symbol *sysinfo_gestalt_get_systemversion(void);
VYL_EXPORT long sysinfo_gestalt_get_pid(void);
VYL_EXPORT t_symbol *sysinfo_gestalt_get_processname(void);
VYL_EXPORT long sysinfo_gestalt_get_processorcount(void);
VYL_EXPORT t_atom_long sysinfo_gestalt_get_physicalmemory(void);
VYL_EXPORT t_symbol *sysinfo_gestalt_get_hostname(void);
/* A new array of symbols, one per argument; the caller frees it. */
VYL_EXPORT struct _atomarray *sysinfo_gestalt_get_arguments(void);
/* A new dictionary from variable names to their values; the caller frees it. */
VYL_EXPORT struct dictionary *sysinfo_gestalt_get_environment(void);

VYL_EXTERN_C_END

#endif
