/*
 * Calendar and millisecond time.  Local-time conversions go through the C
 * library (localtime_r, mktime, timegm) so that time zones and summer time
 * follow the process's TZ setting.  Old time values count seconds since
 * 1904 in local time, with a fixed January offset so that summer time never
 * shifts them.
 */
#include <chrono>
#include <ctime>

#include "vyl/systime.h"

namespace {

constexpr int64_t k_epoch_offset_ms = static_cast<int64_t>(SYSTIME_EPOCH_OFFSET) * 1000;

int64_t now_ms_utc()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t floor_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void fill_from_instant(int64_t ms_utc, t_datetime *d)
{
    if (!d)
        return;
    time_t seconds = static_cast<time_t>(floor_div(ms_utc, 1000));
    struct tm local = {};
    localtime_r(&seconds, &local);
    d->year = static_cast<uint32_t>(local.tm_year + 1900);
    d->month = static_cast<uint32_t>(local.tm_mon + 1);
    d->day = static_cast<uint32_t>(local.tm_mday);
    d->hour = static_cast<uint32_t>(local.tm_hour);
    d->minute = static_cast<uint32_t>(local.tm_min);
    d->second = static_cast<uint32_t>(local.tm_sec);
    d->millisecond = static_cast<uint32_t>(ms_utc - floor_div(ms_utc, 1000) * 1000);
}

/* The instant of local calendar fields; mktime decides whether summer time
   applies to them (tm_isdst = -1). */
int64_t instant_of(const t_datetime *d)
{
    if (!d)
        return 0;
    struct tm local = {};
    local.tm_year = static_cast<int>(d->year) - 1900;
    local.tm_mon = static_cast<int>(d->month) - 1;
    local.tm_mday = static_cast<int>(d->day);
    local.tm_hour = static_cast<int>(d->hour);
    local.tm_min = static_cast<int>(d->minute);
    local.tm_sec = static_cast<int>(d->second);
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local)) * 1000 + d->millisecond;
}

} // namespace

long systime_seconds_behind_utc(void)
{
    // Day 0 of month 0 is 31 December 2011: no summer time anywhere it matters.
    struct tm fields = {};
    fields.tm_year = 2012 - 1900;
    fields.tm_mon = 0;
    fields.tm_mday = 0;
    fields.tm_isdst = 0;
    struct tm as_utc = fields;
    time_t local = mktime(&fields);
    time_t utc = timegm(&as_utc);
    return static_cast<long>(local - utc);
}

uint32_t systime_seconds(void)
{
    int64_t seconds = now_ms_utc() / 1000 - systime_seconds_behind_utc() + static_cast<int64_t>(SYSTIME_EPOCH_OFFSET);
    return static_cast<uint32_t>(seconds);
}

void systime_secondstodate(uint32_t seconds, t_datetime *d)
{
    int64_t ms = (static_cast<int64_t>(seconds) + systime_seconds_behind_utc()) * 1000 - k_epoch_offset_ms;
    fill_from_instant(ms, d);
}

uint32_t systime_datetoseconds(const t_datetime *d)
{
    int64_t ms = instant_of(d) + k_epoch_offset_ms;
    return static_cast<uint32_t>(floor_div(ms, 1000) - systime_seconds_behind_utc());
}

void systime_datetime(t_datetime *d)
{
    fill_from_instant(now_ms_utc(), d);
}

uint64_t systime_datetime_milliseconds(void)
{
    return static_cast<uint64_t>(now_ms_utc());
}

uint32_t systime_ms(void)
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

uint32_t systime_ticks(void)
{
    return static_cast<uint32_t>(static_cast<double>(systime_ms()) * 0.06);
}

void systime_jucetime_to_datetime(int64_t time, t_datetime *d)
{
    fill_from_instant(time, d);
}

int64_t systime_datetime_to_jucetime(const t_datetime *d)
{
    return instant_of(d);
}
