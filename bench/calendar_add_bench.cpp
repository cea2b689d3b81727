// Adding an event to the activity calendar, which saves the whole file
// each time: a calendar of 3,650 days of history against one of 7,300
// (one event a day), in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "vyl/internal/calendar.h"
#include "vyl/internal/recent.h"
#include "vyl/vyl.h"

namespace {

std::string s_file;

void start()
{
    if (!s_file.empty())
        return;
    char pattern[] = "/tmp/vyl-calendar-bench-XXXXXX";
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    s_file = home + "/used.vylpat";
    std::ofstream(s_file) << "{}";
    recent_init(); // nothing is recorded before the recent files are read
}

/* A calendar holding one event a day for the days before now. */
void fill(long days)
{
    calendar_forget();
    short folder = 0;
    preferences_path("", 1, &folder);
    char file[MAX_PATH_CHARS] = "";
    path_toabsolutesystempath(folder, "vylcalendar.json", file);
    std::remove(file); // the last run's calendar
    calendar_open();
    t_dictionary *d = dictionary_new();
    const uint32_t now = systime_seconds();
    for (long n = 1; n <= days; ++n) {
        t_datetime date;
        systime_secondstodate(now - uint32_t(n) * 86400, &date);
        t_symbol *key = nullptr;
        calendar_getdatekey(calendar_get(), &date, &key);
        t_dictionary *event = dictionary_new();
        dictionary_appendstring(event, gensym("pathname"), s_file.c_str());
        dictionary_appendstring(event, gensym("name"), "used.vylpat");
        dictionary_appendsym(event, gensym("kind"), gensym("document"));
        dictionary_appendsym(event, gensym("type"), gensym("JSON"));
        dictionary_appenddictionary(d, key, reinterpret_cast<t_object *>(event));
    }
    calendar_fromdictionary(calendar_get(), d);
    object_free(d);
}

void CalendarAddEvent(benchmark::State &state)
{
    start();
    fill(long(state.range(0)));
    for (auto _ : state)
        calendar_addevent(s_file.c_str(), "used.vylpat", gensym("JSON"), gensym("document"));
    state.SetLabel(std::to_string(calendar_numitemsinrange(calendar_get(), gensym("today"))) + " today");
}
BENCHMARK(CalendarAddEvent)->Arg(3650)->Arg(7300)->Unit(benchmark::kMicrosecond);

} // namespace
