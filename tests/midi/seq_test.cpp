// The sequencer "seq": recording bytes with their times (system exclusive
// closed at "stop", active sensing left out, "append"), playback on its
// clock at a chosen speed or driven by "tick", the listing, the time
// edits, and its files: the text form and Standard MIDI Files, read and
// written, and a file's bytes shown in a text window.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <juce_audio_basics/juce_audio_basics.h>

#include "midi_fixtures.h"
#include "whole_file_savers.h"
#include "vyl/internal/class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jmidifile.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathobject.h"
#include "vyl/scheduler.h"

namespace {

using objectstest::Rows;

class Seq : public objectstest::Wired {
protected:
    void SetUp() override
    {
        Wired::SetUp();
        jmidifile_initclass();
        if (!class_findbyname(gensym("box"), gensym("seq")))
            midiseq_initclass();
        // The test moves the time of the scheduler the objects are on, and
        // that time stands still between its runs: read on this thread it
        // would otherwise run on with the real clock, by more on a loaded
        // machine than the millisecond the tests look at.
        s = scheduler_getglobal();
        was_run_by_host = __atomic_load_n(&s->s_runbyhost, __ATOMIC_RELAXED);
        scheduler_is_run_by_pluginterface(s);
        scheduler_gettime(s, &base);
        char rest[MAX_PATH_CHARS] = "";
        path_frompathname((home.path() + "/").c_str(), &folder, rest);
        path_setdefault(folder, 0);
        x = box("seq");
        ASSERT_NE(x, nullptr);
        wire(x, {"b", "end"});
    }
    void TearDown() override
    {
        __atomic_store_n(&s->s_runbyhost, was_run_by_host, __ATOMIC_RELAXED);
        Wired::TearDown();
    }
    /* Runs the scheduler up to the time since the test began, a
       millisecond at a time as the timer thread does. */
    void at(double ms)
    {
        double now = 0;
        scheduler_gettime(s, &now);
        for (double t = std::floor(now - base) + 1; t < ms; ++t)
            scheduler_run(s, base + t);
        scheduler_run(s, base + ms);
    }
    /* Sends each message at its time, from the scheduler, as a patch cord
       from a MIDI input would, and runs the scheduler past the last. */
    void from_scheduler(std::vector<std::pair<double, std::string>> messages)
    {
        double now = 0;
        scheduler_gettime(s, &now);
        std::vector<Pending> pending;
        pending.reserve(messages.size());
        for (auto &[ms, text] : messages) {
            pending.push_back({x, text, nullptr});
            Pending &p = pending.back();
            p.clock = clock_new(&p, as_method(send_pending));
            clock_fset(p.clock, std::max(now, base + ms));
        }
        double last = now;
        for (auto &m : messages)
            last = std::max(last, base + m.first);
        at(last - base + 1);
        for (Pending &p : pending)
            object_free(p.clock);
    }
    /* Records the bytes from their first time to their last, on the
       scheduler. */
    void take(std::vector<std::pair<double, int>> bytes)
    {
        std::vector<std::pair<double, std::string>> messages{{bytes.front().first, "record"}};
        for (auto [ms, byte] : bytes)
            messages.emplace_back(ms, std::to_string(byte));
        messages.emplace_back(bytes.back().first, "stop");
        from_scheduler(messages);
    }
    struct Pending {
        t_object *to;
        std::string message;
        t_clock *clock;
    };
    static void send_pending(Pending *p) { objectstest::send(p->to, p->message.c_str()); }
    std::vector<std::string> printed()
    {
        vyl::console::clear();
        objectstest::send(x, "print");
        return objectstest::texts();
    }
    std::string path_of(const std::string &name) const { return home.path() + "/" + name; }

