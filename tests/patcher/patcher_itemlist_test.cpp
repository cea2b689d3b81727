/*
 * The patcher's own ordered lists of boxes and lines: places, stepping and
 * moves, and walks that change the list they walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jpatcher_itemlist.h"
#include "vyl/internal/object.h"

namespace {

using vyl::patcher::ItemList;

class PatcherItemList : public ::testing::Test {
protected:
    t_object things[8] = {};
    t_object *item(char name) { return &things[name - 'a']; }
    char name(t_object *o) { return o ? char('a' + (o - things)) : '-'; }
    std::string order(const ItemList &list)
    {
        std::string s;
        for (t_object *o : list.items())
            s += name(o);
        return s;
    }
    void fill(ItemList &list, const char *names)
    {
        for (; *names; ++names)
            list.push_back(item(*names));
    }
};

TEST_F(PatcherItemList, PlacesStepsAndMovesKeepTheOrder)
{
    ItemList list;
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
    list.push_front(item('b'));
    list.push_front(item('a'));
    list.push_back(item('d'));
    list.insert(2, item('c'));
    list.insert(99, item('e'));
    EXPECT_EQ(order(list), "abcde");
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(name(list.at(3)), 'd');
    EXPECT_EQ(list.at(5), nullptr);
    EXPECT_EQ(list.index_of(item('e')), 4);
    EXPECT_EQ(list.index_of(item('f')), -1);
    EXPECT_EQ(name(list.next(item('b'))), 'c');
    EXPECT_EQ(name(list.prev(item('b'))), 'a');
    EXPECT_EQ(list.next(item('e')), nullptr) << "nothing after the last";
    EXPECT_EQ(list.prev(item('a')), nullptr) << "nothing before the first";
    EXPECT_EQ(list.next(item('f')), nullptr) << "not in the list";

    EXPECT_TRUE(list.remove(item('a')));
    EXPECT_FALSE(list.remove(item('a')));
    EXPECT_TRUE(list.insert_after(item('a'), item('e')));
    EXPECT_FALSE(list.insert_before(item('f'), item('g')));
    EXPECT_EQ(order(list), "bcdea");
    std::vector<t_object *> taken = list.remove_if([&](t_object *o) { return o == item('e') || o == item('b'); });
    EXPECT_EQ(taken, (std::vector<t_object *>{item('b'), item('e')}));
    EXPECT_EQ(order(list), "cda");
    EXPECT_EQ(name(list.pop_front()), 'c');
    list.assign({item('g'), item('f')});
    EXPECT_EQ(order(list), "gf");
}

// A walk never visits an item that left meanwhile, nor one put in at or
// before the place it steps to next; it does visit one put in past it.
// Places and steps skip the emptied slots while the walk runs.
TEST_F(PatcherItemList, AWalkSeesTheListAsItChangesAhead)
{
    ItemList list;
    fill(list, "abcd");
    std::string seen;
    list.walk([&](t_object *o) {
        seen += name(o);
        if (o != item('b'))
            return;
        EXPECT_TRUE(list.remove(item('c')));
        EXPECT_TRUE(list.remove(item('a')));
        list.push_front(item('e'));
        list.insert_after(item('g'), item('b'));
        list.push_back(item('f'));
        EXPECT_TRUE(list.walking());
        EXPECT_EQ(order(list), "ebgdf");
        EXPECT_EQ(list.size(), 5u);
        EXPECT_EQ(name(list.at(2)), 'g');
        EXPECT_EQ(list.index_of(item('d')), 3);
        EXPECT_EQ(name(list.next(item('g'))), 'd');
        EXPECT_EQ(name(list.prev(item('b'))), 'e');
    });
    EXPECT_EQ(seen, "abdf");
    EXPECT_FALSE(list.walking());
    EXPECT_EQ(order(list), "ebgdf");
    EXPECT_EQ(list.index_of(item('f')), 4);
}

// Inner walks leave their emptied slots to the outer one, which goes on
// past them; a new order given during a walk is walked on.
TEST_F(PatcherItemList, NestedWalksAndANewOrderDuringAWalk)
{
    ItemList list;
    fill(list, "abc");
    std::string outer, inner;
    list.walk([&](t_object *o) {
        outer += name(o);
        if (o == item('a'))
            list.walk([&](t_object *i) {
                inner += name(i);
                if (i == item('a'))
                    list.remove(item('b'));
            });
        if (o == item('c'))
            list.assign({item('d'), item('e')});
    });
    EXPECT_EQ(inner, "ac");
    EXPECT_EQ(outer, "acde");
    EXPECT_EQ(order(list), "de");
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
