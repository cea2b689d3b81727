// Posting to the console and writing to the system log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "atom_fixtures.h"
#include "log_capture.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/post.h"

namespace {

// Posts through the console calls and reads the rows back, then looks at what reached the log
// through a capture or a child's stderr. Rows and the mirror switch are global to the process, so
// the fixture empties the console before a test and turns mirroring off after it. The tests of the
// environment variable use children instead, since the running process may already have read it.
class Posting : public ::testing::Test {
protected:
    void SetUp() override { vyl::console::clear(); }
    void TearDown() override { g_vyl_mirrortoconsole = 0; }
};

} // namespace

TEST_F(Posting, KindsAndObjects)
{
    FakeObject obj("poster");
    object_post(&obj.header, "p %d", 1);
    object_error(&obj.header, "e");
    object_warn(&obj.header, "w");
    object_bug(&obj.header, "b");
    error("e");
    warn("w");
    bug("b");
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 7u);
    // The four object calls come first, then the three without an object, so the kinds 1, 2, 3
    // repeat: row 4 is the plain error, with kind 1 and a null object.
    long kinds[] = {0, 1, 2, 3, 1, 2, 3};
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(rows[i].kind, kinds[i]) << i;
        EXPECT_EQ(rows[i].flags, 7);
        EXPECT_EQ(rows[i].object, i < 4 ? &obj.header : nullptr) << i;
    }
    EXPECT_EQ(rows[0].text, "p 1");
    EXPECT_EQ(rows[1].classname, gensym("poster"));
    EXPECT_EQ(rows[4].classname, nullptr);
    EXPECT_LE(rows[0].time, rows[6].time);
}

TEST_F(Posting, TextIsFormattedOnce)
{
    // This gives "50%"; a second pass of formatting would take the remaining percent sign for a
    // directive.
    post("%d%%", 50);
    poststring("%s stays");
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "50%");
    EXPECT_EQ(rows[1].text, "%s stays");
}

TEST_F(Posting, LongTextsAreCut)
{
    std::string text(3000, 'x');
    post("%s", text.c_str());
    poststring(text.c_str());
    // Both ways of posting cut the 3000 characters to 2047.
    for (const auto &row : vyl::console::rows())
        EXPECT_EQ(row.text.size(), 2047u);
}

TEST_F(Posting, AtomsAndEmptyRows)
{
    t_atom a;
    atom_setlong(&a, 7);
    postatom(&a);
    a.a_type = ATOMTYPE_SEMI;
    postatom(&a);
    xsetpost();
    // Three calls leave two rows, and the number's text keeps a space after it.
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "7 ");
    EXPECT_EQ(rows[1].text, "");
}

TEST_F(Posting, MirroringWritesOneLogEntryPerRow)
{
    LogCapture log;
    post("not mirrored");
    g_vyl_mirrortoconsole = 1;
    post("mirrored %d", 2);
    EXPECT_EQ(vyl::console::rows().size(), 2u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "mirrored 2\n");
}

TEST_F(Posting, CpostReachesOnlyTheLog)
{
    LogCapture log;
    cpost("internal %s\n", "fault");
    EXPECT_TRUE(vyl::console::rows().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "internal fault\n");
}

TEST_F(Posting, AnyThreadPostsInOrder)
{
    constexpr int kThreads = 8, kPosts = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([t] {
            for (int i = 0; i < kPosts; i++)
                post("%d %d", t, i);
        });
    for (auto &th : threads)
        th.join();
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), size_t(kThreads * kPosts));
    // Rows of different threads may interleave in any order, so each thread's counter is followed
    // on its own.
    std::vector<int> next(kThreads, 0);
    for (const auto &row : rows) {
        int t, i;
        ASSERT_EQ(std::sscanf(row.text.c_str(), "%d %d", &t, &i), 2);
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
}

// The switch is read once per process, so each case runs in a fresh one.
TEST(SystemLogSwitch, DisabledSilencesLogAndMirror)
{
    // The threadsafe style starts the test program again for the child, so the variable is set
    // before the child's first log call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VYL_LOGGING", "disabled", 1);
            cpost("hidden\n");
            g_vyl_mirrortoconsole = 1;
            post("hidden too");
            std::fputs("done", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^done$");
}

TEST(SystemLogSwitch, OtherValuesKeepLogging)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Neither another capitalisation nor a zero counts as the disabling value.
    for (const char *value : {"Disabled", "0"}) {
        EXPECT_EXIT(
            {
                setenv("VYL_LOGGING", value, 1);
                cpost("shown\n");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "^shown\n$")
            << value;
    }
}