    TempHome home;
    t_scheduler *s = nullptr;
    char was_run_by_host = 0;
    double base = 0;
    t_pathid folder = 0;
    t_object *x = nullptr;
};

using Texts = std::vector<std::string>;

/* Rows that begin with a time, "(250) 128 60 0" or "250 128 60 0;", as
   expected, their times within a few milliseconds: the scheduler's time
   read from the main thread runs on with the real clock between its runs,
   so a byte recorded at 250 ms of the test may be stamped 247 or 252. */
::testing::AssertionResult same_rows_about(const Texts &got, const Texts &want)
{
    auto split = [](const std::string &row, double &time, std::string &rest) {
        const bool bracketed = !row.empty() && row[0] == '(';
        size_t end = 0;
        try {
            time = std::stod(row.substr(bracketed ? 1 : 0), &end);
        } catch (const std::exception &) {
            return false;
        }
        rest = row.substr(end + (bracketed ? 1 : 0));
        return true;
    };
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " rows, not " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        double a = 0, b = 0;
        std::string ra, rb;
        const bool timed = split(got[i], a, ra) && split(want[i], b, rb);
        if (timed ? (ra != rb || std::fabs(a - b) > 5) : got[i] != want[i])
            return ::testing::AssertionFailure() << "row " << i << ": " << got[i] << ", not " << want[i];
    }
    return ::testing::AssertionSuccess();
}

