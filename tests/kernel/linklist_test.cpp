// The linked list: order operations, searching, stepping, walks that change
// the list while they run, ownership of items, and several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "container_probes.h"
#include "vyl/vyl.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/types.h"

using namespace probes;

namespace {

// The number itself becomes the pointer and must never be followed, so lists of such items need
// the data flag or have to be chucked. item(0) is a null pointer, which a loop that runs until
// null would take for the end.
void *item(intptr_t n)
{
    return reinterpret_cast<void *>(n);
}

intptr_t num(void *p)
{
    return reinterpret_cast<intptr_t>(p);
}

// Lists of small numbers held as plain data.
class ListTest : public ::testing::Test {
protected:
    // The fixture keeps every list made here and frees it in TearDown, so a test must not free or
    // chuck it itself. The data flag is set before the first append, which keeps the numbers from
    // being treated as objects.
    t_linklist *numbers(std::initializer_list<intptr_t> values, t_atom_long kind = LINKLIST_LOCK_MUTEX)
    {
        t_linklist *x = linklist_new_locktype(kind);
        linklist_flags(x, OBJ_FLAG_DATA);
        for (intptr_t v : values)
            linklist_append(x, item(v));
        made_.push_back(x);
        return x;
    }

    static std::vector<intptr_t> contents(t_linklist *x)
    {
        // The result is a snapshot read through the public index functions, so it also checks that
        // size and indexes agree.
        std::vector<intptr_t> out;
        for (t_atom_long i = 0; i < linklist_getsize(x); ++i)
            out.push_back(num(linklist_getindex(x, i)));
        return out;
    }

    void TearDown() override
    {
        for (t_linklist *x : made_)
            object_free(x);
    }

private:
    std::vector<t_linklist *> made_;
};

TEST_F(ListTest, InsertAtIndexClampsAndReportsWhereItStands)
{
    struct Case {
        t_atom_long index;
        t_atom_long result;
        std::vector<intptr_t> after;
    };
    // An index below zero counts as 0 and one beyond the end as the end: 99 in a list of three
    // gives position 3. The result is the position where the item really stands, not the one that
    // was asked for.
    const Case cases[] = {
        {0, 0, {9, 1, 2, 3}},    {-4, 0, {9, 1, 2, 3}},      {1, 1, {1, 9, 2, 3}},
        {3, 3, {1, 2, 3, 9}},    {99, 3, {1, 2, 3, 9}},
    };
    for (const Case &c : cases) {
        t_linklist *x = numbers({1, 2, 3});
        EXPECT_EQ(linklist_insertindex(x, item(9), c.index), c.result) << c.index;
        EXPECT_EQ(contents(x), c.after) << c.index;
    }
}

TEST_F(ListTest, IndexesOutsideTheListFindNothing)
{
    t_linklist *x = numbers({1, 2, 3});
    EXPECT_EQ(linklist_getindex(x, -1), nullptr);
    EXPECT_EQ(linklist_getindex(x, 3), nullptr);
    EXPECT_EQ(num(linklist_getindex(x, 2)), 3);
    EXPECT_EQ(linklist_objptr2index(x, item(3)), 2);
    EXPECT_EQ(linklist_objptr2index(x, item(7)), -1);
    // A null item is answered like an absent one, with -1.
    EXPECT_EQ(linklist_objptr2index(x, nullptr), -1);
    EXPECT_EQ(linklist_deleteindex(x, 3), -1);
    EXPECT_EQ(linklist_deleteindex(x, -1), -1);
    // The two failed deletions must leave the list as it was.
    EXPECT_EQ(linklist_getsize(x), 3);
}

TEST_F(ListTest, RotateMovesItemsTowardHigherIndexesForPositiveCounts)
{
    struct Case {
        t_atom_long n;
        std::vector<intptr_t> after;
    };
    // The count works modulo the length. With three items, 4 acts like 1, and -5 acts like 1 too.
    // The large count also leaves 1, but cut to 32 bits it would be -1294967295, a multiple of 3,
    // and nothing would move.
    const Case cases[] = {
        {1, {3, 1, 2}}, {-1, {2, 3, 1}}, {2, {2, 3, 1}}, {3, {1, 2, 3}},
        {4, {3, 1, 2}}, {-5, {3, 1, 2}}, {0, {1, 2, 3}}, {3000000001LL, {3, 1, 2}},
    };
    for (const Case &c : cases) {
        t_linklist *x = numbers({1, 2, 3});
        linklist_rotate(x, c.n);
        EXPECT_EQ(contents(x), c.after) << c.n;
        EXPECT_EQ(num(linklist_getindex(x, 0)), c.after.front());
        void *last = nullptr;
        // The last item is asked for separately, because a rotation that relinks the head but
        // forgets the tail could still read correctly from the front.
        linklist_last(x, &last);
        EXPECT_EQ(num(last), c.after.back()) << "tail follows the rotation";
    }
}

// Sorting looks only at key. The tag records the original position, so the order among equal keys
// can be seen afterwards.
struct Keyed {
    int key;
    int tag;
};

// Equal keys answer 1, meaning that the pair already stands in order. Sorting and the sorted check
// are both given this at-most form rather than a strict one.
long key_at_most(void *a, void *b)
{
    return static_cast<Keyed *>(a)->key <= static_cast<Keyed *>(b)->key;
}

long number_at_most(void *a, void *b)
{
    return num(a) <= num(b);
}

TEST_F(ListTest, SortIsStableWithAnAtMostComparison)
{
    // The vector is complete before addresses are taken from it; adding an element later could
    // move the storage and leave the list with stale pointers.
    std::vector<Keyed> values = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {3, 5}, {0, 6}};
    t_linklist *x = numbers({});
    for (Keyed &k : values)
        linklist_append(x, &k);
    linklist_sort(x, key_at_most);

