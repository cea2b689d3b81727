// The calendar's toolkit boxes on a display: the close button's colours and
// click, the play circle's progress on a scheduler driven by hand (its
// clock gone with the box), and the stream's tree of age ranges from a
// calendar with a fixed "now" (headings, row heights, folding, opening a
// file on a double click, a rebuild before it paints when an event is
// replaced).
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "close_button.h"
#include "calendar_stream_component.h"
#include "component_view.h"
#include "display_waits.h"
#include "notice_listener.h"
#include "patcher_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/calendar_boxes.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/scheduler.h"

namespace {

using editorsupport::run_until;

// Read by the calendar through fixed_now, so a test moves time by assigning here. Between steps it
// stands at 15 March 2024, 10:00, which the age ranges are counted from.
uint32_t s_now = 0;

uint32_t fixed_now()
{
    return s_now;
}

// Month and day count from 1, and the value-initialised date leaves the fields not set here at
// zero. The fixture's UTC setting keeps these dates independent of the machine's own zone.
uint32_t seconds_of(int year, int month, int day, int hour)
{
    t_datetime d{};
    d.year = uint32_t(year);
    d.month = uint32_t(month);
    d.day = uint32_t(day);
    d.hour = uint32_t(hour);
    return systime_datetoseconds(&d);
}

class CalendarBoxes : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        // tzset makes the C library take up the new zone. Without it an event near midnight could
        // fall on another day on another machine.
        setenv("TZ", "UTC", 1);
        tzset();
        PatcherTest::SetUpTestSuite();
        juce::MessageManager::getInstance();
        jcolor_initclass();
        // Components run red, green, blue, alpha: opaque blue and opaque white, which the close
        // button test looks for as 0x0000ff and 0xffffff.
        const struct {
            const char *name;
            t_jrgba colour;
        } colours[] = {{"toolbar_enabled_off", {0, 0, 1, 1}}, {"toolbar_background_active", {1, 1, 1, 1}}};
        for (const auto &c : colours)
            jcolor_new(gensym(c.name), &c.colour, nullptr, 0, nullptr, nullptr);
        closebutton_initclass();
        playcircle_initclass();
        calendarstream_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        home = std::make_unique<TempHome>();
        // The clock and its value are in place before recent_init, so nothing from here on sees
        // the real date.
        calendar_setclock(fixed_now);
        s_now = seconds_of(2024, 3, 15, 10);
        recent_init();
    }
    // The order matters: each box is told to drop its view while box, component and view all still
    // exist, and only then does the base class tear down the patcher. The real clock returns once
    // the calendar is forgotten, and the temporary home goes last.
    void TearDown() override
    {
        for (auto &[view, component] : shown) {
            if (auto *box = static_cast<t_object *>(component.second))
                object_method(box, gensym("freepatcherview"), view);
            // The test owns the component it was handed. Deleting null is harmless, so a view that
            // got no component needs no special case.
            delete component.first;
            object_free(view);
        }
        shown.clear();
        PatcherTest::TearDown();
        calendar_forget();
        calendar_setclock(nullptr);
        recent_forget();
        home.reset();
    }
    t_object *box_of(const std::string &text)
    {
        t_object *box = make_text(text.c_str());
        EXPECT_NE(box, nullptr) << text;
        return box;
    }
    // The component the box hands a new view, sized.
    juce::Component *show(t_object *box, int width, int height)
    {
        // The box puts its component into the view, and it is read back from there. The view is
        // recorded even when no component came, so that TearDown still frees it; a box shown here
        // must stay alive until then, because TearDown sends it a message.
        t_object *view = editorsupport::component_view_new();
        object_method(box, gensym("newpatcherview"), view);
        auto *c = static_cast<juce::Component *>(editorsupport::contained_component(view));
        if (c)
            c->setSize(width, height);
        shown.push_back({view, {c, box}});
        return c;
    }
    static juce::Image painted(juce::Component &c)
    {
        // The image starts cleared, so a pixel that nothing painted stays transparent and reads as
        // black once near masks off the alpha.
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
        return image;
    }
    static bool near(juce::Colour c, juce::uint32 rgb)
    {
        return editorsupport::pixel_near(c.getARGB() & 0xffffff, rgb, 24);
    }
    // The first atom is the message's name and the rest are its arguments: "color 1 0 0 1" sends
    // color with four numbers. The text must hold at least one atom, or the argument count would
    // be -1. The parser allocates the atoms, so they are freed here.
    void send(t_object *box, const std::string &text)
    {
        t_atom *av = nullptr;
        long ac = 0;
        atom_setparse(&ac, &av, text.c_str());
        object_method_typed(box, atom_getsym(av), ac - 1, av + 1, nullptr);
        sysmem_freeptr(av);
    }
    std::string file(const std::string &name)
    {
        return home->file(name, "{}");
    }
    // Records the event as if it happened at the given time, then puts the clock back to 15 March,
    // 10:00, so the ranges are still measured from the same moment.
    void use(const std::string &path, uint32_t when, const char *kind = "document")
    {
        s_now = when;
        calendar_addevent(path.c_str(), std::filesystem::path(path).filename().c_str(), gensym("JSON"), gensym(kind));
        s_now = seconds_of(2024, 3, 15, 10);
    }
    // Press and release positions are equal, so this is a click and not a drag. Only x varies
    // between calls, as that is what tells a heading's triangle from its text.
    static juce::MouseEvent click_at(juce::Component *c, float x, int clicks = 1)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, 5.0f}, {}, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, c, c, now, {x, 5.0f}, now, clicks, false);
    }

    std::unique_ptr<TempHome> home;
    // Each entry is a view, then the component it was given and the box that made it, kept for
    // TearDown.
    std::vector<std::pair<t_object *, std::pair<juce::Component *, void *>>> shown;
};

