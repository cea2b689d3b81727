// The index map: positions and reverse lookups stay consistent through
// appends, inserts, deletes, multiple deletes, sorting and clearing, also
// while several threads change one map.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vyl/internal/indexmap.h"
#include "vyl/vyl.h"

namespace {

// Every position maps to its item and every item back to its position.
void expect_consistent(t_indexmap *x, const std::vector<void *> &expected)
{
    // A failed ASSERT in a void helper returns from the helper alone, so the lookups below are
    // skipped when the sizes differ, but the calling test runs on.
    ASSERT_EQ(indexmap_getsize(x), static_cast<t_atom_long>(expected.size()));
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(indexmap_datafromindex(x, static_cast<t_atom_long>(i)), expected[i]) << i;
        // Starting at -1 exposes a lookup that reports success without writing the position;
        // starting at 0 would hide that for the first item.
        t_atom_long index = -1;
        EXPECT_EQ(indexmap_indexfromdata(x, expected[i], &index), KERNEL_ERR_NONE) << i;
        EXPECT_EQ(index, static_cast<t_atom_long>(i));
    }
}

// Supplies distinct addresses to use as items. The cell contents matter just to the sort test. The
// 400 cells cover four threads with 100 items apiece.
struct Items {
    int cells[400] = {};
    void *operator[](size_t i) { return &cells[i]; }
};

} // namespace

TEST(IndexMap, AppendAndInsertRenumber)
{
    Items it;
    t_indexmap *x = indexmap_new();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->im_capacity, 100);
    indexmap_append(x, it[0]); // p
    indexmap_append(x, it[1]); // q
    // Position 0 pushes both earlier items up by one: {0, 1} becomes {2, 0, 1}, and the reverse
    // lookups have to move along.
    indexmap_insert(x, 0, it[2]);
    expect_consistent(x, {it[2], it[0], it[1]});
    // Position 3 equals the current size, so this insert lands at the end. The next one goes in
    // the middle and renumbers the three items behind it.
    indexmap_insert(x, 3, it[3]);
    indexmap_insert(x, 1, it[4]);
    expect_consistent(x, {it[2], it[4], it[0], it[1], it[3]});
    object_free(x);
}

TEST(IndexMap, GrowsInStepsOfOneHundred)
{
    Items it;
    t_indexmap *x = indexmap_new();
    std::vector<void *> expected;
    for (size_t i = 0; i < 250; i++) {
        // Odd items go to the back and even ones to the front, giving 248, 246, ..., 2, 0, 1, 3,
        // ..., 249. Growth is thus crossed by both operations.
        if (i % 2) {
            indexmap_append(x, it[i]);
            expected.push_back(it[i]);
        } else {
            indexmap_insert(x, 0, it[i]);
            expected.insert(expected.begin(), it[i]);
        }
    }
    expect_consistent(x, expected);
    EXPECT_EQ(x->im_capacity % 100, 0);
    EXPECT_GT(x->im_capacity, 250);
    object_free(x);
}

TEST(IndexMap, LookupsOfWhatIsNotThere)
{
    Items it;
    t_indexmap *x = indexmap_new();
    indexmap_append(x, it[0]);
    // The 7 is a marker: a failed lookup must leave the caller's variable as it was.
    t_atom_long index = 7;
    EXPECT_EQ(indexmap_indexfromdata(x, it[1], &index), KERNEL_ERR_GENERIC);
    EXPECT_EQ(index, 7);
    // With one item held, 1 is the first position past the end, so both edges of the valid range
    // are covered.
    for (t_atom_long bad : {-1, 1, 1000})
        EXPECT_EQ(indexmap_datafromindex(x, bad), nullptr) << bad;
    EXPECT_EQ(indexmap_delete(x, it[1]), KERNEL_ERR_GENERIC);
    expect_consistent(x, {it[0]});
    object_free(x);
}

TEST(IndexMap, AnItemStandsOnlyOnce)
{
    Items it;
    t_indexmap *x = indexmap_new();
    indexmap_append(x, it[0]);
    indexmap_append(x, it[0]);
    // An insert of a held item does not move or double it, and null is not stored. The single
    // delete below then leaves the map empty.
    indexmap_insert(x, 0, it[0]);
    indexmap_append(x, nullptr);
    expect_consistent(x, {it[0]});
    EXPECT_EQ(indexmap_delete(x, it[0]), KERNEL_ERR_NONE);
    expect_consistent(x, {});
    object_free(x);
}

