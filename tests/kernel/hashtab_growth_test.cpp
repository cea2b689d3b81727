// Growing hash tables: a table grows fourfold when it holds more than two
// entries per slot, keeps every entry (the same entry objects), sends no
// notices of its own, stays odd-sized, does not grow under a walk, and
// never lets a lookup on another thread miss a key that is present.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "container_probes.h"
#include "vyl/vyl.h"

using namespace probes;

namespace {

// Makes n symbols named by prefix and number. The tests store index i as the value of key i, so a
// lookup can tell a wrong entry from the right one. A separate prefix for each test keeps their
// symbols apart.
std::vector<t_symbol *> keys(const char *prefix, int n)
{
    std::vector<t_symbol *> made;
    for (int i = 0; i < n; ++i)
        made.push_back(gensym((std::string(prefix) + std::to_string(i)).c_str()));
    return made;
}

TEST(HashtabGrowth, KeepsEveryEntryAndSendsNoNoticesOfItsOwn)
{
    const auto pool = keys("growth_keep_", 5000);
    t_hashtab *x = hashtab_new(0);
    hashtab_flags(x, OBJ_FLAG_DATA);
    // One key goes in before the listener is attached. Its entry pointer is taken while the table
    // is still small, to be compared after all the growths.
    hashtab_storelong(x, pool[0], 0);
    t_hashtab_entry *first = nullptr;
    ASSERT_EQ(hashtab_lookupentry(x, pool[0], &first), 0);
    std::vector<std::string> heard;
    {
        // The listener lives only in this block, so its record is copied out before the block
        // ends.
        Listening listening(x);
        for (size_t i = 1; i < pool.size(); ++i)
            hashtab_storelong(x, pool[i], static_cast<t_atom_long>(i));
        heard = listening.heard();
    }
    // One notice is expected for each store, in the order of the stores. A notice caused by moving
    // entries would make the lists differ.
    std::vector<std::string> stores;
    for (size_t i = 1; i < pool.size(); ++i)
        stores.push_back(std::string("hashtab_entry_new ") + pool[i]->s_name);
    EXPECT_EQ(heard, stores);
    // A table made with size 0 starts with 59 slots. It may hold 118 entries before it must grow,
    // and 5000 are stored.
    EXPECT_GT(x->slotcount, 59);
    EXPECT_EQ(x->slotcount % 2, 1);
    // The limit must hold after the last store too: 5000 entries need at least 2500 slots.
    EXPECT_LE(hashtab_getsize(x), 2 * x->slotcount);
    EXPECT_EQ(hashtab_getsize(x), static_cast<t_atom_long>(pool.size()));
    t_hashtab_entry *again = nullptr;
    ASSERT_EQ(hashtab_lookupentry(x, pool[0], &again), 0);
    EXPECT_EQ(again, first) << "growth moves entries, never remakes them";
    for (size_t i = 0; i < pool.size(); ++i) {
        t_atom_long v = -1;
        ASSERT_EQ(hashtab_lookuplong(x, pool[i], &v), 0);
        EXPECT_EQ(v, static_cast<t_atom_long>(i));
    }
    object_free(x);
}

TEST(HashtabGrowth, OwnedValuesAreFreedOnceWithTheGrownTable)
{
    const auto pool = keys("growth_owned_", 400);
    std::vector<t_atom_long> ids;
    t_hashtab *x = hashtab_new(3);
    for (t_symbol *k : pool) {
        // The table has its default flags here, so it owns the probes. A growth that freed or
        // copied values would change the counts checked below.
        ids.push_back(fresh_id());
        hashtab_store(x, k, obj(make_probe(ids.back())));
    }
    EXPECT_GT(x->slotcount, 3);
    for (t_atom_long id : ids)
        EXPECT_EQ(times_freed(id), 0u);
    object_free(x);
    for (t_atom_long id : ids)
        EXPECT_EQ(times_freed(id), 1u);
}

TEST(HashtabGrowth, DoesNotGrowUnderAWalk)
{
    const auto pool = keys("growth_walk_", 300);
    t_hashtab *x = hashtab_new(3);
    hashtab_flags(x, OBJ_FLAG_DATA);
    // The walk needs one entry to visit, or its callback would not run at all.
    hashtab_storelong(x, pool[0], 0);
    struct Walk {
        t_hashtab *x;
        const std::vector<t_symbol *> *pool;
        t_atom_long slots_during = 0;
    } w{x, &pool};
    // The callback stores the other 299 keys from inside the walk. If the walk also visits some of
    // those, the loop only stores the same values over the same keys, and the size still ends at
    // 300.
    hashtab_funall(
        x,
        as_method(+[](t_hashtab_entry *, Walk *w) {
            for (size_t i = 1; i < w->pool->size(); ++i)
                hashtab_storelong(w->x, (*w->pool)[i], static_cast<t_atom_long>(i));
            // The slot count is read inside the callback, while the walk is still under way.
            w->slots_during = w->x->slotcount;
            return static_cast<void *>(nullptr);
        }),
        &w);
    // Three slots are allowed six entries, yet the count stays at 3 with 300 stored, because
    // moving entries would upset the walk.
    EXPECT_EQ(w.slots_during, 3);
    EXPECT_EQ(hashtab_getsize(x), 300);
    hashtab_storelong(x, gensym("growth_walk_after"), 1);
    EXPECT_GT(x->slotcount, 3) << "the next store after the walk grows it";
    for (t_symbol *k : pool) {
        t_atom_long v = -1;
        EXPECT_EQ(hashtab_lookuplong(x, k, &v), 0) << k->s_name;
    }
    object_free(x);
}

// One thread stores keys, growing the table many times; other threads keep
// looking up keys that are present the whole time, and keys that the
// storing thread says it has stored.  Readers that pause between lookups
// let growths find nobody inside and move the buckets in place while
// lookups keep arriving; busy readers make them copy.
void lookups_during_growth(const char *prefix, bool pausing)
{
    const auto fixed = keys((std::string(prefix) + "fixed_").c_str(), 50);
    const auto added = keys((std::string(prefix) + "added_").c_str(), 20000);
    t_hashtab *x = hashtab_new(0);
    hashtab_flags(x, OBJ_FLAG_DATA);
    // The fixed keys are all stored before the first reader starts, so a failed lookup of one is
    // an error at any moment.
    for (size_t i = 0; i < fixed.size(); ++i)
        hashtab_storelong(x, fixed[i], static_cast<t_atom_long>(i));
    std::atomic<size_t> stored{0};
    std::atomic<bool> done{false};
    std::atomic<long> misses{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            size_t round = 0;
            while (!done.load()) {
                // The offset t starts the readers on different keys. The value must equal the
                // key's index, so finding the wrong entry also counts as a miss.
                t_symbol *k = fixed[(round + t) % fixed.size()];
                t_atom_long v = -1;
                if (hashtab_lookuplong(x, k, &v) != 0 || v != static_cast<t_atom_long>((round + t) % fixed.size()))
                    ++misses;
                // Every index below upto was stored before the counter was raised. The test for
                // zero avoids a remainder by zero, and the multiplier scatters the lookups: with
                // upto at 1000, rounds 1 and 2 look up keys 919 and 838.
                const size_t upto = stored.load();
                if (upto > 0 && hashtab_lookuplong(x, added[(round * 7919) % upto], &v) != 0)
                    ++misses;
                ++round;
                if (pausing)
                    std::this_thread::yield();
            }
        });
    for (size_t i = 0; i < added.size(); ++i) {
        hashtab_storelong(x, added[i], 1);
        // The counter is raised only after the store has returned. Raised earlier, it would let a
        // reader ask for a key not yet present and count a false miss.
        stored.store(i + 1);
    }
    // The readers loop until this flag is set, so it must come before the joins. The joins in turn
    // must come before the table is freed.
    done.store(true);
    for (auto &r : readers)
        r.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(hashtab_getsize(x), static_cast<t_atom_long>(fixed.size() + added.size()));
    object_free(x);
}

