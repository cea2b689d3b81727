/*
 * Calendar and millisecond time: date records in local time, old time
 * values (seconds since 1 January 1904, local time), milliseconds since
 * 1970 and a monotonic 32-bit millisecond counter.  Every function here is
 * thread-safe.
 */
#ifndef VYL_SYSTIME_H
#define VYL_SYSTIME_H

#include <stdint.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Local calendar fields; month 1 to 12. */
typedef struct _datetime {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    uint32_t millisecond;
} t_datetime;

/* Seconds between 1 January 1904 and 1 January 1970. */
#define SYSTIME_EPOCH_OFFSET 2082844800UL

VYL_EXPORT long systime_seconds_behind_utc(void);
VYL_EXPORT uint32_t systime_seconds(void);
VYL_EXPORT void systime_secondstodate(uint32_t seconds, t_datetime *d);
VYL_EXPORT uint32_t systime_datetoseconds(const t_datetime *d);
VYL_EXPORT void systime_datetime(t_datetime *d);
VYL_EXPORT uint64_t systime_datetime_milliseconds(void);
VYL_EXPORT uint32_t systime_ms(void);
VYL_EXPORT uint32_t systime_ticks(void);
VYL_EXPORT void systime_jucetime_to_datetime(int64_t time, t_datetime *d);
VYL_EXPORT int64_t systime_datetime_to_jucetime(const t_datetime *d);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_datetime) == 28, "seven 32-bit fields");
#endif

#endif
