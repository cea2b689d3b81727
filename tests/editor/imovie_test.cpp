// The movie box without a window, on a movie the test makes: what it
// answers (size, duration, playing flag and position) while it plays,
// seeks, pauses and plays on; a file it cannot open, said once, after
// which it answers 0; its attributes through a save and a reading; the
// frames it paints; and a box freed while it plays, which leaves none of
// the streaming threads (pthread_create in GStreamer's task pool) behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console_rows.h"
#include "dictionary_text.h"
#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "temp_home.h"
#include "test_movie.h"
#include "vyl/atomarray.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/panelboxes.h"

namespace {

using namespace std::chrono_literals;

// Makes one movie file for the whole suite and talks to the box by message and attribute names
// alone, so that no window or player class is needed. The static helpers turn each reply into
// plain C++ values the tests can compare.
class MovieBox : public patchertest::PatcherTest {
protected:
    // The folder has to exist before the movie is written into it. An empty path means that no
    // movie was made, which SetUp() checks.
    static void SetUpTestSuite()
    {
        patchertest::PatcherTest::SetUpTestSuite();
        home = new TempHome;
        movie = make_test_movie(home->path());
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    void SetUp() override
    {
        patchertest::PatcherTest::SetUp();
        // A fatal failure in SetUp() keeps the test's body from running, so no test goes on with
        // an empty path.
        ASSERT_FALSE(movie.empty()) << "gst-launch-1.0 made no test movie";
        editor_init();
        panelboxes_initclass();
    }
    // The name stands in quotes so that a path with blanks stays one value; "more" follows it as
    // further attributes.
    t_object *movie_box(const std::string &name, const char *more = "")
    {
        const std::string text = "@vylclass imovie @patching_rect 0 0 160 120 @name \"" + name + "\" " + more;
        return make_text(text.c_str());
    }
    static t_atom_long duration(t_object *box)
    {
        t_atom rv{};
        object_method_typed(box, gensym("getdurationms"), 0, nullptr, &rv);
        return atom_getlong(&rv);
    }
    // The playing flag and the position.
    static std::pair<long, double> playstate(t_object *box)
    {
        t_atom rv{};
        object_method_typed(box, gensym("getplaystate"), 0, nullptr, &rv);
        // The answer is an object that this function frees, so both values are copied out before
        // that. The {-1, -1} for a malformed answer differs from the {0, 0} of a box without a
        // movie.
        auto *state = static_cast<t_atomarray *>(atom_getobj(&rv));
        long count = 0;
        t_atom *atoms = nullptr;
        if (!state || atomarray_getatoms(state, &count, &atoms) != KERNEL_ERR_NONE || count != 2)
            return {-1, -1};
        std::pair<long, double> answer{long(atom_getlong(atoms)), atom_getfloat(atoms + 1)};
        object_free(state);
        return answer;
    }
    // The attribute call fills in an array that the caller has to free, after its values are
    // copied.
    static std::vector<t_atom_long> dims(t_object *box)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(box, gensym("moviedim"), &count, &atoms);
        std::vector<t_atom_long> made;
        for (long i = 0; i < count; ++i)
            made.push_back(atom_getlong(atoms + i));
        sysmem_freeptr(atoms);
        return made;
    }
    static void send_float(t_object *box, const char *selector, double value)
    {
        t_atom a;
        atom_setfloat(&a, value);
        object_method_typed(box, gensym(selector), 1, &a, nullptr);
    }
    // Asks up to 100 times, 50 ms apart, so for about five seconds besides the time the condition
    // itself takes. The condition is asked once more for the result, even after it ended the loop,
    // so it must bear repeating and stay true once it holds.
    template <typename Condition>
    static bool eventually(Condition holds)
    {
        for (int i = 0; i < 100 && !holds(); ++i)
            std::this_thread::sleep_for(50ms);
        return holds();
    }
    static juce::Image painted(t_object *box)
    {
        // As large as the box's patching_rect, so canvas pixels are box pixels.
        Canvas canvas(160, 120);
        t_object *view = &static_cast<patchertest::View *>(object_alloc(patchertest::view_class()))->ob;
        patcherview_set_jgraphics(view, canvas.g);
        object_method(box, gensym("paint"), view);
        // The view lets go of the canvas's graphics context before either of them goes away.
        patcherview_set_jgraphics(view, nullptr);
        object_free(view);
        // A juce::Image shares its pixels when it is copied; createCopy() gives the caller pixels
        // of its own, which later painting can't change.
        return canvas.image().createCopy();
    }

