// Lessons under the full start-up, with lesson files on a temporary search
// path and the activity calendar in a temporary home: what a lesson file
// reads as (a table of values, hostile ones too), opening a lesson as an
// untitled work patcher, its progress and status, its topics, and the
// player drawer's width.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/post.h"
#include "vyl/jpatcher.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/loader.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/registration.h"

namespace {

/* The calendar's "now": ten o'clock of a day of March 2026. */
uint32_t s_now = 0;

// Reads s_now at each call, so set_day moves the calendar's time without the clock being set
// again.
uint32_t fixed_now()
{
    return s_now;
}

// The year and month are fixed here and again in the key that recorded_on builds; the two have to
// change together.
void set_day(int day)
{
    t_datetime d{};
    d.year = 2026;
    d.month = 3;
    d.day = uint32_t(day);
    d.hour = 10;
    s_now = systime_datetoseconds(&d);
}

/* The events of a day in the calendar's file: kind, type, name and path. */
struct Recorded {
    std::string kind, type, name, path;
};

// Reads the calendar's file from disk, so it sees what was really written. A missing file and a
// day without events both give an empty list.
std::vector<Recorded> recorded_on(int day)
{
    short folder = 0;
    preferences_path("", 0, &folder);
    t_dictionary *d = nullptr;
    std::vector<Recorded> found;
    if (dictionary_read("vylcalendar.json", folder, &d) != 0 || !d)
        return found;
    char key[16];
    // The day is padded to two digits: day 5 is looked up as "2026-03-05".
    std::snprintf(key, sizeof key, "2026-03-%02d", day);
    long count = 0;
    t_atom *events = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &events) == KERNEL_ERR_NONE) {
        for (long i = 0; i < count; ++i) {
            auto *event = reinterpret_cast<t_dictionary *>(atom_getobj(events + i));
            // Starting values for keys an event lacks, so that s_name can be read and the strings
            // built below without a null pointer.
            t_symbol *kind = gensym(""), *type = gensym("");
            const char *name = "", *path = "";
            dictionary_getsym(event, gensym("kind"), &kind);
            dictionary_getsym(event, gensym("type"), &type);
            dictionary_getstring(event, gensym("name"), &name);
            dictionary_getstring(event, gensym("pathname"), &path);
            // The strings are copied here, before the dictionary they were read from is freed.
            found.push_back({kind->s_name, type->s_name, name, path});
        }
    }
    object_free(d);
    return found;
}

std::string settings_folder()
{
    short folder = 0;
    char full[MAX_PATH_CHARS] = "";
    preferences_path("", 1, &folder);
    path_toabsolutesystempath(folder, "", full);
    return full;
}

// Lessons made through read() or keep() belong to the fixture, which frees them in TearDown. A
// test that frees one itself has to take it out of opened first.
class Lessons : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        g_vyl_mirrortoconsole = 1;
        // The start-up's hooks: patchers load by name, progress goes to
        // the activity calendar, a new one in this test's home.
        ASSERT_NE(lesson_get_hooks()->addevent, nullptr);
        ASSERT_NE(lesson_get_hooks()->search, nullptr);
        // Drops what the calendar still holds in memory from an earlier test, so that this test
        // starts from its own home.
        calendar_forget();
        std::filesystem::create_directories(settings_folder());
        calendar_setclock(fixed_now);
        // Tests that don't set a day record on the 5th, which is why they look at recorded_on(5).
        set_day(5);
    }

    static void SetUpTestSuite()
    {
        RefpageTest::SetUpTestSuite();
        recent_init(); // the calendar records nothing before the recent files are read
    }

    static void TearDownTestSuite()
    {
        calendar_forget();
        calendar_setclock(nullptr);
        recent_forget();
    }

    void TearDown() override
    {
        // The work patcher goes first, while its lesson still exists: freeing the patcher sets the
        // lesson's workpatcher to null, so the lesson has to be there to be written to.
        for (t_lesson *x : opened) {
            if (x->workpatcher)
                object_free(x->workpatcher);
            object_free(x);
        }
        calendar_forget();
        RefpageTest::TearDown();
    }

    /* Writes the lesson file and reads it without opening it. */
    t_lesson *read(const std::string &name, const std::string &json)
    {
        temp->file(name, json);
        return keep(lesson_open(name.c_str(), folder_id(), 0));
    }

    // Called around lesson_open before any assertion, so a lesson is freed even when the test
    // stops early. A null passes through for the test to check.
    t_lesson *keep(t_lesson *x)
    {
        if (x)
            opened.push_back(x);
        return x;
    }

    // The number of the pages folder, which lesson_open takes along with a bare file name.
    t_pathid folder_id()
    {
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        path_frompathname(pages.c_str(), &path, name);
        return path;
    }

    /* A lesson file of one movie-less lesson with the steps given. */
    static std::string lesson_json(const std::string &title, const std::string &start, const std::string &steps)
    {
        // The values go into the JSON as they are, so a title with a quote mark or backslash would
        // break the file. The steps are a whole JSON array, and the id comes from the title: "W43"
        // gives "id-W43".
        return R"({"metadata": {"title": ")" + title + R"(", "id": "id-)" + title +
               R"(", "topics": ["Basics"]}, "files": {"start_patcher": ")" + start + R"(", "html": "pages"},
 "steps": )" + steps + "}";
    }

    std::vector<t_lesson *> opened;
};