    std::vector<std::pair<int, int>> sorted;
    for (t_atom_long i = 0; i < linklist_getsize(x); ++i) {
        auto *k = static_cast<Keyed *>(linklist_getindex(x, i));
        sorted.emplace_back(k->key, k->tag);
    }
    // The three items with key 3 keep their tags in the order 0, 2, 5 and the two with key 1 in
    // the order 1, 4, as they were appended.
    std::vector<std::pair<int, int>> expected = {{0, 6}, {1, 1}, {1, 4}, {2, 3}, {3, 0}, {3, 2}, {3, 5}};
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(linklist_issorted(x, key_at_most), 1);

    // The rebuilt links run both ways.
    void *p = nullptr;
    linklist_last(x, &p);
    std::vector<int> backwards;
    // linklist_prev writes null once it passes the first item, which ends the loop. The tags must
    // come out as the exact reverse of the sorted order.
    for (; p; linklist_prev(x, p, &p))
        backwards.push_back(static_cast<Keyed *>(p)->tag);
    EXPECT_EQ(backwards, (std::vector<int>{5, 2, 0, 3, 4, 1, 6}));
}

TEST_F(ListTest, SortHandlesEveryLengthUpToSeventeen)
{
    for (intptr_t n = 0; n <= 17; ++n) {
        t_linklist *x = numbers({});
        // The formula repeats 1, 3, 5, 2, 4, so lists of six or more contain duplicates. Adding 1
        // keeps a null item out of the list.
        for (intptr_t i = 0; i < n; ++i)
            linklist_append(x, item((i * 7) % 5 + 1));
        linklist_sort(x, number_at_most);
        std::vector<intptr_t> got = contents(x);
        ASSERT_EQ(static_cast<intptr_t>(got.size()), n);
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << n;
        EXPECT_EQ(linklist_issorted(x, number_at_most), 1) << n;
    }
}

TEST_F(ListTest, ReverseSwapAndShuffleKeepEveryItem)
{
    t_linklist *x = numbers({1, 2, 3, 4, 5});
    linklist_reverse(x);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{5, 4, 3, 2, 1}));
    void *p = nullptr;
    // Asking for the neighbour checks the link itself and not just the order that indexes show:
    // after reversing, 4 follows 5.
    linklist_next(x, item(5), &p);
    EXPECT_EQ(num(p), 4);

    // The first and the last item are exchanged, which touches both ends of the list at once: 5 4
    // 3 2 1 becomes 1 4 3 2 5.
    linklist_swap(x, 0, 4);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 4, 3, 2, 5}));
    linklist_swap(x, 0, 5);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 4, 3, 2, 5})) << "missing index: nothing";

    linklist_shuffle(x);
    std::vector<intptr_t> shuffled = contents(x);
    // The shuffled order cannot be predicted, so only the set of items is compared, after sorting
    // a copy.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<intptr_t>{1, 2, 3, 4, 5}));
}

// A search function gets the list item first and the caller's argument second.
long equals_arg(void *a, void *b)
{
    return a == b;
}

long is_even(void *a, void *)
{
    return num(a) % 2 == 0;
}

TEST_F(ListTest, SearchesFindFirstAndAll)
{
    t_linklist *x = numbers({1, 2, 3, 4, 6});
    // The variable starts with a value that is not in the list, so a result that was never written
    // would show. A failed search sets it to null and returns -1.
    void *found = item(99);
    EXPECT_EQ(linklist_findfirst(x, &found, is_even, nullptr), 1);
    EXPECT_EQ(num(found), 2);
    EXPECT_EQ(linklist_findfirst(x, &found, linklist_match, item(6)), 4);
    EXPECT_EQ(linklist_findfirst(x, &found, equals_arg, item(5)), -1);
    EXPECT_EQ(found, nullptr);

    // Given a null pointer, linklist_findall makes the result list itself. That list belongs to
    // the caller and not to the fixture, so it is released below with linklist_chuck.
    t_linklist *evens = nullptr;
    linklist_findall(x, &evens, is_even, nullptr);
    ASSERT_NE(evens, nullptr);
    EXPECT_EQ(contents(evens), (std::vector<intptr_t>{2, 4, 6}));
    linklist_chuck(evens);

    // Starting from a non-null pointer shows that a search without matches overwrites it with null
    // instead of leaving it or making an empty list.
    t_linklist *none = x;
    linklist_findall(x, &none, equals_arg, item(5));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(linklist_issorted(x, number_at_most), 1);
    EXPECT_EQ(linklist_issorted(numbers({2, 1}), number_at_most), 0);
    EXPECT_EQ(linklist_issorted(numbers({}), number_at_most), 1);
}

