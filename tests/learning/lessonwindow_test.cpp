// The lesson player and its step popup without a window, over stand-in
// boxes (lesson_standins.h): the counter and the buttons' states as the
// learner steps, completion, a movie lesson's Previous and autostop, the
// media's size in a view, and the popup's size and place.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lesson_standins.h"
#include "refpage_fixtures.h"
#include "vyl/internal/lessondesc.h"
#include "vyl/internal/lessonwindow.h"
#include "vyl/internal/sched.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"

namespace {

using lessonstandins::Box;
using lessonstandins::made;
using lessonstandins::movie;

std::vector<std::string> &recorded()
{
    static std::vector<std::string> types;
    return types;
}

class Player : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        lessonstandins::install();
        movie() = lessonstandins::Movie{};
        recorded().clear();
        saved = *lesson_get_hooks();
        t_lesson_hooks hooks = {};
        hooks.addevent = [](t_symbol *, t_symbol *, t_symbol *, t_symbol *kind) { recorded().push_back(kind->s_name); };
        lesson_set_hooks(&hooks);
    }

    void TearDown() override
    {
        if (player)
            object_free(player);
        if (lesson)
            object_free(lesson);
        lesson_set_hooks(&saved); // the start-up's, for the tests after these
        RefpageTest::TearDown();
    }

    void open(const std::string &json)
    {
        temp->file("p.vyllesson", json);
        char rest[MAX_PATH_CHARS];
        t_pathid path = 0;
        path_frompathname(pages.c_str(), &path, rest);
        lesson = reinterpret_cast<t_object *>(lesson_open("p.vyllesson", path, 0));
        ASSERT_NE(lesson, nullptr);
        player = lessonwindow_new(reinterpret_cast<t_lesson *>(lesson), nullptr);
        ASSERT_NE(player, nullptr);
        sched_dequeue(); // the first showing of the step is deferred
    }

    std::string counter() const { return *made("comment").at(1)->text; }
    std::string comment() const { return *made("comment").at(2)->text; }
    double counter_width() const
    {
        t_rect r = {};
        jbox_get_patching_rect(&made("comment").at(1)->box.b_ob, &r);
        return r.width;
    }
    Box *button(size_t i) const { return made("svgcolor").at(i); }
    void press(size_t i) const { object_notify(&button(i)->box.b_ob, gensym("mouseup"), nullptr); }
    std::vector<std::string> &movie_told() const { return *made("imovie").at(0)->told; }

    t_object *lesson = nullptr;
    t_object *player = nullptr;
    t_lesson_hooks saved = {};
};

const char *const k_html = R"({"metadata": {"title": "H"}, "files": {"html": "pages"}, "steps": [
 {"name": "a.html", "comment": "first"}, {"name": "b.html", "comment": "second"}, {"name": "c.html", "comment": "third"}]})";

TEST_F(Player, TheCounterPromptsUntilNextThenCountsSteps)
{
    open(k_html);
    EXPECT_EQ(counter(), "Click the \xE2\x96\xB6 Button to Start the Lesson");
    EXPECT_EQ(counter_width(), 250) << "without a time display beside it the prompt has the player's width";
    EXPECT_EQ(comment(), "");
    Box *previous = button(0), *next = button(1);
    EXPECT_EQ(previous->ignoreclick, 1) << "at the first step's start";
    EXPECT_EQ(next->ignoreclick, 0);
    const struct {
        const char *counter, *comment;
        long previous, next;
    } after_next[] = {
        {"Step 1 / 3", "first", 1, 0},
        {"Step 2 / 3", "second", 0, 0},
        {"Step 3 / 3", "third", 0, 1},
        {"Step 3 / 3", "third", 0, 1}, // no step after the last
    };
    for (const auto &c : after_next) {
        press(1);
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(comment(), c.comment);
        EXPECT_EQ(previous->ignoreclick, c.previous) << c.counter;
        EXPECT_EQ(next->ignoreclick, c.next) << c.counter;
    }
    EXPECT_EQ(recorded(), std::vector<std::string>{"completed_lesson"}) << "recorded once, at the last step";
    press(0);
    EXPECT_EQ(counter(), "Step 2 / 3");
}