TEST_F(Lessons, FileValuesReadAsTheirTypesSayAndBadOnesAsDefaults)
{
    // Step times: a number of ms or "minutes:seconds:hundredths".
    const struct {
        // Raw JSON for the step's start, so strings carry their own quotes.
        const char *value;
        // "1:30:50" is 60000 + 30000 + 500 = 90500 ms and "2:05" is 120000 + 5000. Results are
        // held between 0 and 86400000, which is 24 hours; negative times, objects, arrays and text
        // that isn't a time all give 0.
        double ms;
    } times[] = {
        {R"("1:30:50")", 90500}, {R"("2:05")", 125000},  {"1500.5", 1500.5},       {R"({"a": 1})", 0},
        {"[1, 2]", 0},           {"-5", 0},              {R"("99999999:99")", 86400000}, {R"("x")", 0},
        {"1e300", 86400000},     {R"("-3:00")", 0},
    };
    for (const auto &t : times) {
        t_lesson *x = read("t.vyllesson", std::string(R"({"steps": [{"start": )") + t.value + "}]}");
        ASSERT_NE(x, nullptr) << t.value;
        ASSERT_EQ(x->stepcount, 1) << t.value;
        EXPECT_DOUBLE_EQ(x->steps[0].start, t.ms) << t.value;
    }
    // Catalogue data and files.
    const struct {
        const char *json;
        // Levels read from their names as 0, 1 and 2, and anything else, even the number 2, gives
        // 0. A sequence that is missing or not a number gives 0, and -7 is raised to -1. Only a
        // movie that is a string with text in it sets hasmovie.
        long level, sequence, hasmovie;
        // With a movie the first step's name reads as empty even though the file gives "p.html";
        // without one it is kept.
        const char *title, *id, *firstname;
    } cases[] = {
        {R"({"metadata": {"level": "beginner", "sequence": 4, "title": "A", "id": "a"}, "steps": [{"name": "p1.html"}]})",
         0, 4, 0, "A", "a", "p1.html"},
        {R"({"metadata": {"level": "intermediate"}, "files": {"movie": ""}, "steps": [{"name": "p.html"}]})", 1, 0, 0,
         "", "", "p.html"},
        {R"({"metadata": {"level": "advanced"}, "files": {"movie": "m.mov"}, "steps": [{"name": "p.html"}]})", 2, 0, 1,
         "", "", ""},
        {R"({"steps": [{}]})", 0, 0, 0, "", "", ""},
        {R"({"metadata": {"title": 12, "id": {"x": 1}, "sequence": "three", "level": 2}, "steps": [{}]})", 0, 0, 0, "",
         "", ""},
        {R"({"metadata": {"sequence": -7}, "files": {"movie": 3}, "steps": [{}]})", 0, -1, 0, "", "", ""},
    };
    for (const auto &c : cases) {
        t_lesson *x = read("c.vyllesson", c.json);
        ASSERT_NE(x, nullptr) << c.json;
        EXPECT_EQ(x->level, c.level) << c.json;
        EXPECT_EQ(x->sequence, c.sequence) << c.json;
        EXPECT_EQ(x->hasmovie, c.hasmovie) << c.json;
        EXPECT_STREQ(x->title->s_name, c.title) << c.json;
        EXPECT_STREQ(x->id->s_name, c.id) << c.json;
        EXPECT_STREQ(x->steps[0].name->s_name, c.firstname) << c.json;
    }
    // What a file leaves out reads in two ways: the end patcher and cover image are null, while
    // the description is an empty string. Code using the first two has to check them.
    t_lesson *bare = read("bare.vyllesson", R"({"steps": [{}]})");
    EXPECT_FALSE(lesson_hastopic(bare, gensym("Basics")));
    EXPECT_EQ(bare->endpatcher, nullptr);
    EXPECT_EQ(bare->coverimage, nullptr);
    EXPECT_STREQ(bare->description, "");
}

