// User gestures and per-patcher defaults: a pair subscribed twice during
// a gesture runs once at its end, and only on the thread that opened it;
// a default is found from a patcher, from the patchers holding it, then
// for every patcher, and a value too long for the caller's room is refused.
#include "patcher_fixtures.h"

#include <thread>
#include <vector>

#include "vyl/internal/patcher_defaults.h"
#include "vyl/internal/usergesture.h"

namespace {

using namespace patchertest;

// Both callbacks and the test share this one vector, which outlives each call. Whoever uses it
// must clear it first, or entries from an earlier run stay in front.
std::vector<long> &ran()
{
    static std::vector<long> record;
    return record;
}

void note(void *arg)
{
    ran().push_back(static_cast<long>(reinterpret_cast<intptr_t>(arg)));
}

// Adds 100 so that the same argument shows which function ran: argument 1 leaves 1 from note and
// 101 from here.
void note_other(void *arg)
{
    ran().push_back(100 + static_cast<long>(reinterpret_cast<intptr_t>(arg)));
}

TEST(UserGestures, EachPairRunsOnceAtTheEndInTheOrderSubscribed)
{
    ran().clear();
    void *one = reinterpret_cast<void *>(intptr_t(1));
    void *two = reinterpret_cast<void *>(intptr_t(2));
    EXPECT_EQ(usergesture_add_sorn_undo_subscriber(note, one), 0) << "no gesture is open";
    ASSERT_NE(usergesture_begin(gensym("press")), nullptr);
    EXPECT_TRUE(usergesture_isopen(gensym("press")));
    EXPECT_FALSE(usergesture_isopen(gensym("drag")));
    // A pair is function and argument together. The next three calls differ from each other in one
    // or the other, so each is accepted with 1; the fourth repeats the first pair and gets 0.
    EXPECT_EQ(usergesture_add_sorn_undo_subscriber(note, one), 1);
    EXPECT_EQ(usergesture_add_sorn_undo_subscriber(note_other, one), 1);
    EXPECT_EQ(usergesture_add_sorn_undo_subscriber(note, two), 1);
    EXPECT_EQ(usergesture_add_sorn_undo_subscriber(note, one), 0);
    // Both start at -1, a value not expected from either call, so a 0 below can only have been
    // written by the thread.
    long elsewhere_open = -1, elsewhere_added = -1;
    std::thread([&] {
        elsewhere_open = usergesture_isopen(gensym("press"));
        elsewhere_added = usergesture_add_sorn_undo_subscriber(note, one);
    }).join();
    EXPECT_EQ(elsewhere_open, 0);
    EXPECT_EQ(elsewhere_added, 0);
    EXPECT_TRUE(ran().empty());
    usergesture_end();
    // Subscription order is kept, and the refused repeat leaves no second 1.
    EXPECT_EQ(ran(), (std::vector<long>{1, 101, 2}));
    EXPECT_FALSE(usergesture_isopen(gensym("press")));
    usergesture_end(); // none open: nothing runs
    EXPECT_EQ(ran().size(), 3u);
}

class StoredDefaults : public PatcherTest {
protected:
    void TearDown() override
    {
        // A value set for every patcher belongs to none of them, so freeing the fixture's patchers
        // would leave it behind for later tests to find. Where a test set none, the removal's
        // result is simply ignored.
        patcher_removedefault(PATCHER_DEFAULT_ANY, gensym("tempo"));
        PatcherTest::TearDown();
    }
    // Turns a lookup into a list of numbers. A failed lookup gives an empty list, and that
    // includes a value of more than 4 atoms.
    static std::vector<t_atom_long> found(t_object *p, const char *name)
    {
        long count = 0;
        t_atom atoms[4];
        if (patcher_getdefault_sized(p, gensym(name), &count, atoms, 4) != 0)
            return {};
        std::vector<t_atom_long> values;
        for (long k = 0; k < count; ++k)
            values.push_back(atom_getlong(atoms + k));
        return values;
    }
};

TEST_F(StoredDefaults, FoundFromThePatcherUpThenForEveryPatcher)
{
    t_object *sub = make_subpatcher(patcher, "inner");
    ASSERT_NE(sub, nullptr);
    t_object *other = new_patcher();
    extra.push_back(other);
    t_atom one[1], two[2];
    atom_setlong(one, 120);
    atom_setlong(two, 3);
    atom_setlong(two + 1, 4);
    EXPECT_TRUE(found(sub, "tempo").empty());
    EXPECT_EQ(patcher_setdefault(PATCHER_DEFAULT_ANY, gensym("tempo"), 1, one), 0);
    EXPECT_EQ(patcher_setdefault(patcher, gensym("tempo"), 2, two), 0);
    // sub holds nothing itself, so the search climbs to patcher and stops at 3, 4 before reaching
    // the value for every patcher. other lies outside patcher and falls through to 120.
    EXPECT_EQ(found(sub, "tempo"), (std::vector<t_atom_long>{3, 4}));
    EXPECT_EQ(found(other, "tempo"), (std::vector<t_atom_long>{120}));
    atom_setlong(one, 90);
    patcher_setdefault(sub, gensym("tempo"), 1, one);
    EXPECT_EQ(found(sub, "tempo"), (std::vector<t_atom_long>{90}));
    // The exported lookup copies into the caller's room as well.
    long count = 0;
    t_atom out[2];
    // This form takes no room size, so out must already be large enough for the two stored atoms.
    EXPECT_EQ(patcher_getdefault(patcher, gensym("tempo"), &count, out), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(patcher_getdefault(patcher, gensym("missing"), &count, out), -1);
    EXPECT_EQ(patcher_removedefault(sub, gensym("tempo")), 0);
    // Removal does not climb as the lookup does: patcher still holds 3, 4, yet a second removal
    // from sub finds nothing.
    EXPECT_EQ(patcher_removedefault(sub, gensym("tempo")), -1);
    EXPECT_EQ(patcher_removedefault(patcher, gensym("missing")), -1);
}

TEST_F(StoredDefaults, AValueTooLongForTheRoomIsRefused)
{
    std::vector<t_atom> five(5);
    for (long k = 0; k < 5; ++k)
        atom_setlong(&five[static_cast<size_t>(k)], k);
    patcher_setdefault(patcher, gensym("tempo"), 5, five.data());
    long count = 0;
    t_atom room[4];
    // The first stored atom is 0, so even a partial copy would overwrite this -7.
    atom_setlong(room, -7);
    EXPECT_EQ(patcher_getdefault_sized(patcher, gensym("tempo"), &count, room, 4), -1);
    // The refusal still reports the full length, 5, which tells the caller how much room is
    // needed.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(atom_getlong(room), -7) << "nothing is copied";
    // A freed patcher's values go with it.
    t_object *gone = new_patcher();
    patcher_setdefault(gone, gensym("tempo"), 1, five.data());
    object_free(gone);
    EXPECT_EQ(patcher_removedefault(gone, gensym("tempo")), -1);
}

} // namespace
