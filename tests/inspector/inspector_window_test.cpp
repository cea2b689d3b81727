// The inspector window's controller without windows: it lays its window
// out, follows a view's selection (not while dragging, once per
// transaction, never twice for the same boxes), shows the patcher when
// nothing is selected, opens on the right tab, keeps the view state of one
// box, answers its commands, and lets go of a view that goes.
#include <gtest/gtest.h>

#include "inspector_window_fixtures.h"
#include "log_capture.h"
#include <cstring>
#include <functional>

#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/systemclip.h"
#include "vyl/symobject.h"

using namespace inspectortest;

namespace {

using InspectorWindow = InspectorWindowTest;

// SetUp has zeroed the saved rectangle, so the window opens at the default one, 500 by 400. The
// tabs take the top 30, which leaves 400 - 30 = 370 for the inspector.
TEST_F(InspectorWindow, LaysTheTabsTheLineAndTheInspectorOutToTheWindow)
{
    TargetView *v = target({box("tinsporder")});
    inspectorcontroller_open(&v->ob, 0, 0);
    t_object *window = inspectorcontroller_getwindowpatcher(shared());
    ASSERT_NE(window, nullptr);
    t_rect opened = {0, 0, 0, 0};
    jpatcher_get_rect(window, &opened);
    EXPECT_EQ(opened, (t_rect{200, 200, 500, 400})) << "a saved width of 0";
    t_object *tabs = inspectorcontroller_gettabs(shared());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(object_classname(tabs), gensym("tab"));
    EXPECT_EQ(rect_of(tabs), (t_rect{0, 0, 500, 30}));
    // The line is 2 high and starts at 29, so it covers the last row of the tabs and the first of
    // the inspector.
    EXPECT_EQ(rect_of(inspectorcontroller_getline(shared())), (t_rect{0, 29, 500, 2}));
    EXPECT_EQ(rect_of(inspectorcontroller_getinspector(shared())), (t_rect{0, 30, 500, 370}));
    // Other tests name tabs by their place in this list: 0 is Basic, 1 Layout, 2 Recent and 3 the
    // one that starts with "All".
    EXPECT_EQ(tab_names(tabs), (std::vector<std::string>{"Basic", "Layout", "Recent", "All \xE2\x96\xBE"}));
    // The system font's name is one word of the box text, blanks and all.
    EXPECT_EQ(object_attr_getsym(tabs, gensym("fontname")), systemfontsym());
    EXPECT_EQ(jbox_get_fontname(inspectorcontroller_getinspector(shared())), systemfontsym());

    t_rect bigger = {200, 200, 640, 300};
    jpatcher_set_rect(window, &bigger);
    // Setting the rectangle is followed by a direct call of the layout function, which takes the
    // window's new size: 640 wide, and 300 - 30 = 270 for the inspector.
    inspector_resized(window, inspectorcontroller_getinspector(shared()), tabs, inspectorcontroller_getline(shared()),
                      JINSPECTOR_TABHEIGHT);
    EXPECT_EQ(rect_of(tabs), (t_rect{0, 0, 640, 30}));
    EXPECT_EQ(rect_of(inspectorcontroller_getinspector(shared())), (t_rect{0, 30, 640, 270}));
}

TEST_F(InspectorWindow, ASelectionMadeWhileDraggingIsFollowedWhenTheDragEnds)
{
    t_object *a = box("tinsporder"), *b = box("tinsptwo");
    TargetView *v = target({a});
    inspectorcontroller_open(&v->ob, 0, 0);
    t_object *before = inspectorcontroller_getinspector(shared());
    mark(before);
    // From here until "enddrag" a change of selection may only be noted. The mark on the old
    // inspector proves that it is still the same box, which a comparison of the inspected objects
    // alone would not show.
    tell(v, "startdrag");
    select(v, {b});
    EXPECT_TRUE(marked(inspectorcontroller_getinspector(shared()))) << "rebuilt while dragging";
    tell(v, "enddrag");
    EXPECT_EQ(inspectees(shared()), std::vector<t_object *>{b});
}

// Two selections fall inside one transaction, so following each of them would build an inspector
// for b that is thrown away at once. Only c, the last one, may be seen at the end.
TEST_F(InspectorWindow, ASelectionChangedInATransactionIsFollowedOnceAtItsEnd)
{
    t_object *a = box("tinsporder"), *b = box("tinsptwo"), *c = box("tinspshare");
    TargetView *v = target({a});
    inspectorcontroller_open(&v->ob, 0, 0);
    mark(inspectorcontroller_getinspector(shared()));
    tell(v, "begintransaction");
    select(v, {b});
    select(v, {c});
    EXPECT_TRUE(marked(inspectorcontroller_getinspector(shared()))) << "rebuilt inside the transaction";
    tell(v, "endtransaction");
    EXPECT_EQ(inspectees(shared()), std::vector<t_object *>{c});
    // The new inspector is marked in its turn, so that an end without a beginning, and with
    // nothing left to follow, can be seen to leave it alone.
    mark(inspectorcontroller_getinspector(shared()));
    tell(v, "endtransaction");
    EXPECT_TRUE(marked(inspectorcontroller_getinspector(shared()))) << "a second end rebuilt again";
}

TEST_F(InspectorWindow, TheSameBoxesAgainMakeNoNewInspector)
{
    t_object *a = box("tinsporder"), *b = box("tinsptwo");
    TargetView *v = target({a, b});
    inspectorcontroller_open(&v->ob, 0, 0);
    mark(inspectorcontroller_getinspector(shared()));
    // Both ways of asking again are tried, a selection of the same list and a second open, and
    // neither may replace the marked box.
    select(v, {a, b});
    inspectorcontroller_open(&v->ob, 0, 0);
    EXPECT_TRUE(marked(inspectorcontroller_getinspector(shared())));
    // The lists are compared in order, so the same two boxes the other way round do build a new
    // inspector.
    select(v, {b, a});
    EXPECT_FALSE(marked(inspectorcontroller_getinspector(shared()))) << "another order is another list";
}

TEST_F(InspectorWindow, WithNothingSelectedTheSidebarShowsThePatcherOnlyWhenAskedTo)
{
    // The test reads the sidebar's controller out of the target's drawer, which only works with
    // the fake views.
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    t_object *a = box("tinsporder");
    TargetView *v = target();
    // The last argument, 1, opens the sidebar rather than the shared window, and so makes a
    // controller separate from shared().
    inspectorcontroller_open(&v->ob, 0, 1);
    auto *sidebar = reinterpret_cast<t_inspectorcontroller *>(object_attr_getobj(v->drawer, gensym("owner")));
    ASSERT_NE(sidebar, nullptr) << "the drawer was not opened with the controller's view";
    ASSERT_NE(sidebar, shared());
    EXPECT_EQ(inspectorcontroller_getinspector(sidebar), nullptr) << "empty unless asked";

    run(sidebar, "sidebarpatcherinspector");
    ASSERT_EQ(inspectees(sidebar), std::vector<t_object *>{patcher});
    t_jinspector *x = shown_inspector(sidebar);
    // Tells an inspector of a patcher from one of boxes.
    EXPECT_EQ(x->boxtarget, 0);
    EXPECT_EQ(object_method(sidebar, gensym("toolbarcommandvisible"), gensym("sidebarpatcherinspector")),
              reinterpret_cast<void *>(1));
    t_attreditor *e = row(x, "gridsize");
    ASSERT_NE(e, nullptr);
    t_atom grid[2];
    atom_setfloat(grid, 9);
    atom_setfloat(grid + 1, 9);
    // The value is set between a begin and an end, as an edited cell does it. The change must land
    // on the inspected patcher's own undo list, under the name for patcher attributes.
    jdataview_begincellchange(x->dv, gensym("value"), e);
    jdataview_setcellvalue(x->dv, gensym("value"), e, 2, grid);
    jdataview_endcellchange(x->dv, gensym("value"), e);
    EXPECT_STREQ(jpatchercontroller_topundoname(jpatcher_get_controller(patcher)), "patcherattrchange");

    select(v, {a});
    EXPECT_EQ(inspectees(sidebar), std::vector<t_object *>{a});
    // The command is offered only while there are no boxes to show, although it is still switched
    // on.
    EXPECT_EQ(object_method(sidebar, gensym("toolbarcommandvisible"), gensym("sidebarpatcherinspector")), nullptr)
        << "boxes are inspected";
    // The command is a toggle. This second run switches it off while a box is shown, which becomes
    // visible only once the selection is emptied: the sidebar then stays empty instead of showing
    // the patcher.
    run(sidebar, "sidebarpatcherinspector");
    select(v, {});
    EXPECT_EQ(inspectorcontroller_getinspector(sidebar), nullptr);
}

TEST_F(InspectorWindow, AViewThatGoesEmptiesTheSharedControllerAndFreesItsSidebarOne)
{
    if (!fake_views())
        GTEST_SKIP() << "this program has patcher views of its own";
    TargetView *v = target({box("tinsporder")});
    // The same view is opened in both places, so that its end can be checked for the shared
    // controller, which stays, and for the sidebar's, which goes.
    inspectorcontroller_open(&v->ob, 0, 0);
    inspectorcontroller_open(&v->ob, 0, 1);
    ASSERT_NE(v->drawer, nullptr);
    auto *sidebar = reinterpret_cast<t_object *>(object_attr_getobj(v->drawer, gensym("owner")));
    ASSERT_NE(sidebar, nullptr);
    t_object *watcher = client("tinspplain");
    // The sidebar's controller cannot be asked anything once it is freed, so a client registers
    // with it beforehand and writes down what it hears.
    object_attach_byptr_register(watcher, sidebar, gensym("nobox"));
    run(shared(), "undo");
    EXPECT_EQ(v->undos, 1) << "undo goes to the view";

    // The view is freed by hand here, so it has to leave the fixture's list first; TearDown would
    // free it a second time.
    targets.clear();
    object_free(&v->ob);
    EXPECT_EQ(inspectorcontroller_gettargetview(shared()), nullptr);
    EXPECT_EQ(inspectorcontroller_getinspector(shared()), nullptr);
    // run() starts from a result of 0, so the -1 was really returned by the command.
    EXPECT_EQ(run(shared(), "undo"), -1) << "undo without a view";
    const auto &heard = *reinterpret_cast<WindowClient *>(watcher)->heard;
    // The client writes the message, a blank and then a name it has only for "inspectorchange",
    // hence the blank at the end of "free ".
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "free "), 1) << "the sidebar controller went with its view";
}