TEST_F(Lessons, StopsFollowTheNextStartAndTheLastIsOpen)
{
    t_lesson *x = read("s.vyllesson", R"({"files": {"movie": "m.mov"}, "steps": [
 {"start": 0, "comment": "one"}, {"start": 10000, "description": "two"}, {"start": "0:25", "stop": 30000},
 {"start": 40000}]})");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->stepcount, 4);
    // Step 0 has no stop and takes the next start, 10000; step 1 takes "0:25", which is 25000.
    // Step 2 keeps its own 30000 although the next step starts at 40000. The last has nothing
    // after it and gets -1, meaning open.
    const double stops[] = {10000, 25000, 30000, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(x->steps[i].stop, stops[i]) << i;
    EXPECT_STREQ(x->steps[0].comment, "one");
    EXPECT_STREQ(x->steps[1].description, "two");
}

TEST_F(Lessons, UnreadableFilesAreNamedAndHugeStepListsAreCut)
{
    {
        LogCapture log;
        // The JSON ends in the middle of an object, so there is nothing to read.
        temp->file("bad.vyllesson", "{\"metadata\": ");
        EXPECT_EQ(lesson_open("bad.vyllesson", folder_id(), 0), nullptr);
        EXPECT_TRUE(log.holds("lesson bad.vyllesson: can't open"));
    }
    std::string steps = "[";
    // Each step starts at its own index in ms, so a stop tells which step it was taken from.
    for (int i = 0; i < 100000; ++i)
        steps += std::string(i ? "," : "") + "{\"start\": " + std::to_string(i) + "}";
    t_lesson *x = read("huge.vyllesson", "{\"steps\": " + steps + "]}");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->stepcount, LESSON_MAXSTEPS);
    EXPECT_DOUBLE_EQ(x->steps[LESSON_MAXSTEPS - 2].stop, double(LESSON_MAXSTEPS - 1));
    // Stops have to follow from the steps that are kept. Taken from the full list, this one would
    // be LESSON_MAXSTEPS, the start of the first step cut off.
    EXPECT_DOUBLE_EQ(x->steps[LESSON_MAXSTEPS - 1].stop, -1); // the last kept step is open
}