TEST_F(Player, AOneStepLessonIsCompletedWhenFirstShown)
{
    open(R"({"steps": [{"comment": "only"}]})");
    EXPECT_EQ(recorded(), std::vector<std::string>{"completed_lesson"});
}

TEST_F(Player, PreviousRestartsAStepOrGoesBackAndAutostopDecidesAtItsEnd)
{
    movie().duration = 30000;
    open(R"({"files": {"movie": "m.mov"}, "steps": [{"start": 0}, {"start": 10000}, {"start": 20000}]})");
    ASSERT_EQ(made("imovie").size(), 1u);
    ASSERT_EQ(made("svgcolor").size(), 4u); // previous, next, play, replay
    EXPECT_EQ(counter_width(), 125) << "the time display takes the row's right half";
    auto *x = reinterpret_cast<t_lesson *>(lesson);
    EXPECT_DOUBLE_EQ(x->steps[2].stop, 29999) << "the last step ends a millisecond before the movie";
    const struct {
        double at;          // ms into the movie when Previous is pressed (the second step runs 10 s)
        const char *seeks;  // where the movie was sent
        const char *counter;
    } cases[] = {
        {13000, "pos 0.333333", "Step 2 / 3"}, // 3 s of 10: back to its start
        {12000, "pos 0.000000", "Step 1 / 3"}, // 2 s: the step before
    };
    for (const auto &c : cases) {
        press(2); // Play leaves the introduction
        movie().fraction = 10000.0 / 30000;
        movie().playing = false;
        lessonwindow_poll(player);
        press(2); // at the first step's end: Play acts as Next, resuming
        ASSERT_EQ(counter(), "Step 2 / 3");
        movie().fraction = c.at / 30000;
        lessonwindow_poll(player);
        movie_told().clear();
        press(0);
        ASSERT_FALSE(movie_told().empty()) << c.at;
        EXPECT_EQ(movie_told().front(), c.seeks) << c.at;
        EXPECT_EQ(counter(), c.counter) << c.at;
        // Back to the start for the next case.
        movie().fraction = 0;
        lessonwindow_poll(player);
        press(0);
    }
    // Playing past a step's stop: with autostop the movie pauses there,
    // without it the player moves on to the step that holds the position.
    press(2);
    movie().playing = true;
    movie().fraction = 10500.0 / 30000;
    movie_told().clear();
    lessonwindow_poll(player);
    EXPECT_EQ(movie_told(), std::vector<std::string>{"pause"});
    t_atom rv;
    object_method_typed(player, gensym("autostop"), 0, nullptr, &rv);
    movie().fraction = 20500.0 / 30000;
    movie_told().clear();
    lessonwindow_poll(player);
    EXPECT_EQ(counter(), "Step 3 / 3");
    for (const std::string &said : movie_told())
        EXPECT_NE(said, "pause");
}

