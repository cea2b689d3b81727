/*
 * Formatting date records for display.  The relative test compares the
 * record, read as UTC and turned into local time, with today's local date;
 * the formatting reads the record as local time.  Callers hand in local
 * records, so with the system zone at UTC both agree.
 */
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"

#include <langinfo.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool leap(uint32_t year)
{
    return year % 4 == 0;
}

// The month counts from 1; a number that is no month gets 31.
uint32_t last_day(uint32_t month, uint32_t year)
{
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return leap(year) ? 29 : 28;
    default: return 31;
    }
}

// struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. from_tm
// undoes both shifts.
struct tm to_tm(const t_datetime &dt)
{
    struct tm t {};
    t.tm_year = static_cast<int>(dt.year) - 1900;
    t.tm_mon = static_cast<int>(dt.month) - 1;
    t.tm_mday = static_cast<int>(dt.day);
    t.tm_hour = static_cast<int>(dt.hour);
    t.tm_min = static_cast<int>(dt.minute);
    t.tm_sec = static_cast<int>(dt.second);
    // A negative value lets mktime work out for itself whether daylight saving applies on that
    // date.
    t.tm_isdst = -1;
    return t;
}

void from_tm(const struct tm &t, t_datetime &dt)
{
    dt.year = static_cast<uint32_t>(t.tm_year + 1900);
    dt.month = static_cast<uint32_t>(t.tm_mon + 1);
    dt.day = static_cast<uint32_t>(t.tm_mday);
    dt.hour = static_cast<uint32_t>(t.tm_hour);
    dt.minute = static_cast<uint32_t>(t.tm_min);
    dt.second = static_cast<uint32_t>(t.tm_sec);
    // struct tm holds nothing finer than a second, so a record that passes through here loses its
    // milliseconds.
    dt.millisecond = 0;
}

/* The locale's medium date (day, abbreviated month name, year) and a short
   24-hour time, or the time alone. */
std::string formatted(const t_datetime &dt, bool with_date)
{
    struct tm t = to_tm(dt);
    const time_t when = mktime(&t);
    struct tm local {};
    if (when == static_cast<time_t>(-1) || !localtime_r(&when, &local))
        return "";
    char text[128];
    size_t n = strftime(text, sizeof text, with_date ? "%e %b %Y %H:%M" : "%H:%M", &local);
    std::string out(text, n);
    // %e pads a one-digit day with a space, which is dropped: " 5 Mar 2024 14:05" loses its first
    // character.
    return out.size() > 0 && out[0] == ' ' ? out.substr(1) : out;
}

} // namespace

namespace vyl::files {

// Returns 1 for today, -1 for yesterday and 0 for any other day. Yesterday has three forms: the
// day before in the same month, the last day of the previous month (30 April against 1 May), and
// 31 December against 1 January of the next year.
long relative_day(const t_datetime &d, const t_datetime &today)
{
    if (d.year == today.year && d.month == today.month && d.day == today.day)
        return 1;
    if (d.year == today.year && d.month == today.month && today.day == d.day + 1)
        return -1;
    if (today.day == 1 && d.year == today.year && today.month == d.month + 1 && d.day == last_day(d.month, d.year))
        return -1;
    if (today.day == 1 && today.month == 1 && d.year + 1 == today.year && d.month == 12 && d.day == 31)
        return -1;
    return 0;
}

} // namespace vyl::files

extern "C" {

long sysdateformat_relative(t_datetime *dt)
{
    if (!dt)
        return 0;
    // The shift to local time is made on a copy, so the caller's record stays as it was.
    t_datetime d = *dt;
    sysdateformat_adjustfortimezone(&d);
    t_datetime today;
    systime_datetime(&today);
    return vyl::files::relative_day(d, today);
}

void sysdateformat_formatdatetime(t_datetime *dt, long flags, void *, char *buffer, long size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (!dt)
        return;
    const long rel = (flags & SYSDATEFORMAT_RELATIVE) ? sysdateformat_relative(dt) : 0;
    // The date is left out when a word will stand for it, giving "Today 14:05" rather than both.
    std::string text = formatted(*dt, rel == 0);
    if (rel == 1)
        text = "Today " + text;
    else if (rel == -1)
        text = "Yesterday " + text;
    // Text longer than the buffer is cut to fit and still ends in a zero byte.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

// Rewrites the record in place: 10:30 becomes 12:30 where local time is two hours ahead of UTC. If
// the conversion fails, the record is left unchanged.
void sysdateformat_adjustfortimezone(t_datetime *dt)
{
    if (!dt)
        return;
    struct tm t = to_tm(*dt);
    const time_t when = timegm(&t);
    struct tm local {};
    if (when != static_cast<time_t>(-1) && localtime_r(&when, &local))
        from_tm(local, *dt);
}

void sysdateformat_strftimetodatetime(const char *text, t_datetime *dt)
{
    if (!text || !dt)
        return;
    // The fields start from the record's own values, so text that stops early keeps the rest:
    // "2024-03-05" changes the date and leaves hour, minute and second alone.
    unsigned f[6] = {dt->year, dt->month, dt->day, dt->hour, dt->minute, dt->second};
    std::sscanf(text, "%u-%u-%u %u:%u:%u", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    *dt = {f[0], f[1], f[2], f[3], f[4], f[5], 0};
}

long sysdateformat_getfirstweekday(void)
{
    // The locale gives the weekday as a raw byte, not as a digit character, hence the comparison
    // with plain numbers.
    const char *first = nl_langinfo(_NL_TIME_FIRST_WEEKDAY);
    return first && *first >= 1 && *first <= 7 ? *first : 1;
}

} // extern "C"