TEST_F(Lessons, OpeningLoadsTheStartPatcherAsAnUntitledLessonAndRecordsIt)
{
    // This patcher prints its tag when it loads, so the log shows whether it was loaded and how
    // often.
    temp->file("w43start.vylpat", printing_patcher("w43started"));
    temp->file("w43.vyllesson", lesson_json("W43", "w43start.vylpat", R"([{"comment": "a"}, {"comment": "b"}])"));
    LogCapture log;
    t_atom name;
    atom_setsym(&name, gensym("w43.vyllesson"));
    // The same way in as a message sent to the program. It hands back no lesson, which is why the
    // file is opened again below for the checks on the patcher.
    object_method_typed(gensym("vyl")->s_thing, gensym("openlesson"), 1, &name, nullptr);
    EXPECT_EQ(tags_printed(log, "w43"), std::vector<std::string>{"w43started"});
    // Today's event in the calendar's file: the lesson's path and title.
    std::vector<Recorded> today = recorded_on(5);
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].kind, "lesson");
    EXPECT_EQ(today[0].type, "lesson");
    EXPECT_EQ(today[0].name, "W43");
    // Only the end of the path is compared, as the folder above it is a temporary one.
    const std::string tail = "/pages/w43.vyllesson";
    ASSERT_GE(today[0].path.size(), tail.size());
    EXPECT_EQ(today[0].path.substr(today[0].path.size() - tail.size()), tail);

    // Read again and shown: the patcher, its name and state.
    t_lesson *x = keep(lesson_open("w43.vyllesson", folder_id(), 1));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->workpatcher, nullptr);
    EXPECT_STREQ(object_attr_getsym(x->workpatcher, gensym("name"))->s_name, "lesson W43");
    EXPECT_EQ(jpatcher_get_dirty(x->workpatcher), 0);
    EXPECT_EQ(jpatcher_get_locked(x->workpatcher), 0);
    // An empty file name is what makes the patcher untitled: it isn't tied to the start patcher's
    // file.
    EXPECT_STREQ(object_attr_getsym(x->workpatcher, gensym("filename"))->s_name, "");
    // Starts as a value that isn't expected, so a status that was never written would fail the
    // check.
    long status = -1;
    // The result is 0 for an open lesson even though the calendar holds an event for it, so the
    // status has to be read and not just the result.
    EXPECT_EQ(lesson_status(x, nullptr, &status), 0);
    EXPECT_EQ(status, LESSON_OPEN);

    // The same day's event was replaced; shown again while open it is
    // only brought to the front, and nothing is recorded.
    EXPECT_EQ(recorded_on(5).size(), 1u);
    // On a new day a wrongly recorded event would stand alone; on the 5th it would replace the
    // earlier one and go unseen.
    set_day(6);
    lesson_show(x);
    EXPECT_TRUE(recorded_on(6).empty());
    // Closing it makes it read as started, on the day it was opened.
    object_free(x->workpatcher);
    EXPECT_EQ(x->workpatcher, nullptr);
    t_datetime date = {};
    EXPECT_EQ(lesson_status(x, &date, &status), 1);
    EXPECT_EQ(status, LESSON_STARTED);
    // Still the 5th, although the clock now stands at the 6th.
    EXPECT_EQ(date.day, 5u);
}

TEST_F(Lessons, WhatCannotOpenOpensNothing)
{
    temp->file("w43none.vyllesson", lesson_json("None", "w43absent.vylpat", "[{}]"));
    temp->file("w43empty.vyllesson", lesson_json("Empty", "w43absent.vylpat", "[]"));
    LogCapture log;
    // The lesson itself is returned even when its patcher can't be found; the failure shows in the
    // null workpatcher and the log.
    t_lesson *missing = keep(lesson_open("w43none.vyllesson", folder_id(), 1));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->workpatcher, nullptr);
    EXPECT_TRUE(log.holds("lesson w43none.vyllesson: can't find its start patcher w43absent.vylpat"));
    EXPECT_EQ(recorded_on(5).size(), 1u); // recorded before the load
    t_lesson *empty = keep(lesson_open("w43empty.vyllesson", folder_id(), 1));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(log.holds("lesson w43empty.vyllesson: no steps"));
    // Still the one event of "None": a lesson without steps is turned away before anything is
    // recorded.
    EXPECT_EQ(recorded_on(5).size(), 1u);
    // "openlesson" without a name, or with one not found, says nothing.
    const size_t said = log.lines().size();
    // One argument of the wrong type and one name that matches no file; the third call passes no
    // argument at all.
    t_atom args[2];
    atom_setlong(args, 3);
    atom_setsym(args + 1, gensym("w43nowhere.vyllesson"));
    object_method_typed(gensym("vyl")->s_thing, gensym("openlesson"), 1, args, nullptr);
    object_method_typed(gensym("vyl")->s_thing, gensym("openlesson"), 1, args + 1, nullptr);
    object_method_typed(gensym("vyl")->s_thing, gensym("openlesson"), 0, nullptr, nullptr);
    EXPECT_EQ(log.lines().size(), said);
}