Texts lines_of(const std::string &text)
{
    Texts lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(Seq, RecordsBytesAtTheirTimesLeavingActiveSensingOut)
{
    EXPECT_EQ(printed(), Texts{"no sequence"});
    take({{0, 144}, {0, 60}, {0, 100}, {100, 254}, {250, 128}, {250, 60}, {250, 0}});
    EXPECT_TRUE(same_rows_about(printed(), {"midiseq:", "(0) 144 60 100", "(250) 128 60 0"}));
    from_scheduler({{300, "append"}, {450, "144"}, {450, "62"}, {450, "1"}, {450, "stop"}});
    EXPECT_TRUE(same_rows_about(printed(), {"midiseq:", "(0) 144 60 100", "(250) 128 60 0", "(400) 144 62 1"}))
        << "appended after the last time: 250 + the 150 ms since the append";
}

TEST_F(Seq, StopClosesAnOpenSystemExclusiveMessage)
{
    from_scheduler({{0, "record"}, {0, "240"}, {0, "1"}, {0, "2"}});
    vyl::console::clear();
    from_scheduler({{30, "stop"}});
    EXPECT_EQ(objectstest::texts(), Texts{"incomplete sysex"});
    EXPECT_TRUE(same_rows_about(printed(), {"midiseq:", "(30) -> sysex start", " -> 240 1 2 247 "}));
}

TEST_F(Seq, PlaysAtTheChosenSpeedAndBangsAtTheEnd)
{
    // Read, not recorded: recorded times may be off by a few milliseconds
    // on a loaded machine, and this test looks at the millisecond.
    std::ofstream(path_of("half.txt")) << "0 144 60 100;\n500 128 60 0;\n";
    objectstest::send(x, ("read " + path_of("half.txt")).c_str());
    sched_dequeue();
    struct Case {
        const char *start;
        double half, whole; /* when the second note is due */
    } cases[] = {{"bang", 1000, 1500}, {"start 0", 2000, 2500}, {"start 2048", 3000, 3250}, {"start 512", 4000, 5000}};
    for (const Case &c : cases) {
        at(c.half);
        vyl::console::clear();
        objectstest::send(x, c.start);
        at(c.half + 1);
        EXPECT_EQ(objectstest::rows(), (Rows{{"b", "144"}, {"b", "60"}, {"b", "100"}})) << c.start;
        at(c.whole - 1);
        EXPECT_EQ(objectstest::rows().size(), 3u) << c.start;
        at(c.whole + 1);
        EXPECT_EQ(objectstest::rows().size(), 7u) << c.start << ": the note-off and the end";
        EXPECT_EQ(objectstest::rows().back(), (objectstest::Row{"end", "bang"})) << c.start;
    }
}

TEST_F(Seq, DrivenByTicksPlaybackWaitsForTheSecondTick)
{
    take({{0, 192}, {0, 5}, {30, 192}, {30, 6}});
    objectstest::send(x, "start -1");
    at(100);
    vyl::console::clear();
    objectstest::send(x, "tick");
    at(200);
    EXPECT_TRUE(objectstest::rows().empty()) << "the first tick only counts";
    objectstest::send(x, "tick"); // 20.8 ms of sequence time
    EXPECT_EQ(objectstest::rows(), (Rows{{"b", "192"}, {"b", "5"}}));
    at(300);
    objectstest::send(x, "tick"); // 41.7 ms: the second program change is due
    at(400);
    EXPECT_EQ(objectstest::rows(), (Rows{{"b", "192"}, {"b", "5"}, {"b", "192"}, {"b", "6"}, {"end", "bang"}}));
}

TEST_F(Seq, TimeEditsAndTheirWarnings)
{
    struct Step {
        const char *message;
        Texts after; /* what "print" shows, or the warning */
    };
    for (const char *empty : {"delay 10", "addeventdelay 10"}) {
        vyl::console::clear();
        objectstest::send(x, empty);
        EXPECT_EQ(objectstest::texts(), Texts{"empty"}) << empty;
    }
    // Times read from the text form are exact; recorded ones carry the
    // scheduler's fractions of a millisecond.
    std::ofstream(path_of("two.txt")) << "100 192 5;\n300 192 6;\n";
    objectstest::send(x, ("read " + path_of("two.txt")).c_str());
    Step steps[] = {
        {"delay 0", {"midiseq:", "(0) 192 5", "(200) 192 6"}},
        {"addeventdelay 50", {"midiseq:", "(50) 192 5", "(250) 192 6"}},
        {"hook 2", {"midiseq:", "(100) 192 5", "(500) 192 6"}},
        {"hook -1", {"hook: bad factor"}},
        {"addeventdelay -500", {"first event delayed before time 0"}},
        {"delay -5", {"cannot set delay before time 0"}},
    };
    for (const Step &step : steps) {
        vyl::console::clear();
        objectstest::send(x, step.message);
        Texts got = objectstest::texts();
        if (got.empty())
            got = printed();
        EXPECT_EQ(got, step.after) << step.message;
    }
}

TEST_F(Seq, TheTextFormIsWrittenAndReadBack)
{
    take({{0, 144}, {0, 60}, {0, 100}, {500, 128}, {500, 60}, {500, 0}});
    objectstest::send(x, ("write " + path_of("out.txt")).c_str());
    objectstest::send(x, ("write " + path_of("OUT.TXT")).c_str());
    sched_dequeue();
    EXPECT_TRUE(same_rows_about(lines_of(file_contents(path_of("out.txt"))), {"0 144 60 100;", "500 128 60 0;"}));
    EXPECT_EQ(file_contents(path_of("OUT.TXT")), file_contents(path_of("out.txt")));
    t_object *again = box(("seq " + path_of("out.txt")).c_str());
    ASSERT_NE(again, nullptr);
    vyl::console::clear();
    objectstest::send(again, "print");
    EXPECT_TRUE(same_rows_about(objectstest::texts(), {"midiseq:", "(0) 144 60 100", "(500) 128 60 0"}));
}

TEST_F(Seq, ATextFileCutShortKeepsItsWholeLines)
{
    std::ofstream(path_of("cut.txt")) << "0 144 60 100;\n500 128 60";
    vyl::console::clear();
    objectstest::send(x, ("read " + path_of("cut.txt")).c_str());
    sched_dequeue();
    Texts said = objectstest::texts();
    EXPECT_EQ(said.back(), "bad MIDI file (truncated)");
    EXPECT_EQ(printed(), (Texts{"midiseq:", "(0) 144 60 100"}));
}

TEST_F(Seq, MidiFilesAreWrittenWithTheirSuffixAndReadBack)
{
    take({{0, 144}, {0, 60}, {0, 100}, {500, 128}, {500, 60}, {500, 0}});
    objectstest::send(x, ("write " + path_of("again")).c_str());
    sched_dequeue();
    ASSERT_TRUE(std::filesystem::exists(path_of("again.mid")));
    juce::FileInputStream in{juce::File(path_of("again.mid"))};
    juce::MidiFile midi;
    int type = 0;
    ASSERT_TRUE(midi.readFrom(in, true, &type));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(midi.getNumTracks(), 1);
    EXPECT_EQ(midi.getTimeFormat(), 960);
    t_object *reader = box("seq");
    objectstest::send(reader, ("read " + path_of("again.mid")).c_str());
    sched_dequeue();
    vyl::console::clear();
    objectstest::send(reader, "print");
    EXPECT_TRUE(same_rows_about(objectstest::texts(), {"midiseq:", "(0) 144 60 100", "(500) 128 60 0"}));
    std::ofstream(path_of("bad.mid")) << "not a MIDI file";
    vyl::console::clear();
    objectstest::send(reader, ("read " + path_of("bad.mid")).c_str());
    sched_dequeue();
    EXPECT_EQ(objectstest::texts().back(), "bad.mid: can't open");
    vyl::console::clear();
    objectstest::send(reader, "read nowhere.mid");
    sched_dequeue();
    EXPECT_EQ(objectstest::texts(), Texts{"could not locate nowhere.mid"});
    EXPECT_EQ(printed().size(), 3u) << "the sequence read before stays";
}

TEST_F(Seq, AWriteThatFailsKeepsTheOldFileAndSaysSo)
{
    double t = 0; /* the test's time goes on from one file to the next */
    for (const char *name : {"kept.mid", "kept.txt"}) {
        take({{t, 192}, {t, 5}});
        const std::string write = "write " + path_of(name);
        objectstest::send(x, write.c_str());
        const std::string before = file_contents(path_of(name));
        ASSERT_FALSE(before.empty()) << name;
        take({{t + 10, 192}, {t + 10, 6}, {t + 20, 192}, {t + 20, 7}});
        t += 100;
        vyl::console::clear();
        WholeFileSaver saver{name, [&] { return path_of(name); }, [&](int) {
                                 objectstest::send(x, write.c_str());
                                 return true;
                             }};
        whole_file_savers::save_on_a_full_disk(saver, 2, false);
        EXPECT_EQ(file_contents(path_of(name)), before) << name;
        EXPECT_TRUE(whole_file_savers::leftovers(path_of(name)).empty()) << name;
        EXPECT_EQ(objectstest::texts().back(), path_of(name) + ": can't create") << name;
    }
}

/* The file panels the application would show: each answers the name,
   folder and type the test chose, or "cancelled"; the save panel keeps
   the name it was offered. */
struct Panels {
    static inline bool confirm = false;
    static inline std::string answer, offered;
    static inline short folder = 0;
    static inline t_fourcc type = 0;
    static long answer_with(char *name, short *path, uint32_t *type_out)
    {
        if (!confirm)
            return 1;
        strncpy_zero(name, answer.c_str(), MAX_PATH_CHARS);
        *path = folder;
        *type_out = type;
        return 0;
    }
    static long open(char *name, short *path, uint32_t *type, const uint32_t *, short, short, const char *,
                     const char *)
    {
        return answer_with(name, path, type);
    }
    static long save(char *name, short *path, uint32_t *type, const uint32_t *, short, short,
                     const char *defaultname, const char *, const char *, long)
    {
        offered = defaultname ? defaultname : "";
        return answer_with(name, path, type);
    }
    Panels(const std::string &name, short in, t_fourcc kind, bool ok)
    {
        confirm = ok;
        answer = name;
        offered.clear();
        folder = in;
        type = kind;
        g_files_hooks.dialog_getfile = open;
        g_files_hooks.dialog_savefile = save;
    }
    ~Panels()
    {
        g_files_hooks.dialog_getfile = nullptr;
        g_files_hooks.dialog_savefile = nullptr;
    }
};

TEST_F(Seq, WithoutANameTheFilePanelsChooseTheFileAndItsForm)
{
    take({{0, 144}, {0, 60}, {0, 100}, {500, 128}, {500, 60}, {500, 0}});
    const Texts events{"midiseq:", "(0) 144 60 100", "(500) 128 60 0"};
    struct Case {
        const char *answer;
        t_fourcc kind;
        const char *written; /* the file the save panel leads to */
    } cases[] = {{"chosen.txt", vyl_fourcc("TEXT"), "chosen.txt"}, {"chosen", vyl_fourcc("Midi"), "chosen.mid"}};
    for (const Case &c : cases) {
        {
            Panels panels(c.answer, static_cast<short>(folder), c.kind, true);
            objectstest::send(x, "write");
            sched_dequeue();
            EXPECT_EQ(Panels::offered, "Untitled.mid") << "a sequence without a file of its own";
        }
        ASSERT_TRUE(std::filesystem::exists(path_of(c.written))) << c.answer;
        t_object *reader = box("seq");
        Panels panels(c.written, static_cast<short>(folder), c.kind, true);
        objectstest::send(reader, "read");
        sched_dequeue();
        vyl::console::clear();
        objectstest::send(reader, "print");
        EXPECT_TRUE(same_rows_about(objectstest::texts(), events)) << c.written;
    }
}

/* A stand-in for the text window class "jed", which lies above the MIDI
   objects: each window made keeps its title, and what is inserted into it
   is kept with that title. */
struct TextWindow {
    t_object ob;
    t_symbol *title;
};

std::vector<std::pair<std::string, std::string>> g_shown; // title, text
std::vector<t_object *> g_windows; // what a real window would own

void *textwindow_new(t_object *, long)
{
    auto *w = static_cast<TextWindow *>(object_alloc(class_findbyname(gensym("nobox"), gensym("jed"))));
    if (w) {
        w->title = gensym("");
        g_windows.push_back(&w->ob);
    }
    return w;
}

void textwindow_insert(TextWindow *w, const char *text, t_symbol *encoding)
{
    g_shown.emplace_back(w->title->s_name, std::string(text) + " [" + encoding->s_name + "]");
}

void register_textwindow()
{
    if (class_findbyname(gensym("nobox"), gensym("jed")))
        return;
    t_class *c = class_new("jed", as_method(textwindow_new), nullptr, sizeof(TextWindow), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textwindow_insert), "inserttext", ATOMTYPE_CANT, 0);
    class_addattr(c,
                  attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(TextWindow, title))));
    class_register(gensym("nobox"), c);
}

