// The toolbar's snapshot menu without windows: its items (the snapshots,
// at most 10,000, then "New..."), the current one selected, a choice that
// restores or adds a snapshot at the end undoably, the refill when the
// object's list changes while a view shows it, and a view or object that
// goes before the box.
#include <gtest/gtest.h>

#include "snapshot_window_fixtures.h"

#include "toolbarsnapshotmenu_record.h"

using namespace inspectortest;
using vyl::snapshotwindow::MenuHost;
using vyl::snapshotwindow::SnapshotMenuItem;

namespace {

// Stands in for the box's component and keeps what it is told. selected starts at -2 because -1
// already means that no item is selected, so a fill that never came can be told from one that
// selected nothing.
struct RecordingMenu : MenuHost {
    void setItems(const std::vector<SnapshotMenuItem> &items, long chosen) override
    {
        // Each fill hands over the whole list, so the old labels go first; otherwise a refill
        // would append to them.
        labels.clear();
        for (const SnapshotMenuItem &item : items)
            labels.push_back(item.label);
        selected = chosen;
        ++fills;
    }
    void setShown(bool shown) override { visible = shown; }
    void forgetBox() override { forgotten = true; }
    std::vector<std::string> labels;
    long selected = -2;
    int fills = 0;
    bool visible = true, forgotten = false;
};

class ToolbarSnapshotMenu : public SnapshotWindowTest {
protected:
    void SetUp() override
    {
        SnapshotWindowTest::SetUp();
        toolbarsnapshotmenu_initclass();
        menu = reinterpret_cast<t_toolbarsnapshotmenu *>(box("toolbarsnapshotmenu"));
        ASSERT_NE(menu, nullptr);
    }
    // Puts the recorder in place before the attribute is set, so that the fill caused by the new
    // object reaches it. Tests read the labels straight after this call.
    void show(SnapObject *o)
    {
        menu->component = &recorder;
        object_attr_setobj(&menu->box.b_ob, gensym("snapshotobject"), &o->ob);
    }
    static std::vector<std::string> names(long count)
    {
        std::vector<std::string> made;
        for (long i = 0; i < count; ++i)
            made.push_back("s" + std::to_string(i));
        return made;
    }
    t_toolbarsnapshotmenu *menu = nullptr;
    RecordingMenu recorder;
};

TEST_F(ToolbarSnapshotMenu, ListsTheSnapshotsThenNewWithTheCurrentOneSelected)
{
    // The limit shows in the third row: 10,001 snapshots give 10,000 items plus "New...", again
    // 10,001. Index 10000 would then land on "New...", so nothing may be selected (-1), while
    // index 3 of the same list still is.
    const struct {
        long count, current;
        size_t items;
        long selected;
    } cases[] = {
        {0, 0, 1, -1},
        {5, 2, 6, 2},
        {10001, 10000, 10001, -1}, // the current one lies past the items
        {10001, 3, 10001, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        SnapObject *o = object(names(c.count), c.current);
        long selected = -2;
        const std::vector<SnapshotMenuItem> items = vyl::snapshotwindow::menu_items(&o->ob, &selected);
        ASSERT_EQ(items.size(), c.items);
        EXPECT_EQ(items.back().label, "New...");
        EXPECT_EQ(items.back().value, -99);
        // With no snapshots there is one item, and size() - 2 would wrap round to a huge index.
        if (c.count > 0) {
            EXPECT_EQ(items[1].label, "s1");
            // The last snapshot's value is its own index: five snapshots make six items, and
            // items[4] holds 4.
            EXPECT_EQ(items[items.size() - 2].value, double(c.items - 2));
        }
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(ToolbarSnapshotMenu, AChoiceRestoresOrAddsAtTheEndAsOneUndoableEdit)
{
    SnapObject *o = object({"a", "b", "Pad [3]", "c", "d"}, 2);
    show(o);
    // The values on both sides of the limits: 9999 is passed on although the object holds five
    // snapshots, while 10000 and -1 reach it not at all. -99 is the value of "New...", and the 5
    // it sends is the index just past the last snapshot.
    const struct {
        t_atom_long value;
        std::vector<std::string> heard;
    } cases[] = {
        {-99, {"addsnapshot 5 P2 [undoable]"}}, // named by the current one
        {1, {"restore 1"}},
        {9999, {"restore 9999"}},
        {10000, {}},
        {-1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // A choice can lengthen the lists or move the current snapshot, so each case starts again
        // from five snapshots with the third one current.
        o->names->resize(5);
        o->embed->resize(5);
        o->current = 2;
        o->heard->clear();
        // The method takes its argument untyped, so the number itself travels in the pointer.
        object_method(&menu->box.b_ob, gensym("itemselected"), reinterpret_cast<void *>(c.value));
        EXPECT_EQ(*o->heard, c.heard);
    }
}

TEST_F(ToolbarSnapshotMenu, ARestoreElsewhereSelectsItsItemOnceAViewShowsTheMenu)
{
    SnapObject *o = object({"a", "b", "c"}, 0);
    show(o);
    EXPECT_EQ(recorder.labels, (std::vector<std::string>{"a", "b", "c", "New..."}));
    EXPECT_EQ(recorder.selected, 0);
    t_atom one;
    atom_setlong(&one, 1);
    object_method_typed(&o->ob, gensym("restore"), 1, &one, nullptr);
    EXPECT_EQ(recorder.selected, 0) << "refilled without a view";

    // Any object will do as the view here, since the box has only to note that one shows it and
    // when it is freed.
    auto *view = static_cast<t_object *>(object_alloc(snapowner_class()));
    object_method(&menu->box.b_ob, gensym("patcherview_vis"), view);
    object_method_typed(&o->ob, gensym("restore"), 1, &one, nullptr);
    EXPECT_EQ(recorder.selected, 1);
    object_free(view); // the box lets go of it
    EXPECT_EQ(menu->patcherview, nullptr);

    object_attr_setlong(&menu->box.b_ob, gensym("visible"), 0);
    EXPECT_TRUE(recorder.visible) << "hidden without a view";
    object_free(&o->ob);
    objects.clear();
    EXPECT_EQ(menu->snapshotobject, nullptr);
    // A choice with no object left has nothing to act on; the test passes if the call returns.
    object_method(&menu->box.b_ob, gensym("itemselected"), reinterpret_cast<void *>(t_atom_long(1)));
    menu->component = nullptr; // the recorder is not the box's to tell
}

} // namespace
