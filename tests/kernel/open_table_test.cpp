// The open table behind the patchers' line index and box id table: after
// every insert and removal, with runs that collide and wrap past the end of
// the array and with removals in the middle of a run, each key finds what a
// plain map holds for it, and the walk visits exactly those entries.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "vyl/internal/open_table.h"

namespace {

struct Entry {
    int *key;
    std::unique_ptr<int> value; // move-only, as the line index's entries are
};
using Table = vyl::OpenTable<Entry>;
using Oracle = std::map<int *, int>;

void expect_same(const Table &table, const Oracle &oracle, std::vector<int> &keys, const char *step)
{
    ASSERT_EQ(table.size(), oracle.size()) << step;
    for (int &k : keys) {
        const Entry *found = table.find(&k);
        auto it = oracle.find(&k);
        if (it == oracle.end()) {
            EXPECT_EQ(found, nullptr) << step << ": key " << (&k - keys.data()) << " was removed";
        } else {
            ASSERT_NE(found, nullptr) << step << ": key " << (&k - keys.data()) << " is lost";
            EXPECT_EQ(found->key, &k);
            ASSERT_TRUE(found->value);
            EXPECT_EQ(*found->value, it->second) << step;
        }
    }
    Oracle walked;
    table.for_each([&](const Entry &e) { walked[e.key] = *e.value; });
    EXPECT_EQ(walked, oracle) << step << ": the walk";
}

void put(Table &table, Oracle &oracle, int *key, int value)
{
    bool added = false;
    Entry &e = table.insert(key, &added);
    EXPECT_EQ(added, oracle.count(key) == 0);
    e.value = std::make_unique<int>(value);
    oracle[key] = value;
}

} // namespace

// Twelve keys in the first array of sixteen slots: every run collides, and
// removals in all orders must move the rest of a run back without losing
// or duplicating an entry, also across the end of the array.
TEST(OpenTable, RemovalsAndReinsertsInAFullSmallTableKeepEveryKey)
{
    std::vector<int> keys(12);
    std::mt19937 random(114);
    for (int round = 0; round < 200; ++round) {
        Table table;
        Oracle oracle;
        for (size_t i = 0; i < keys.size(); ++i)
            put(table, oracle, &keys[i], static_cast<int>(i));
        expect_same(table, oracle, keys, "filled");
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (size_t i = 0; i < order.size(); ++i) {
            table.erase(&keys[order[i]]);
            oracle.erase(&keys[order[i]]);
            expect_same(table, oracle, keys, "removed");
            if (i % 3 == 2) { // put an earlier one back, into a hole or a run
                size_t again = order[i / 2];
                put(table, oracle, &keys[again], 1000 + static_cast<int>(again));
                expect_same(table, oracle, keys, "re-inserted");
            }
        }
        if (HasFailure())
            return;
    }
}

// A long mix of inserts, overwrites, removals and removals of absent keys
// while the table grows through several arrays, checked against the map.
TEST(OpenTable, AMixOfChangesWhileGrowingMatchesAPlainMap)
{
    std::vector<int> keys(3000);
    std::mt19937 random(17);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    Table table;
    Oracle oracle;
    for (int step = 0; step < 20000; ++step) {
        int *key = &keys[pick(random)];
        if (random() % 3 == 0) {
            table.erase(key);
            oracle.erase(key);
        } else {
            put(table, oracle, key, step);
        }
        if (step % 1000 == 999) {
            expect_same(table, oracle, keys, "mixed");
            if (HasFailure())
                return;
        }
    }
    table.erase(nullptr);
    EXPECT_EQ(table.find(nullptr), nullptr);
    expect_same(table, oracle, keys, "after null");
}

// Room made ahead keeps what the table holds, and the entries made into it
// never move: no array is made again until more come than were expected.
TEST(OpenTable, RoomMadeAheadKeepsTheEntriesAndTakesThemWithoutGrowing)
{
    std::vector<int> keys(3000);
    Table table;
    Oracle oracle;
    for (int k = 0; k < 20; ++k)
        put(table, oracle, &keys[size_t(k)], k);
    table.reserve(keys.size());
    expect_same(table, oracle, keys, "room made after twenty");

    const Entry *first = table.find(&keys[0]);
    for (size_t k = 20; k < keys.size(); ++k)
        put(table, oracle, &keys[k], int(k));
    EXPECT_EQ(table.find(&keys[0]), first) << "the array was made again";
    table.reserve(10);
    EXPECT_EQ(table.find(&keys[0]), first) << "less room than held changes nothing";
    expect_same(table, oracle, keys, "all of them");
}