TEST_F(CalendarBoxes, TheCloseButtonPaintsTheBoxsColoursAndTellsAClickAsMouseDown)
{
    vyl::editor::CloseButton alone("alone");
    alone.setSize(20, 20);
    juce::Image image = painted(alone);
    // (10, 2) lies on the disc but clear of the cross; (10, 10) is the centre, where the cross's
    // strokes meet.
    EXPECT_TRUE(near(image.getPixelAt(10, 2), 0x0000ff)) << "the default disc";
    EXPECT_TRUE(near(image.getPixelAt(10, 10), 0xffffff)) << "the default cross";

    t_object *box = box_of("@vylclass closebutton @patching_rect 0 0 20 20");
    auto *button = dynamic_cast<vyl::editor::CloseButton *>(show(box, 20, 20));
    ASSERT_NE(button, nullptr);
    image = painted(*button);
    EXPECT_TRUE(near(image.getPixelAt(10, 2), 0x0000ff));
    EXPECT_TRUE(near(image.getPixelAt(10, 10), 0xffffff));
    send(box, "color 1 0 0 1");
    image = painted(*button);
    EXPECT_TRUE(near(image.getPixelAt(10, 10), 0xff0000)) << "the cross red";
    EXPECT_TRUE(near(image.getPixelAt(10, 2), 0x0000ff)) << "the disc unchanged";

    std::vector<editorsupport::Notice> notices;
    t_object *listener = &editorsupport::notice_listener_new(box, &notices)->ob;
    // triggerClick only posts a message, so the notice arrives once the message loop runs, hence
    // the wait.
    button->triggerClick();
    EXPECT_TRUE(run_until([&] {
        const auto names = editorsupport::notice_names(notices);
        return std::find(names.begin(), names.end(), "mousedown") != names.end();
    }));
    // The listener writes into the local vector, so it goes before the vector does.
    object_free(listener);
}

