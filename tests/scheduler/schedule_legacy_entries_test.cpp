// Old entry points: the clock forms that stand for the current ones, the
// fixed answers, and the rows posted by the unsupported ones.
#include "scheduling_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

namespace {

// Checks that old entry points still answer. The clock forms are run against a real clock and the
// journal, the fixed answers are compared directly, and the unsupported calls are judged by the
// row each leaves in the console.
class LegacyEntries : public schedtest::Scheduling {};

TEST_F(LegacyEntries, TheOldClockFormsSetAndUnsetLikeTheCurrentOnes)
{
    schedtest::Owner *x = owner(4);
    t_clock *c = clock_new(x, as_method(schedtest::record));
    // No poll happens before the unset, so this delay shows only in the set flag; the single
    // journal entry below comes from clock_xset.
    clock_xdelay(c, 10);
    EXPECT_TRUE(clock_isset_nolock(c));
    clock_xunset(c);
    EXPECT_FALSE(clock_isset_nolock(c));
    double due = now() + 5;
    // The cast drops the fraction, so 1005.7 becomes 1005, and the poll at due + 1 lies past it.
    clock_xset(c, static_cast<long>(due));
    poll_at(due + 1);
    EXPECT_EQ(schedtest::journal_ids(), (std::vector<t_atom_long>{4}));
    object_free(c);
}

TEST_F(LegacyEntries, FixedAnswers)
{
    EXPECT_EQ(clock_getextfmt(), 0);
    EXPECT_EQ(lockout_set(1), 0);
    EXPECT_EQ(errorcount_get(), 0);
    EXPECT_EQ(rescopy(0, 0), 0xFFFFFFFFul);
    // Non-zero starts show that the call writes the zeros itself.
    long px = 7, py = 9;
    EXPECT_EQ(post_getpos(&px, &py), 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    EXPECT_EQ(post_getpos(nullptr, nullptr), 0);
}

TEST_F(LegacyEntries, UnsupportedOnesPostTheirRows)
{
    struct Case {
        void (*call)();
        long kind;
        const char *text;
    } cases[] = {
        {[] { assist_string(0, 1, 1, 0, 0, nullptr); }, POST_KIND_ERROR,
         "assist_string: function no longer supported"},
        {[] { EXPECT_EQ(textpreferences_default(), 0xFFFFFFFFul); }, POST_KIND_BUG,
         "textprefernces_default: not longer supported"},
        {[] { EXPECT_EQ(inisr_set(1), 0); }, POST_KIND_POST, "inisr_set: not supported!"},
        {[] { EXPECT_EQ(isr_set(1), 0); }, POST_KIND_POST, "isr_set: not supported!"},
        {[] { post_displayrecent(); }, POST_KIND_BUG, "post_displayrecent: deprecated and no longer supported"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared before each call, so the one row expected below can only be that call's.
        vyl::console::clear();
        c.call();
        std::vector<vyl::console::Row> rows = vyl::console::rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].kind, c.kind);
        EXPECT_EQ(rows[0].text, c.text);
    }
}

} // namespace
