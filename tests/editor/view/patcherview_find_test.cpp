// The patcher view as its window's find master: the labels after a search
// of the patcher and its subpatchers, stepping through the matches (also
// from an index a shorter list left past its end), Select All, Done, the
// jump into a subpatcher through the second label (one, or a menu of
// several), the case flag and the empty text, a locked view lending the
// bar to its "findmaster", and events that find nothing to act on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "popup_menu.h"
#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/jpatcher.h"

namespace {

using namespace viewtest;
using vyl::editor::FindComponent;

std::vector<std::string> &findtest_menu_items()
{
    static std::vector<std::string> items;
    return items;
}

int s_findtest_menu_answer = 0;

// The Edit menu's commands, as the menus send them.
void findtest_command(t_object *view, const char *name)
{
    t_atom rv;
    object_method_typed(view, gensym(name), 0, nullptr, &rv);
}

// The bar calls the label methods directly, with two doubles.
void findtest_results2clicked(t_object *view, double x, double y)
{
    method direct = object_method_direct_getmethod(view, gensym("findresults2clicked"));
    ASSERT_NE(nullptr, direct);
    vyl::native::call_as<void>(direct, object_method_direct_getobject(view, gensym("findresults2clicked")), x, y);
}

int findtest_record_menu(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        findtest_menu_items().push_back(it.getItem().text.toStdString());
    return s_findtest_menu_answer;
}

// A locked view's find master: takes the bar when told to.
struct FindtestMaster {
    t_object ob;
    long accept;
};

void findtest_master_showfind(FindtestMaster *x, long *flag)
{
    *flag = x->accept;
}

t_object *findtest_new_master(long accept)
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("findtestlockedmaster", nullptr, nullptr, sizeof(FindtestMaster), nullptr, 0);
        class_addmethod(c, as_method(findtest_master_showfind), "showfind", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<FindtestMaster *>(object_alloc(c));
    x->accept = accept;
    return &x->ob;
}

class PatcherviewFind : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        patchertest::box_class("tprint");
        patchertest::box_class("tother");
        findtest_menu_items().clear();
        s_findtest_menu_answer = 0;
        vyl::editor::set_popup_show_function(findtest_record_menu);
    }
    void TearDown() override
    {
        vyl::editor::set_popup_show_function(nullptr);
        ViewTest::TearDown();
    }
    t_object *print_in(t_object *p)
    {
        return make_text("@vylclass tprint", p);
    }
    // An editing view of the patcher with its bar open on the text.
    t_object *searching_view(const char *text)
    {
        object_attr_setlong(patcher, gensym("locked"), 0);
        t_object *view = view_of(patcher);
        findtest_command(view, "find");
        cancel_slide(view);
        bar(view).setFindText(text);
        object_method(view, gensym("findtextchanged"));
        sched_dequeue();
        return view;
    }
    static void cancel_slide(t_object *view)
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation(&rec(view)->patcherframe->getFindContainer(), true);
    }
    static FindComponent &bar(t_object *view)
    {
        return rec(view)->patcherframe->getFindBar();
    }
    static std::vector<std::string> selected(t_object *view)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<std::string> ids;
        object_attr_getvalueof(view, gensym("selectedboxes"), &count, &atoms);
        for (long k = 0; k < count; ++k) {
            t_object *box = static_cast<t_object *>(atom_getobj(atoms + k));
            ids.push_back(box ? jbox_get_id(box)->s_name : "?");
        }
        sysmem_freeptr(atoms);
        return ids;
    }
    static std::string id(t_object *box)
    {
        return jbox_get_id(box)->s_name;
    }
    // The matches in the order the search met them.
    static std::vector<std::string> results(t_object *view)
    {
        std::vector<std::string> ids;
        for (long k = 0; k < rec(view)->findresultcount; ++k)
            ids.push_back(atom_getsym(rec(view)->findresults + k)->s_name);
        return ids;
    }
    static std::string description(t_object *p)
    {
        char text[256] = "";
        jpatcher_getdescription(p, text, sizeof text);
        return text;
    }
};