TEST_F(Player, IsFreedWhileItsClockTicksOnTheSchedulerThread)
{
    temp->file("t.vyllesson", k_html);
    char rest[MAX_PATH_CHARS];
    t_pathid path = 0;
    path_frompathname(pages.c_str(), &path, rest);
    lesson = reinterpret_cast<t_object *>(lesson_open("t.vyllesson", path, 0));
    ASSERT_NE(lesson, nullptr);
    std::atomic<bool> done{false};
    std::thread scheduler([&] {
        while (!done) {
            sched_poll(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int round = 0; round < 6; ++round) {
        t_object *x = lessonwindow_new(reinterpret_cast<t_lesson *>(lesson), nullptr);
        ASSERT_NE(x, nullptr);
        // Long enough for a tick or two to set the queue element.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(130 + 10 * round);
        while (std::chrono::steady_clock::now() < until) {
            sched_dequeue();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        object_free(x);
    }
    done = true;
    scheduler.join();
    sched_dequeue();
}

TEST_F(Player, AStepPopupShowsItsTextInFrontOfItsPanel)
{
    t_object *popup = lessondesc_new(nullptr, nullptr, 1, gensym("the ball rolls"), 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(made("markup").size(), 1u);
    t_object *text = &made("markup")[0]->box.b_ob;
    EXPECT_EQ(jpatcher_get_lastobject(jbox_get_patcher(text)), text) << "brought to the front of the popup's panel";
    EXPECT_EQ(*made("markup")[0]->told, std::vector<std::string>{"prepend2 the ball rolls"});
    object_free(popup);
    EXPECT_TRUE(made("markup").empty());
}

// The view a popup follows is the work patcher's window: the popup only
// names it (a movie lesson's work window went with the popup's settings).
TEST_F(Player, AStepPopupLeavesTheViewItFollows)
{
    static long freed = 0;
    static t_class *c = [] {
        t_class *made = class_new("lessontestview", nullptr, as_method(+[](t_object *) { ++freed; }),
                                  sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *view = static_cast<t_object *>(object_alloc(c));
    freed = 0;
    t_object *popup = lessondesc_new(view, nullptr, 1, gensym("the ball rolls"), 0);
    ASSERT_NE(popup, nullptr);
    object_free(popup);
    EXPECT_EQ(freed, 0);
    object_free(view);
    EXPECT_EQ(freed, 1);
}

TEST(LessonPlayerLayout, TheMediaKeepsItsShapeAndRoomForTheControls)
{
    const struct {
        double w, h, moview, movieh;
        long hasmovie;
        double mw, mh;
    } cases[] = {
        {250, 400, 1920, 1080, 1, 250, 140.625},
        {250, 200, 1920, 1080, 1, 117, 66},
        {250, 100, 1920, 1080, 1, 0, 0}, // shorter than the controls: nothing, never less
        {250, 600, 0, 0, 0, 250, 312.5},  // no movie: 640 x 800
        {250, 300, 0, 0, 0, 250, 166},
    };
    for (const auto &c : cases) {
        double mw = -1, mh = -1;
        lessonwindow_mediasize(c.w, c.h, c.moview, c.movieh, c.hasmovie, &mw, &mh);
        EXPECT_DOUBLE_EQ(mw, c.mw) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(mh, c.mh) << c.w << "x" << c.h;
    }
}

TEST(LessonPopup, ItsSizeCountsLinesAndDraggingMovesLaterPopups)
{
    double w = 0, h = 0;
    lessondesc_size(1, 3, 15.4, &w, &h);
    EXPECT_DOUBLE_EQ(w, 220);
    EXPECT_DOUBLE_EQ(h, 92);
    lessondesc_size(LESSONDESC_COMPLETED, 0, 0, &w, &h);
    EXPECT_DOUBLE_EQ(w, 385);
    EXPECT_DOUBLE_EQ(h, 142);
    double x = 0, y = 0;
    lessondesc_place(LESSONDESC_INTRO, 100, 50, 600, 200, &x, &y);
    EXPECT_DOUBLE_EQ(x, 600);
    EXPECT_DOUBLE_EQ(y, 80);
    lessondesc_place(2, 100, 50, 600, 220, &x, &y);
    const double before = x;
    double ox = 0, oy = 0;
    lessondesc_getoffset(&ox, &oy);
    lessondesc_setoffset(ox - 40, oy); // what dragging a popup 40 px left leaves
    lessondesc_place(3, 100, 50, 600, 220, &x, &y);
    EXPECT_DOUBLE_EQ(x, before - 40);
    lessondesc_setoffset(ox, oy);
}

} // namespace