TEST_F(ListTest, SortedInsertGoesBeforeTheFirstAcceptingItem)
{
    // The new item comes first in the comparison. For 4 the first item that accepts it is 5, so it
    // lands at index 2. No item accepts 9, which goes to the end at index 4, and 0 goes to the
    // front.
    t_linklist *x = numbers({1, 3, 5});
    EXPECT_EQ(linklist_insert_sorted(x, item(4), number_at_most), 2);
    EXPECT_EQ(linklist_insert_sorted(x, item(9), number_at_most), 4);
    EXPECT_EQ(linklist_insert_sorted(x, item(0), number_at_most), 0);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{0, 1, 3, 4, 5, 9}));
}

TEST_F(ListTest, CursorStepsThroughRepeatedItemsElementByElement)
{
    // The item 7 occurs twice: stepping follows the cursor element, not the
    // first match.
    t_linklist *x = numbers({7, 1, 7, 2});
    std::vector<intptr_t> forward;
    void *p = linklist_getindex(x, 0);
    // The same variable is the current item and the place for the next one. If each step searched
    // for the item's value, the second 7 would be found at index 0 again and the loop would never
    // end.
    for (; p; linklist_next(x, p, &p))
        forward.push_back(num(p));
    EXPECT_EQ(forward, (std::vector<intptr_t>{7, 1, 7, 2}));

    std::vector<intptr_t> backward;
    // This puts the cursor on the last element, from which the backward walk starts.
    linklist_last(x, &p);
    for (; p; linklist_prev(x, p, &p))
        backward.push_back(num(p));
    EXPECT_EQ(backward, (std::vector<intptr_t>{2, 7, 1, 7}));

    linklist_next(x, item(42), &p);
    EXPECT_EQ(p, nullptr) << "absent item";
    linklist_last(numbers({}), &p);
    EXPECT_EQ(p, nullptr);
}

TEST_F(ListTest, MakeArrayCopiesInChunks)
{
    t_linklist *x = numbers({1, 2, 3, 4, 5});
    void *chunk[3] = {};
    // The result is the number copied, the smaller of the array's room and the list's size: 3 of
    // five items here, and 5 with room for eight.
    EXPECT_EQ(linklist_makearray(x, chunk, 3), 3);
    EXPECT_EQ(num(chunk[2]), 3);
    void *all[8] = {};
    EXPECT_EQ(linklist_makearray(x, all, 8), 5);
    EXPECT_EQ(linklist_makearray(x, all, 0), 0);
    // A missing array or an empty list gives -1, while an array with room for nothing gives 0.
    EXPECT_EQ(linklist_makearray(x, nullptr, 3), -1);
    EXPECT_EQ(linklist_makearray(numbers({}), all, 3), -1);

    t_atom atoms[2];
    EXPECT_EQ(linklist_makeatomarray(x, 2, atoms), 2);
    // Each atom gets the object type whatever the item is; here the stored pointer is just the
    // number 2.
    EXPECT_EQ(atoms[1].a_type, ATOMTYPE_OBJ);
    EXPECT_EQ(num(atoms[1].a_w.w_obj), 2);
}

TEST_F(ListTest, InsertAndMoveBesideItems)
{
    t_linklist *x = numbers({1, 2, 3});
    EXPECT_NE(linklist_insertafterobjptr(x, item(9), item(3)), nullptr);
    EXPECT_NE(linklist_insertbeforeobjptr(x, item(8), item(1)), nullptr);
    // When the item to insert beside is absent or null, the result is null and the 7 is not linked
    // anywhere.
    EXPECT_EQ(linklist_insertafterobjptr(x, item(7), item(42)), nullptr);
    EXPECT_EQ(linklist_insertafterobjptr(x, item(7), nullptr), nullptr);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{8, 1, 2, 3, 9}));

    // Moving 8 behind 9 gives 1 2 3 9 8, and moving 3 before 1 then gives 3 1 2 9 8. The call
    // after these names an absent item and changes nothing.
    EXPECT_NE(linklist_moveafterobjptr(x, item(8), item(9)), nullptr);
    EXPECT_NE(linklist_movebeforeobjptr(x, item(3), item(1)), nullptr);
    EXPECT_EQ(linklist_moveafterobjptr(x, item(42), item(1)), nullptr);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{3, 1, 2, 9, 8}));
    // Moving an item beside itself returns its own element and leaves the order alone. An
    // implementation that unlinked first would lose the place to put it back.
    t_llelem *same = linklist_moveafterobjptr(x, item(2), item(2));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->l_thing, item(2));

    // The 2 becomes a 5 in the same position. Appending 5 is then refused because it is present,
    // while 6 is new and goes to the end.
    linklist_substitute(x, item(2), item(5));
    linklist_append_unique(x, item(5));
    linklist_append_unique(x, item(6));
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{3, 1, 5, 9, 8, 6}));
}