TEST_F(PatcherviewFind, TheLabelsCountTheMatchesHereAndBelow)
{
    t_object *a = print_in(patcher), *b = print_in(patcher), *c = print_in(patcher);
    make_text("@vylclass tother");
    t_object *sub = make_subpatcher(patcher, "sub");
    for (int k = 0; k < 4; ++k)
        print_in(sub);
    t_object *view = searching_view("print");
    EXPECT_TRUE(rec(view)->patcherframe->isFindVisible());
    EXPECT_EQ(&rec(view)->ob, bar(view).getFindMaster());
    EXPECT_EQ("3 matches", bar(view).getFindResultText(1).toStdString());
    EXPECT_EQ("(4 in a subpatcher)", bar(view).getFindResultText(2).toStdString());
    EXPECT_TRUE(bar(view).getFindEnablement());

    // Next from a fresh view selects the first, then wraps; Prev goes back.
    const std::vector<std::string> found = results(view);
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ((std::vector<std::string>{id(a), id(b), id(c)}),
              (std::vector<std::string>{found[2], found[1], found[0]}))
        << "the boxes in the order the search met them";
    const std::vector<std::string> first{found[0]}, second{found[1]}, last{found[2]};
    findtest_command(view, "findprev"); // nothing stepped yet: the last
    EXPECT_EQ(last, selected(view));
    findtest_command(view, "findnext"); // wraps to the first
    EXPECT_EQ(first, selected(view));
    object_method(view, gensym("findprevclicked"));
    EXPECT_EQ(last, selected(view)) << "Prev from the first wraps to the last";
    object_method(view, gensym("findnextclicked"));
    EXPECT_EQ(first, selected(view)) << "Next from the last wraps to the first";
    object_method(view, gensym("findnextclicked"));
    EXPECT_EQ(second, selected(view));
    object_method(view, gensym("findselectallclicked"));
    EXPECT_EQ(3u, selected(view).size());

    // "find_active" answers for the view's mode; Done closes the bar.
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(view, gensym("find_active"))));
    object_method(view, gensym("finddoneclicked"));
    cancel_slide(view);
    EXPECT_FALSE(rec(view)->patcherframe->isFindVisible());
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(view, gensym("find_active"))));
    object_free(view);
}

// Prev from a fresh view selects the last match; an index that a longer
// list left past the end of a shorter one gives the last match too, not
// nothing press after press.
TEST_F(PatcherviewFind, PrevFromPastTheEndOfAShorterListSelectsTheLast)
{
    print_in(patcher);
    print_in(patcher);
    make_text("@vylclass tprint @varname x");
    t_object *view = searching_view("print");
    object_method(view, gensym("findnextclicked"));
    object_method(view, gensym("findnextclicked"));
    object_method(view, gensym("findnextclicked"));
    ASSERT_EQ(2, rec(view)->findcurrent);
    bar(view).setFindText("x"); // only the scripting name matches
    object_method(view, gensym("findtextchanged"));
    sched_dequeue();
    ASSERT_EQ(1, rec(view)->findresultcount);
    EXPECT_EQ(2, rec(view)->findcurrent) << "the index is kept across searches";
    for (int press = 0; press < 2; ++press) {
        object_method(view, gensym("findprevclicked"));
        EXPECT_EQ(results(view), selected(view)) << "press " << press;
    }
    object_free(view);
}

TEST_F(PatcherviewFind, TheCaseFlagAndAnEmptyTextFindNothing)
{
    print_in(patcher);
    t_object *view = searching_view("Print");
    EXPECT_EQ("1 match", bar(view).getFindResultText(1).toStdString()) << "case is ignored by default";
    const struct {
        const char *text;
        unsigned long flags;
    } cases[] = {{"Print", FindComponent::defaultFlags | 0x10000}, {"", FindComponent::defaultFlags}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        bar(view).setFindText(c.text);
        bar(view).setFindFlags(c.flags);
        object_method(view, gensym("updatefind"));
        sched_dequeue();
        EXPECT_EQ("0 matches", bar(view).getFindResultText(1).toStdString());
        EXPECT_EQ("", bar(view).getFindResultText(2).toStdString());
        EXPECT_FALSE(bar(view).getFindEnablement());
        object_method(view, gensym("findnextclicked"));
        EXPECT_TRUE(selected(view).empty());
    }
    object_free(view);
}