TEST_F(Lessons, StatusReadsTheNewestDayUnlessAnOlderOneHoldsTheCompletion)
{
    // Read without being opened, so the start patcher needn't exist and the status comes from the
    // calendar alone.
    t_lesson *x = read("w43s.vyllesson", lesson_json("S", "none.vylpat", "[{}]"));
    ASSERT_NE(x, nullptr);
    const struct {
        // Added in this order. With {5, 1} and then {6, 0}, the newest day is only a start, but
        // the 5th holds the completion, so the lesson reads as completed on the 5th.
        std::vector<std::pair<int, long>> events; // day, completed
        long status;
        int day;
    } cases[] = {
        {{}, LESSON_NOTSTARTED, 0},
        {{{5, 0}}, LESSON_STARTED, 5},
        {{{5, 0}, {6, 0}}, LESSON_STARTED, 5}, // never completed: the oldest day
        {{{5, 1}, {6, 0}}, LESSON_COMPLETED, 5},
        {{{5, 1}, {5, 0}}, LESSON_STARTED, 5}, // the same day: replaced
        {{{5, 0}, {7, 1}}, LESSON_COMPLETED, 7},
    };
    for (const auto &c : cases) {
        // The calendar is emptied in memory and on disk, or events of the case before would count
        // in this one.
        calendar_forget();
        std::filesystem::remove(settings_folder() + "/vylcalendar.json");
        for (const auto &e : c.events) {
            set_day(e.first);
            lesson_addevent(x, e.second);
        }
        t_datetime date = {};
        long status = -1;
        // The result is true whenever the calendar has an event for the lesson, and only the case
        // without events gives false.
        EXPECT_EQ(lesson_status(x, &date, &status), c.status != LESSON_NOTSTARTED);
        EXPECT_EQ(status, c.status);
        // Day 0 marks the case that has no date to compare.
        if (c.day) {
            EXPECT_EQ(date.day, c.day);
        }
    }
    // Another folder's file of the same name shares the progress.
    calendar_forget();
    std::filesystem::remove(settings_folder() + "/vylcalendar.json");
    const std::string elsewhere = home.file("elsewhere/w43s.vyllesson", "{}");
    set_day(3);
    // Recorded straight in the calendar under a path in another folder. x is then found completed,
    // so the match is on the file's name and not its full path.
    calendar_addevent(elsewhere.c_str(), "S", gensym("lesson"), gensym("completed_lesson"));
    long status = -1;
    lesson_status(x, nullptr, &status);
    EXPECT_EQ(status, LESSON_COMPLETED);
    EXPECT_EQ(lesson_colornameforstate(status), gensym("calendar_success"));
    EXPECT_EQ(lesson_colornameforstate(LESSON_OPEN), gensym("lesson_inprogress"));
}

TEST_F(Lessons, TopicsAreSortedAndLessonsLeaveThemWhenFreed)
{
    // "Zz43" is put before "Mm43" so that the sorting shows, and the 5 checks that an entry that
    // isn't text does no harm to the topics around it.
    t_lesson *a = read("ta.vyllesson", R"({"metadata": {"topics": ["Zz43", "Mm43", 5]}, "steps": [{}]})");
    t_lesson *b = read("tb.vyllesson", R"({"metadata": {"topics": ["Mm43"]}, "steps": [{}]})");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(lesson_hastopic(a, gensym("Zz43")));
    EXPECT_TRUE(lesson_hastopic(b, gensym("Mm43")));
    EXPECT_FALSE(lesson_hastopic(b, gensym("Zz43")));
    auto topics = [] {
        long count = 0;
        t_symbol **names = nullptr;
        // The array of names is the caller's to free; the symbols in it are not.
        lesson_gettopics(&count, &names);
        // The list covers the topics of all lessons in the program, so only names with "43", used
        // by this test, are kept.
        std::vector<std::string> out;
        for (long i = 0; i < count; ++i)
            if (std::string(names[i]->s_name).find("43") != std::string::npos)
                out.push_back(names[i]->s_name);
        sysmem_freeptr(names);
        return out;
    };
    EXPECT_EQ(topics(), (std::vector<std::string>{"Mm43", "Zz43"}));
    // Taken out of the fixture's list before it is freed, or TearDown would free it again.
    opened.erase(std::find(opened.begin(), opened.end(), a));
    object_free(a);
    // "Zz43" was held by a alone and goes with it, while "Mm43" stays because b still has it.
    EXPECT_EQ(topics(), std::vector<std::string>{"Mm43"});
}

