// The activity calendar: what opening a document records, the calendar
// file read back (also the values it cannot show, written back
// unchanged), the age ranges and the search, against a fixed "now" in UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "notice_listener.h"
#include "temp_home.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

uint32_t s_now = 0;

uint32_t fixed_now()
{
    return s_now;
}

uint32_t seconds_of(int year, int month, int day, int hour, int minute)
{
    t_datetime d{};
    d.year = uint32_t(year);
    d.month = uint32_t(month);
    d.day = uint32_t(day);
    d.hour = uint32_t(hour);
    d.minute = uint32_t(minute);
    return systime_datetoseconds(&d);
}

class Calendar : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        home = std::make_unique<TempHome>();
        startup_application();
        recent_init(); // the calendar records nothing before the recent files are read
    }
    static void TearDownTestSuite()
    {
        calendar_forget();
        calendar_setclock(nullptr);
        recent_forget(); // the documents opened here leave the recent lists
        home.reset();
    }
    void SetUp() override
    {
        calendar_forget();
        std::filesystem::remove_all(settings());
        std::filesystem::create_directories(settings());
        calendar_setclock(fixed_now);
        s_now = seconds_of(2024, 3, 15, 10, 0);
    }
    static std::string settings()
    {
        short folder = 0;
        char full[MAX_PATH_CHARS] = "";
        preferences_path("", 1, &folder);
        path_toabsolutesystempath(folder, "", full);
        std::string text = full;
        while (!text.empty() && text.back() == '/')
            text.pop_back();
        return text;
    }
    static std::string calendar_file() { return settings() + "/vylcalendar.json"; }
    static t_dictionary *read_back()
    {
        short folder = 0;
        preferences_path("", 0, &folder);
        t_dictionary *d = nullptr;
        dictionary_read("vylcalendar.json", folder, &d);
        return d;
    }
    static std::string file(const std::string &name)
    {
        return home->file(name, "{}");
    }
    // One event of the path (its name the file name) at the time, as a lesson.
    static void add(const std::string &path, uint32_t when, const char *kind = "lesson", const char *type = "lesson")
    {
        s_now = when;
        calendar_addevent(path.c_str(), std::filesystem::path(path).filename().c_str(), gensym(type), gensym(kind));
    }

    static inline std::unique_ptr<TempHome> home;
};

TEST_F(Calendar, OpeningADocumentRecordsOneEventOfTodayTheLast)
{
    std::string doc = home->file("doc.vylpat", R"({"patcher":{"rect":[0,0,200,100],"boxes":[]}})");
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    ASSERT_EQ(path_frompathname(doc.c_str(), &folder, name), 0);
    for (uint32_t minute : {0u, 5u}) {
        s_now = seconds_of(2024, 3, 15, 10, int(minute));
        t_object *opened = nullptr;
        dropload_extended(name, short(folder), &opened);
        ASSERT_TRUE(opened);
        object_free(opened);
    }
    t_dictionary *d = read_back();
    ASSERT_TRUE(d);
    long count = 0;
    t_atom *events = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, gensym("2024-03-15"), &count, &events), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    auto *event = reinterpret_cast<t_dictionary *>(atom_getobj(events));
    const char *text = "";
    dictionary_getstring(event, gensym("pathname"), &text);
    EXPECT_TRUE(std::string(text).size() > 11 && std::string(text).substr(std::string(text).size() - 11) == "/doc.vylpat");
    dictionary_getstring(event, gensym("name"), &text);
    EXPECT_STREQ(text, "doc.vylpat");
    dictionary_getstring(event, gensym("timestring"), &text);
    EXPECT_EQ(std::string(text), std::to_string(seconds_of(2024, 3, 15, 10, 5)));
    t_symbol *kind = nullptr, *type = nullptr;
    dictionary_getsym(event, gensym("kind"), &kind);
    dictionary_getsym(event, gensym("type"), &type);
    EXPECT_EQ(kind, gensym("document"));
    EXPECT_EQ(type, gensym("JSON"));
    object_free(d);
}

