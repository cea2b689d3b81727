// The containers against plain std:: models: random sequences of a few
// thousand operations (fixed seeds, so a failure repeats) on the hash
// table, the linked list, a dictionary's key order and the index map, with
// every observable read compared with the model after each step.  Tables
// start small and take many keys, so they cross every growth step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vyl/internal/indexmap.h"
#include "vyl/vyl.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"

namespace {

// The number of random steps for each seed. A step is applied to the container and to its model,
// and its immediate result is compared at once. The full contents are compared at intervals (every
// 97, 53, 89 or 61 steps, depending on the container) and once more at the end.
constexpr int kSteps = 4000;

// Makes n distinct symbols by numbering the prefix. gensym returns the same pointer for the same
// name, so models can use the pointers as keys; callers put the seed in the prefix to keep their
// pools apart.
std::vector<t_symbol *> key_pool(const char *prefix, int n)
{
    std::vector<t_symbol *> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(gensym((std::string(prefix) + std::to_string(i)).c_str()));
    return keys;
}

// Carries a plain number in a pointer. It must never be dereferenced, which is why the containers
// below are flagged as holding data before anything is stored.
t_object *as_value(t_atom_long n)
{
    return reinterpret_cast<t_object *>(n);
}

// ---- hash table ----------------------------------------------------------

// The model: each key's values in the order their entries were made.
using TableModel = std::map<t_symbol *, std::deque<t_atom_long>>;

// Counts values, not keys. A key whose values were all deleted stays in the model with an empty
// deque and adds nothing.
size_t model_size(const TableModel &m)
{
    size_t n = 0;
    for (auto &[key, values] : m)
        n += values.size();
    return n;
}

void expect_table_matches(t_hashtab *x, const TableModel &m, const std::vector<t_symbol *> &pool)
{
    // A failed ASSERT leaves just this helper, not its caller, so the callers' loops test for
    // fatal failures themselves.
    ASSERT_EQ(hashtab_getsize(x), static_cast<t_atom_long>(model_size(m)));
    for (t_symbol *key : pool) {
        // Stored values start at 1, so -1 can't be mistaken for one of them.
        t_atom_long value = -1;
        auto found = m.find(key);
        if (found == m.end() || found->second.empty()) {
            EXPECT_NE(hashtab_lookuplong(x, key, &value), 0) << key->s_name;
        } else {
            ASSERT_EQ(hashtab_lookuplong(x, key, &value), 0) << key->s_name;
            EXPECT_EQ(value, found->second.front()) << key->s_name;
        }
    }
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(hashtab_getkeys(x, &count, &keys), 0);
    // The table lists a key once for each of its entries: a key with three values appears three
    // times. Hence multisets, which also leave the order of the keys out of the comparison. The
    // pointers are copied out before the array is freed.
    std::multiset<t_symbol *> got(keys, keys + count), want;
    sysmem_freeptr(keys);
    for (auto &[key, values] : m)
        for (size_t i = 0; i < values.size(); ++i)
            want.insert(key);
    EXPECT_EQ(got, want);
}

// The values that a walk meets under each key, in walk order.
std::map<t_symbol *, std::deque<t_atom_long>> walked_values(t_hashtab *x)
{
    std::map<t_symbol *, std::deque<t_atom_long>> seen;
    hashtab_funall(
        x,
        as_method(+[](void *e, void *out) {
            auto *entry = static_cast<t_hashtab_entry *>(e);
            (*static_cast<std::map<t_symbol *, std::deque<t_atom_long>> *>(out))[entry->key].push_back(
                reinterpret_cast<t_atom_long>(entry->value));
            return static_cast<void *>(nullptr);
        }),
        &seen);
    return seen;
}

void run_table_sequence(unsigned seed, t_atom_long slots, int pool_size)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The standard fixes this generator's output for a given seed, and plain remainders are used
    // in place of library distributions, whose results may differ between implementations.
    std::mt19937 random(seed);
    const auto pool = key_pool(("oracle_table_" + std::to_string(seed) + "_").c_str(), pool_size);
    auto pick = [&] { return pool[random() % pool.size()]; };
    t_hashtab *x = hashtab_new(slots);
    hashtab_flags(x, OBJ_FLAG_DATA);
    TableModel m;
    // No number is used twice, so a stale value left by an earlier store can't pass for the
    // current one.
    t_atom_long next_value = 1;
    for (int step = 0; step < kSteps; ++step) {
        t_symbol *key = pick();
        // Of a hundred draws, about 45 store, 15 append, 25 remove, 1 clears and 14 look up.
        // Stores and appends outweigh removals, so the table tends to grow between clears.
        const unsigned op = random() % 100;
        if (op < 45) { // store: replaces the key's first value
            const t_atom_long v = next_value++;
            ASSERT_EQ(hashtab_storelong(x, key, v), 0);
            // For one key, store 5 and append 6 give {5, 6}; storing 7 then gives {7, 6}, and a
            // delete leaves {6}.
            auto &values = m[key];
            if (values.empty())
                values.push_back(v);
            else
                values.front() = v;
        } else if (op < 60) { // append: one more entry under the key
            const t_atom_long v = next_value++;
            ASSERT_EQ(hashtab_storeflags(x, key, as_value(v), OBJ_FLAG_DATA | HASHTAB_STORE_APPEND), 0);
            m[key].push_back(v);
        } else if (op < 85) { // delete or chuck the key's first entry
            auto found = m.find(key);
            // An empty deque counts as absent, just like a key that was never stored.
            const bool present = found != m.end() && !found->second.empty();
            // Draws 60 to 74 delete and 75 to 84 chuck. The two differ in what happens to the
            // stored object, and with plain data the model treats them alike.
            const t_kernel_err err = op < 75 ? hashtab_delete(x, key) : hashtab_chuckkey(x, key);
            EXPECT_EQ(err == 0, present) << key->s_name;
            if (present)
                found->second.pop_front();
        } else if (op < 86) {
            hashtab_clear(x);
            m.clear();
        } else {
            t_atom_long v = 0;
            auto found = m.find(key);
            const bool present = found != m.end() && !found->second.empty();
            EXPECT_EQ(hashtab_lookuplong(x, key, &v) == 0, present);
            if (present) {
                EXPECT_EQ(v, found->second.front());
            }
        }
        // The last step is included so that the state at the end is compared even when it falls
        // between two intervals.
        if (step % 97 == 0 || step == kSteps - 1) {
            expect_table_matches(x, m, pool);
            TableModel walked = walked_values(x);
            for (auto &[k, values] : m)
                if (!values.empty()) {
                    // Compares order within a key and says nothing about the order of keys. A key
                    // that the walk missed gets an empty deque from the subscript and so fails the
                    // comparison.
                    EXPECT_EQ(walked[k], values) << "entries of one key keep their order: " << k->s_name;
                }
        }
        // A fatal failure inside a helper does not stop this loop by itself. Leaving by break
        // still frees the table.
        if (::testing::Test::HasFatalFailure())
            break;
    }
    object_free(x);
}

