// A dictionary past a handful of keys finds them through its own index
// while its table waits: after any mix of appends, replacements and
// deletes it answers as a plain model does, before and after something
// uses its table directly; the table it then fills has the slots that
// storing the keys one by one would have grown; clients of the waiting
// table hear what they would hear from a built one; and a thread that
// fills the table while another appends and deletes loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "notice_listener.h"
#include "temp_home.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"

namespace {

t_symbol *key(int k)
{
    return gensym(("ix" + std::to_string(k)).c_str());
}

// What the dictionary should hold: values by key and the keys in order.
struct Model {
    std::map<int, t_atom_long> values;
    std::vector<int> order;

    void store(int k, t_atom_long v)
    {
        if (!values.count(k))
            order.push_back(k);
        values[k] = v;
    }
    void erase(int k)
    {
        if (values.erase(k))
            order.erase(std::find(order.begin(), order.end(), k));
    }
};

void expect_matches(t_dictionary *d, const Model &m, int universe)
{
    ASSERT_EQ(dictionary_getentrycount(d), static_cast<t_atom_long>(m.values.size()));
    for (int k = 0; k < universe; ++k) {
        t_atom_long v = -1;
        const bool present = m.values.count(k) != 0;
        ASSERT_EQ(dictionary_getlong(d, key(k), &v), present ? 0 : -1) << k;
        ASSERT_EQ(v, present ? m.values.at(k) : -1) << k;
    }
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    std::vector<t_symbol *> expected;
    for (int k : m.order)
        expected.push_back(key(k));
    EXPECT_EQ(std::vector<t_symbol *>(keys, keys + count), expected);
    dictionary_freekeys(d, count, keys);
}

// Appends, then deletes a shuffled third, then stores again over a mix of
// deleted and present keys, checking the answers after each step.
void churn(t_dictionary *d, Model &m, int keys, std::mt19937 &random)
{
    for (int k = 0; k < keys; ++k) {
        dictionary_appendlong(d, key(k), k);
        m.store(k, k);
    }
    expect_matches(d, m, keys + 3);
    std::vector<int> doomed;
    for (int k = 0; k < keys; k += 3)
        doomed.push_back(k);
    std::shuffle(doomed.begin(), doomed.end(), random);
    for (int k : doomed) {
        EXPECT_EQ(dictionary_deleteentry(d, key(k)), 0);
        m.erase(k);
    }
    expect_matches(d, m, keys + 3);
    for (int k = 0; k < keys; k += 2) {
        dictionary_appendlong(d, key(k), 1000 + k);
        m.store(k, 1000 + k);
    }
    expect_matches(d, m, keys + 3);
}

class DictionaryIndex : public ::testing::Test {
    TempHome home_;
};

TEST_F(DictionaryIndex, AnswersAsAModelBeforeAndAfterTheTableIsUsed)
{
    std::mt19937 random(44);
    for (int keys : {17, 100, 5000}) {
        for (bool locking : {true, false}) {
            SCOPED_TRACE(std::to_string(keys) + (locking ? " keys, locking" : " keys, read-only"));
            t_dictionary *d = locking ? dictionary_new() : dictionary_new_readonly(59);
            Model m;
            churn(d, m, keys, random);
            // Nothing the dictionary did for itself needed the table.
            EXPECT_EQ(d->d_table->slots, nullptr);
            // The table, used directly, sees every entry the index held.
            EXPECT_EQ(hashtab_getsize(d->d_table), static_cast<t_atom_long>(m.values.size()));
            for (const auto &kv : m.values) {
                t_object *found = nullptr;
                ASSERT_EQ(hashtab_lookup(d->d_table, key(kv.first), &found), 0) << kv.first;
                EXPECT_EQ(dictionary_entry_getkey(reinterpret_cast<t_dictionary_entry *>(found)), key(kv.first));
            }
            churn(d, m, keys + 10, random);
            object_free(d);
        }
    }
}

TEST_F(DictionaryIndex, AFilledTableHasTheSlotsStoresWouldHaveGrownItTo)
{
    for (int keys : {100, 118, 119, 500, 5000}) {
        SCOPED_TRACE(keys);
        t_dictionary *d = dictionary_new();
        t_hashtab *stored = hashtab_new(DICTIONARY_DEFAULT_SLOTS);
        for (int k = 0; k < keys; ++k) {
            dictionary_appendlong(d, key(k), k);
            hashtab_storelong(stored, key(k), k);
        }
        EXPECT_EQ(hashtab_getsize(d->d_table), keys);
        EXPECT_EQ(d->d_table->slotcount, stored->slotcount);
        object_free(stored);
        object_free(d);
    }
}

std::string heard(t_dictionary *d, bool built)
{
    if (built)
        hashtab_getsize(d->d_table);
    return notice::table_notices(notice::listener_new("dictindex_listener"), d->d_table, [d] {
        dictionary_appendlong(d, gensym("ix_new"), 1);
        dictionary_appendlong(d, key(3), 2);
        dictionary_deleteentry(d, key(4));
        dictionary_deleteentry(d, gensym("ix_absent"));
    });
}

TEST_F(DictionaryIndex, ClientsOfAWaitingTableHearWhatABuiltOneTells)
{
    for (int keys : {5, 40}) {
        SCOPED_TRACE(keys);
        std::string answers[2];
        for (bool built : {false, true}) {
            t_dictionary *d = dictionary_new();
            for (int k = 0; k < keys; ++k)
                dictionary_appendlong(d, key(k), k);
            answers[built] = heard(d, built);
            object_free(d);
        }
        EXPECT_EQ(answers[0], answers[1]);
        EXPECT_NE(answers[0].find("hashtab_entry_new ix_new"), std::string::npos) << answers[0];
        EXPECT_NE(answers[0].find("hashtab_entry_free ix4"), std::string::npos) << answers[0];
    }
}

// Every third key is deleted again just after the next one is appended.
bool deleted(int k)
{
    return k % 3 == 1;
}

TEST_F(DictionaryIndex, ChangesWhileAnotherThreadFillsTheTableLoseNothing)
{
    constexpr int kKeys = 3000;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        t_dictionary *d = dictionary_new();
        std::atomic<int> appended{0};
        std::thread writer([&] {
            for (int k = 0; k < kKeys; ++k) {
                dictionary_appendlong(d, key(k), k);
                if (k > 0 && deleted(k - 1))
                    dictionary_deleteentry(d, key(k - 1));
                appended.store(k + 1, std::memory_order_release);
            }
        });
        // The first direct use of the table comes at a different point of
        // the changes each round.
        const int trigger = round * kKeys / 12;
        while (appended.load(std::memory_order_acquire) < trigger)
            std::this_thread::yield();
        t_object *found = nullptr;
        hashtab_lookup(d->d_table, key(0), &found);
        writer.join();
        int kept = 0;
        for (int k = 0; k < kKeys; ++k)
            kept += !deleted(k);
        EXPECT_EQ(hashtab_getsize(d->d_table), kept);
        EXPECT_EQ(dictionary_getentrycount(d), kept);
        int wrong = 0;
        for (int k = 0; k < kKeys; ++k) {
            t_atom_long v = -1;
            const t_kernel_err expected = deleted(k) ? -1 : 0;
            wrong += (hashtab_lookup(d->d_table, key(k), &found) != 0 ? -1 : 0) != expected ||
                     dictionary_getlong(d, key(k), &v) != expected;
        }
        EXPECT_EQ(wrong, 0);
        object_free(d);
    }
}

} // namespace