TEST_F(InspectorWindow, TheTitleNamesWhatIsInspected)
{
    t_object *wrapped = make_text("@vylclass newobj @text tinspobj @patching_rect 10 10 40 20");
    ASSERT_NE(wrapped, nullptr);
    t_object *a = box("tinsporder"), *b = box("tinsptwo");
    const struct {
        std::vector<t_object *> boxes;
        const char *title;
    } cases[] = {
        {{wrapped}, "tinspobj inspector"},
        {{a}, "tinsporder inspector"},
        {{a, b}, "multiple objects inspector"},
    };
    TargetView *v = target();
    for (const auto &k : cases) {
        select(v, k.boxes);
        // The window stays the same from case to case, so this also checks that a window already
        // open gets a new title.
        inspectorcontroller_open(&v->ob, 0, 0);
        EXPECT_EQ(object_attr_getsym(inspectorcontroller_getwindowpatcher(shared()), gensym("title")), gensym(k.title));
    }
    select(v, {});
    // With nothing selected, the shared window turns to the patcher without being asked, where the
    // sidebar would stay empty.
    inspectorcontroller_checkselection(shared(), 0);
    EXPECT_EQ(inspectees(shared()), std::vector<t_object *>{patcher}) << "the shared window shows the patcher";
}

TEST_F(InspectorWindow, TheFirstTabIsTheBoxsThenItsClasssThenTheLastThenByKind)
{
    t_object *stored = box("tinsporder"), *classed = box("tinsptwo"), *other = box("tinspshare");
    t_object *wrapped = make_text("@vylclass newobj @text tinspobj @patching_rect 10 10 40 20");
    t_object *wrapped2 = make_text("@vylclass newobj @text tinspobj @patching_rect 60 10 40 20");
    // The box's own tab is stored by name, not by number; "Recent" is tab 2.
    object_obex_store(stored, gensym("inspector_tab"), &symobject_new(gensym("Recent"))->s_ob);
    // The class's tab is kept under the class name in a table that SetUp clears, so this entry
    // does not reach other tests.
    hashtab_storesym(jinspector_classtabs(), gensym("tinsptwo"), jinspector_alltabname());
    // Each case has the stronger rules out of the way. The first two set the last tab to 1 and
    // still expect 2 and 3, so the box and its class win over it. The third holds a box whose
    // class has a tab, but with two boxes that is passed over and the last tab, 2, is used. The
    // final two have no last tab (-1), which leaves the kind to decide: 1 for wrapped objects, 0
    // for other boxes.
    const struct {
        const char *what;
        std::vector<t_object *> boxes;
        long lasttab;
        long tab;
    } cases[] = {
        {"the box's own", {stored}, 1, 2},
        {"the class's last", {classed}, 1, 3},
        {"the last tab", {classed, other}, 2, 2},
        {"wrapped objects", {wrapped, wrapped2}, -1, 1},
        {"boxes alone", {classed, other}, -1, 0},
    };
    TargetView *v = target();
    for (const auto &k : cases) {
        // The controller is emptied before each case, so that opening has to choose a tab afresh.
        // The last tab is written after this setup, so nothing the setup does can overwrite it.
        select(v, {});
        inspectorcontroller_setup(&v->ob, 0, nullptr, 0);
        *inspectorcontroller_lasttab() = k.lasttab;
        select(v, k.boxes);
        inspectorcontroller_open(&v->ob, 0, 0);
        ASSERT_NE(inspectorcontroller_gettabs(shared()), nullptr) << k.what;
        EXPECT_EQ(object_attr_getlong(inspectorcontroller_gettabs(shared()), gensym("activetab")), k.tab) << k.what;
    }
}