TEST_F(ListTest, ElementHandlesAreCheckedBeforeUse)
{
    t_linklist *x = numbers({1, 2});
    t_linklist *other = numbers({3});
    t_llelem *mine = linklist_insertafterobjptr(x, item(4), item(2));
    t_llelem *theirs = linklist_insertafterobjptr(other, item(5), item(3));
    // The handle is valid but belongs to the other list. The call has to find that out and return
    // -1, without unlinking the element from where it really stands.
    EXPECT_EQ(linklist_chuckptr(x, theirs), -1);
    EXPECT_EQ(linklist_chuckptr(x, nullptr), -1);
    EXPECT_EQ(contents(other), (std::vector<intptr_t>{3, 5}));
    // A successful chuck returns the index that the element had, here 2.
    EXPECT_EQ(linklist_chuckptr(x, mine), 2);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 2}));
}

TEST_F(ListTest, NullListGivesNeutralResults)
{
    // It starts non-null to show that a failed search clears it even when there is no list.
    void *p = item(1);
    EXPECT_EQ(linklist_getsize(nullptr), 0);
    EXPECT_EQ(linklist_getindex(nullptr, 0), nullptr);
    EXPECT_EQ(linklist_append(nullptr, item(1)), -1);
    EXPECT_EQ(linklist_insertindex(nullptr, item(1), 0), -1);
    EXPECT_EQ(linklist_objptr2index(nullptr, item(1)), -1);
    EXPECT_EQ(linklist_deleteindex(nullptr, 0), -1);
    EXPECT_EQ(linklist_findfirst(nullptr, &p, is_even, nullptr), -1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(linklist_funall(nullptr, as_method(is_even), nullptr), 0);
    EXPECT_EQ(linklist_insertafterobjptr(nullptr, item(1), item(2)), nullptr);
    // These calls return nothing that could be checked; the test needs them only to come back
    // without touching a null list.
    linklist_sort(nullptr, number_at_most);
    linklist_rotate(nullptr, 1);
    linklist_clear(nullptr);
    linklist_chuck(nullptr);
}

// ---- Walks that change the list ----

struct WalkLog {
    // The callback changes this list while linklist_funall is walking it, which is the point of
    // the tests that use the log.
    t_linklist *list;
    std::vector<intptr_t> visited;
    std::vector<t_atom_long> results;
    // The size is read inside the callback, straight after the deletion, so it tells whether the
    // element was unlinked at once or only marked.
    std::vector<t_atom_long> sizes;
    intptr_t trigger;
    // This is a position and not an item. With trigger 2 and index 1 in the list 1 2 3 4 the
    // visited element deletes itself; with trigger 1 and index 2 it deletes the item 3.
    t_atom_long index_to_delete;
};

void *delete_at_trigger(void *it, void *arg)
{
    auto *log = static_cast<WalkLog *>(arg);
    // The visit is logged before anything is deleted, so the trigger item appears in the log even
    // when it removes itself.
    log->visited.push_back(num(it));
    if (num(it) == log->trigger) {
        log->results.push_back(linklist_deleteindex(log->list, log->index_to_delete));
        log->sizes.push_back(linklist_getsize(log->list));
    }
    return nullptr;
}

TEST_F(ListTest, DeletingTheVisitedElementFreesItAtOnce)
{
    t_linklist *x = numbers({1, 2, 3, 4});
    WalkLog log{x, {}, {}, {}, 2, 1};
    linklist_funall(x, as_method(delete_at_trigger), &log);
    EXPECT_EQ(log.visited, (std::vector<intptr_t>{1, 2, 3, 4}));
    // The deletion returns the index 1 and the size is already 3 inside the callback, because the
    // element being visited can be unlinked immediately.
    EXPECT_EQ(log.results, (std::vector<t_atom_long>{1}));
    EXPECT_EQ(log.sizes, (std::vector<t_atom_long>{3}));
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 3, 4}));
}

TEST_F(ListTest, DeletingAnotherElementWaitsForTheWalkToEnd)
{
    t_linklist *x = numbers({1, 2, 3, 4});
    WalkLog log{x, {}, {}, {}, 1, 2};
    linklist_funall(x, as_method(delete_at_trigger), &log);
    EXPECT_EQ(log.visited, (std::vector<intptr_t>{1, 2, 4})) << "the removed item is skipped";
    // A postponed deletion returns -1, the same value as an index out of range, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(log.results, (std::vector<t_atom_long>{-1}));
    EXPECT_EQ(log.sizes, (std::vector<t_atom_long>{4})) << "still linked while the walk runs";
    // The element leaves the list when the walk ends, which is why the size is 4 in the callback
    // and three items remain here.
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 2, 4}));
    EXPECT_EQ(linklist_isiterating(x), 0);
}

