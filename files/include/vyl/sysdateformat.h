/*
 * Dates for display: a date record formatted in the user's locale (medium
 * date, short time), with "Today " and "Yesterday " for recent dates.
 */
#ifndef VYL_SYSDATEFORMAT_H
#define VYL_SYSDATEFORMAT_H

#include "vyl/systime.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { SYSDATEFORMAT_RELATIVE = 16 };

VYL_EXPORT void sysdateformat_formatdatetime(t_datetime *dt, long flags, void *reserved, char *buffer, long size);
/* Reads "year-month-day hour:minute:second". */
VYL_EXPORT void sysdateformat_strftimetodatetime(const char *text, t_datetime *dt);

VYL_EXTERN_C_END

#endif