TEST_F(InspectorWindow, OneBoxGetsItsTabSearchColumnsAndSortBackTwoBoxesKeepNothing)
{
    t_object *a = box("tinsporder"), *b = box("tinsptwo");
    TargetView *v = target({a});
    inspectorcontroller_open(&v->ob, 0, 0);
    // Picks tab 3 as a click would; the number travels in a pointer-sized argument.
    object_method(inspectorcontroller_gettabs(shared()), gensym("int"), reinterpret_cast<void *>(3));
    object_method(shared(), gensym("performsearch"), "o2");
    t_jinspector *x = shown_inspector(shared());
    jcolumn_setwidth(jdataview_getnamedcolumn(x->dv, gensym("name")), 222);
    jdataview_sortcolumn(x->dv, gensym("name"), 0);
    // Leaving a single box is what stores its view state, so this selection does the saving for a.
    select(v, {a, b});
    EXPECT_NE(jinspector_storedstate(a), nullptr) << "kept when the inspector of a went";
    // Leaving the pair must store nothing, not even on b, which is selected next.
    select(v, {b});
    EXPECT_EQ(jinspector_storedstate(b), nullptr) << "two boxes keep no state";

    select(v, {a});
    // Fetched again because the earlier inspector went with the change of selection; the old
    // pointer must not be used.
    x = shown_inspector(shared());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_attr_getlong(inspectorcontroller_gettabs(shared()), gensym("activetab")), 3);
    EXPECT_EQ(x->searchtext, gensym("o2"));
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(x->dv, gensym("name"))), 222);
    EXPECT_EQ(jcolumn_getsortdirection(jdataview_getnamedcolumn(x->dv, gensym("name"))), 0);
    // Compared with the new view's column, as the columns are looked up afresh for this inspector.
    EXPECT_EQ(x->dv->d_sortcolumn, jdataview_getnamedcolumn(x->dv, gensym("name")));
    // The search has to be applied and not only remembered: "o2" leaves one row out of all those
    // on tab 3.
    EXPECT_EQ(shown(x), std::vector<std::string>{"o2"}) << "shown through the search";
}

