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
/* 1 today, -1 yesterday, else 0. */
VYL_EXPORT long sysdateformat_relative(t_datetime *dt);
/* Reads the record as UTC and rewrites it in the system time zone. */
VYL_EXPORT void sysdateformat_adjustfortimezone(t_datetime *dt);
/* Reads "year-month-day hour:minute:second". */
VYL_EXPORT void sysdateformat_strftimetodatetime(const char *text, t_datetime *dt);
/* The first day of the user's week: 1 Sunday, 2 Monday, ... */
VYL_EXPORT long sysdateformat_getfirstweekday(void);

VYL_EXTERN_C_END

#endif