    static TempHome *home;
    static std::string movie;
};

TempHome *MovieBox::home = nullptr;
std::string MovieBox::movie;

TEST_F(MovieBox, AnswersWhileItPlaysSeeksPausesAndPlaysOn)
{
    t_object *box = movie_box(movie);
    ASSERT_NE(box, nullptr);
    // The movie's own size, not the 160 x 120 of the box.
    EXPECT_EQ(dims(box), (std::vector<t_atom_long>{320, 240}));
    EXPECT_NEAR(double(duration(box)), 2000, 40);
    // No message has started it: the box plays as soon as it is made.
    EXPECT_EQ(playstate(box).first, 1);

    // The position is a fraction of the duration: 0.5 of 2000 ms is one second. The tolerance of
    // 0.05 is 100 ms, room for the movie to run on between the seek and the question.
    send_float(box, "pos", 0.5);
    EXPECT_NEAR(playstate(box).second, 0.5, 0.05);
    object_method(box, gensym("pause"));
    const auto paused = playstate(box);
    EXPECT_EQ(paused.first, 0);
    std::this_thread::sleep_for(200ms);
    // Compared without a tolerance, since a paused movie must not drift at all.
    EXPECT_DOUBLE_EQ(playstate(box).second, paused.second);
    object_method(box, gensym("resume"));
    // 200 ms are about 0.1 of the movie, so playing on from 0.5 stays well clear of the end.
    const double resumed = playstate(box).second;
    std::this_thread::sleep_for(200ms);
    const auto later = playstate(box);
    EXPECT_EQ(later.first, 1);
    EXPECT_GT(later.second, resumed);

    send_float(box, "pos", -2); // clamped to the start
    EXPECT_LT(playstate(box).second, 0.05);
}

TEST_F(MovieBox, AFileItCannotOpenIsSaidOnceAndAnswersZero)
{
    vyl::console::clear();
    // A folder with a movie's ending: the path exists, so this case fails later than a name that
    // is found nowhere.
    const std::string folder = home->path() + "/a_folder.ogv";
    std::filesystem::create_directories(folder);
    for (const std::string &name : {std::string("nowhere_to_be_found.ogv"), folder}) {
        // Cleared for each name, so that the rows counted below belong to this box.
        vyl::console::clear();
        t_object *box = movie_box(name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(duration(box), 0);
        EXPECT_EQ(playstate(box), (std::pair<long, double>{0, 0.0}));
        EXPECT_EQ(dims(box), (std::vector<t_atom_long>{0, 0}));
        // Seeking and resuming without a movie must not repeat the message; that is why the rows
        // are counted only after both.
        send_float(box, "pos", 0.5);
        object_method(box, gensym("resume"));
        long said = 0;
        for (const std::string &row : console_texts())
            said += row.find("imovie: can't open " + name + ": ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(said, 1) << console_joined();
        const juce::Image shown = painted(box);
        EXPECT_EQ(shown.getPixelAt(80, 60).getAlpha(), 0) << "an empty box paints no frame";
        object_free(box);
    }
}

TEST_F(MovieBox, KeepsItsAttributesThroughSaveAndRead)
{
    ASSERT_NE(movie_box(movie, "@border 0 @autofit 1 @varname film"), nullptr);
    const std::string first = compact_json(reinterpret_cast<t_object *>(save_patcher(patcher)));
    // Of the name only the key is looked for, as its value depends on the temporary folder.
    for (const char *key : {"\"border\":0", "\"autofit\":1", "\"varname\":\"film\"", "\"name\":"})
        EXPECT_NE(first.find(key), std::string::npos) << key << " in " << first;
    EXPECT_EQ(first.find("moviedim"), std::string::npos) << "the movie's size is read, not saved";
    t_dictionary *document = dictionary_new();
    jpatcher_appendtodictionary(patcher, document);
    t_object *again = patcher_from(document);
    ASSERT_NE(again, nullptr);
    // Saving the patcher that was read back must give the same text, so nothing is lost or added
    // on the way.
    EXPECT_EQ(compact_json(reinterpret_cast<t_object *>(save_patcher(again))), first);
    object_free(again);
}

TEST_F(MovieBox, PaintsItsNewestFrameFittedToTheBox)
{
    t_object *box = movie_box(movie, "@autofit 1 @border 0");
    ASSERT_NE(box, nullptr);
    // Painted straight after the box is made, so a first frame has to be there already.
    const juce::Image first = painted(box);
    // 320 x 240 fitted to 160 x 120 fills the box.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{157, 117}, std::pair{80, 60}})
        EXPECT_EQ(first.getPixelAt(x, y).getAlpha(), 255) << x << "," << y;
    EXPECT_TRUE(eventually([&] {
        const juce::Image next = painted(box);
        // Every second pixel in both directions is enough to see a change and compares a quarter
        // of them.
        for (int y = 0; y < 120; y += 2)
            for (int x = 0; x < 160; x += 2)
                if (next.getPixelAt(x, y) != first.getPixelAt(x, y))
                    return true;
        return false;
    })) << "the frames do not change while it plays";

    t_object *natural = movie_box(movie, "@autofit 0 @border 0");
    ASSERT_NE(natural, nullptr);
    const juce::Image corner = painted(natural);
    EXPECT_EQ(corner.getPixelAt(159, 119).getAlpha(), 255) << "at its own size it overflows the box";
}

TEST_F(MovieBox, FreedWhilePlayingLeavesNoThreadBehind)
{
    auto threads = [] {
        // On Linux this folder has one entry for each thread of the process.
        long n = 0;
        for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
            ++n;
        return n;
    };
    object_free(movie_box(movie)); // GStreamer's own start-up threads, once
    const long before = threads();
    for (int i = 0; i < 3; ++i) {
        t_object *box = movie_box(movie);
        ASSERT_NE(box, nullptr);
        // Gives the streaming threads time to run, so that the box is freed in the middle of
        // playing.
        std::this_thread::sleep_for(100ms);
        object_free(box);
    }
    // Polled, because a thread may take a moment to leave the list. Fewer threads than before are
    // fine too, as some of the start-up ones may have ended since.
    EXPECT_TRUE(eventually([&] { return threads() <= before; })) << threads() << " threads, " << before << " before";
}

} // namespace