TEST(ContainerOracle, HashTableMatchesAMapOfKeyToValues)
{
    // The mix sets few keys against many: 4000 steps over 40 keys hit each about a hundred times,
    // while 3000 keys are hit little more than once each. Starting sizes of 0 and 1 cover the
    // smallest requests.
    const struct {
        unsigned seed;
        t_atom_long slots;
        int keys;
    } cases[] = {{11, 3, 40}, {12, 0, 400}, {13, 101, 1500}, {14, 1, 3000}};
    for (const auto &c : cases)
        run_table_sequence(c.seed, c.slots, c.keys);
}

// ---- linked list ---------------------------------------------------------

long item_before(void *a, void *b)
{
    // A strict less-than on the numbers held in the pointers, used for the list and the index map.
    // No item occurs twice in either, so a sort has a single right result and need not be stable
    // to agree with std::sort.
    return reinterpret_cast<intptr_t>(a) < reinterpret_cast<intptr_t>(b);
}

void expect_list_matches(t_linklist *x, const std::vector<intptr_t> &m)
{
    ASSERT_EQ(linklist_getsize(x), static_cast<t_atom_long>(m.size()));
    // One place more than the model needs: a list with an extra item would report a larger count
    // instead of being cut off at the expected size. It also keeps the array from being empty.
    std::vector<void *> got(m.size() + 1);
    const t_atom_long n = linklist_makearray(x, got.data(), static_cast<t_atom_long>(got.size()));
    ASSERT_EQ(n, m.empty() ? -1 : static_cast<t_atom_long>(m.size())); // an empty list makes no array
    for (size_t i = 0; i < m.size(); ++i)
        ASSERT_EQ(reinterpret_cast<intptr_t>(got[i]), m[i]) << "at " << i;
}