TEST(IndexMap, DeleteClosesTheGap)
{
    Items it;
    t_indexmap *x = indexmap_new();
    for (size_t i = 0; i < 5; i++)
        indexmap_append(x, it[i]);
    EXPECT_EQ(indexmap_delete(x, it[1]), KERNEL_ERR_NONE);
    // Item 4 stood at position 4 and moved to 3 when item 1 went, so this delete depends on
    // renumbered lookups.
    EXPECT_EQ(indexmap_delete(x, it[4]), KERNEL_ERR_NONE);
    expect_consistent(x, {it[0], it[2], it[3]});
    t_atom_long index = 0;
    EXPECT_EQ(indexmap_indexfromdata(x, it[1], &index), KERNEL_ERR_GENERIC);
    object_free(x);
}

TEST(IndexMap, DeleteMultiRemovesOnlyWhatItHolds)
{
    Items it;
    t_indexmap *x = indexmap_new();
    for (size_t i = 0; i < 6; i++)
        indexmap_append(x, it[i]);
    // The list is out of order, names item 2 twice and holds item 100, which was not added. The
    // call still reports no error, whereas a single delete of an unknown item does.
    void *doomed[] = {it[4], it[100], it[0], it[2], it[2]};
    EXPECT_EQ(indexmap_delete_multi(x, 5, doomed), KERNEL_ERR_NONE);
    expect_consistent(x, {it[1], it[3], it[5]});
    EXPECT_EQ(indexmap_delete_multi(x, 0, nullptr), KERNEL_ERR_NONE);
    expect_consistent(x, {it[1], it[3], it[5]});
    indexmap_append(x, it[0]);
    expect_consistent(x, {it[1], it[3], it[5], it[0]});
    object_free(x);
}

TEST(IndexMap, SortOrdersByTheComparison)
{
    Items it;
    const int values[] = {3, 1, 4, 1, 5, 0};
    t_indexmap *x = indexmap_new();
    for (int i = 0; i < 6; i++) {
        it.cells[i] = values[i];
        indexmap_append(x, it[i]);
    }
    // The comparison answers nonzero when a may stand before b, equality included. The values sort
    // to 0, 1, 1, 3, 4, 5.
    indexmap_sort(x, [](void *a, void *b) -> long { return *static_cast<int *>(a) <= *static_cast<int *>(b); });
    // Equal values keep their order: the first 1 (item 1) before the second (item 3).
    expect_consistent(x, {it[5], it[1], it[3], it[0], it[2], it[4]});
    object_free(x);
}

TEST(IndexMap, ClearStartsAgain)
{
    Items it;
    t_indexmap *x = indexmap_new();
    for (size_t i = 0; i < 150; i++)
        indexmap_append(x, it[i]);
    indexmap_clear(x);
    expect_consistent(x, {});
    EXPECT_EQ(x->im_capacity, 200) << "the room stays for the next fill";
    t_atom_long index = 0;
    EXPECT_EQ(indexmap_indexfromdata(x, it[3], &index), KERNEL_ERR_GENERIC);
    indexmap_append(x, it[3]);
    expect_consistent(x, {it[3]});
    // Filled again in another order: no record of the first fill is found.
    indexmap_clear(x);
    std::vector<void *> refill;
    // The test reads i before the decrement, so the body sees 149 down to 0 and the unsigned
    // counter does not wrap inside it.
    for (size_t i = 150; i-- > 0;) {
        indexmap_append(x, it[i]);
        refill.push_back(it[i]);
    }
    expect_consistent(x, refill);
    EXPECT_EQ(x->im_capacity, 200);
    object_free(x);
}

TEST(IndexMap, ChangesFromSeveralThreadsKeepItConsistent)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    Items it;
    t_indexmap *x = indexmap_new();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; i++) {
                // Thread t works on items t * 100 to t * 100 + 99, so the threads share the map
                // but no item.
                void *item = it[static_cast<size_t>(t * kPerThread + i)];
                if (i % 2)
                    indexmap_append(x, item);
                else
                    indexmap_insert(x, 0, item);
                // A thread deletes what it has just added at i = 4, 9, ..., 99. That is 20 of its
                // 100 items, which leaves 4 * 80 = 320 in the map.
                if (i % 5 == 4)
                    indexmap_delete(x, item);
            }
        });
    for (auto &thread : threads)
        thread.join();
    ASSERT_EQ(indexmap_getsize(x), kThreads * kPerThread * 4 / 5);
    // The final order depends on how the threads interleave, so the check goes from position to
    // item and back instead of comparing with a fixed list.
    for (t_atom_long i = 0; i < indexmap_getsize(x); i++) {
        t_atom_long index = -1;
        EXPECT_EQ(indexmap_indexfromdata(x, indexmap_datafromindex(x, i), &index), KERNEL_ERR_NONE);
        EXPECT_EQ(index, i);
    }
    object_free(x);
}
