/*
 * The system log.  On this platform it is standard error: each entry is
 * written in one call so entries of different threads never interleave.
 */
#ifndef VYL_SYSLOG_H
#define VYL_SYSLOG_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

VYL_EXPORT void cocoa_utils_outputdebugstring(const char *text);

/* Tests capture the log through this hook; NULL restores standard error. */
typedef void (*t_syslog_sink)(const char *text);

VYL_EXTERN_C_END

#endif