TEST(HashtabGrowth, LookupsOnOtherThreadsNeverMissAPresentKey)
{
    lookups_during_growth("growth_busy_", false);
    lookups_during_growth("growth_pausing_", true);
}

// Several threads store at once, so growths meet stores, removals and each
// other.
TEST(HashtabGrowth, ConcurrentStoresAndRemovalsLoseNothing)
{
    constexpr int kThreads = 4, kEach = 4000;
    t_hashtab *x = hashtab_new(0);
    hashtab_flags(x, OBJ_FLAG_DATA);
    std::vector<std::vector<t_symbol *>> pools;
    // Each thread has keys of its own, so the result does not depend on the order in which the
    // threads run.
    for (int t = 0; t < kThreads; ++t)
        pools.push_back(keys(("growth_concurrent_" + std::to_string(t) + "_").c_str(), kEach));
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                hashtab_storelong(x, pools[t][i], i);
                // At i = 2, 5, 8 and so on the key before is removed, so the indexes 1, 4, 7 and
                // so on go and the others stay.
                if (i % 3 == 2)
                    hashtab_delete(x, pools[t][i - 1]);
            }
        });
    for (auto &w : writers)
        w.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            t_atom_long v = -1;
            const bool deleted = i % 3 == 1;
            EXPECT_EQ(hashtab_lookuplong(x, pools[t][i], &v) == 0, !deleted) << pools[t][i]->s_name;
        }
    // Each thread stores 4000 keys and removes 4000 / 3 = 1333 of them. That leaves 2667 for each
    // and 10668 for the four.
    EXPECT_EQ(hashtab_getsize(x), static_cast<t_atom_long>(kThreads * (kEach - kEach / 3)));
    object_free(x);
}

} // namespace
