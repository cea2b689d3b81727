// The snapshots window without windows: it follows the selection of its
// sidebar's view (one box that can snapshot, else the patcher while the
// switch is on), names what it shows in its title, answers and runs its
// commands (the edits inside the undoable snapshot context), and its list
// view's rows answer clicks, keys, the context menu, drops and renames.
#include <gtest/gtest.h>

#include "snapshot_window_fixtures.h"

#include "vyl/internal/jpatchercontroller.h"
#include "vyl/jpatchercontroller.h"

#include "snapshotlistview_record.h"
#include "snapshotwindow_record.h"

using namespace inspectortest;
namespace rows = vyl::snapshotwindow::rows;

namespace {

// The attribute is laid over the o2 field of OrderBox, so setting autosavesnapshot on such a box
// writes o2. The undo test reads that field directly. The helpname answer is what turns up in the
// title as "snapbox snapshots".
void fill_snapbox(t_class *c)
{
    class_addattr(c, attr_offset_new("autosavesnapshot", gensym("long"), 0, nullptr, nullptr,
                                     long(offsetof(OrderBox, o2))));
    class_addmethod(c, as_method(+[](t_object *) { return t_atom_long(1); }), "cansnapshot", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(+[](t_object *, char *out) { std::snprintf(out, 256, "snapbox"); }), "helpname",
                    ATOMTYPE_CANT, 0);
}

// This class does have a cansnapshot method and answers 0 from it, so a selected box is turned
// down by its answer and not because the method is absent.
void fill_nosnapbox(t_class *c)
{
    class_addmethod(c, as_method(+[](t_object *) { return t_atom_long(0); }), "cansnapshot", ATOMTYPE_CANT, 0);
}

/* The patcher as a client of its snapshots, as its snapshot list makes it. */
void patcher_can_snapshot(t_object *patcher)
{
    // The method goes onto this one object and not onto its class, so other patchers in the
    // program are not changed by the test.
    object_addmethod(patcher, as_method(+[](t_object *) { return t_atom_long(1); }), "cansnapshot", ATOMTYPE_CANT, 0);
}

using SnapshotWindow = SnapshotWindowTest;

TEST_F(SnapshotWindow, FollowsTheSelectionOfItsViewAndNamesWhatItShows)
{
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    fixture_class("tsnapbox", fill_snapbox);
    fixture_class("tnosnapbox", fill_nosnapbox);
    t_object *a = box("tsnapbox"), *b = box("tsnapbox"), *no = box("tnosnapbox");
    patcher_can_snapshot(patcher);
    TargetView *v = target();
    t_object *w = sidebar(v);
    EXPECT_EQ(owner->shown, snapshotwindow_getpatcherview(w)) << "the sidebar was not handed the view";
    EXPECT_EQ(snapshotwindow_getactiveview(w), &v->ob);

    // The switch counts only when the selection is empty. With two boxes, or with one box that
    // answers 0, the switch is on and the window still shows nothing; it does not fall back to the
    // patcher.
    const struct {
        const char *what;
        std::vector<t_object *> selection;
        char showpatcher;
        t_object *shown;
        const char *title;
    } cases[] = {
        {"one box that can snapshot", {a}, 1, a, "snapbox snapshots"},
        {"two boxes", {a, b}, 1, nullptr, "snapshots"},
        {"nothing, switch on", {}, 1, patcher, "patcher snapshots"},
        {"nothing, switch off", {}, 0, nullptr, "snapshots"},
        {"a box that cannot snapshot", {no}, 1, nullptr, "snapshots"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        *snapshotwindow_showpatchersnapshots() = c.showpatcher;
        select(v, {a}); // a change of selection each time
        select(v, c.selection);
        EXPECT_EQ(snapshotwindow_getsnapshotobject(w), c.shown);
        // The window, its list view and its title each hold their own idea of what is shown, so
        // all three are compared after one change of selection. A window that updated its object
        // but not the list would fail here.
        EXPECT_EQ(object_attr_getobj(list_view(w), gensym("refobject")), c.shown);
        EXPECT_STREQ(title(w)->s_name, c.title);
    }
}

// An application whose "activewindow" is a window answering "getassoc"
// with its view.
struct FakeApp {
    t_object ob;
    t_object *activewindow;
};

struct FakeWind {
    t_object ob;
    t_object *assoc;
};

// The window has to tell its own holder from other windows, and has to ask which tab that holder
// shows. Both are driven by one notice, the change of the application's activewindow attribute.
TEST_F(SnapshotWindow, FollowsTheCurrentTabWhenItsHolderBecomesTheActiveWindow)
{
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    // The static makes the class on the first run and keeps it, so repeating the test in one
    // process does not register the same name twice.
    static t_class *app_class = [] {
        t_class *c = class_new("tsnapapp", nullptr, nullptr, sizeof(FakeApp), nullptr, 0);
        class_addattr(c, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                         long(offsetof(FakeApp, activewindow))));
        class_register(gensym("nobox"), c);
        return c;
    }();
    static t_class *wind_class = [] {
        t_class *c = class_new("tsnapwind", nullptr, nullptr, sizeof(FakeWind), nullptr, 0);
        class_addmethod(c, as_method(+[](FakeWind *x) { return x->assoc; }), "getassoc", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *app = static_cast<FakeApp *>(object_alloc(app_class));
    auto *holder = static_cast<FakeWind *>(object_alloc(wind_class));
    auto *elsewhere = static_cast<FakeWind *>(object_alloc(wind_class));
    t_object *kept = gensym("vyl")->s_thing;
    gensym("vyl")->s_thing = &app->ob;
    SnapObject *first = object({"Pad"}), *second = object({"Lead"});
    TargetView *one = target(), *two = target();
    // Each view gets a patcher object of its own, so the object shown at the end tells which of
    // the two views was really followed.
    one->patcher = &first->ob;
    two->patcher = &second->ob;
    t_object *w = sidebar(one, nullptr, &holder->ob);
    ASSERT_EQ(snapshotwindow_getactiveview(w), &one->ob);
    EXPECT_EQ(vyl::snapshotwindow::menu_window(w), &holder->ob) << "pop-ups belong to the holder";

    // The rows build on one another. After the first the window still follows one, since the
    // active window was not its holder. The second moves it to two. The third then starts from
    // two, and the owner's tab being one must not pull it back.
    const struct {
        const char *what;
        FakeWind *active;
        t_object *assoc, *tab, *followed;
    } cases[] = {
        {"another window", elsewhere, &two->ob, &two->ob, &one->ob},
        {"its holder, showing the second tab", holder, &two->ob, &two->ob, &two->ob},
        {"its holder, the view already followed", holder, &two->ob, &one->ob, &two->ob},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The view the window answers with and the owner's tab must be in place before
        // activewindow is set. The result is checked straight afterwards with no event loop run in
        // between, so the notice has to do its work during the set.
        c.active->assoc = c.assoc;
        owner->tabview = c.tab;
        object_attr_setobj(&app->ob, gensym("activewindow"), &c.active->ob);
        EXPECT_EQ(snapshotwindow_getactiveview(w), c.followed);
    }
    EXPECT_EQ(snapshotwindow_getsnapshotobject(w), &second->ob) << "the new tab's selection was not checked";
    // The window is freed while the application and the holder it was given still exist, and those
    // go last. The windows list is emptied because the window in it has just been freed by hand.
    object_free(w);
    windows.clear();
    gensym("vyl")->s_thing = kept;
    for (t_object *o : {&app->ob, &holder->ob, &elsewhere->ob})
        object_free(o);
}

TEST_F(SnapshotWindow, ARenameInProgressSurvivesANoticeForTheSameObjectButNotAnotherObject)
{
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    fixture_class("tsnapbox", fill_snapbox);
    t_object *a = box("tsnapbox"), *b = box("tsnapbox");
    TargetView *v = target({a});
    t_object *w = sidebar(v);
    select(v, {a});
    // A rowtoedit of 0 or more means that row is being renamed, and -1 means none is. Setting it
    // here puts the list in the middle of a rename without any editor.
    object_attr_setlong(list_view(w), gensym("rowtoedit"), 0);
    // The null acts as a tell-tale: a refresh would write a back into refobject, so finding it
    // still null after the next selection proves that the list was left alone.
    object_attr_setobj(list_view(w), gensym("refobject"), nullptr); // marks a refresh
    select(v, {a});
    EXPECT_EQ(object_attr_getobj(list_view(w), gensym("refobject")), nullptr) << "the list was refreshed mid-rename";
    // The rename holds back a refresh for the same object only. The test has not ended the rename
    // itself, yet a different box must still replace the object shown.
    select(v, {b});
    EXPECT_EQ(snapshotwindow_getsnapshotobject(w), b);
}

TEST_F(SnapshotWindow, CommandsAreEnabledByTheSelectionAndEditsRunUndoable)
{
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    // Three snapshots, with the one at index 1 as the current one. The indexes in the messages
    // below count from 0 through these names.
    SnapObject *o = object({"Pad", "Lead", "Bass"}, 1);
    t_object *w = showing(o);
    ASSERT_EQ(snapshotwindow_getsnapshotobject(w), &o->ob);
    EXPECT_STREQ(title(w)->s_name, "tsnapobject snapshots") << "named by its class without a help name";
    EXPECT_EQ(enabled(w, "snapshotwindowrestore"), 0) << "nothing selected";
    // A command that cannot run answers -1, and one that ran answers 1, as the loop below checks.
    EXPECT_EQ(command(w, "snapshotwindowrestore"), -1);
    select_snapshot(w, 2);
    ASSERT_EQ(selected(w), 2);

    // The rows share one object and run in order, so the deletion must come before the addition:
    // it leaves two snapshots, which is why the new one is added at index 2. Taking a snapshot
    // sends two messages, the second making the overwritten snapshot current. Restoring, embedding
    // and exporting are heard without the undoable mark.
    const struct {
        const char *command;
        std::vector<std::string> heard;
    } cases[] = {
        {"snapshotwindowrestore", {"restore 2"}},
        {"snapshotwindowsnapshot", {"snapshot 2 [undoable]", "setcurrentsnapshot 2 [undoable]"}},
        {"snapshotwindowtoggleembedsnapshot", {"setembedsnapshot 2 0"}},
        {"exportsnapshot", {"exportsnapshot 2"}},
        {"snapshotwindowdeletesnapshot", {"deletesnapshot 2 [undoable]"}},
        {"snapshotwindowaddsnapshot", {"addsnapshot 2 P1 [undoable]"}}, // proposed from the last selected
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        o->heard->clear();
        // With three snapshots 2 < 3 holds and row 2 is selected. After the deletion two are left,
        // 2 < 2 fails and row 1 is selected, which is where the P1 in the last row comes from.
        // Without this the selection would fall on "New...".
        select_snapshot(w, 2 < long(o->names->size()) ? 2 : 1);
        EXPECT_EQ(enabled(w, c.command), 1);
        EXPECT_EQ(command(w, c.command), 1);
        EXPECT_EQ(*o->heard, c.heard);
    }
    EXPECT_EQ(selected(w), 2) << "the added snapshot is not selected";
    // Editing sends the object nothing at this point. It just names the row in rowtoedit, and the
    // new name goes out when the rename is committed.
    command(w, "snapshotwindoweditsnapshot");
    EXPECT_EQ(object_attr_getlong(list_view(w), gensym("rowtoedit")), 2);

    // A window view's question: ours are marked handled, others left alone.
    t_atom_long handled = 0;
    EXPECT_EQ(object_method(w, gensym("updatecommand"), gensym("snapshotwindowrestore"), &handled),
              reinterpret_cast<void *>(1));
    EXPECT_EQ(handled, 1);
    handled = 0;
    EXPECT_EQ(object_method(w, gensym("updatecommand"), gensym("nosuchcommand"), &handled), nullptr);
    EXPECT_EQ(handled, 0);
    // The list view's messages reach the window.
    o->heard->clear();
    select_snapshot(w, 0);
    // These two messages carry no row. The window takes it from the selection, so row 0 must be
    // selected first for "restore 0" and "setembedsnapshot 0 0" to be heard.
    object_method(list_view(w), gensym("doubleclicked"));
    object_method(list_view(w), gensym("toggleembedsnapshot"));
    EXPECT_EQ(*o->heard, (std::vector<std::string>{"restore 0", "setembedsnapshot 0 0"}));
    select_snapshot(w, 2);

    // The plural messages only where the object has them; the list has not.
    EXPECT_EQ(enabled(w, "exportallsnapshots"), 1);
    EXPECT_EQ(enabled(w, "importsnapshots"), 0);
    // The object is still the one shown, but it now answers that it cannot snapshot. Whether a
    // command is enabled is therefore asked anew and not remembered from when the object was set.
    o->cansnapshot = 0;
    EXPECT_EQ(enabled(w, "snapshotwindowaddsnapshot"), 0);
    snapshotwindow_setsnapshotobject(w, nullptr);
    for (const char *name : {"snapshotwindowrestore", "snapshotwindowaddsnapshot", "autosavesnapshotenabler", "undo"})
        EXPECT_EQ(command(w, name), -1) << name << " ran without an object";
    // The switch and the close command do not act on the shown object, so they stay enabled
    // without one. If the switch were disabled here, turning it off with an empty selection could
    // not be undone from the window.
    EXPECT_EQ(enabled(w, "sidebarpatchersnapshots"), 1) << "the switch could not be turned back on";
    EXPECT_EQ(enabled(w, "closesidebar"), 1);
    command(w, "closesidebar");
    EXPECT_EQ(reinterpret_cast<TargetView *>(snapshotwindow_getactiveview(w))->closed, 1);
}

TEST_F(SnapshotWindow, TheSwitchShowsThePatcherAndTheCommandForItOnlyForAPatcher)
{
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    patcher_can_snapshot(patcher);
    TargetView *v = target();
    t_object *w = sidebar(v);
    // The answer comes back as a pointer-sized value, so any non-null result counts as visible.
    auto visible = [&] {
        return object_method(w, gensym("toolbarcommandvisible"), gensym("sidebarpatchersnapshots")) != nullptr;
    };
    select(v, {});
    ASSERT_EQ(snapshotwindow_getsnapshotobject(w), patcher);
    EXPECT_TRUE(visible());
    // The command flips the shared switch and makes the window look again at once: the selection
    // is still empty, so the patcher goes away with the switch at 0 and returns when it is flipped
    // back.
    command(w, "sidebarpatchersnapshots");
    EXPECT_EQ(*snapshotwindow_showpatchersnapshots(), 0);
    EXPECT_EQ(snapshotwindow_getsnapshotobject(w), nullptr);
    EXPECT_TRUE(visible()) << "hidden with no object";
    command(w, "sidebarpatchersnapshots");
    EXPECT_EQ(snapshotwindow_getsnapshotobject(w), patcher);
    SnapObject *o = object({"Pad"});
    snapshotwindow_setsnapshotobject(w, &o->ob);
    EXPECT_FALSE(visible()) << "shown for an object that is not a patcher";
}

TEST_F(SnapshotWindow, UndoIsOfferedOnlyWhileTheTopStepIsASnapshotEdit)
{
    fixture_class("tsnapbox", fill_snapbox);
    t_object *a = box("tsnapbox");
    // Reading the field and not the attribute shows that undo and redo really changed the box,
    // whatever the window itself reports.
    auto autosave = [&] { return reinterpret_cast<OrderBox *>(a)->o2; };
    TargetView *v = target();
    t_object *w = sidebar(v);
    snapshotwindow_setsnapshotobject(w, a);
    EXPECT_EQ(enabled(w, "undo"), 0);
    // The new state travels in the argument slot of an untyped message, so it is widened to
    // t_atom_long and passed as a pointer. The getter's answer is turned back the same way.
    object_method(w, gensym("setautosavesnapshotstate"), reinterpret_cast<void *>(t_atom_long(1)));
    EXPECT_EQ(autosave(), 1);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(w, gensym("getautosavesnapshotstate"))), 1);
    EXPECT_EQ(enabled(w, "undo"), 1);
    EXPECT_EQ(enabled(w, "redo"), 0);
    command(w, "undo");
    EXPECT_EQ(autosave(), 0) << "the autosave switch was not one undoable edit";
    EXPECT_EQ(enabled(w, "redo"), 1);
    command(w, "redo");
    EXPECT_EQ(autosave(), 1);

    t_object *moved = box("tinsporder");
    t_atom atom;
    atom_setobj(&atom, moved);
    t_rect r = {50, 60, 40, 20};
    // The move goes through the patcher's controller and so lands on the same undo stack, above
    // the autosave step. Undo from this window would now take back the move, so it must be refused
    // although an older snapshot edit lies beneath.
    jpatchercontroller_setboxrect(jpatcher_get_controller(patcher), 1, &atom, gensym("patching_rect"), &r);
    EXPECT_EQ(enabled(w, "undo"), 0) << "a moved box on top";
}

TEST_F(SnapshotWindow, FreeingTheShownObjectOrTheWindowPatcherLeavesNothingBehind)
{
    TargetView *v = target();
    t_object *w = sidebar(v);
    SnapObject *o = new_snapobject({"Pad"});
    snapshotwindow_setsnapshotobject(w, &o->ob);
    // The test frees the object itself while the window still shows it. The window has to let go
    // of its pointer during this call, or the restore command below would send a message to freed
    // memory. Refusing with -1 shows that it did.
    object_free(o);
    EXPECT_EQ(snapshotwindow_getsnapshotobject(w), nullptr);
    EXPECT_EQ(object_attr_getobj(list_view(w), gensym("refobject")), nullptr);
    EXPECT_EQ(command(w, "snapshotwindowrestore"), -1);
    // The window goes with its patcher.
    object_free(snapshotwindow_getwindowpatcher(w));
    windows.clear();
}

// ---- The rows ----

class SnapshotRows : public SnapshotWindowTest {
protected:
    // A skip inside SetUp ends just this function, but gtest then leaves out the test body, so the
    // members below are not used while still null. TearDown runs all the same.
    void SetUp() override
    {
        SnapshotWindowTest::SetUp();
        if (!fake_views())
            GTEST_SKIP() << "this program has patcher views of its own";
        o = object({"Pad", "Lead", "Bass"}, 1);
        w = showing(o);
        lv = reinterpret_cast<t_snapshotlistview *>(list_view(w));
    }
    t_object *w = nullptr;
    SnapObject *o = nullptr;
    t_snapshotlistview *lv = nullptr;
};

TEST_F(SnapshotRows, ShowTheNamesThenNewWithTheCurrentMarkerAndEmbedMarks)
{
    // The count is one more than the number of snapshots: three names and the "New..." row make 4.
    // With no object at all it is 0, so "New..." is not offered on its own.
    ASSERT_EQ(rows::count(lv), 4);
    EXPECT_EQ(rows::text(lv, 0), "Pad");
    EXPECT_EQ(rows::text(lv, 3), "New...");
    EXPECT_TRUE(rows::is_new_row(lv, 3));
    EXPECT_EQ(rows::marker(lv, 1), rows::Marker::Current);
    EXPECT_EQ(rows::marker(lv, 0), rows::Marker::Other);
    // The object marks its state as changed since the snapshot. The same row 1 stays current and
    // only its marker changes, since the marker is worked out from the object when asked.
    o->valid = 0;
    EXPECT_EQ(rows::marker(lv, 1), rows::Marker::Modified);
    (*o->embed)[2] = 0;
    EXPECT_TRUE(rows::embedded(lv, 1));
    EXPECT_FALSE(rows::embedded(lv, 2));
    snapshotwindow_setsnapshotobject(w, nullptr);
    EXPECT_EQ(rows::count(lv), 0);
}

TEST_F(SnapshotRows, AClickActsByWhereTheMouseWentDown)
{
    // The x values sit on both sides of the borders: up to 41 a click restores, from 42 to 53 it
    // flips the embed mark, and from 54 it selects. A pop-up click opens the menu instead, and a
    // click on "New..." adds a snapshot at index 3 with a name proposed from selected row 0.
    const struct {
        long row;
        int x;
        bool popup;
        rows::Click result;
        std::vector<std::string> heard;
    } cases[] = {
        {0, 10, false, rows::Click::Handled, {"restore 0"}}, // selected first
        {0, 41, false, rows::Click::Handled, {"restore 0"}},
        {0, 42, false, rows::Click::Handled, {"setembedsnapshot 0 0"}},
        {0, 53, false, rows::Click::Handled, {"setembedsnapshot 0 0"}},
        {0, 54, false, rows::Click::Select, {}},
        {0, 120, true, rows::Click::Menu, {}},
        {3, 120, false, rows::Click::Handled, {"addsnapshot 3 P0 [undoable]"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(c.x));
        select_snapshot(w, 0);
        // A rename is left pending before each click, so that the check below can tell a click
        // that ended it from a list that had none.
        object_attr_setlong(list_view(w), gensym("rowtoedit"), 0);
        o->heard->clear();
        EXPECT_EQ(rows::click(lv, c.row, c.x, c.popup), c.result);
        EXPECT_EQ(*o->heard, c.heard);
        if (c.result == rows::Click::Select) {
            EXPECT_EQ(lv->rowtoedit, -1) << "a selecting click ends a rename";
        }
    }
}

TEST_F(SnapshotRows, KeysDoubleClicksAndTheMenuSendTheListViewsMessages)
{
    select_snapshot(w, 1);
    // The actions are lambdas without captures, which turn into plain function pointers. The menu
    // numbers are positions in the label list checked at the end: 0 restores, 1 takes a snapshot,
    // 3 flips the embed mark and 4 renames. With seven items, 7 is the first number past the end
    // and does nothing.
    const struct {
        const char *what;
        void (*act)(t_snapshotlistview *);
        std::vector<std::string> heard;
        t_atom_long rowtoedit;
    } cases[] = {
        {"return", [](t_snapshotlistview *x) { rows::return_key(x, 1); }, {"restore 1"}, -1},
        {"return on New", [](t_snapshotlistview *x) { rows::return_key(x, 3); }, {"addsnapshot 3 P1 [undoable]"}, -1},
        {"delete", [](t_snapshotlistview *x) { rows::delete_key(x, 1); }, {"deletesnapshot 1 [undoable]"}, -1},
        {"delete on New", [](t_snapshotlistview *x) { rows::delete_key(x, 3); }, {}, -1},
        {"double click", [](t_snapshotlistview *x) { rows::double_click(x, 1); }, {}, 1},
        {"double click on New", [](t_snapshotlistview *x) { rows::double_click(x, 3); }, {}, -1},
        {"menu: restore", [](t_snapshotlistview *x) { rows::menu_chosen(x, 1, 0); }, {"restore 1"}, -1},
        {"menu: snapshot", [](t_snapshotlistview *x) { rows::menu_chosen(x, 1, 1); },
         {"snapshot 1 [undoable]", "setcurrentsnapshot 1 [undoable]"}, -1},
        {"menu: embed", [](t_snapshotlistview *x) { rows::menu_chosen(x, 1, 3); }, {"setembedsnapshot 1 0"}, -1},
        {"menu: rename", [](t_snapshotlistview *x) { rows::menu_chosen(x, 1, 4); }, {}, 1},
        {"menu: past the end", [](t_snapshotlistview *x) { rows::menu_chosen(x, 1, 7); }, {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Some rows add or delete, so names and embed marks are put back, with equal lengths,
        // before each one. Otherwise row 3 would no longer be "New..." after the first addition.
        o->names->assign({"Pad", "Lead", "Bass"});
        o->embed->assign(3, 1);
        select_snapshot(w, 1);
        lv->rowtoedit = -1;
        o->heard->clear();
        c.act(lv);
        EXPECT_EQ(*o->heard, c.heard);
        EXPECT_EQ(lv->rowtoedit, c.rowtoedit);
    }
    std::vector<std::string> labels;
    for (const rows::MenuItem &item : rows::menu(lv, 1))
        labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Restore Snapshot", "Snapshot", "Add Snapshot", "Unembed Snapshot",
                                                "Rename Snapshot", "Delete Snapshot", "Show in File Manager"}));
    (*o->embed)[1] = 0;
    // The menu is built for the row as it is now, so the label offers the opposite of the current
    // embed mark.
    EXPECT_EQ(rows::menu(lv, 1)[3].label, "Embed Snapshot");
}

// A file manager that writes down what it is asked to show.
std::vector<std::string> &revealed()
{
    static std::vector<std::string> shown;
    return shown;
}

void workspace_class()
{
    // A class cannot be registered twice under one name, and one that is already there is left as
    // it is.
    if (class_findbyname(gensym("nobox"), gensym("workspace")))
        return;
    // The constructor looks its class up by name because a lambda that becomes a function pointer
    // cannot capture c.
    t_class *c = class_new("workspace", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                               return object_alloc(class_findbyname(gensym("nobox"), gensym("workspace")));
                           }),
                           nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(+[](t_object *, void *path, t_symbol *name) {
                        // The path id arrives in a pointer-sized argument and is written as a
                        // number, so id 7 with the file pad.vylsnap reads "7 pad.vylsnap".
                        revealed().push_back(std::to_string(intptr_t(path)) + " " + name->s_name);
                    }),
                    "revealinfinder", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
}