TEST_F(InspectorWindow, AClosedSectionStaysClosedAcrossTabs)
{
    TargetView *v = target({box("tinsporder")});
    inspectorcontroller_open(&v->ob, 0, 0);
    t_object *tabs = inspectorcontroller_gettabs(shared());
    object_method(tabs, gensym("int"), reinterpret_cast<void *>(3));
    t_jinspector *x = shown_inspector(shared());
    t_jsection *look = section_titled(x, "Look");
    ASSERT_NE(look, nullptr);
    jdataview_section_setopen(x->dv, look, 0);
    // Away to another tab and back. x is used again afterwards, so the test counts on the tabs
    // refilling one inspector, while the section is looked up anew.
    object_method(tabs, gensym("int"), reinterpret_cast<void *>(2));
    object_method(tabs, gensym("int"), reinterpret_cast<void *>(3));
    look = section_titled(x, "Look");
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(jdataview_section_isopen(x->dv, look));
    // A second section serves as the control: only the one that was closed may come back closed.
    EXPECT_TRUE(jdataview_section_isopen(x->dv, section_titled(x, "Color")));
}

TEST_F(InspectorWindow, TheViewStateOfOneObjectComesBackAndBadEntriesAreSkipped)
{
    t_jinspector *x = inspect({box("tinsporder")});
    ASSERT_NE(x, nullptr);
    dataviewtest::RecordingPeer *peer = show(x);
    peer->scrolls = peer->reportsSort = true;
    // This is the element that the state's "scrollposition" is taken from and put back to, 240 in
    // both directions.
    peer->scroll[2] = 240;
    jdataview_sortcolumn(x->dv, gensym("value"), 0);
    // A height of 0 is how a hidden header looks, and it is stored as "headervisible" 0.
    jdataview_setcolumnheaderheight(x->dv, 0);
    t_dictionary *state = jinspector_getcachestate(x);
    ASSERT_NE(state, nullptr);
    // Both start at values the checks below refuse, so an entry missing from the state makes the
    // test fail.
    t_atom_long scrolled = 0, header = 1;
    dictionary_getlong(state, gensym("scrollposition"), &scrolled);
    dictionary_getlong(state, gensym("headervisible"), &header);
    EXPECT_EQ(scrolled, 240);
    EXPECT_EQ(header, 0);

    // Scroll and header are moved away first; otherwise a restore that did nothing would pass.
    peer->scroll[2] = 0;
    jdataview_setcolumnheaderheight(x->dv, 24);
    jinspector_restorecachestate(x, state);
    EXPECT_EQ(peer->scroll[2], 240);
    EXPECT_EQ(jdataview_getcolumnheaderheight(x->dv), 0);
    EXPECT_EQ(*inspectorcontroller_showcolumnheader(), 0);
    // The state belongs to the caller, and restoring from it does not take it over.
    object_free(state);

    // Entries of the wrong kind, an unknown column, a sort without its
    // direction: skipped, the rest taken.
    t_dictionary *bad = dictionary_fromjson(
        "{\"scrollposition\":\"far\",\"headervisible\":\"yes\",\"sortcolumn\":\"name\","
        "\"columnwidths\":{\"nosuch\":{\"width\":5},\"name\":{\"width\":\"wide\",\"visible\":0},"
        "\"value\":{\"width\":150}},\"disclosurestate\":7}");
    ASSERT_NE(bad, nullptr);
    // Forgets the earlier sort, so that null afterwards means the column without a direction
    // caused none.
    peer->sortedBy = nullptr;
    jinspector_restorecachestate(x, bad);
    object_free(bad);
    // "far" is no number, so the 240 from the good state remains; "yes" leaves the header hidden
    // in the same way.
    EXPECT_EQ(peer->scroll[2], 240);
    EXPECT_EQ(jdataview_getcolumnheaderheight(x->dv), 0);
    EXPECT_EQ(peer->sortedBy, nullptr);
    // Entries are judged one by one: the column's width "wide" is dropped while its "visible" of 0
    // is taken. The unknown column before it does not stop "value" from getting its 150.
    EXPECT_FALSE(jcolumn_getvisible(jdataview_getnamedcolumn(x->dv, gensym("name"))));
    EXPECT_EQ(jcolumn_getwidth(jdataview_getnamedcolumn(x->dv, gensym("value"))), 150);

    t_jinspector *two = inspect({box("tinsporder"), box("tinsptwo")});
    EXPECT_EQ(jinspector_getcachestate(two), nullptr);
}

