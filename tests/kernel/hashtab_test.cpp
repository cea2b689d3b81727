// The hash table: slot counts, storing over existing keys, ownership of
// values by the flags of table and entry, notices to attached clients,
// walks that delete, and several threads storing into one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "container_probes.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/types.h"

using namespace probes;

namespace {

// Keeps a record of the probes handed to tables, so that a test can check which were freed and
// leave the rest to the teardown.
class TableTest : public ::testing::Test {
protected:
    // The prefix keeps these symbols apart from those of other tests, and it shows in the expected
    // names and notices below.
    static t_symbol *key(const std::string &name) { return gensym(("hashtab_test_" + name).c_str()); }

    // A probe stored under the key; its id is returned.  Probes that no
    // table frees are freed with the fixture.
    t_atom_long store_probe(t_hashtab *x, const std::string &name, t_atom_long flags = 0)
    {
        t_atom_long id = fresh_id();
        Probe *p = make_probe(id);
        made_.emplace_back(p, id);
        hashtab_storeflags(x, key(name), obj(p), flags);
        return id;
    }

    // Runs after the test body, when the tables are gone. It asks by id whether a probe was freed,
    // because the probe itself may no longer be readable.
    void TearDown() override
    {
        for (const auto &[probe, id] : made_)
            if (!times_freed(id))
                object_free(probe);
    }