TEST_F(SnapshotRows, TheLastMenuItemShowsTheSnapshotsFileWhenThereIsOne)
{
    workspace_class();
    revealed().clear();
    rows::menu_chosen(lv, 0, 6);
    EXPECT_EQ(revealed(), std::vector<std::string>{"7 pad.vylsnap"});
    // The list is not cleared in between, so a size still at 1 shows that choosing the item for a
    // row without a file asked for nothing.
    rows::menu_chosen(lv, 1, 6); // no file
    EXPECT_EQ(revealed().size(), 1u);
}

TEST_F(SnapshotRows, NewIsNeverLeftSelectedAndTheLastSelectedRowIsRemembered)
{
    // With three snapshots row 3 is "New...", so the selection falls back to 2, the last snapshot.
    // Once the names are cleared "New..." is row 0, and the same step back gives -1, which means
    // no selection.
    EXPECT_EQ(rows::fixed_selection(lv, 3), 2);
    EXPECT_EQ(rows::fixed_selection(lv, 1), 1);
    select_snapshot(w, 3);
    EXPECT_EQ(selected(w), 2);
    EXPECT_EQ(lv->lastselectedrow, 2);
    o->names->clear();
    o->embed->clear();
    EXPECT_EQ(rows::fixed_selection(lv, 0), -1) << "with no snapshots nothing stays selected";
    select_snapshot(w, 0);
    EXPECT_EQ(selected(w), -1);
}