TEST_F(CalendarBoxes, ThePlayCircleFillsInAHundredAndFiftyTicksAndGoesOnFromWhereItStopped)
{
    // The patcher's own scheduler run as a host runs one: its clocks run
    // only when driven.
    t_scheduler *hosted = scheduler_fromobject(patcher);
    ASSERT_NE(hosted, scheduler_getglobal());
    scheduler_chaintoglobal(hosted, 0);
    scheduler_is_run_by_pluginterface(hosted);
    t_object *box = box_of("@vylclass playcircle @patching_rect 0 0 22 22");
    // Clocks may leave work in the queue, and that work may queue more, so it is emptied in
    // repeated passes, with a bound so that it cannot loop for ever.
    auto drain = [] {
        for (int pass = 0; pass < 20; ++pass)
            sysqelem_dequeue();
    };
    double start = 0;
    scheduler_gettime(hosted, &start);
    // Runs the clocks due until that many ms after the start, as a host
    // does: in steps of 10 ms.
    double reached = 0;
    // The time reached carries over between calls: run_to(5050) takes 505 steps, and run_to(8000)
    // then goes on from 5050 with 295 more.
    auto run_to = [&](double ms) {
        for (; reached < ms; reached = std::min(ms, reached + 10))
            scheduler_run(hosted, start + std::min(ms, reached + 10));
        drain();
    };
    auto progress = [&] { return playcircle_getprogress(box); };

    send(box, "int 1");
    // A tick is 100 ms, so 5050 ms hold 50 ticks, and 50 / 150 is a third. The odd 50 ms keep the
    // check away from a tick's edge.
    run_to(5050);
    EXPECT_NEAR(progress(), 1.0 / 3, 1e-6);
    send(box, "int 0");
    run_to(8000);
    EXPECT_NEAR(progress(), 1.0 / 3, 1e-6) << "stopped, it stays a third full";
    object_method(box, gensym("resume"), gensym(""), nullptr); // the component's press
    // From 8000 to 18050 is 100 ticks and 50 ms: 50 + 100 = 150, a full circle.
    run_to(18050);
    EXPECT_NEAR(progress(), 1.0, 1e-6) << "100 ticks more fill it";
    run_to(20000);
    EXPECT_NEAR(progress(), 1.0, 1e-6) << "full, it stops";
    send(box, "int 1");
    run_to(21050);
    EXPECT_NEAR(progress(), 10.0 / 150, 1e-6) << "a full circle starts again";

    object_free(box); // running: its clock goes with it
    // The freed circle had 140 ticks, or 14 s, left to run. Driving the scheduler almost 19 s
    // further would fire its clock on a freed box if it had stayed behind.
    run_to(40000);
}

TEST_F(CalendarBoxes, AnEmptyCalendarsStreamShowsNoHeadingsUntilAFileIsUsed)
{
    calendar_open();
    // The stream box finds its calendar through this symbol, so it must be bound before the box is
    // made.
    gensym("##calhack##")->s_thing = reinterpret_cast<t_object *>(calendar_get());
    t_object *box = box_of("@vylclass calendarstream @patching_rect 0 0 240 240");
    auto *stream = dynamic_cast<CalendarStreamComponent *>(show(box, 240, 240));
    ASSERT_NE(stream, nullptr);
    juce::TreeViewItem *root = stream->tree().getRootItem();
    EXPECT_EQ(root->getNumSubItems(), 0);
    use(file("new.vylpat"), s_now);
    // No message loop runs in between, so the rows must be rebuilt within the call that adds the
    // event. The root item stays the same one.
    ASSERT_EQ(root->getNumSubItems(), 1) << "the calendar's save reaches the stream";
    EXPECT_EQ(root->getSubItem(0)->getNumSubItems(), 1);
}