// ---- Commands ----

struct EnablerCase {
    const char *command;
    // What is expected before any row is selected, and then with one selected but no cell editor
    // open. That is why "cut" is false in both.
    bool withoutrow, withrow;
};

TEST_F(InspectorWindow, CommandsThatNeedARowWaitForOne)
{
    TargetView *v = target({box("tinsporder")});
    inspectorcontroller_open(&v->ob, 0, 0);
    t_jinspector *x = shown_inspector(shared());
    ASSERT_NE(x, nullptr);
    dataviewtest::RecordingPeer *peer = show(x);
    const EnablerCase cases[] = {
        {"freeze", false, true},        {"copy", false, true},        {"attr_ref", false, true},
        {"copyattribute", false, true}, {"makeselectedattr", false, true},
        {"cut", false, false},          {"addattr", true, true},     {"showattrs", true, true},
        {"showheader", true, true},     {"sidebarsearchbarenabler", true, true},
    };
    for (const EnablerCase &k : cases)
        EXPECT_EQ(enabled(k.command) != 0, k.withoutrow) << k.command;
    // Row "o1" is selected on tab 3.
    jinspector_selectview(x, 3);
    peer->selectRow(row(x, "o1"), true);
    for (const EnablerCase &k : cases)
        EXPECT_EQ(enabled(k.command) != 0, k.withrow) << k.command << " with a row";
    // Cutting depends on the text in a cell, not on the row, so it needs an open editor with
    // something highlighted.
    peer->editorOpen = peer->highlighted = true;
    EXPECT_TRUE(enabled("cut")) << "with highlighted cell text";

    const struct {
        const char *command, *shown;
    } visible[] = {{"sidebarpatcherinspector", nullptr}, {"addattr", "1"}};
    // The second field only says whether an answer is expected: null for hidden, anything else for
    // visible.
    for (const auto &k : visible)
        EXPECT_EQ(object_method(shared(), gensym("toolbarcommandvisible"), gensym(k.command)) != nullptr,
                  k.shown != nullptr)
            << k.command;
}