TEST_F(Lessons, EveryShippedLessonOpensCleanlyWithAPagePerStep)
{
    const std::string shipped = VYL_LESSONS_DIR;
    char rest[MAX_PATH_CHARS];
    t_pathid top = 0;
    ASSERT_EQ(path_frompathname(shipped.c_str(), &top, rest), 0);
    // The search path is shared by the whole program, so the folder is taken out again at the end
    // of the test.
    path_build(path_listhead(PATHLIST_SEARCH), top, 1);
    // The file cache is built anew so that names in the folder just added can be found.
    path_freecache();
    path_buildcache();
    const struct {
        const char *folder, *file, *title;
        long level, sequence;
    } lessons[] = {
        {"first-patch", "first_patch.vyllesson", "First patch", 0, 1},
        {"messages-in-order", "messages_in_order.vyllesson", "Messages in order", 0, 2},
        {"numbers-and-expressions", "numbers_and_expressions.vyllesson", "Numbers and expressions", 1, 1},
    };
    for (const auto &l : lessons) {
        t_pathid folder = 0;
        ASSERT_EQ(path_frompathname((shipped + "/" + l.folder).c_str(), &folder, rest), 0) << l.folder;
        // Begun before the lesson is opened, so that it catches what loading the patcher prints.
        // Each lesson gets its own log, and a failure names the right file.
        LogCapture log;
        t_lesson *x = keep(lesson_open(l.file, folder, 1));
        ASSERT_NE(x, nullptr) << l.file;
        EXPECT_STREQ(x->title->s_name, l.title);
        EXPECT_EQ(x->level, l.level) << l.file;
        EXPECT_EQ(x->sequence, l.sequence) << l.file;
        EXPECT_FALSE(x->hasmovie) << l.file;
        EXPECT_GT(x->estimatedtime, 0) << l.file;
        ASSERT_NE(x->workpatcher, nullptr) << l.file;
        for (const std::string &line : log.lines()) {
            EXPECT_EQ(line.find("No such object"), std::string::npos) << l.file << ": " << line;
            EXPECT_EQ(line.find("error"), std::string::npos) << l.file << ": " << line;
        }
        // The lesson reads the same without a web view: each step's page
        // holds its comment.
        ASSERT_EQ(lesson_resolvecontenturl(x), 0) << l.file;
        ASSERT_EQ(x->stepcount, 3) << l.file;
        for (long i = 0; i < x->stepcount; ++i) {
            char page[MAX_PATH_CHARS];
            ASSERT_EQ(path_toabsolutesystempath(x->contentfolder, x->steps[i].name->s_name, page), 0);
            // A page that can't be opened reads as empty text, in which the step's comment isn't
            // found, so a missing page fails the next check.
            std::ifstream in(page);
            const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(html.find(x->steps[i].comment), std::string::npos) << page;
            EXPECT_STRNE(x->steps[i].description, "") << page;
        }
        t_pathid image = 0;
        // Looked for in the lesson's own folder, so a shipped lesson has to bring its cover image
        // with it.
        EXPECT_TRUE(path_nameinpath(x->coverimage->s_name, folder, &image)) << l.file;
    }
    path_remove(path_listhead(PATHLIST_SEARCH), top, 1);
}

TEST(LessonDrawer, TheDrawerFitsBesideTheViewOnTheWorkArea)
{
    EXPECT_EQ(lesson_defaultdrawerwidth(1440), 500);
    EXPECT_EQ(lesson_defaultdrawerwidth(1024), 389);
    const struct {
        long minwidth, maxwidth;
        double work, view;
        long width;
        // How much the view has to shrink. In the first row a drawer at its minimum of 400 leaves
        // 1440 - 400 = 1040 for a view of 1200, so 160. Without a minimum the view isn't narrowed:
        // a 1200 view on a 1024 area gives the default 389 and 0.
        double narrowby;
    } cases[] = {
        {400, 0, 1440, 1200, 400, 160}, {0, 300, 1440, 840, 300, 0}, {0, 700, 1440, 840, 500, 0},
        {0, 0, 1024, 1200, 389, 0},     {300, 0, 1440, 800, 500, 0},
    };
    for (const auto &c : cases) {
        // Only the two limits are filled in, and the rest stays zero. A limit of 0 means there is
        // none.
        t_lesson x = {};
        x.minwidth = c.minwidth;
        x.maxwidth = c.maxwidth;
        // Set to -1 so that a 0 in the table has to be written by the call and can't be left over.
        double narrowby = -1;
        EXPECT_EQ(lesson_drawerwidth(&x, c.work, c.view, &narrowby), c.width) << c.minwidth << " " << c.maxwidth;
        EXPECT_DOUBLE_EQ(narrowby, c.narrowby);
    }
}

} // namespace