    // Gives the names of all keys, sorted, because the order of the slots says nothing about the
    // names.
    static std::vector<std::string> key_names(t_hashtab *x)
    {
        // A count of 0 makes the call allocate the array, which is freed here once the names are
        // copied.
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        hashtab_getkeys(x, &count, &keys);
        std::vector<std::string> names;
        for (t_atom_long i = 0; i < count; ++i)
            names.emplace_back(keys[i]->s_name);
        sysmem_freeptr(keys);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    // The id stands beside the pointer because it stays valid after the probe is freed.
    std::vector<std::pair<Probe *, t_atom_long>> made_;
};

TEST_F(TableTest, SlotCountsAreOddWithADefault)
{
    struct Case {
        t_atom_long asked;
        t_atom_long made;
    };
    // Zero and negative sizes give the default of 59. An even size is raised by one, so 100 gives
    // 101 and 2 gives 3, while odd sizes are kept, even 1.
    const Case cases[] = {{0, 59}, {-5, 59}, {100, 101}, {7, 7}, {1, 1}, {2, 3}};
    for (const Case &c : cases) {
        t_hashtab *x = hashtab_new(c.asked);
        ASSERT_NE(x, nullptr) << c.asked;
        EXPECT_EQ(x->slotcount, c.made) << c.asked;
        object_free(x);
    }
}

TEST_F(TableTest, StoreLookupAndRemove)
{
    t_atom_long flags_sink = 0;
    t_hashtab *x = hashtab_new(0);
    EXPECT_EQ(hashtab_storelong(x, key("n"), 42), 0);
    EXPECT_EQ(hashtab_storesym(x, key("s"), gensym("value")), 0);
    t_atom_long n = 0;
    t_symbol *s = nullptr;
    EXPECT_EQ(hashtab_lookuplong(x, key("n"), &n), 0);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(hashtab_lookupsym(x, key("s"), &s), 0);
    EXPECT_EQ(s, gensym("value"));
    // The table's own flags were not changed; it is hashtab_storelong that marks the entry as
    // plain data.
    EXPECT_EQ(hashtab_getkeyflags(x, key("n")), OBJ_FLAG_DATA);
    EXPECT_EQ(hashtab_getsize(x), 2);

    // The value starts non-null and the flags start at -1, so the checks show that a failed lookup
    // clears both.
    t_object *value = reinterpret_cast<t_object *>(&flags_sink);
    t_atom_long flags = -1;
    EXPECT_EQ(hashtab_lookupflags(x, key("absent"), &value, &flags), -1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(flags, 0);
    // The key is present here; the call fails because there is nowhere to put the flags.
    EXPECT_EQ(hashtab_lookupflags(x, key("n"), &value, nullptr), -1);
    EXPECT_EQ(hashtab_lookup(x, key("absent"), &value), -1);
    EXPECT_EQ(hashtab_lookup(x, key("n"), nullptr), -1);
    t_hashtab_entry *entry = nullptr;
    EXPECT_EQ(hashtab_lookupentry(x, key("s"), &entry), 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->owner, x);
    EXPECT_EQ(entry->key, key("s"));

    EXPECT_EQ(hashtab_delete(x, key("n")), 0);
    // Removing a key that is already gone is reported as -1 and changes nothing. Chucking a key
    // behaves the same way.
    EXPECT_EQ(hashtab_delete(x, key("n")), -1);
    EXPECT_EQ(hashtab_chuckkey(x, key("s")), 0);
    EXPECT_EQ(hashtab_chuckkey(x, key("s")), -1);
    EXPECT_EQ(hashtab_getsize(x), 0);
    object_free(x);
}

TEST_F(TableTest, NullKeyLivesInSlotZero)
{
    t_hashtab *x = hashtab_new(7);
    hashtab_storelong(x, nullptr, 5);
    t_atom_long n = 0;
    EXPECT_EQ(hashtab_lookuplong(x, nullptr, &n), 0);
    EXPECT_EQ(n, 5);
    // A slot pointer stays null while the slot is unused, so this shows that the entry went into
    // slot 0.
    EXPECT_NE(x->slots[0], nullptr);
    object_free(x);
}

TEST_F(TableTest, StoringOverAKeyReplacesOrKeepsTheOldValue)
{
    t_hashtab *x = hashtab_new(0);
    t_atom_long first = store_probe(x, "k");
    // This probe is made directly and is not in the fixture's record, so the table or the test
    // itself must free it.
    Probe *second = make_probe(fresh_id());
    hashtab_store(x, key("k"), obj(second));
    EXPECT_EQ(times_freed(first), 1u) << "store frees the old object";
    EXPECT_EQ(hashtab_getsize(x), 1);

    Probe *safe = make_probe(fresh_id());
    // The flag is changed to one that differs from the default, so that the check below can tell
    // whether store_safe keeps it.
    hashtab_keyflags(x, key("k"), OBJ_FLAG_REF);
    EXPECT_EQ(hashtab_store_safe(x, key("k"), obj(safe)), 0);
    EXPECT_EQ(times_freed(second->id), 0u) << "store_safe keeps the old object";
    EXPECT_EQ(hashtab_getkeyflags(x, key("k")), OBJ_FLAG_REF) << "and the entry's flags";
    // The table has let go of this probe without freeing it, so the test must.
    object_free(second);
    // With the object flag back, the table owns the probe it now holds and frees it at the end.
    hashtab_keyflags(x, key("k"), OBJ_FLAG_OBJ);

    // The value already held, stored again, stays alive.
    EXPECT_EQ(hashtab_store(x, key("k"), obj(safe)), 0);
    // If the old value were released without comparing it with the new one, the table would be
    // left holding a freed object.
    EXPECT_EQ(times_freed(safe->id), 0u);
    t_object *value = nullptr;
    hashtab_lookup(x, key("k"), &value);
    EXPECT_EQ(value, obj(safe));
    // The id is read now because the probe is gone once the table is freed.
    t_atom_long safe_id = safe->id;
    object_free(x);
    EXPECT_EQ(times_freed(safe_id), 1u);
}

TEST_F(TableTest, FlagsDecideWhichValuesAreFreed)
{
    // Replace, delete, clear and free, for each flag of the table.
    struct Case {
        t_atom_long table_flags;
        size_t freed;
    };
    // Tables flagged as objects or silent free their values; references and plain data are left
    // alone. Silence concerns notices, not ownership.
    const Case cases[] = {{OBJ_FLAG_OBJ, 1}, {OBJ_FLAG_REF, 0}, {OBJ_FLAG_DATA, 0}, {OBJ_FLAG_SILENT, 1}};
    for (const Case &c : cases) {
        t_hashtab *x = hashtab_new(0);
        hashtab_flags(x, c.table_flags);
        std::vector<t_atom_long> ids = {store_probe(x, "replaced"), store_probe(x, "deleted"),
                                        store_probe(x, "cleared")};
        // Each of the three recorded probes leaves the table in its own way: by a store over it,
        // by a delete and by a clear. The probe stored here is only the replacement, and its id is
        // not recorded.
        store_probe(x, "replaced");
        hashtab_delete(x, key("deleted"));
        hashtab_clear(x);
        EXPECT_EQ(hashtab_getsize(x), 0);
        // Stored after the clear, so that this probe is still in the table when the table is
        // freed.
        ids.push_back(store_probe(x, "freed"));
        object_free(x);
        // Probes of the reference and data tables are still alive here; the teardown frees them.
        for (t_atom_long id : ids)
            EXPECT_EQ(times_freed(id), c.freed) << "table flags " << c.table_flags << " probe " << id;
    }
}

TEST_F(TableTest, EntryFlagsProtectOneValue)
{
    t_hashtab *x = hashtab_new(0);
    t_atom_long ref = store_probe(x, "ref", OBJ_FLAG_REF);
    t_atom_long owned = store_probe(x, "owned");
    t_atom_long marked_later = store_probe(x, "later");
    // An entry's flags can be changed after the store, and the delete below follows the flag as it
    // is then. A key that is absent gives -1.
    EXPECT_EQ(hashtab_keyflags(x, key("later"), OBJ_FLAG_REF), 0);
    EXPECT_EQ(hashtab_keyflags(x, key("absent"), OBJ_FLAG_REF), -1);
    EXPECT_EQ(hashtab_delete(x, key("later")), 0);
    EXPECT_EQ(times_freed(marked_later), 0u);
    object_free(x);
    EXPECT_EQ(times_freed(ref), 0u);
    EXPECT_EQ(times_freed(owned), 1u);

    // A value without the object magic is never taken for an object, and a
    // memory block goes back with sysmem_freeptr (checked by the sanitizer).
    t_hashtab *y = hashtab_new(0);
    t_atom_long plain[4] = {7, 0, 0, 0}; // as large as a header, without the magic
    hashtab_store(y, key("plain"), reinterpret_cast<t_object *>(plain));
    // The number 12 is no address that could be read, so neither storing it nor freeing the table
    // may look behind it.
    hashtab_store(y, key("small"), reinterpret_cast<t_object *>(intptr_t{12}));
    hashtab_storeflags(y, key("block"), reinterpret_cast<t_object *>(sysmem_newptr(40)), OBJ_FLAG_MEMORY);
    // The second store must release the first block, and freeing the table releases the second.
    hashtab_storeflags(y, key("block"), reinterpret_cast<t_object *>(sysmem_newptr(40)), OBJ_FLAG_MEMORY);
    hashtab_delete(y, key("plain"));
    object_free(y);
    EXPECT_EQ(plain[0], 7);

    t_hashtab *chucked = hashtab_new(0);
    t_atom_long kept = store_probe(chucked, "kept");
    t_object *value = nullptr;
    // The pointer is fetched before the chuck, since afterwards there is no table to ask.
    hashtab_lookup(chucked, key("kept"), &value);
    EXPECT_EQ(hashtab_chuck(chucked), 0);
    EXPECT_EQ(times_freed(kept), 0u);
    // Chucking frees the table but leaves its values to the caller. This one is freed by hand, and
    // the teardown then skips it because its id counts as freed.
    object_free(value);
}

TEST_F(TableTest, AppendedDuplicatesAreShadowedByTheFirst)
{
    t_hashtab *x = hashtab_new(0);
    // The append bit asks for a new entry even if the key is already there, where a plain store
    // would replace the value.
    hashtab_storeflags(x, key("dup"), reinterpret_cast<t_object *>(intptr_t{1}), OBJ_FLAG_DATA | HASHTAB_STORE_APPEND);
    hashtab_storeflags(x, key("dup"), reinterpret_cast<t_object *>(intptr_t{2}), OBJ_FLAG_DATA | HASHTAB_STORE_APPEND);
    EXPECT_EQ(hashtab_getsize(x), 2);
    t_atom_long n = 0;
    hashtab_lookuplong(x, key("dup"), &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(hashtab_getkeyflags(x, key("dup")), OBJ_FLAG_DATA) << "the request bit is not stored";
    // One delete removes one entry, the first, and so uncovers the second with its value 2.
    hashtab_delete(x, key("dup"));
    hashtab_lookuplong(x, key("dup"), &n);
    EXPECT_EQ(n, 2);
    object_free(x);
}

TEST_F(TableTest, KeysComeBackInEveryForm)
{
    t_hashtab *x = hashtab_new(0);
    t_atom_long count = 0; // a count of 0 asks for a new array, whatever keys held
    // The pointer starts non-null to show that an empty table sets it to null.
    t_symbol **keys = reinterpret_cast<t_symbol **>(&count);
    EXPECT_EQ(hashtab_getkeys(x, &count, &keys), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(keys, nullptr);

    for (const char *name : {"a", "b", "c"})
        hashtab_storelong(x, key(name), 1);
    EXPECT_EQ(key_names(x), (std::vector<std::string>{"hashtab_test_a", "hashtab_test_b", "hashtab_test_c"}));

    t_symbol *room[2] = {};
    t_symbol **mine = room;
    // A non-zero count tells how much room the caller's array has. The table holds three keys and
    // the array has room for two, so two are written and the count stays 2.
    count = 2;
    EXPECT_EQ(hashtab_getkeys(x, &count, &mine), 0);
    EXPECT_EQ(count, 2) << "the caller's array is never overrun";
    // The caller's array is filled in place, not exchanged for a new one, so nothing needs
    // freeing.
    EXPECT_EQ(mine, room);

    t_linklist *values = hashtab_tolinklist(x, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(linklist_getsize(values), 3);
    // The list holds plain numbers, so it is chucked: the list goes and its values are not treated
    // as objects.
    linklist_chuck(values);
    t_hashtab *empty = hashtab_new(0);
    // An empty table gives no list at all, so a caller must be ready for a null pointer.
    EXPECT_EQ(hashtab_tolinklist(empty, nullptr), nullptr);
    object_free(empty);
    object_free(x);
}

TEST_F(TableTest, NoticesTellClientsOfEntriesUnlessSilent)
{
    struct Case {
        t_atom_long table_flags;
        t_atom_long entry_flags;
        std::vector<std::string> heard;
    };
    // Without the silent flag, a store over an existing key is announced as a new entry again,
    // with no notice for the old one. A silent table sends nothing, while a silent entry mutes
    // only its own notices.
    const Case cases[] = {
        {0, 0,
         {"hashtab_entry_new hashtab_test_a", "hashtab_entry_new hashtab_test_a", "hashtab_entry_free hashtab_test_a",
          "hashtab_free"}},
        {OBJ_FLAG_SILENT, 0, {}},
        {0, OBJ_FLAG_SILENT, {"hashtab_free"}},
    };
    for (const Case &c : cases) {
        t_hashtab *x = hashtab_new(0);
        hashtab_flags(x, c.table_flags);
        std::vector<std::string> heard;
        {
            Listening listener(x);
            hashtab_storeflags(x, key("a"), reinterpret_cast<t_object *>(intptr_t{1}), OBJ_FLAG_DATA | c.entry_flags);
            hashtab_storeflags(x, key("a"), reinterpret_cast<t_object *>(intptr_t{2}), OBJ_FLAG_DATA | c.entry_flags);
            hashtab_delete(x, key("a"));
            // Deleting an absent key must send no notice; the expected lists have none for it.
            hashtab_delete(x, key("absent"));
            hashtab_clear(x);
            // The record is taken before the table is freed, so the "hashtab_free" in it comes
            // from hashtab_clear.
            heard = listener.heard();
        }
        EXPECT_EQ(heard, c.heard) << c.table_flags << " " << c.entry_flags;
        object_free(x);
    }
}

// A walk callback that notes each value and removes its own entry when the value is odd. It does
// not touch the entry after the delete, because the entry may be gone by then.
void *delete_every_other(void *e, void *arg)
{
    auto *entry = static_cast<t_hashtab_entry *>(e);
    auto *seen = static_cast<std::vector<t_atom_long> *>(arg);
    seen->push_back(reinterpret_cast<t_atom_long>(entry->value));
    if (reinterpret_cast<t_atom_long>(entry->value) % 2)
        hashtab_delete(entry->owner, entry->key);
    return nullptr;
}

TEST_F(TableTest, WalksMayDeleteEntries)
{
    t_hashtab *x = hashtab_new(3); // few slots: buckets hold several entries
    for (t_atom_long i = 1; i <= 12; ++i)
        hashtab_storelong(x, key("walk" + std::to_string(i)), i);
    std::vector<t_atom_long> seen;
    hashtab_funall(x, as_method(delete_every_other), &seen);
    // All twelve entries are visited although half of them vanish on the way. The six even values
    // remain.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(hashtab_getsize(x), 6);
    object_free(x);
}

// Tells whether the first entry may stand before the second. It is true for smaller or equal
// values, so the sorted walk goes upwards.
long value_first(void *a, void *b)
{
    return reinterpret_cast<t_atom_long>(static_cast<t_hashtab_entry *>(a)->value) <=
           reinterpret_cast<t_atom_long>(static_cast<t_hashtab_entry *>(b)->value);
}

// A walk callback that removes another entry, one whose turn has not come yet.
void *delete_next_in_order(void *e, void *arg)
{
    auto *entry = static_cast<t_hashtab_entry *>(e);
    auto *seen = static_cast<std::vector<t_atom_long> *>(arg);
    t_atom_long n = reinterpret_cast<t_atom_long>(entry->value);
    seen->push_back(n);
    // At 3 it deletes the key of 4. The prefix is written out because the fixture's key function
    // is protected and cannot be called from here.
    if (n == 3)
        hashtab_delete(entry->owner, gensym(("hashtab_test_sorted" + std::to_string(n + 1)).c_str()));
    return nullptr;
}

TEST_F(TableTest, SortedWalkSkipsEntriesDeletedBeforeTheirTurn)
{
    t_hashtab *x = hashtab_new(5);
    // The values go in out of order, so the order of the visits can come only from the sorting.
    for (t_atom_long i : {4, 1, 6, 3, 5, 2})
        hashtab_storelong(x, key("sorted" + std::to_string(i)), i);
    std::vector<t_atom_long> seen;
    hashtab_funall_sorted(x, as_method(delete_next_in_order), &seen, value_first);
    // The 4 is missing because its entry was deleted during the visit to 3. The walk must check
    // that an entry is still there before it calls the function.
    EXPECT_EQ(seen, (std::vector<t_atom_long>{1, 2, 3, 5, 6}));
    object_free(x);
}

// Treats the value as a probe without checking, so it may be used only on a table whose values are
// all probes.
long is_probe_with_id(void *value, void *id)
{
    return static_cast<Probe *>(value)->id == reinterpret_cast<t_atom_long>(id);
}

TEST_F(TableTest, ValueWalksReachOnlyObjects)
{
    t_hashtab *x = hashtab_new(0);
    Probe *p = make_probe(fresh_id());
    hashtab_store(x, key("probe"), obj(p));
    hashtab_storelong(x, key("number"), 17);
    hashtab_methodall(x, gensym("ping"), reinterpret_cast<void *>(intptr_t{3}));
    EXPECT_EQ(p->pings, 3);
    // The value is still the same probe, but the entry's flag now calls it data, and the flag
    // decides.
    hashtab_keyflags(x, key("probe"), OBJ_FLAG_DATA);
    hashtab_methodall(x, gensym("ping"), reinterpret_cast<void *>(intptr_t{3}));
    EXPECT_EQ(p->pings, 3) << "plain data is sent nothing";
    hashtab_keyflags(x, key("probe"), OBJ_FLAG_OBJ);

    std::vector<void *> reached;
    hashtab_objfunall(x, as_method(+[](void *value, void *arg) -> void * {
        static_cast<std::vector<void *> *>(arg)->push_back(value);
        return nullptr;
    }), &reached);
    // The number 17 is in the table too but is not handed to the callback, which gets the value
    // itself and not its entry.
    EXPECT_EQ(reached, (std::vector<void *>{p}));

    void *found = nullptr;
    hashtab_keyflags(x, key("number"), OBJ_FLAG_DATA);
    // The number must leave before the search, because the search function would read 17 as the
    // address of a probe.
    hashtab_delete(x, key("number"));
    EXPECT_EQ(hashtab_findfirst(x, &found, is_probe_with_id, reinterpret_cast<void *>(p->id)), 0);
    EXPECT_EQ(found, p);
    EXPECT_EQ(hashtab_findfirst(x, &found, is_probe_with_id, reinterpret_cast<void *>(intptr_t{-1})), -1);
    // A search that finds nothing clears the result, which still held the probe from the search
    // before.
    EXPECT_EQ(found, nullptr);
    object_free(x);
}

TEST_F(TableTest, PrintSummarisesTheSlots)
{
    // With one slot both entries share it, so the figures are known: 2 entries / 1 used slot =
    // 2.0. Two per slot is still within the limit, so the table does not grow.
    t_hashtab *x = hashtab_new(1);
    hashtab_storelong(x, key("p1"), 1);
    hashtab_storelong(x, key("p2"), 2);
    vyl::console::clear();
    hashtab_print(x);
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        texts.push_back(row.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"slot[0] contains 2 entries", "total size is 2 entries",
                                                "using 1 out of 1 slots",
                                                "average entries per non-empty slot is 2.000000",
                                                "maximum entries in a slot is 2"}));
    object_free(x);
}

TEST_F(TableTest, ReadOnlyTablesSwitchTheirBuckets)
{
    t_hashtab *x = hashtab_new(0);
    hashtab_storelong(x, key("before"), 1);
    hashtab_readonly(x, 1);
    // A store on a read-only table still goes through; the lookup at the end finds its value.
    hashtab_storelong(x, key("after"), 2);
    // The store above may have opened a bucket that did not exist at the switch, so every bucket
    // in use is checked. Unused slots are null and are passed over.
    for (t_atom_long slot = 0; slot < x->slotcount; ++slot)
        if (x->slots[slot])
            EXPECT_NE(x->slots[slot]->l_readonly, 0);
    hashtab_readonly(x, 0);
    t_atom_long n = 0;
    EXPECT_EQ(hashtab_lookuplong(x, key("after"), &n), 0);
    EXPECT_EQ(n, 2);
    object_free(x);
}

// Calls that must find or change something give -1 on a null table. The size, the keys and the
// walk give 0, as for a table with nothing in it.
TEST_F(TableTest, NullTableGivesNeutralResults)
{
    t_object *value = nullptr;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    EXPECT_EQ(hashtab_store(nullptr, key("a"), nullptr), -1);
    EXPECT_EQ(hashtab_lookup(nullptr, key("a"), &value), -1);
    EXPECT_EQ(hashtab_delete(nullptr, key("a")), -1);
    EXPECT_EQ(hashtab_getsize(nullptr), 0);
    EXPECT_EQ(hashtab_getkeys(nullptr, &count, &keys), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(hashtab_funall(nullptr, as_method(delete_every_other), nullptr), 0);
    EXPECT_EQ(hashtab_chuck(nullptr), -1);
    // There is no result to check; it is enough that the call returns.
    hashtab_print(nullptr);
}

// Several threads store, replace, look up and delete in one table; every
// object value is freed exactly once.
TEST(TableThreads, ConcurrentStoresReleaseEachValueOnce)
{
    obex_init();
    t_hashtab *x = hashtab_new(13);
    constexpr int threads = 6, rounds = 400, keys = 24;
    // There is one list of ids for each thread, and all are made before the threads start. Each
    // thread appends only to its own, so they need no lock.
    std::vector<std::vector<t_atom_long>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([x, t, &made] {
            for (int r = 0; r < rounds; ++r) {
                // 7 and 24 share no factor, so a thread passes through all 24 keys in 24 rounds:
                // thread 0 takes 0, 7, 14, 21, 4 and so on. The others do the same with an offset,
                // so they keep meeting on the same keys.
                t_symbol *k = gensym(("hashtab_threads_" + std::to_string((r * 7 + t) % keys)).c_str());
                t_atom_long id = fresh_id();
                made[t].push_back(id);
                hashtab_store(x, k, obj(make_probe(id)));
                t_object *value = nullptr;
                // The value found is not used, because another thread may replace or delete it at
                // once and so free it.
                hashtab_lookup(x, k, &value);
                // One round in five deletes the key, at a different round for neighbouring
                // threads. The entry may by then hold another thread's probe, or be gone, so the
                // result is not checked.
                if (r % 5 == t % 5)
                    hashtab_delete(x, k);
                hashtab_getsize(x);
            }
        });
    for (std::thread &w : workers)
        w.join();
    // Stores replace the value under a key, so there can be no more entries than the 24 keys.
    EXPECT_LE(hashtab_getsize(x), keys);
    object_free(x);
    // All 6 * 400 = 2400 probes must be freed by now, whether by a later store, a delete or the
    // end of the table. A count of 0 would be a leak and 2 a double release.
    for (const auto &ids : made)
        for (t_atom_long id : ids)
            ASSERT_EQ(times_freed(id), 1u) << id;
}

} // namespace