TEST_F(ListTest, DeferredElementsAreSortedLastWithoutReachingTheComparison)
{
    struct State {
        t_linklist *list;
        bool done;
    } state{nullptr, false};
    std::vector<Keyed> values = {{3, 0}, {1, 1}, {2, 2}};
    t_linklist *x = numbers({});
    for (Keyed &k : values)
        linklist_append(x, &k);
    state.list = x;
    // The first visit deletes index 2, the item with key 2, and its element stays linked without
    // an item. Sorting must put it last without passing it to key_at_most. The done flag keeps
    // later visits from doing the same again.
    linklist_funall(x, as_method(+[](void *, void *arg) -> void * {
        auto *s = static_cast<State *>(arg);
        if (!s->done) {
            s->done = true;
            linklist_deleteindex(s->list, 2);
            linklist_sort(s->list, key_at_most); // would dereference a null item
        }
        return nullptr;
    }), &state);
    ASSERT_EQ(linklist_getsize(x), 2);
    EXPECT_EQ(static_cast<Keyed *>(linklist_getindex(x, 0))->key, 1);
    EXPECT_EQ(static_cast<Keyed *>(linklist_getindex(x, 1))->key, 3);
}

void *append_when_first(void *it, void *arg)
{
    auto *log = static_cast<WalkLog *>(arg);
    log->visited.push_back(num(it));
    if (num(it) == 1) {
        linklist_insertafterobjptr(log->list, item(10), item(1));  // directly behind: not visited
        linklist_append(log->list, item(20));                       // further on: visited
    }
    return nullptr;
}

TEST_F(ListTest, ItemsLinkedDuringAWalkAreVisitedOnlyFurtherOn)
{
    t_linklist *x = numbers({1, 2});
    // The last two values are not used by append_when_first.
    WalkLog log{x, {}, {}, {}, 0, 0};
    linklist_funall(x, as_method(append_when_first), &log);
    // While item 1 is being visited the walk already holds 2 as its next element. The 10 linked
    // between them is therefore missed, while the 20 at the end is still reached.
    EXPECT_EQ(log.visited, (std::vector<intptr_t>{1, 2, 20}));
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 10, 2, 20}));
}

struct Nested {
    t_linklist *list;
    int depth;
};

void *inner_deletes_outer_next(void *it, void *arg)
{
    auto *n = static_cast<Nested *>(arg);
    if (n->depth == 0 && num(it) == 1) {
        // The outer walk already holds element 2 as its next one; the inner
        // walk visits it and deletes it.
        n->depth = 1;
        // The inner callback starts no walk of its own, so the nesting stops at two levels.
        linklist_funall(n->list, as_method(+[](void *inner, void *a) -> void * {
            auto *s = static_cast<Nested *>(a);
            // The item 2 stands at index 1, so the inner walk deletes the very element it is
            // visiting. That would normally happen at once, but here the element has to stay until
            // the outer walk has moved past it.
            if (num(inner) == 2)
                linklist_deleteindex(s->list, 1);
            return nullptr;
        }), n);
        n->depth = 0;
    }
    return nullptr;
}

TEST_F(ListTest, NestedWalksNeverFreeAnElementTheOuterWalkHolds)
{
    t_linklist *x = numbers({1, 2, 3});
    Nested n{x, 0};
    linklist_funall(x, as_method(inner_deletes_outer_next), &n);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 3}));
    // The count of running walks must return to zero after nesting, since postponed elements are
    // only released when no walk is left.
    EXPECT_EQ(linklist_isiterating(x), 0);
}

TEST_F(ListTest, ClearingDuringAWalkEmptiesTheListAtOnce)
{
    std::vector<t_atom_long> ids;
    // This list keeps the default flags and so owns its probes; clearing it has to free them.
    t_linklist *x = linklist_new();
    for (int i = 0; i < 4; ++i) {
        ids.push_back(fresh_id());
        linklist_append(x, obj(make_probe(ids.back())));
    }
    struct State {
        t_linklist *list;
        int calls;
        t_atom_long size_after_clear;
    } state{x, 0, -1};
    linklist_funall(x, as_method(+[](void *, void *arg) -> void * {
        auto *s = static_cast<State *>(arg);
        // The counter is compared before it is raised, so the list is cleared during the second
        // visit. The walk has to stop there, and the count stays at 2.
        if (s->calls++ == 1) {
            linklist_clear(s->list);
            s->size_after_clear = linklist_getsize(s->list);
        }
        return nullptr;
    }), &state);
    EXPECT_EQ(state.calls, 2);
    EXPECT_EQ(state.size_after_clear, 0);
    // The list is cleared while one probe is still being visited, and that probe too must be freed
    // exactly once.
    for (t_atom_long id : ids)
        EXPECT_EQ(times_freed(id), 1u);
    // linklist_append returns the new size and not an index: the first item of an empty list gives
    // 1. This item is no real object, so the list is chucked and not freed.
    EXPECT_EQ(linklist_append(x, item(0x10)), 1) << "still usable";
    linklist_chuck(x);
}