// "dump" shows the bytes of the MIDI file chosen in the panel as numbers,
// eight to a line, in a new text window named after the file; a file that
// cannot be read and a cancelled panel show nothing.
TEST_F(Seq, DumpShowsTheChosenFilesBytesInATextWindow)
{
    register_textwindow();
    const std::string bytes("MThd\0\0\0\6\0\1\xff", 11);
    std::ofstream(path_of("song.mid"), std::ios::binary) << bytes;
    std::ofstream(path_of("empty.mid"), std::ios::binary) << "";
    struct Case {
        const char *file;
        bool confirmed;
        std::vector<std::pair<std::string, std::string>> shown;
        Texts said;
    } cases[] = {
        {"song.mid", true, {{"song.mid", "77 84 104 100 0 0 0 6 \n0 1 255  [utf-8]"}}, {}},
        {"empty.mid", true, {{"empty.mid", " [utf-8]"}}, {}},
        {"gone.mid", true, {}, {"gone.mid: can't open"}},
        {"song.mid", false, {}, {}},
    };
    for (const Case &c : cases) {
        g_shown.clear();
        vyl::console::clear();
        Panels panels(c.file, static_cast<short>(folder), vyl_fourcc("Midi"), c.confirmed);
        objectstest::send(x, "dump");
        sched_dequeue();
        EXPECT_EQ(g_shown, c.shown) << c.file;
        EXPECT_EQ(objectstest::texts(), c.said) << c.file;
    }
    for (t_object *w : g_windows)
        object_free(w);
    g_windows.clear();
}

TEST_F(Seq, ACancelledFilePanelChangesNothing)
{
    take({{0, 144}, {0, 60}, {0, 100}, {500, 128}, {500, 60}, {500, 0}});
    std::ofstream(path_of("other.txt")) << "0 144 70 1;\n";
    Panels cancelled("other.txt", static_cast<short>(folder), vyl_fourcc("TEXT"), false);
    const auto before = std::filesystem::directory_iterator(home.path());
    const size_t files = std::distance(before, std::filesystem::directory_iterator{});
    objectstest::send(x, "write 1");
    objectstest::send(x, "read");
    sched_dequeue();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), std::filesystem::directory_iterator{}),
              static_cast<std::ptrdiff_t>(files));
    EXPECT_TRUE(same_rows_about(printed(), {"midiseq:", "(0) 144 60 100", "(500) 128 60 0"}));
}

} // namespace
