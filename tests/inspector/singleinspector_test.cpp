// The single-object inspector without windows: one per client, where its
// window opens (the client's rectangle, the defaults, where it closed),
// its common tab, the tab it opens on, the changes the client hears, and
// its end with the client or the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "inspector_window_fixtures.h"

using namespace inspectortest;

namespace {

using SingleInspector = InspectorWindowTest;

// Asks the inspector's window patcher, since no real window exists here. The rectangle starts as
// zeros, so one that could not be read differs from each expected value.
t_rect window_rect(t_object *single)
{
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_rect(singleinspector_getwindowpatcher(single), &r);
    return r;
}

// Refers to the client's own list and not to a copy: it grows as notices arrive and must not be
// used once the client is freed. Only objects laid out as a WindowClient may be passed.
const std::vector<std::string> &heard(t_object *client)
{
    return *reinterpret_cast<WindowClient *>(client)->heard;
}

TEST_F(SingleInspector, AClientHasOneAndItsWindowOpensWhereTheClientSays)
{
    t_object *plain = client("tinspplain"), *shaped = client("tinspshaped");
    t_object *first = singleinspector_new(plain);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(singleinspector_new(plain), first) << "asked twice";
    // Rectangles are x, y, width and height. The shaped client gives its place, 10 and 20, and its
    // zero sizes become the default 300 by 400. A null title means the title is not checked.
    const struct {
        const char *what;
        t_object *client;
        t_rect rect;
        const char *title;
    } cases[] = {
        {"no rectangle", plain, {100, 100, 300, 400}, "inspector"},
        {"zeros take the defaults", shaped, {10, 20, 300, 400}, "Shaped"},
        {"a patcher", patcher, {100, 100, 560, 500}, nullptr},
    };
    for (const auto &k : cases) {
        // Also serves as a lookup: for plain it returns the inspector made above, as a client has
        // just one.
        t_object *single = singleinspector_new(k.client);
        ASSERT_NE(single, nullptr) << k.what;
        EXPECT_EQ(window_rect(single), k.rect) << k.what;
        if (k.title) {
            EXPECT_EQ(object_attr_getsym(singleinspector_getwindowpatcher(single), gensym("title")), gensym(k.title))
                << k.what;
        }
        // The first entry in the inspector's list must be the client itself, whatever its window
        // looks like.
        EXPECT_EQ(objectlist_getfirst(reinterpret_cast<t_jinspector *>(singleinspector_getinspector(single))->inspectees),
                  k.client)
            << k.what;
    }
    object_free(singleinspector_getwindowpatcher(singleinspector_new(patcher)));
}

TEST_F(SingleInspector, TheNextWindowOpensWhereTheLastClosed)
{
    t_object *plain = client("tinspplain");
    t_object *single = singleinspector_new(plain);
    // Differs from the default 100, 100, 300, 400 in all four numbers, so losing any one of them
    // would show.
    t_rect moved = {40, 50, 320, 410};
    jpatcher_set_rect(singleinspector_getwindowpatcher(single), &moved);
    object_free(singleinspector_getwindowpatcher(single)); // closing the window frees the inspector
    t_object *again = singleinspector_new(plain);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(window_rect(again), moved);
}

TEST_F(SingleInspector, WithoutACommonTabNameAColorTabListsTheColours)
{
    t_object *single = singleinspector_new(client("tinspplain"));
    t_object *tabs = singleinspector_gettabs(single);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tab_names(tabs), (std::vector<std::string>{"Basic", "Color", "Recent", "All \xE2\x96\xBE"}));
    // Tabs count from 0, so 3 is the fourth, All.
    EXPECT_EQ(object_attr_getlong(tabs, gensym("activetab")), 3) << "no state opens on All";
    // Sending a tab's name selects it, and the rows shown are then narrowed to that tab's
    // attributes.
    object_method(tabs, gensym("symbol"), gensym("Color"));
    auto *x = reinterpret_cast<t_jinspector *>(singleinspector_getinspector(single));
    std::vector<std::string> colours = shown(x);
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<std::string>{"shade", "tint"}));

    // This client names its own tab, which takes the place of Color at index 1. A name with a
    // blank must stay one tab and not be split into two.
    t_object *shaped = singleinspector_new(client("tinspshaped"));
    EXPECT_EQ(tab_names(singleinspector_gettabs(shaped))[1], "Two Words") << "one tab, its blank and all";
}