TEST_F(InspectorWindow, PastingWantsAttributesOrTextForAnOpenEditor)
{
    TargetView *v = target({box("tinsporder")});
    inspectorcontroller_open(&v->ob, 0, 0);
    t_jinspector *x = shown_inspector(shared());
    dataviewtest::RecordingPeer *peer = show(x);
    jinspector_selectview(x, 3);
    peer->selectRow(row(x, "o1"), true);
    // Static because the hooks below are plain function pointers, so their lambdas cannot capture
    // a local. It is assigned separately on the next line, so that a repeated run starts from the
    // same text.
    static std::string clip;
    clip = "plain words";
    t_systemclip_hooks hooks{};
    hooks.put_text = [](const char *text, long length) { clip.assign(text, size_t(length)); };
    hooks.get_text = [](long *length) {
        *length = long(clip.size());
        // The reader gets a copy of its own with a closing zero: "plain words" is reported as 11
        // long and takes 12 bytes.
        char *copy = sysmem_newptr(t_ptr_int(clip.size() + 1));
        std::memcpy(copy, clip.c_str(), clip.size() + 1);
        return copy;
    };
    // Derived from the text, so it changes when the clipboard does; the mask keeps it from being
    // negative.
    hooks.change_number = [] { return long(std::hash<std::string>()(clip) & 0x7fffffff); };
    systemclip_sethooks(&hooks);
    EXPECT_FALSE(enabled("paste")) << "text, no editor";
    peer->editorOpen = true;
    EXPECT_TRUE(enabled("paste")) << "text into the open editor";
    peer->editorOpen = false;
    // Copying the selected row puts attribute data on the clipboard in place of the plain words,
    // and that can be pasted with no editor open.
    jinspector_copy(x);
    EXPECT_TRUE(enabled("paste")) << "attribute data";
    // The hooks live in this function, so they have to be taken out before it ends.
    systemclip_sethooks(nullptr);
}

