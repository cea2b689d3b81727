/*
 * Reading the calendar: date keys, the age ranges and the walk over their
 * days, a day's state, and the search for a file's newest (or preferred)
 * event.
 */
#include "calendar_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace {

// Answers questions about the calendar without changing its events. A range symbol becomes offsets
// in whole days, these become dates counted back from calendar_now, and each date becomes a key
// looked up in the days map. Counting and fetching by index walk the same dates in the same order,
// so while the calendar and the current date stay the same, an index below the count finds an
// event. Event pointers handed out still belong to the calendar.
constexpr uint32_t k_day = 86400;

/* The days of an age range, as whole days back from now. */
std::vector<int> days_back(t_symbol *range)
{
    // The position is the offset: "3daysago" is at index 3 and gives {3}.
    static const char *const singles[] = {"today", "yesterday", "2daysago", "3daysago",
                                          "4daysago", "5daysago", "6daysago", "7daysago"};
    if (!range)
        return {};
    for (int n = 0; n < 8; ++n)
        if (range == gensym(singles[n]))
            return {n};
    // The longer ranges continue after the single days: 7 to 13, then 14 to 29. "7daysago" is also
    // the first day of "last2weeks". An unknown symbol gives an empty list.
    std::vector<int> back;
    if (range == gensym("last2weeks"))
        for (int n = 7; n <= 13; ++n)
            back.push_back(n);
    else if (range == gensym("last30days"))
        for (int n = 14; n <= 29; ++n)
            back.push_back(n);
    return back;
}

const vyl::calendar::Day *day_of(t_calendar *x, const t_datetime &date)
{
    t_symbol *key = nullptr;
    calendar_getdatekey(x, &date, &key);
    // Uses find, as operator[] would add an empty day for each date asked about.
    auto found = x->days->find(key->s_name);
    return found == x->days->end() ? nullptr : &found->second;
}

std::vector<t_datetime> range_dates(t_symbol *range)
{
    // Read once so that all dates count back from the same instant.
    const uint32_t now = calendar_now();
    std::vector<t_datetime> dates;
    for (int n : days_back(range)) {
        t_datetime date;
        systime_secondstodate(now - uint32_t(n) * k_day, &date);
        dates.push_back(date);
    }
    return dates;
}

/* The first event of the day of that type whose path ends in the file name. */
const t_datedevent *find_event(const vyl::calendar::Day &day, const char *filename, t_symbol *type)
{
    for (const auto &event : day) {
        if (event->type != type)
            continue;
        const std::string &path = event->pathname;
        const std::size_t slash = path.find_last_of('/');
        // Compares the whole last part: "/a/song.txt" matches "song.txt", "/a/mysong.txt" does
        // not. A path without a slash is compared entire.
        if (path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, filename) == 0)
            return event.get();
    }
    return nullptr;
}

} // namespace

void calendar_getdatekey(t_calendar *, const t_datetime *date, t_symbol **key)
{
    char text[48];
    // Gives "2024-03-07" for 7 March 2024. The zero padding makes the map's text order the date
    // order for four-digit years, and parse_datekey requires it.
    std::snprintf(text, sizeof text, "%d-%02d-%02d", int(date->year), int(date->month), int(date->day));
    *key = gensym(text);
}

void calendar_rangetodatetimes(t_calendar *, t_symbol *range, long *count, t_datetime **dates)
{
    const std::vector<t_datetime> made = range_dates(range);
    *count = long(made.size());
    *dates = nullptr;
    // An empty range leaves count 0 and a null pointer; otherwise the caller frees the array.
    if (made.empty())
        return;
    *dates = reinterpret_cast<t_datetime *>(sysmem_newptr(t_ptr_size(made.size() * sizeof(t_datetime))));
    std::copy(made.begin(), made.end(), *dates);
}

long calendar_numitemsinrange(t_calendar *x, t_symbol *range)
{
    if (!x)
        return 0;
    long total = 0;
    for (const t_datetime &date : range_dates(range))
        if (const vyl::calendar::Day *day = day_of(x, date))
            total += long(day->size());
    return total;
}

// When the index lies past the last event, or the calendar is null, out is left untouched.
void calendar_getnthiteminrange(t_calendar *x, t_symbol *range, long n, t_datedevent **out)
{
    if (!x || n < 0 || !out)
        return;
    for (const t_datetime &date : range_dates(range))
        if (const vyl::calendar::Day *day = day_of(x, date)) {
            if (n < long(day->size())) {
                *out = (*day)[std::size_t(n)].get();
                return;
            }
            // Makes n relative to the next day: with days of 3 and 2 events, n = 4 becomes 1, the
            // second day's last event.
            n -= long(day->size());
        }
}

// The caller frees the array but not the events in it.
void calendar_getday(t_calendar *x, t_symbol *key, long *count, t_datedevent ***events)
{
    *count = 0;
    *events = nullptr;
    auto found = x && key ? x->days->find(key->s_name) : std::map<std::string, vyl::calendar::Day>::iterator{};
    // The null tests come first, so the placeholder iterator is never compared.
    if (!x || !key || found == x->days->end() || found->second.empty())
        return;
    const vyl::calendar::Day &day = found->second;
    *events = reinterpret_cast<t_datedevent **>(sysmem_newptr(t_ptr_size(day.size() * sizeof(t_datedevent *))));
    for (std::size_t i = 0; i < day.size(); ++i)
        (*events)[i] = day[i].get();
    *count = long(day.size());
}

// 0 means no events, 1 events, 2 at least one of kind "completed_lesson".
long calendar_getdaystate(t_calendar *x, long year, long month, long day)
{
    if (!x)
        return 0;
    t_datetime date{};
    date.year = uint32_t(year);
    date.month = uint32_t(month);
    date.day = uint32_t(day);
    const vyl::calendar::Day *events = day_of(x, date);
    if (!events || events->empty())
        return 0;
    const bool completed = std::any_of(events->begin(), events->end(), [](const vyl::calendar::Event &event) {
        return event->kind == gensym("completed_lesson");
    });
    return completed ? 2 : 1;
}

long calendar_todayisspecial(void)
{
    t_datetime today;
    systime_secondstodate(calendar_now(), &today);
    return calendar_getdaystate(calendar_get(), today.year, today.month, today.day);
}

void calendar_search(const char *filename, t_symbol *type, long flags, t_datetime *out_date, t_symbol **inout_kind)
{
    // Must be read before inout_kind is cleared below, as the same variable carries the wanted
    // kind in and the found kind out.
    t_symbol *wanted = (flags & 2) && inout_kind ? *inout_kind : nullptr;
    if (inout_kind)
        *inout_kind = nullptr;
    if (out_date)
        *out_date = t_datetime{};
    t_calendar *x = calendar_get();
    if (!x || !filename)
        return;
    std::vector<const vyl::calendar::Day *> days; // the map's keys sort as dates
    for (const auto &day : *x->days)
        days.push_back(&day.second);
    // Newest day first, unless flag 1 asks for the oldest first.
    if (!(flags & 1))
        std::reverse(days.begin(), days.end());
    for (const vyl::calendar::Day *day : days) {
        const t_datedevent *event = find_event(*day, filename, type);
        if (!event)
            continue;
        if (out_date)
            systime_secondstodate(uint32_t(event->time), out_date);
        if (inout_kind)
            *inout_kind = event->kind;
        // Without a wanted kind the first match ends the search. Otherwise the walk goes on, and
        // each further match overwrites the outputs.
        if (!wanted || event->kind == wanted)
            return;
    }
}