TEST_F(SingleInspector, TheTabAndSearchComeBackWithTheNextWindow)
{
    t_object *plain = client("tinspplain");
    t_object *single = singleinspector_new(plain);
    object_method(singleinspector_gettabs(single), gensym("symbol"), gensym("Color"));
    // The search text goes in as a C string, while the inspector keeps it as a symbol, which is
    // what the test compares further down.
    object_method(single, gensym("performsearch"), "tint");
    // Sent by hand because no view exists here to send it, and before the free, while the tab and
    // the search text can still be read.
    object_method(single, gensym("patcherview_invis"), nullptr);
    object_free(singleinspector_getwindowpatcher(single));
    single = singleinspector_new(plain);
    EXPECT_EQ(object_attr_getsym(singleinspector_gettabs(single), gensym("activetabname")), gensym("Color"));
    auto *x = reinterpret_cast<t_jinspector *>(singleinspector_getinspector(single));
    // gensym gives one symbol per text, so comparing the pointers compares the texts.
    EXPECT_EQ(x->searchtext, gensym("tint"));
    // The Color tab alone would list shade and tint. Only tint is left, so the search was applied
    // again and not just remembered.
    EXPECT_EQ(shown(x), std::vector<std::string>{"tint"});
}

TEST_F(SingleInspector, AValueSetReachesTheClientAsAnInspectorChange)
{
    t_object *plain = client("tinspplain");
    auto *x = reinterpret_cast<t_jinspector *>(singleinspector_getinspector(singleinspector_new(plain)));
    ASSERT_NE(x, nullptr);
    t_attreditor *e = row(x, "level");
    ASSERT_NE(e, nullptr);
    t_atom seven;
    atom_setlong(&seven, 7);
    // The three calls form one edit, and the client must hear of it once. Without the begin and
    // end around it, the set would not be the complete edit a user makes.
    jdataview_begincellchange(x->dv, gensym("value"), e);
    jdataview_setcellvalue(x->dv, gensym("value"), e, 1, &seven);
    jdataview_endcellchange(x->dv, gensym("value"), e);
    EXPECT_EQ(object_attr_getlong(plain, gensym("level")), 7);
    EXPECT_EQ(std::count(heard(plain).begin(), heard(plain).end(), "inspectorchange level"), 1);
}

TEST_F(SingleInspector, ItEndsOnceWithItsClientOrItsWindow)
{
    // A separate client does the listening, because each case frees its owner, which could then no
    // longer report anything.
    t_object *watcher = client("tinspplain");
    const struct {
        const char *what;
        bool byclient;
    } cases[] = {{"the client goes", true}, {"the window goes", false}};
    for (const auto &k : cases) {
        t_object *owner = new_client("tinspplain");
        t_object *single = singleinspector_new(owner);
        // Emptied before registering, so the count at the end covers this case alone.
        reinterpret_cast<WindowClient *>(watcher)->heard->clear();
        // Makes the inspector's notices reach the watcher, among them the one sent when it is
        // freed.
        object_attach_byptr_register(watcher, single, gensym("nobox"));
        if (k.byclient) {
            object_free(owner);
            sched_dequeue(); // its window goes once the client's notice is over
        } else {
            object_free(singleinspector_getwindowpatcher(single));
            // The owner is still alive, so it can get another inspector. The watcher is registered
            // with the first one only, so the end of this second one does not add to the count.
            EXPECT_NE(singleinspector_new(owner), nullptr) << "a new one after the window went";
            object_free(owner);
            // Lets the delayed closing of the second window run now and not in the middle of a
            // later test.
            sched_dequeue();
        }
        // None would mean the inspector outlived its client or window, two that it ended twice.
        EXPECT_EQ(std::count(heard(watcher).begin(), heard(watcher).end(), "free "), 1) << k.what;
    }
}

} // namespace
