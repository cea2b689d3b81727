// The open-addressed pointer set against std::set: long runs of colliding
// members, removal from the middle of a run and across the array's wrap.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "pointer_set.h"

namespace {

// Applies the same random inserts and erases to the pointer set and to a std::set, then compares
// size and membership over the whole address range, absent addresses included. The addresses are
// built from small indices (n = 3 gives 0x1030) and serve as keys; nothing here dereferences them.
// A second test starts from a set that has never held a member.
const void *address(size_t n)
{
    return reinterpret_cast<const void *>(0x1000 + 16 * n);
}

void expect_same(const vyl::PointerSet &set, const std::set<const void *> &oracle, size_t range)
{
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_EQ(set.size(), oracle.size());
    for (size_t n = 0; n < range; ++n)
        ASSERT_EQ(set.contains(address(n)), oracle.count(address(n)) != 0) << n;
}

TEST(PointerSet, MatchesAnOrderedSetThroughMixedEdits)
{
    struct Case {
        size_t range; // distinct addresses drawn from
        int steps;
    };
    for (Case c : {Case{8, 400}, Case{40, 4000}, Case{3000, 40000}}) {
        vyl::PointerSet set;
        std::set<const void *> oracle;
        std::mt19937 random(static_cast<unsigned>(c.range));
        for (int step = 0; step < c.steps; ++step) {
            const void *p = address(random() % c.range);
            if (random() % 3) {
                ASSERT_EQ(set.insert(p), oracle.insert(p).second);
            } else {
                set.erase(p);
                oracle.erase(p);
            }
            if (step % 97 == 0)
                expect_same(set, oracle, c.range);
        }
        expect_same(set, oracle, c.range);
        // Walks the full range, so addresses that are already absent are erased too.
        for (size_t n = 0; n < c.range; ++n)
            set.erase(address(n));
        EXPECT_EQ(set.size(), 0u);
        EXPECT_FALSE(set.contains(address(0)));
    }
}

TEST(PointerSet, EmptySetAnswersWithoutSlots)
{
    vyl::PointerSet set;
    EXPECT_FALSE(set.contains(address(1)));
    set.erase(address(1));
    EXPECT_EQ(set.size(), 0u);
    EXPECT_TRUE(set.insert(address(1)));
    EXPECT_FALSE(set.insert(address(1)));
}

} // namespace