TEST_F(CalendarBoxes, TheStreamListsEachFileOnceUnderTheNewestRangeThatHoldsIt)
{
    // A three-day calendar: one file on the 12th and today, one on the 8th.
    const std::string twice = file("twice.vylpat"), eighth = file("eighth.vylpat");
    short folder = 0;
    preferences_path("", 1, &folder);
    char settings[MAX_PATH_CHARS] = "";
    path_toabsolutesystempath(folder, "vylcalendar.json", settings);
    auto event = [](const std::string &path, uint32_t when) {
        return R"({"pathname":")" + path + R"(","name":")" + std::filesystem::path(path).filename().string() +
               R"(","kind":"document","type":"JSON","timestring":")" + std::to_string(when) + R"("})";
    };
    // The temporary stream closes at the end of this statement, so the file is complete before
    // calendar_open.
    std::ofstream(settings) << "{\"2024-03-12\":[" << event(twice, seconds_of(2024, 3, 12, 9)) << "],"
                            << "\"2024-03-15\":[" << event(twice, seconds_of(2024, 3, 15, 8)) << "],"
                            << "\"2024-03-08\":[" << event(eighth, seconds_of(2024, 3, 8, 9)) << "]}";
    t_symbol *hack = gensym("##calhack##");
    // Symbols outlast a test, so a pointer from an earlier one could still be bound here.
    hack->s_thing = nullptr;
    t_object *placeholder = make_text("@vylclass calendarstream @patching_rect 0 0 240 240");
    EXPECT_TRUE(!placeholder || object_classname(placeholder) != gensym("calendarstream")) << "no calendar bound";
    calendar_open();
    hack->s_thing = reinterpret_cast<t_object *>(calendar_get());
    t_object *box = box_of("@vylclass calendarstream @patching_rect 0 0 240 240");
    auto *stream = dynamic_cast<CalendarStreamComponent *>(show(box, 240, 240));
    ASSERT_NE(stream, nullptr);
    juce::TreeViewItem *root = stream->tree().getRootItem();

    ASSERT_EQ(root->getNumSubItems(), 3) << "today, 3 days ago and 7 days ago; not again under the last 2 weeks";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(root->getSubItem(i)->getNumSubItems(), 1);
    EXPECT_EQ(root->getSubItem(0)->getItemHeight(), 24);
    EXPECT_EQ(root->getSubItem(0)->getSubItem(0)->getItemHeight(), 24);
    send(box, "size 30");
    EXPECT_EQ(root->getSubItem(0)->getSubItem(0)->getItemHeight(), 30) << "file rows";
    EXPECT_EQ(root->getSubItem(0)->getItemHeight(), 24) << "headings stay";
    send(box, "size 24");

    // A heading folds on its triangle, not on its text.
    juce::TreeViewItem *heading = root->getSubItem(0);
    ASSERT_TRUE(heading->isOpen());
    heading->itemClicked(click_at(stream, 100));
    EXPECT_TRUE(heading->isOpen());
    heading->itemClicked(click_at(stream, 20));
    EXPECT_FALSE(heading->isOpen());

    // A double click opens the file through the recent files' opener; a
    // deleted file opens nothing.
    std::vector<std::string> opened;
    // The hook is a plain function pointer, so its lambda can capture nothing and reaches the
    // local vector through a static.
    static std::vector<std::string> *s_opened = nullptr;
    s_opened = &opened;
    const auto kept = g_files_hooks.file_open;
    g_files_hooks.file_open = [](const char *name, short) { s_opened->push_back(name); };
    // The second heading is 3 days ago (15 - 12), and its single row is the event of the 12th.
    root->getSubItem(1)->getSubItem(0)->itemDoubleClicked(click_at(stream, 50, 2));
    EXPECT_EQ(opened, std::vector<std::string>{"twice.vylpat"});
    std::filesystem::remove(eighth);
    root->getSubItem(2)->getSubItem(0)->itemDoubleClicked(click_at(stream, 50, 2));
    EXPECT_EQ(opened.size(), 1u);
    // Put back before the vector the hook writes to goes out of scope.
    g_files_hooks.file_open = kept;

    // The same file used again today replaces today's event: the rows are
    // rebuilt before the tree paints (the old event is freed).
    use(twice, seconds_of(2024, 3, 15, 9));
    ASSERT_EQ(root->getNumSubItems(), 3);
    // The image is not looked at; painting makes the tree walk its rows, which must no longer
    // point at the replaced event.
    painted(*stream);
    // The heading was folded above, but the count includes rows that are folded away.
    EXPECT_EQ(root->getSubItem(0)->getNumSubItems(), 1);
}

} // namespace