TEST_F(ListTest, FunallBreakReportsOnlyAStop)
{
    t_linklist *x = numbers({1, 3, 4, 5});
    std::vector<intptr_t> seen;
    auto stop_at_even = +[](void *it, void *arg) -> void * {
        static_cast<std::vector<intptr_t> *>(arg)->push_back(num(it));
        // Any non-null result stops the walk. At 4 it stops with 1, and 5 is never seen; the list
        // 1 3 runs to its end and gives 0.
        return num(it) % 2 == 0 ? it : nullptr;
    };
    EXPECT_EQ(linklist_funall_break(x, as_method(stop_at_even), &seen), 1);
    EXPECT_EQ(seen, (std::vector<intptr_t>{1, 3, 4}));
    seen.clear();
    EXPECT_EQ(linklist_funall_break(numbers({1, 3}), as_method(stop_at_even), &seen), 0);
    EXPECT_EQ(seen.size(), 2u);
    // linklist_funindex hands back what the callback returns, here the item 4 itself. An index out
    // of range gives null.
    EXPECT_EQ(num(linklist_funindex(x, 2, as_method(stop_at_even), &seen)), 4);
    EXPECT_EQ(linklist_funindex(x, 9, as_method(stop_at_even), &seen), nullptr);
}

TEST_F(ListTest, PruneRemovesEveryMatchingItem)
{
    t_linklist *x = numbers({1, 2, 3, 4, 6, 7});
    // The items 4 and 6 stand side by side, so the walk must fetch its next element correctly
    // after removing one, or the second would be skipped.
    linklist_prune(x, is_even, nullptr, 0);
    EXPECT_EQ(contents(x), (std::vector<intptr_t>{1, 3, 7}));

    t_atom_long kept = fresh_id(), dropped = fresh_id();
    t_linklist *owner = linklist_new();
    Probe *a = make_probe(kept);
    linklist_append(owner, obj(a));
    Probe *b = make_probe(fresh_id());
    linklist_append(owner, obj(b));
    // The function accepts every item, so the list ends up empty. The last argument decides what
    // happens to the objects: with this flag they are only let go, with 0 below they are freed.
    linklist_prune(owner, +[](void *it, void *) -> long { return 1; }, nullptr, OBJ_FLAG_REF);
    EXPECT_EQ(linklist_getsize(owner), 0);
    EXPECT_EQ(times_freed(kept) + times_freed(b->id), 0u) << "flag 1 chucks";
    linklist_append(owner, obj(make_probe(dropped)));
    linklist_prune(owner, +[](void *, void *) -> long { return 1; }, nullptr, 0);
    EXPECT_EQ(times_freed(dropped), 1u);
    // Both probes were chucked, so nobody else will free them.
    object_free(a);
    object_free(b);
    object_free(owner);
}

// ---- Ownership ----

TEST_F(ListTest, OwnershipFlagsDecideWhoFreesObjects)
{
    struct Case {
        t_atom_long list_flags;
        size_t freed;
    };
    const Case cases[] = {{OBJ_FLAG_OBJ, 1}, {OBJ_FLAG_REF, 0}, {OBJ_FLAG_DATA, 0}};
    for (const Case &c : cases) {
        // Each way of letting go: delete by index, delete by item, clear, free.
        std::vector<t_atom_long> ids;
        std::vector<Probe *> probes;
        t_linklist *x = linklist_new();
        linklist_flags(x, c.list_flags);
        for (int i = 0; i < 4; ++i) {
            ids.push_back(fresh_id());
            probes.push_back(make_probe(ids.back()));
            linklist_append(x, obj(probes.back()));
        }
        // Each step lets go of different probes: the index takes the first, the item search the
        // second, and clearing the two that are left. A fifth is appended afterwards so that
        // freeing the list has something to release as well.
        linklist_deleteindex(x, 0);
        linklist_deleteobject(x, obj(probes[1]));
        linklist_clear(x);
        ids.push_back(fresh_id());
        probes.push_back(make_probe(ids.back()));
        linklist_append(x, obj(probes.back()));
        object_free(x);
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(times_freed(ids[i]), c.freed) << "flags " << c.list_flags << " item " << i;
            // When the list does not own the probes they are still alive, and the test has to free
            // them. With the owning flag this would be a second free.
            if (!c.freed)
                object_free(probes[i]);
        }
    }
}

TEST_F(ListTest, ChuckingNeverFreesAndElementFlagsProtectOneItem)
{
    t_atom_long ids[4] = {fresh_id(), fresh_id(), fresh_id(), fresh_id()};
    Probe *p[4];
    t_linklist *x = linklist_new();
    for (int i = 0; i < 4; ++i) {
        p[i] = make_probe(ids[i]);
        linklist_append(x, obj(p[i]));
    }
    EXPECT_EQ(linklist_chuckindex(x, 0), 0);
    // Removing the first probe moved this one to index 0, which is the result. The second attempt
    // no longer finds it and returns -1.
    EXPECT_EQ(linklist_chuckobject(x, obj(p[1])), 0);
    EXPECT_EQ(linklist_chuckobject(x, obj(p[1])), -1);
    // The flag is set on one element and overrides the owning default of the list for that item
    // alone.
    linklist_objptrflags(x, obj(p[2]), OBJ_FLAG_REF);
    EXPECT_EQ(linklist_getobjptrflags(x, obj(p[2])), OBJ_FLAG_REF);
    EXPECT_EQ(linklist_getobjptrflags(x, obj(p[0])), 0) << "absent";
    object_free(x); // frees only p[3]
    EXPECT_EQ(times_freed(ids[0]) + times_freed(ids[1]) + times_freed(ids[2]), 0u);
    EXPECT_EQ(times_freed(ids[3]), 1u);

    // The three probes that survived go into a second list, which is chucked as a whole. They have
    // to survive this too before the test frees them.
    t_linklist *y = linklist_new();
    for (int i = 0; i < 3; ++i)
        linklist_append(y, obj(p[i]));
    linklist_chuck(y);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(times_freed(ids[i]), 0u) << "chuck leaves the objects";
        object_free(p[i]);
    }
}