TEST(ContainerOracle, LinkedListMatchesAVector)
{
    for (unsigned seed : {21u, 22u, 23u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        t_linklist *x = linklist_new();
        linklist_flags(x, OBJ_FLAG_DATA);
        std::vector<intptr_t> m;
        intptr_t next_item = 1;
        // Reaches one step outside the list at each end: with 10 items the result runs from -1 to
        // 10, and with none it is -1 or 0. The cast comes before the subtraction, so -1 stays
        // negative and does not wrap.
        auto any_index = [&] { return static_cast<t_atom_long>(random() % (m.size() + 2)) - 1; };
        for (int step = 0; step < kSteps && !::testing::Test::HasFatalFailure(); ++step) {
            const unsigned op = random() % 100;
            const t_atom_long i = any_index();
            const bool valid = i >= 0 && i < static_cast<t_atom_long>(m.size());
            if (op < 30) {
                linklist_append(x, reinterpret_cast<void *>(next_item));
                m.push_back(next_item++);
            } else if (op < 45) { // out-of-range positions insert at the ends
                linklist_insertindex(x, reinterpret_cast<void *>(next_item), i);
                // With three items, -1 inserts at the front and 3 at the end.
                const size_t at = i < 0 ? 0 : std::min(static_cast<size_t>(i), m.size());
                m.insert(m.begin() + static_cast<long>(at), next_item++);
            } else if (op < 65) {
                // Both calls must return a negative number for a position outside the list and
                // leave it as it was.
                const t_atom_long got = op < 55 ? linklist_deleteindex(x, i) : linklist_chuckindex(x, i);
                EXPECT_EQ(got >= 0, valid);
                if (valid)
                    m.erase(m.begin() + i);
            } else if (op < 72 && !m.empty()) {
                // When the list is empty these draws fall through to the swap branch, where no
                // index is valid and the model stays unchanged.
                const intptr_t item = m[random() % m.size()];
                EXPECT_EQ(linklist_chuckobject(x, reinterpret_cast<void *>(item)), 0);
                m.erase(std::find(m.begin(), m.end(), item));
            } else if (op < 80) {
                const t_atom_long j = any_index();
                linklist_swap(x, i, j);
                // Both positions must be valid for the swap to count; if either is outside, the
                // list is expected to stay the same.
                if (valid && j >= 0 && j < static_cast<t_atom_long>(m.size()))
                    std::swap(m[i], m[j]);
            } else if (op < 84) {
                linklist_reverse(x);
                std::reverse(m.begin(), m.end());
            } else if (op < 88) {
                const t_atom_long n = static_cast<t_atom_long>(random() % 7) - 3;
                linklist_rotate(x, n);
                // The guard also keeps the remainder below from dividing by zero.
                if (m.size() > 1) {
                    // Turns a shift from -3 to 3 into a count of items moved from the end to the
                    // front. With five items, 1 gives 1 and the last item comes first; -1 gives 4,
                    // which moves the first item to the end.
                    const long turns = static_cast<long>(((n % static_cast<long>(m.size())) + m.size()) % m.size());
                    std::rotate(m.begin(), m.end() - turns, m.end());
                }
            } else if (op < 90) {
                linklist_sort(x, item_before);
                std::sort(m.begin(), m.end());
            } else if (op < 91) {
                linklist_clear(x);
                m.clear();
            } else {
                void *got = linklist_getindex(x, i);
                // Items start at 1, so a null result can only mean that nothing was found.
                EXPECT_EQ(reinterpret_cast<intptr_t>(got), valid ? m[i] : 0);
                if (valid) {
                    // The reverse lookup has one right answer because each item is in the list at
                    // most once.
                    EXPECT_EQ(linklist_objptr2index(x, got), i);
                }
            }
            if (step % 53 == 0)
                expect_list_matches(x, m);
        }
        expect_list_matches(x, m);
        object_free(x);
    }
}

// ---- dictionary key order ------------------------------------------------

struct DictModel {
    // Holds the same keys as the map below, in the order of their first store; both members change
    // together.
    std::vector<t_symbol *> order;
    std::map<t_symbol *, t_atom_long> values;

    void store(t_symbol *key, t_atom_long v)
    {
        // Storing a, b, a keeps the order a, b with a new value for a. Erasing a and storing it
        // again gives b, a.
        if (!values.count(key))
            order.push_back(key);
        values[key] = v;
    }
    bool erase(t_symbol *key)
    {
        // Must come first: for a missing key the search in the order list would return end(),
        // which can't be erased.
        if (!values.erase(key))
            return false;
        order.erase(std::find(order.begin(), order.end(), key));
        return true;
    }
};

void expect_dictionary_matches(t_dictionary *d, const DictModel &m)
{
    ASSERT_EQ(dictionary_getentrycount(d), static_cast<t_atom_long>(m.order.size()));
    long count = 0;
    t_symbol **keys = nullptr;
    ASSERT_EQ(dictionary_getkeys_ordered(d, &count, &keys), 0);
    // Copied before the keys are handed back, because the array is not to be read after that.
    std::vector<t_symbol *> ordered(keys, keys + count);
    dictionary_freekeys(d, count, keys);
    EXPECT_EQ(ordered, m.order);

    std::vector<t_symbol *> walked;
    dictionary_funall(
        d,
        as_method(+[](void *e, void *out) {
            static_cast<std::vector<t_symbol *> *>(out)->push_back(
                dictionary_entry_getkey(static_cast<t_dictionary_entry *>(e)));
            return static_cast<void *>(nullptr);
        }),
        &walked);
    EXPECT_EQ(walked, m.order);

    // Into a caller's few places: the first keys in order, the count of all,
    // and nothing written past the places given.
    t_symbol *placed[6] = {};
    // The array has six places but the call is told of five, so the sixth must still be null
    // afterwards if the limit is kept.
    const t_atom_long room = 5, total = dictionary_getkeys_into(d, placed, room);
    EXPECT_EQ(total, static_cast<t_atom_long>(m.order.size()));
    // With three keys, three places are compared; with 600, the first five.
    const size_t held = std::min<size_t>(static_cast<size_t>(room), m.order.size());
    EXPECT_EQ(std::vector<t_symbol *>(placed, placed + held),
              std::vector<t_symbol *>(m.order.begin(), m.order.begin() + static_cast<long>(held)));
    EXPECT_EQ(placed[room], nullptr);

    keys = nullptr;
    ASSERT_EQ(dictionary_getkeys(d, &count, &keys), 0);
    // This call promises no order, so both sides are compared as sets.
    std::set<t_symbol *> unordered(keys, keys + count);
    dictionary_freekeys(d, count, keys);
    EXPECT_EQ(unordered, std::set<t_symbol *>(m.order.begin(), m.order.end()));
    for (auto &[key, v] : m.values) {
        t_atom_long got = -1;
        ASSERT_EQ(dictionary_getlong(d, key, &got), 0) << key->s_name;
        EXPECT_EQ(got, v) << key->s_name;
    }
}

TEST(ContainerOracle, DictionaryKeepsFirstStoreOrder)
{
    for (unsigned seed : {31u, 32u, 33u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pool = key_pool(("oracle_dict_" + std::to_string(seed) + "_").c_str(), 600);
        // The last seed asks for a hash size of 3 against a pool of 600 keys; the others take the
        // default.
        t_dictionary *d = seed == 33u ? dictionary_new_hashsize(3) : dictionary_new();
        DictModel m;
        for (int step = 0; step < kSteps && !::testing::Test::HasFatalFailure(); ++step) {
            t_symbol *key = pool[random() % pool.size()];
            const unsigned op = random() % 100;
            if (op < 60) {
                // The step number serves as the value, so storing a key again changes what it
                // holds and shows that the old value was replaced.
                ASSERT_EQ(dictionary_appendlong(d, key, step), 0);
                m.store(key, step);
            } else if (op < 90) {
                const t_kernel_err err = op < 80 ? dictionary_deleteentry(d, key) : dictionary_chuckentry(d, key);
                // The model's erase happens inside this check, which evaluates it once. Taking the
                // check out would also stop the model from following the dictionary.
                EXPECT_EQ(err == 0, m.erase(key));
            } else if (op < 91) {
                dictionary_clear(d);
                m = DictModel{};
            } else {
                EXPECT_EQ(dictionary_hasentry(d, key) != 0, m.values.count(key) == 1);
            }
            if (step % 89 == 0)
                expect_dictionary_matches(d, m);
        }
        expect_dictionary_matches(d, m);
        object_free(d);
    }
}

// ---- index map -----------------------------------------------------------

void expect_indexmap_matches(t_indexmap *x, const std::vector<intptr_t> &m)
{
    ASSERT_EQ(indexmap_getsize(x), static_cast<t_atom_long>(m.size()));
    for (size_t i = 0; i < m.size(); ++i) {
        // Checks both directions for each position, index to item and item back to index, since an
        // edit in the middle has to move the index of all later items.
        ASSERT_EQ(reinterpret_cast<intptr_t>(indexmap_datafromindex(x, static_cast<t_atom_long>(i))), m[i]);
        t_atom_long index = -1;
        ASSERT_EQ(indexmap_indexfromdata(x, reinterpret_cast<void *>(m[i]), &index), 0);
        ASSERT_EQ(index, static_cast<t_atom_long>(i));
    }
    // The first position past the end must give null, also when the map is empty and that position
    // is 0.
    EXPECT_EQ(indexmap_datafromindex(x, static_cast<t_atom_long>(m.size())), nullptr);
}

TEST(ContainerOracle, IndexMapMatchesAVector)
{
    for (unsigned seed : {41u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        t_indexmap *x = indexmap_new();
        std::vector<intptr_t> m;
        // Items are even, so odd numbers are never in the map.
        intptr_t next_item = 2;
        for (int step = 0; step < kSteps && !::testing::Test::HasFatalFailure(); ++step) {
            const unsigned op = random() % 100;
            if (op < 35) {
                indexmap_append(x, reinterpret_cast<void *>(next_item));
                m.push_back(next_item);
                next_item += 2;
            } else if (op < 55) {
                // Runs from 0 to the size, so the end is included; unlike the list test, this one
                // never asks for a position out of range.
                const size_t at = random() % (m.size() + 1);
                indexmap_insert(x, static_cast<t_atom_long>(at), reinterpret_cast<void *>(next_item));
                m.insert(m.begin() + static_cast<long>(at), next_item);
                // Each item is new, because the lookup from item to index needs items to be
                // unique.
                next_item += 2;
            } else if (op < 75) {
                // If the map has items, about three draws in four delete a real one; the rest try
                // an odd number and must fail.
                const bool present = !m.empty() && random() % 4;
                const intptr_t item = present ? m[random() % m.size()] : 2 * static_cast<intptr_t>(random()) + 1;
                EXPECT_EQ(indexmap_delete(x, reinterpret_cast<void *>(item)) == 0, present);
                if (present)
                    m.erase(std::find(m.begin(), m.end(), item));
            } else if (op < 82 && m.size() > 3) {
                std::vector<void *> gone;
                std::set<intptr_t> picked;
                // The same item may be picked twice. The set merges such picks, so the call gets
                // one to three different items.
                for (int k = 0; k < 3; ++k)
                    picked.insert(m[random() % m.size()]);
                for (intptr_t item : picked)
                    gone.push_back(reinterpret_cast<void *>(item));
                EXPECT_EQ(indexmap_delete_multi(x, static_cast<t_atom_long>(gone.size()), gone.data()), 0);
                m.erase(std::remove_if(m.begin(), m.end(), [&](intptr_t v) { return picked.count(v) > 0; }),
                        m.end());
            } else if (op < 85) {
                // Draws from 75 to 81 also land here while the map holds three items or fewer.
                indexmap_sort(x, item_before);
                std::sort(m.begin(), m.end());
            } else if (op < 86) {
                indexmap_clear(x);
                m.clear();
            } else {
                t_atom_long index = -1;
                const intptr_t absent = 2 * static_cast<intptr_t>(random() % 1000) + 1;
                EXPECT_NE(indexmap_indexfromdata(x, reinterpret_cast<void *>(absent), &index), 0);
            }
            if (step % 61 == 0)
                expect_indexmap_matches(x, m);
        }
        expect_indexmap_matches(x, m);
        // Frees the map alone; the items are numbers and need no freeing.
        object_free(x);
    }
}

} // namespace
