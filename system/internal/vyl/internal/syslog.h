/*
 * The internal side of vyl/syslog.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSLOG_H
#define VYL_INTERNAL_SYSLOG_H

#include "vyl/syslog.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Tests capture the log through this hook; NULL restores standard error. */
void syslog_setsink(t_syslog_sink sink);

VYL_EXTERN_C_END

#endif