TEST_F(ListTest, MemoryBlockListsFreeTheirBlocks)
{
    // A leak or a double free shows under the address sanitizer.
    t_linklist *x = linklist_new();
    linklist_flags(x, OBJ_FLAG_MEMORY);
    // Of the four blocks, one is freed by the deletion, one is taken out for the caller and two
    // are left for object_free.
    for (int i = 0; i < 4; ++i)
        linklist_append(x, sysmem_newptr(32));
    linklist_deleteindex(x, 0);
    // The pointer has to be fetched before the chuck, because afterwards nothing in the list leads
    // to the block.
    void *kept = linklist_getindex(x, 0);
    linklist_chuckindex(x, 0); // the caller keeps this one
    EXPECT_EQ(linklist_getsize(x), 2);
    object_free(x);
    sysmem_freeptr(kept);

    t_linklist *y = linklist_new();
    linklist_flags(y, OBJ_FLAG_REF);
    // This memory is on the stack, so a list that tried to free it would fail at once; the
    // reference flag has to prevent that.
    char block[16];
    linklist_append(y, block);
    object_free(y);
}

TEST_F(ListTest, MethodsReachOnlyObjectItems)
{
    Probe *p = make_probe(fresh_id());
    struct Case {
        t_atom_long flags;
        t_atom_long pings;
    };
    const Case cases[] = {{OBJ_FLAG_OBJ, 2}, {OBJ_FLAG_REF, 2}, {OBJ_FLAG_DATA, 0}, {OBJ_FLAG_MEMORY, 0}};
    for (const Case &c : cases) {
        p->pings = 0;
        t_linklist *x = linklist_new();
        linklist_append(x, obj(p));
        // The flags are set after the item was appended and must still count, so the decision is
        // made when a method is sent.
        linklist_flags(x, c.flags);
        // One ping comes from this call and one from the call by index, which makes two for object
        // items and none for plain data or memory blocks.
        linklist_methodall(x, gensym("ping"), item(1));
        linklist_methodindex(x, 0, gensym("ping"), item(1));
        EXPECT_EQ(p->pings, c.pings) << c.flags;
        // The same probe is used in every round, so the list must let go of it without freeing it.
        linklist_chuck(x);
    }
    object_free(p);
}

TEST_F(ListTest, ReadOnlyListsMakeTheirLockWhenReleased)
{
    t_linklist *x = linklist_new_readonly(1);
    // Such a list starts without a lock. Switching the mark off creates one, because from then on
    // other threads may change the list.
    EXPECT_EQ(x->l_lock, nullptr);
    linklist_append(x, item(1));
    linklist_readonly(x, 0);
    EXPECT_NE(x->l_lock, nullptr);
    linklist_readonly(x, 1);
    // The mark concerns locking only: appending to a list marked read-only still works.
    linklist_append(x, item(2));
    EXPECT_EQ(linklist_getsize(x), 2);
    linklist_chuck(x);

    // A lock kind that is not known gives a list without a lock instead of an error.
    t_linklist *unlocked = linklist_new_locktype(7);
    EXPECT_EQ(unlocked->l_lock, nullptr);
    linklist_chuck(unlocked);
}

// ---- Several threads ----

class ListThreads : public ::testing::TestWithParam<t_atom_long> {};

TEST_P(ListThreads, ConcurrentAppendsAndReadsLoseNothing)
{
    t_linklist *x = linklist_new_locktype(GetParam());
    linklist_flags(x, OBJ_FLAG_DATA);
    constexpr int threads = 6, per_thread = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([x, t] {
            for (int i = 0; i < per_thread; ++i) {
                // Each thread writes its own range, so the values are exactly 1 to 12000 without
                // repeats: thread 5 with i = 1999 gives 12000. A lost or doubled append therefore
                // shows after sorting.
                linklist_append(x, item(t * per_thread + i + 1));
                // The results are ignored; reading while others append is there to make the locks
                // work.
                linklist_getindex(x, i / 2);
                linklist_getsize(x);
            }
        });
    for (std::thread &w : workers)
        w.join();
    std::vector<intptr_t> all;
    for (t_atom_long i = 0; i < linklist_getsize(x); ++i)
        all.push_back(num(linklist_getindex(x, i)));
    // The threads interleave in any order, so the position of a value means nothing and only the
    // complete set is compared.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(threads * per_thread));
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<intptr_t>(i + 1));
    object_free(x);
}