TEST_F(SnapshotRows, ADropMovesTheDraggedRowToWhereItLands)
{
    // The insertion index counts gaps between rows with the dragged row still in place. Taking
    // that row out moves those below it up by one, so a downward drag lands at insertion - 1: 0 to
    // gap 3 becomes index 2. For row 1, gaps 1 and 2 both mean where it already is, and nothing is
    // sent.
    const struct {
        long dragged, insertion;
        std::vector<std::string> heard;
    } cases[] = {
        {0, 3, {"movesnapshot 0 2 [undoable]"}}, // the first below the third
        {2, 0, {"movesnapshot 2 0 [undoable]"}},
        {0, 2, {"movesnapshot 0 1 [undoable]"}},
        {1, 1, {}}, // onto itself
        {1, 2, {}}, // just below itself
        {0, 4, {}}, // past the end
        {-1, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.dragged) + " to " + std::to_string(c.insertion));
        o->heard->clear();
        // The return value must agree with what was sent: true for a move, false when the drop was
        // ignored.
        EXPECT_EQ(rows::drop(lv, c.dragged, c.insertion), !c.heard.empty());
        EXPECT_EQ(*o->heard, c.heard);
    }
}

TEST_F(SnapshotRows, ARenameCommitsOnlyWhileItsRowStillShowsTheNameItBeganOn)
{
    // The snapshots may change while the editor is open, so the name the edit began on is compared
    // with the row's name at the end. In {"Pad", "Bass"} row 1 is Bass and not Lead, so renaming
    // it would hit the wrong snapshot. The last row shows that blanks and UTF-8 bytes pass through
    // unaltered.
    const struct {
        const char *what;
        std::vector<std::string> names; // when the edit ends
        std::string typed;
        std::vector<std::string> heard;
    } cases[] = {
        {"unchanged row", {"Pad", "Lead", "Bass"}, "Keys", {"setsnapshotname 1 Keys [undoable]"}},
        {"the row now another snapshot", {"Pad", "Bass"}, "Keys", {}},
        {"the row gone", {"Pad"}, "Keys", {}},
        {"the text as it was (Escape)", {"Pad", "Lead", "Bass"}, "Lead", {}},
        {"a name of blanks and any bytes", {"Pad", "Lead", "Bass"}, "a b\xC3\xA9 c", {"setsnapshotname 1 a b\xC3\xA9 c [undoable]"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        *o->names = c.names;
        // There must be one embed mark for each name, so the marks are resized along with the
        // names.
        o->embed->assign(c.names.size(), 1);
        o->heard->clear();
        EXPECT_EQ(rows::commit_rename(lv, 1, "Lead", c.typed), !c.heard.empty());
        EXPECT_EQ(*o->heard, c.heard);
    }
}

} // namespace