TEST_F(Calendar, AHandWrittenFileIsReadAndWhatCannotBeShownIsWrittenBackUnchanged)
{
    const std::string lesson = file("lesson.vyllesson");
    const std::string gone = home->path() + "/unmounted/gone.vylpat";
    std::ofstream(calendar_file()) << R"({
        "2020-03-07": [{"pathname": ")" << lesson << R"(", "name": "Lesson", "kind": "lesson", "type": "lesson"},
                       {"pathname": ")" << gone << R"(", "name": "Gone", "kind": "document", "type": "JSON",
                        "timestring": "3666427000"}],
        "2020-3-7": [{"pathname": ")" << lesson << R"(", "name": "Short key", "kind": "lesson", "type": "lesson"}],
        "2020-03-08": 42,
        "2020-03-09": {"pathname": ")" << lesson << R"(", "name": "One", "kind": "lesson", "type": "lesson",
                       "time": 3666600000, "timestring": "abc"}
    })";
    calendar_open();
    EXPECT_EQ(calendar_getdaystate(calendar_get(), 2020, 3, 7), 1);
    EXPECT_EQ(calendar_getdaystate(calendar_get(), 2020, 3, 8), 0);
    add(file("new.vylpat"), seconds_of(2024, 3, 15, 10, 0), "document", "JSON"); // saves

    t_dictionary *d = read_back();
    ASSERT_TRUE(d);
    long count = 0;
    t_atom *values = nullptr;
    ASSERT_EQ(dictionary_getatoms(d, gensym("2020-03-07"), &count, &values), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 2);
    const char *text = "";
    dictionary_getstring(reinterpret_cast<t_dictionary *>(atom_getobj(values)), gensym("timestring"), &text);
    EXPECT_STREQ(text, "3666427200"); // noon of the key's date
    dictionary_getstring(reinterpret_cast<t_dictionary *>(atom_getobj(values + 1)), gensym("pathname"), &text);
    EXPECT_EQ(std::string(text), gone);
    dictionary_getstring(reinterpret_cast<t_dictionary *>(atom_getobj(values + 1)), gensym("timestring"), &text);
    EXPECT_STREQ(text, "3666427000");

    ASSERT_EQ(dictionary_getatoms(d, gensym("2020-3-7"), &count, &values), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    dictionary_getstring(reinterpret_cast<t_dictionary *>(atom_getobj(values)), gensym("name"), &text);
    EXPECT_STREQ(text, "Short key");
    EXPECT_FALSE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(atom_getobj(values)), gensym("timestring")));

    t_atom_long number = 0;
    EXPECT_EQ(dictionary_getlong(d, gensym("2020-03-08"), &number), KERNEL_ERR_NONE);
    EXPECT_EQ(number, 42);
    // "timestring" overrides "time": "abc" is no time, so noon of the 9th.
    ASSERT_EQ(dictionary_getatoms(d, gensym("2020-03-09"), &count, &values), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    dictionary_getstring(reinterpret_cast<t_dictionary *>(atom_getobj(values)), gensym("timestring"), &text);
    EXPECT_EQ(std::string(text), std::to_string(seconds_of(2020, 3, 9, 12, 0)));
    object_free(d);

    // Neither the short key nor the missing file is searched.
    t_symbol *kind = nullptr;
    calendar_search("gone.vylpat", gensym("JSON"), 0, nullptr, &kind);
    EXPECT_EQ(kind, nullptr);
}

TEST_F(Calendar, BadFilesLeaveAnEmptyCalendarOrSkipTheirBadEvents)
{
    const std::string lesson = file("lesson.vyllesson");
    const struct {
        std::string text;
        long days_with_events; // of 2020-03-07
    } cases[] = {
        {"[1, 2, 3]", 0},
        {"not json at all {", 0},
        {R"({"2020-03-07": 5})", 0},
        {R"({"2020-03-07": [1, "x", {"name": "no path"}]})", 0},
        {R"({"2020-03-07": [{"pathname": ")" + lesson + R"(", "time": -4, "type": "lesson"}]})", 1},
        {R"({"2020-03-07": [[{"pathname": ")" + lesson + R"("}]]})", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        calendar_forget();
        std::ofstream(calendar_file(), std::ios::trunc) << c.text;
        calendar_open();
        ASSERT_TRUE(calendar_get());
        EXPECT_EQ(calendar_getdaystate(calendar_get(), 2020, 3, 7), c.days_with_events);
    }
}

TEST_F(Calendar, AHundredThousandEventsOfOneDayRead)
{
    const std::string lesson = file("lesson.vyllesson");
    {
        std::ofstream out(calendar_file());
        out << R"({"2024-03-15": [)";
        for (int i = 0; i < 100000; ++i)
            out << (i ? "," : "") << R"({"pathname":")" << lesson << R"(","type":"t)" << i << R"(","timestring":")"
                << (3000000000LL + i) << R"("})";
        out << "]}";
    }
    calendar_open();
    EXPECT_EQ(calendar_numitemsinrange(calendar_get(), gensym("today")), 100000);
}