// Walkers visit every item while other threads delete and append; every
// probe is freed exactly once, and no walk steps into a freed element.
TEST_P(ListThreads, WalksSurviveRemovalsFromOtherThreads)
{
    t_linklist *x = linklist_new_locktype(GetParam());
    constexpr int items = 300, rounds = 40;
    std::vector<t_atom_long> ids;
    for (int i = 0; i < items; ++i) {
        ids.push_back(fresh_id());
        linklist_append(x, obj(make_probe(ids.back())));
    }
    std::atomic<bool> stop{false};
    std::atomic<long> visits{0};
    std::vector<std::thread> walkers;
    for (int t = 0; t < 3; ++t)
        walkers.emplace_back([&] {
            // The condition is tested after the walk, so every walker makes at least one pass.
            do {
                linklist_funall(x, as_method(+[](void *it, void *arg) -> void * {
                    // Touching the item shows a freed one to the sanitizers.
                    static_cast<std::atomic<long> *>(arg)->fetch_add(static_cast<Probe *>(it)->id > 0);
                    return nullptr;
                }), &visits);
            } while (!stop.load());
        });
    std::vector<t_atom_long> added;
    std::mutex added_mutex;
    std::vector<std::thread> changers;
    for (int t = 0; t < 2; ++t)
        changers.emplace_back([&, t] {
            // Without this wait the deletions could be finished before the first walk starts, and
            // nothing would overlap.
            while (visits.load() == 0) // let the walks get going first
                std::this_thread::yield();
            for (int r = 0; r < rounds; ++r) {
                // With 300 items and 40 rounds this is 3 deletions a round, at most 240 from both
                // threads. The index stays below 150, and one beyond the shrinking list deletes
                // nothing.
                for (int k = 0; k < items / (2 * rounds); ++k)
                    linklist_deleteindex(x, (r * 7 + k * 3 + t) % (items / 2));
                t_atom_long id = fresh_id();
                {
                    // The mutex guards only the vector of numbers that both changers share; the
                    // list relies on its own lock.
                    std::lock_guard<std::mutex> lock(added_mutex);
                    added.push_back(id);
                }
                linklist_append(x, obj(make_probe(id)));
                linklist_chuckindex(x, -1); // out of range: nothing
            }
        });
    for (std::thread &c : changers)
        c.join();
    // The walkers are told to stop only after both changers have finished, so walks go on during
    // all the changes.
    stop = true;
    for (std::thread &w : walkers)
        w.join();
    EXPECT_GT(visits.load(), 0);
    EXPECT_EQ(linklist_isiterating(x), 0);
    // Freeing the list releases the probes that were never deleted. After this the count must be
    // one for every probe, whether a changer or the list let it go.
    object_free(x);
    for (t_atom_long id : ids)
        EXPECT_EQ(times_freed(id), 1u) << id;
    for (t_atom_long id : added)
        EXPECT_EQ(times_freed(id), 1u) << id;
}

// An item that another thread deletes while a walk's callback holds it is
// released only when the walk ends, so the callback never sees it freed.
TEST_P(ListThreads, ItemInUseByAWalkOutlivesItsDeletion)
{
    t_linklist *x = linklist_new_locktype(GetParam());
    t_atom_long id = fresh_id();
    linklist_append(x, obj(make_probe(id)));
    linklist_append(x, obj(make_probe(fresh_id())));
    // The stage goes from 0 to 1 when the callback holds the item and to 2 when the deletion is
    // done. seen_after needs no atomic, since it is read only after the walker thread has been
    // joined.
    struct Gate {
        std::atomic<int> stage{0};
        t_atom_long seen_after = 0;
    } gate;
    std::thread walker([&] {
        linklist_funall(x, as_method(+[](void *it, void *arg) -> void * {
            auto *g = static_cast<Gate *>(arg);
            // Only the first item waits. The second visit finds the stage at 2 and passes straight
            // through.
            if (g->stage.load() == 0) {
                g->stage = 1;
                // The deletion runs in the main thread while this loop waits, so the list must not
                // hold its lock around the callback; otherwise neither thread could go on.
                while (g->stage.load() != 2)
                    std::this_thread::yield();
                g->seen_after = static_cast<Probe *>(it)->id;
            }
            return nullptr;
        }), &gate);
    });
    while (gate.stage.load() != 1)
        std::this_thread::yield();
    // The element being visited is unlinked at once and its index 0 returned, but the probe it
    // carried lives on until the walk is over.
    EXPECT_EQ(linklist_deleteindex(x, 0), 0) << "the element itself goes at once";
    EXPECT_EQ(linklist_getsize(x), 1);
    EXPECT_EQ(times_freed(id), 0u) << "the walk still uses the item";
    gate.stage = 2;
    walker.join();
    EXPECT_EQ(gate.seen_after, id);
    EXPECT_EQ(times_freed(id), 1u);
    object_free(x);
}

// Every ListThreads test runs once with each of the two lock kinds.
INSTANTIATE_TEST_SUITE_P(LockKinds, ListThreads,
                         ::testing::Values(LINKLIST_LOCK_MUTEX, LINKLIST_LOCK_RWLOCK),
                         [](const ::testing::TestParamInfo<t_atom_long> &info) {
                             // GoogleTest builds the test names from these strings, so they have
                             // to differ and may hold only letters, digits and underscores.
                             return info.param == LINKLIST_LOCK_MUTEX ? std::string("Mutex")
                                                                     : std::string("ReaderWriter");
                         });

} // namespace