TEST_F(InspectorWindow, APatcherInspectedGetsNoControlAndTheReferenceNamesItsPage)
{
    TargetView *v = target();
    inspectorcontroller_open(&v->ob, 0, 0);
    ASSERT_EQ(inspectees(shared()), std::vector<t_object *>{patcher});
    t_jinspector *x = shown_inspector(shared());
    dataviewtest::RecordingPeer *peer = show(x);
    jinspector_selectview(x, 3);
    // With a row selected, the refusal below must come from the patcher being inspected: for a
    // box, "makeselectedattr" is enabled at this point.
    peer->selectRow(row(x, "gridsize"), true);
    EXPECT_FALSE(enabled("makeselectedattr"));
    EXPECT_TRUE(enabled("attr_ref"));
}

TEST_F(InspectorWindow, ABoxThatCannotBeMadeIsSaid)
{
    // Must exist before the call, so that the message is caught.
    LogCapture log;
    t_object *none = inspector_makeinspector(nullptr, nullptr, 0, nullptr, nullptr, nullptr, 30, 1, 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(log.holds("could not make inspector"));
}

} // namespace

namespace {

TEST_F(InspectorWindow, AWindowNeverShownKeepsTheSavedRectangleWhenItGoes)
{
    double *saved = inspectorcontroller_savedrect();
    const double kept[4] = {300, 310, 520, 420};
    // All four numbers differ from the default 200, 200, 500, 400, so the window can only have
    // taken them from here.
    std::copy(kept, kept + 4, saved);
    TargetView *v = target({box("tinsporder")});
    inspectorcontroller_setup(&v->ob, 0, nullptr, 0); // made, never shown
    t_object *window = inspectorcontroller_getwindowpatcher(shared());
    ASSERT_NE(window, nullptr);
    // Guards the point of the test: setup alone gives the window no view, unlike open.
    ASSERT_EQ(jpatcher_get_firstview(window), nullptr);
    t_rect opened = {0, 0, 0, 0};
    jpatcher_get_rect(window, &opened);
    EXPECT_EQ(opened, (t_rect{300, 310, 520, 420}));
    object_free(window);
    // Freeing a window that was never on screen must not write its rectangle over the saved one.
    // Comparing copies as vectors prints all four numbers on failure.
    EXPECT_EQ(std::vector<double>(saved, saved + 4), std::vector<double>(kept, kept + 4));
}

} // namespace