// Several subpatchers with matches: the label counts them, and its click
// offers each (by its description and count) in a menu; the one chosen is
// shown unlocked, searching the same text.
TEST_F(PatcherviewFind, TheSecondLabelOpensTheChosenSubpatcher)
{
    t_object *one = make_subpatcher(patcher, "one"), *three = make_subpatcher(patcher, "three");
    print_in(one);
    for (int k = 0; k < 3; ++k)
        print_in(three);
    object_attr_setlong(three, gensym("locked"), 1);
    t_object *inner = view_of(three);
    t_object *view = searching_view("print");
    EXPECT_EQ("(2 subpatchers have matches)", bar(view).getFindResultText(2).toStdString());

    findtest_results2clicked(view, 0, 0); // dismissed: nothing
    const std::string oneItem = description(one) + " (1 match)", threeItem = description(three) + " (3 matches)";
    std::vector<std::string> items = findtest_menu_items();
    ASSERT_EQ(2u, items.size());
    EXPECT_TRUE((items == std::vector<std::string>{oneItem, threeItem}) ||
                (items == std::vector<std::string>{threeItem, oneItem}));
    EXPECT_EQ(0, rec(inner)->findresultcount);

    s_findtest_menu_answer = items[0] == threeItem ? 1 : 2;
    findtest_results2clicked(view, 100, 200);
    cancel_slide(inner);
    sched_dequeue();
    EXPECT_EQ(0, rec(inner)->locked) << "the subpatcher is unlocked";
    EXPECT_EQ("print", bar(inner).getFindText().toStdString());
    EXPECT_EQ(3, rec(inner)->findresultcount);
    EXPECT_EQ("3 matches", bar(inner).getFindResultText(1).toStdString());

    // A subpatcher freed since the search is left out, and choosing it does
    // nothing.
    findtest_menu_items().clear();
    s_findtest_menu_answer = items[0] == oneItem ? 1 : 2;
    object_free(jpatcher_get_box(one));
    findtest_results2clicked(view, 100, 200);
    EXPECT_EQ(std::vector<std::string>{threeItem}, findtest_menu_items());
    object_free(view);
    object_free(inner);
}

// A locked view opens the bar only for a "findmaster" that takes it, and
// neither searches nor runs "executefind".
TEST_F(PatcherviewFind, ALockedViewLendsTheBarToItsFindMaster)
{
    print_in(patcher);
    object_attr_setlong(patcher, gensym("locked"), 1);
    t_object *view = view_of(patcher);
    ASSERT_EQ(1, rec(view)->locked);
    findtest_command(view, "find");
    EXPECT_FALSE(rec(view)->patcherframe->isFindVisible()) << "no find master";
    for (long accept : {0L, 1L}) {
        SCOPED_TRACE(accept);
        t_object *master = findtest_new_master(accept);
        rec(view)->findmaster = master;
        findtest_command(view, "find");
        cancel_slide(view);
        EXPECT_EQ(accept != 0, rec(view)->patcherframe->isFindVisible());
        EXPECT_EQ(accept ? master : nullptr, bar(view).getFindMaster());
        EXPECT_EQ(accept, reinterpret_cast<t_ptr_int>(object_method(view, gensym("find_active"))));
        bar(view).setFindMaster(nullptr);
        rec(view)->findmaster = nullptr;
        object_free(master);
    }
    object_method(view, gensym("executefind"), "print");
    sched_dequeue();
    EXPECT_EQ(0, rec(view)->findresultcount);
    object_free(view);
}

// The get and set messages reach the bar; without a frame they and the
// bar's events do nothing.
TEST_F(PatcherviewFind, TheBarsTextFlagsAndLabelsThroughMessages)
{
    t_object *view = searching_view("abc");
    char *text = nullptr;
    object_method(view, gensym("getfindtext"), &text);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("abc", text);
    sysmem_freeptr(text);
    object_method(view, gensym("setfindtext"), "xyz");
    uint64_t flags = 0;
    object_method(view, gensym("setfindflags"), static_cast<uint64_t>(3));
    object_method(view, gensym("getfindflags"), &flags);
    object_method(view, gensym("setfindresult1text"), "one");
    object_method(view, gensym("setfindresult2text"), "two");
    object_method(view, gensym("setfindenablement"), reinterpret_cast<void *>(1));
    EXPECT_EQ("xyz", bar(view).getFindText().toStdString());
    EXPECT_EQ(3u, flags);
    EXPECT_EQ("one", bar(view).getFindResultText(1).toStdString());
    EXPECT_EQ("two", bar(view).getFindResultText(2).toStdString());
    EXPECT_TRUE(bar(view).getFindEnablement());
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(view, gensym("find_enableselectall"))));
    object_free(view);

    t_object *bare = bare_view();
    text = nullptr;
    findtest_command(bare, "find");
    object_method(bare, gensym("getfindtext"), &text);
    EXPECT_EQ(nullptr, text);
    for (const char *event : {"findnextclicked", "findprevclicked", "findselectallclicked", "findreturnkeypressed",
                              "finddoneclicked", "findresults1clicked"})
        object_method(bare, gensym(event));
    findtest_results2clicked(bare, 0, 0);
    sched_dequeue();
    object_free(bare);
}

} // namespace
