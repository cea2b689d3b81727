// The score follower "follow": matching incoming pitches with the score
// (skipping ahead, absorbing late notes, octaves), "follow n" and "next"
// at the end of the score, the byte parser its own playback reaches, and
// recording pitches as note-ons.
#include <fstream>

#include "midi_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jmidifile.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathobject.h"

namespace {

using objectstest::Row;
using objectstest::Rows;
using Texts = std::vector<std::string>;

class Follow : public objectstest::Wired {
protected:
    void SetUp() override
    {
        Wired::SetUp();
        jmidifile_initclass();
        // The class outlives a single test, so it is registered only if no earlier test in the
        // same process has done it.
        if (!class_findbyname(gensym("box"), gensym("follow")))
            follow_initclass();
        char rest[MAX_PATH_CHARS] = "";
        path_frompathname((home.path() + "/").c_str(), &folder, rest);
        // With the temporary folder as the default one, the tests can name "score.txt" without a
        // path.
        path_setdefault(folder, 0);
        // 60 62 64 65, 100 ms apart, with a control change between.
        std::ofstream(home.path() + "/score.txt") << "0 144 60 100;\n100 144 62 100;\n150 176 7 90;\n"
                                                     "200 144 64 100;\n300 144 65 100;\n";
    }
    // A null object is returned unwired, so that the caller's own assertion reports the failure.
    t_object *follower(const char *text)
    {
        t_object *x = box(text);
        if (x)
            wire(x, {"n", "pitch"});
        return x;
    }
    // Clearing first limits the answer to what this one message caused, both values from the
    // outlets and lines the object posts itself, which carry an empty name in the rows.
    Rows after(t_object *x, const char *message)
    {
        vyl::console::clear();
        objectstest::send(x, message);
        return objectstest::rows();
    }

    TempHome home;
    t_pathid folder = 0;
};

TEST_F(Follow, MatchesSkipsAheadAndAbsorbsLateNotes)
{
    t_object *x = follower("follow score.txt");
    ASSERT_NE(x, nullptr);
    // Notes are counted from one and the control change has no number, so the score's 60 62 64 65
    // are notes 1 to 4; 0 stands for the place before the first.
    EXPECT_EQ(after(x, "follow 0"), (Rows{{"n", "0"}}));
    EXPECT_EQ(after(x, "60"), (Rows{{"n", "1"}}));
    EXPECT_EQ(after(x, "64"), (Rows{{"n", "2"}, {"n", "3"}})) << "62 skipped";
    EXPECT_TRUE(after(x, "62").empty()) << "the skipped 62 comes late and is absorbed";
    // The first late 62 used up the skipped note, so this second one is simply wrong. The 65 that
    // follows still gives 4, which shows that the place was kept.
    EXPECT_TRUE(after(x, "62").empty()) << "a wrong note leaves the follower where it was";
    EXPECT_EQ(after(x, "65"), (Rows{{"n", "4"}}));
}

TEST_F(Follow, LooksAheadOnlyWithinTheWindowPastTheSkipLimit)
{
    // After "follow 0" the pitch 65 is three notes beyond the expected one and 300 ms into the
    // score. A limit of 2 with a window of 50 ms does not reach it, nor does a window of 100 ms. A
    // window of exactly 300 ms does, so the edge belongs to the window. A match reports each
    // skipped number on the way.
    struct Case {
        const char *box;
        Rows on_65;
    } cases[] = {
        {"follow score.txt", {{"n", "1"}, {"n", "2"}, {"n", "3"}, {"n", "4"}}},
        {"follow score.txt 2 50", {}},
        {"follow score.txt 0 100", {}},
        {"follow score.txt 0 300", {{"n", "1"}, {"n", "2"}, {"n", "3"}, {"n", "4"}}},
    };
    for (const Case &c : cases) {
        t_object *x = follower(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        after(x, "follow 0");
        EXPECT_EQ(after(x, "65"), c.on_65) << c.box;
    }
}

TEST_F(Follow, WithOctavesAPitchAnOctaveAwayMatches)
{
    t_object *x = follower("follow -o score.txt");
    ASSERT_NE(x, nullptr);
    after(x, "follow 0");
    // 72 is the expected 60 an octave up, and 50 is the expected 62 an octave down, so both
    // directions are covered.
    EXPECT_EQ(after(x, "72"), (Rows{{"n", "1"}}));
    EXPECT_EQ(after(x, "50"), (Rows{{"n", "2"}}));
}

TEST_F(Follow, NextPlaysTheExpectedNoteAndStopsAtTheEnd)
{
    t_object *x = follower("follow score.txt");
    ASSERT_NE(x, nullptr);
    vyl::console::clear();
    objectstest::send(x, "next");
    EXPECT_EQ(objectstest::texts().back(), "next: need to turn on follow");
    // Following from note 3 leaves 65 as the one note still to come, so the first "next" plays it
    // and the second finds the end.
    after(x, "follow 3");
    EXPECT_EQ(after(x, "next"), (Rows{{"pitch", "65"}, {"n", "4"}}));
    EXPECT_EQ(after(x, "next"), (Rows{{"", "end of score"}, {"n", "4"}})) << "the note number again";
}

TEST_F(Follow, FollowPastTheEndSaysSoOnce)
{
    t_object *x = follower("follow score.txt");
    ASSERT_NE(x, nullptr);
    // A number far beyond the score is brought back to the last note, 4, rather than refused.
    EXPECT_EQ(after(x, "follow 1000000"), (Rows{{"", "still end of score"}, {"n", "4"}}));
}

TEST_F(Follow, RecordsEachPitchAsANoteOn)
{
    t_object *x = follower("follow");
    ASSERT_NE(x, nullptr);
    objectstest::send(x, "record");
    objectstest::send(x, "60");
    objectstest::send(x, "300");
    objectstest::send(x, "stop");
    vyl::console::clear();
    objectstest::send(x, "print");
    Texts said = objectstest::texts();
    // The printout is one line ahead of the events and then one line for each recorded pitch.
    ASSERT_EQ(said.size(), 3u);
    // Only the text from the first ")" on is compared, so what comes before it may vary. The last
    // number is the velocity, 60 for both notes whatever the pitch; 300 is stored as 300 - 256 =
    // 44.
    EXPECT_EQ(said[1].substr(said[1].find(')')), ") 144 60 60");
    EXPECT_EQ(said[2].substr(said[2].find(')')), ") 144 44 60") << "300 & 127";
}

TEST_F(Follow, ConstructorErrorsStillMakeTheObject)
{
    struct Case {
        const char *box;
        const char *said;
    } cases[] = {
        {"follow nowhere.txt", "couldn't read nowhere.txt"},
        {"follow 5", "bad filename"},
        {"follow score.txt x", "third arg needs an integer"},
        {"follow score.txt 2 y", "fourth arg needs an integer"},
    };
    // Each bad argument costs an error line but not the object, so both are checked: the object
    // exists, and the last line posted is the complaint.
    for (const Case &c : cases) {
        vyl::console::clear();
        EXPECT_NE(follower(c.box), nullptr) << c.box;
        EXPECT_EQ(objectstest::texts().back(), c.said) << c.box;
    }
}

} // namespace