// A three-day calendar: the 8th, the 14th at 23:59 and today the 15th,
// one file used today and three days ago.
class CalendarRanges : public Calendar {
protected:
    void SetUp() override
    {
        Calendar::SetUp();
        eighth = file("eighth.vylpat");
        late = file("late.vylpat");
        twice = file("twice.vyllesson");
        add(eighth, seconds_of(2024, 3, 8, 9, 0), "document", "JSON");
        add(twice, seconds_of(2024, 3, 12, 9, 0), "lesson");
        add(late, seconds_of(2024, 3, 14, 23, 59), "document", "JSON");
        add(twice, seconds_of(2024, 3, 15, 8, 0), "completed_lesson");
        s_now = seconds_of(2024, 3, 15, 10, 0);
    }
    std::string eighth, late, twice;
};

TEST_F(CalendarRanges, RangesCountTheEventsOfTheirDays)
{
    const struct {
        const char *range;
        long count;
    } cases[] = {
        {"today", 1},          {"yesterday", 1},  {"2daysago", 0},   {"3daysago", 1},
        {"7daysago", 1},       {"last2weeks", 1}, {"last30days", 0}, {"morethan30days", 0},
        {"nosuchrange", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(calendar_numitemsinrange(calendar_get(), gensym(c.range)), c.count);
    }
    t_datedevent *event = nullptr;
    calendar_getnthiteminrange(calendar_get(), gensym("last2weeks"), 0, &event);
    ASSERT_TRUE(event);
    EXPECT_EQ(std::string(datedevent_getpathname(event)), eighth);
    t_datedevent *unchanged = event;
    calendar_getnthiteminrange(calendar_get(), gensym("last2weeks"), 1, &event);
    EXPECT_EQ(event, unchanged);
    calendar_getnthiteminrange(calendar_get(), gensym("yesterday"), 0, &event);
    EXPECT_EQ(std::string(datedevent_getpathname(event)), late);

    EXPECT_EQ(calendar_todayisspecial(), 2);
    EXPECT_EQ(calendar_getdaystate(calendar_get(), 2024, 3, 14), 1);
    EXPECT_EQ(calendar_getdaystate(calendar_get(), 2024, 3, 13), 0);
    s_now = seconds_of(2024, 3, 16, 0, 30);
    EXPECT_EQ(calendar_todayisspecial(), 0);
    EXPECT_EQ(calendar_numitemsinrange(calendar_get(), gensym("yesterday")), 1);
}

TEST_F(CalendarRanges, SearchFindsTheNewestOrTheWantedKind)
{
    const struct {
        long flags;
        const char *kind_in;
        const char *kind_out;
        int day_out;
    } cases[] = {
        {0, nullptr, "completed_lesson", 15},
        {2, "completed_lesson", "completed_lesson", 15},
        {1, nullptr, "lesson", 12},             // oldest first
        {2 | 1, "completed_lesson", "completed_lesson", 15},
        {2, "project", "lesson", 12},           // no such kind: the last seen, the oldest opening
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        t_symbol *kind = c.kind_in ? gensym(c.kind_in) : nullptr;
        t_datetime when{};
        calendar_search("twice.vyllesson", gensym("lesson"), c.flags, &when, &kind);
        EXPECT_EQ(kind, gensym(c.kind_out));
        EXPECT_EQ(int(when.day), c.day_out);
    }
    t_symbol *kind = gensym("lesson");
    t_datetime when{};
    calendar_search("twice.vyllesson", gensym("JSON"), 2, &when, &kind);
    EXPECT_EQ(kind, nullptr);
    EXPECT_EQ(when.year, 0u);
}

TEST_F(CalendarRanges, ReplacingAnEventTellsTheClientsEvenWhenTheFileCannotBeWritten)
{
    std::vector<editorsupport::Notice> notices;
    auto *listener = editorsupport::notice_listener_new(reinterpret_cast<t_object *>(calendar_get()), &notices);
    std::filesystem::remove(calendar_file());
    std::filesystem::create_directory(calendar_file()); // no file can be written there
    add(late, seconds_of(2024, 3, 15, 10, 1), "document", "JSON");
    add(late, seconds_of(2024, 3, 15, 10, 2), "document", "JSON");
    EXPECT_EQ(editorsupport::notice_names(notices), (std::vector<std::string>{"modified", "modified"}));
    EXPECT_EQ(calendar_numitemsinrange(calendar_get(), gensym("today")), 2);
    object_free(listener);
}

TEST_F(Calendar, NothingIsRecordedOfAFileThatDoesNotResolve)
{
    add(home->path() + "/missing/nowhere.vylpat", s_now, "document", "JSON");
    add("", s_now, "document", "JSON");
    EXPECT_EQ(calendar_numitemsinrange(calendar_get(), gensym("today")), 0);
    EXPECT_FALSE(std::filesystem::exists(calendar_file()));
}

} // namespace
