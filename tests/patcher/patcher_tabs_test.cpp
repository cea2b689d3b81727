// Patcher tabs: subpatchers asked to show on a tab join their host's list
// after the root tab, ordered by their boxes and re-sorted when a box
// moves; names, the root flag and the last tab's removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "jpatcher_record.h"
#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

// Reads tabs in two ways: through the host's indexed lookup, and straight from the patcher's
// record for pointers the lookup can't show, such as a tab list that is gone.
class PatcherTabs : public PatcherTest {
protected:
    // A subpatcher held by a box at x in `in`, with its holding box.
    t_object *sub_at(double x, t_object **box = nullptr, t_object *in = nullptr)
    {
        // The holder class has to exist before a box naming it is made from the dictionary.
        holder_class();
        std::string json = "{\"box\":{\"vylclass\":\"testholder\",\"patching_rect\":[" + std::to_string(x) +
                           ",20,40,20],\"patcher\":{}}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *made = make(d, in);
        // The dictionary stays the caller's after make, so it is freed here whether or not a box
        // came of it.
        object_free(d);
        if (box)
            *box = made;
        return made ? reinterpret_cast<HolderBox *>(made)->sub : nullptr;
    }
    std::vector<t_object *> tabs(t_object *host)
    {
        std::vector<t_object *> out;
        // The lookup's first null ends the walk, so a host without tabs gives an empty list; a
        // shown root tab comes out at index 0 as the host itself.
        for (long k = 0; t_object *p = jpatcher_gettabpatcherbyindex(host, k); ++k)
            out.push_back(p);
        return out;
    }
    static t_jpatcher *record(t_object *p)
    {
        return reinterpret_cast<t_jpatcher *>(p);
    }
    // An empty string stands for both a patcher without a tab and a tab without a name.
    static std::string tabname(t_object *p)
    {
        t_object *tab = record(p)->p_tab;
        t_symbol *name = tab ? object_attr_getsym(tab, gensym("tabname")) : nullptr;
        return name ? name->s_name : "";
    }
    // The queue is run first so that a deferred notification is counted. The count is a running
    // total, which is why callers compare it with an earlier one.
    long tabschanged()
    {
        sched_dequeue();
        return count_heard("patcher:tabschanged", patcher);
    }
};

TEST_F(PatcherTabs, TabsFollowTheirBoxesLeftToRightAfterTheRootTab)
{
    watch();
    t_object *first_box = nullptr;
    // The right-hand box is made first, so creation order and box order differ and the expected
    // order can only come from the positions.
    t_object *right = sub_at(200, &first_box), *left = sub_at(50);
    object_attr_setlong(right, gensym("showontab"), 1);
    object_attr_setlong(left, gensym("showontab"), 1);
    EXPECT_EQ(object_attr_getlong(right, gensym("showontab")), 1);
    EXPECT_EQ(tabs(patcher), (std::vector<t_object *>{patcher, left, right}));

    long before = tabschanged();
    t_atom rect[4];
    // The new rectangle is 10, 20, 40, 20: x drops from 200 to 10, which is left of the other box
    // at 50, so the two tabs swap while the root stays first.
    for (int k = 0; k < 4; ++k)
        atom_setfloat(rect + k, k == 0 ? 10 : k == 1 ? 20 : k == 2 ? 40 : 20);
    object_attr_setvalueof(first_box, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(tabs(patcher), (std::vector<t_object *>{patcher, right, left}));
    EXPECT_GT(tabschanged(), before);
}

TEST_F(PatcherTabs, TabsAreNamedByTitleElseNameAndTheRootTabSaysSo)
{
    t_object *sub = sub_at(20);
    object_attr_setlong(sub, gensym("showontab"), 1);
    // The subpatcher has neither title nor name yet.
    EXPECT_EQ(tabname(sub), "unnamed");
    object_attr_setsym(sub, gensym("title"), gensym("Mixer"));
    EXPECT_EQ(tabname(sub), "Mixer");
    EXPECT_EQ(jpatcher_gettabpatcherbyname(patcher, gensym("Mixer")), sub);
    EXPECT_EQ(jpatcher_gettabpatcherbyname(patcher, gensym("Other")), nullptr);
    object_attr_setsym(patcher, gensym("title"), gensym("Main"));
    EXPECT_EQ(tabname(patcher), "Main (root)");
}

TEST_F(PatcherTabs, TheRootFlagOnAPatcherHostingNoTabsIsOnlyStored)
{
    object_attr_setlong(patcher, gensym("showrootpatcherontab"), 0);
    EXPECT_EQ(object_attr_getlong(patcher, gensym("showrootpatcherontab")), 0);
    EXPECT_EQ(record(patcher)->p_tab, nullptr);
    EXPECT_TRUE(tabs(patcher).empty());

    t_object *sub = sub_at(20);
    object_attr_setlong(sub, gensym("showontab"), 1);
    EXPECT_EQ(tabs(patcher), std::vector<t_object *>{sub}) << "no root tab while the flag is off";
    // Turning the flag on while a subpatcher is already a tab puts the root in front of it at
    // once.
    object_attr_setlong(patcher, gensym("showrootpatcherontab"), 1);
    EXPECT_EQ(tabs(patcher), (std::vector<t_object *>{patcher, sub}));
}

TEST_F(PatcherTabs, RemovingTheLastSubpatcherTabRemovesTheRootTab)
{
    t_object *a = sub_at(20), *b = sub_at(80);
    object_attr_setlong(a, gensym("showontab"), 1);
    object_attr_setlong(b, gensym("showontab"), 1);
    // One tab is still left after this, so the root tab stays.
    object_attr_setlong(a, gensym("showontab"), 0);
    EXPECT_EQ(tabs(patcher), (std::vector<t_object *>{patcher, b}));
    object_attr_setlong(b, gensym("showontab"), 0);
    EXPECT_TRUE(tabs(patcher).empty());
    // The index lookup would also find nothing in an empty list; these check that the list and the
    // root's own tab are really gone.
    EXPECT_EQ(record(patcher)->p_tabs, nullptr);
    EXPECT_EQ(record(patcher)->p_tab, nullptr);

    // A subpatcher freed with its box leaves its host's list too.
    t_object *box = nullptr;
    t_object *c = sub_at(140, &box);
    object_attr_setlong(c, gensym("showontab"), 1);
    // This box at 80 is shown again so that one tab outlives the freed box and the host keeps its
    // list.
    object_attr_setlong(b, gensym("showontab"), 1);
    object_free(box);
    EXPECT_EQ(tabs(patcher), (std::vector<t_object *>{patcher, b}));
}

} // namespace
