// Drops on the canvas: a file dropped at a point of the canvas component
// makes its box at that point of the canvas at any zoom and scroll, a text
// from another application becomes a drag the patcher is asked about, and
// a foreign description is no drag at all.  A dragged image snaps to the
// grid and to nearby boxes by the view's settings and the keys held.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/objdata.h"
#include "vyl/internal/objects_by_category.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/modifierkeys.h"

namespace {

using namespace canvastest;

// The tests call the canvas's drag and drop callbacks in the order a real drag would: first
// whether it is interested, which sets up the current drag, then the drop. The results are read
// back from the patcher's boxes and from the current drag. The view starts unlocked, and the file
// dropped really exists on disk.
class CanvasDrop : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        set_mode(false, false);
        file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("canvas drop.txt");
        file.replaceWithText("x");
    }
    void TearDown() override
    {
        file.deleteFile();
        // The current drag is not tied to a canvas, so a new one replaces what the test left
        // behind.
        jdrag_new();
        CanvasTest::TearDown();
    }
    // An empty patcher gives x = -1, which no case expects, so a drop that made no box fails the
    // comparison.
    t_rect first_box_rect() const
    {
        t_rect r = {-1, -1, 0, 0};
        if (t_object *b = jpatcher_get_firstobject(patcher))
            jbox_get_patching_rect(b, &r);
        return r;
    }
    juce::File file;
};

TEST_F(CanvasDrop, AFileLandsAtTheCanvasPointAtAnyZoomAndScroll)
{
    // In the second case the view starts at canvas x = 50, so pixel (10, 10) at zoom 2 is 50 + 10
    // / 2 = 55 across and 10 / 2 = 5 down.
    struct Case {
        double zoom, scrollx;
        double x, y;
    } cases[] = {{1, 0, 10, 10}, {2, 50, 55, 5}};
    for (const Case &c : cases) {
        canvas->ZoomTo(c.zoom, false, {0, 0});
        t_pt to = {c.scrollx, 0};
        canvas->scrollViewportTo(&to, false);
        juce::StringArray files(file.getFullPathName());
        ASSERT_TRUE(canvas->isInterestedInFileDrag(files)) << c.zoom;
        canvas->filesDropped(files, 10, 10);
        t_rect r = first_box_rect();
        EXPECT_EQ(r.x, c.x) << c.zoom;
        EXPECT_EQ(r.y, c.y) << c.zoom;
        // Removed so that the first box of the next round is the one dropped then.
        object_free(jpatcher_get_firstobject(patcher));
    }
}

TEST_F(CanvasDrop, TextsAndForeignDescriptions)
{
    EXPECT_FALSE(canvas->isInterestedInDragSource({"not a drag", nullptr, {0, 0}}));
    EXPECT_FALSE(canvas->isInterestedInDragSource({"", nullptr, {0, 0}}));
    // A colour onto an unlocked canvas: the patcher offers its two actions.
    EXPECT_TRUE(canvas->isInterestedInTextDrag("color: ff336699"));
    // Asking about the text made it the current drag, whose actions are counted here.
    EXPECT_EQ(jdrag_actioncount(jdrag_current()), 2);
    // A locked patcher view takes no file, but would unlocked.
    set_mode(true, false);
    EXPECT_TRUE(canvas->isInterestedInFileDrag(juce::StringArray(file.getFullPathName())))
        << "it could accept the drag once unlocked";
    // Interest and actions are separate: the canvas says yes to the file above, while the drag has
    // nothing it can do yet.
    EXPECT_EQ(jdrag_actioncount(jdrag_current()), 0);
}

class DragSnapping : public CanvasDrop {
protected:
    void SetUp() override
    {
        CanvasDrop::SetUp();
        t_atom grid[2];
        atom_setfloat(grid, 10);
        atom_setfloat(grid + 1, 10);
        object_attr_setvalueof(patcher, gensym("gridsize"), 2, grid);
    }
    void TearDown() override
    {
        // JUCE keeps the modifiers in a static variable, so keys left held would change the
        // snapping in later tests.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        CanvasDrop::TearDown();
    }
    // Sets the view's two snap attributes and pretends that the keys are held, translating the
    // program's own modifier bits to JUCE's.
    void settings(bool grid, bool objects, long keys)
    {
        object_attr_setlong(view, gensym("gridsnap"), grid);
        object_attr_setlong(view, gensym("snaptoobjects"), objects);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(int(juce_modifiers_from_vyl_modifiers(keys)));
    }
    // Gives the drag in its text form, as a drag source would describe it. The name is a local
    // string because the array just points into it during the call.
    juce::var file_drag()
    {
        const std::string name = file.getFullPathName().toStdString();
        const char *names[] = {name.c_str()};
        long isnew = 0;
        return juce::String(jdrag_tostring(jdrag_filedrag(1, names, &isnew)));
    }
    // The canvas moves the position it is given by reference; a result equal to the input means
    // that nothing snapped.
    juce::Point<int> snapped(const juce::var &description, juce::Point<int> at)
    {
        canvas->itemSnapDragPosition({description, nullptr, at}, at);
        return at;
    }
};

TEST_F(DragSnapping, TheViewsSettingsAndTheKeysGiveTheSnapping)
{
    struct Case {
        bool grid, objects;
        long keys;
        bool snapsToGrid, snapsToObjects;
    } cases[] = {
        {true, false, 0, true, false},
        {true, true, MODIFIER_OPTION, false, false}, // Option inverts both
        {true, false, MODIFIER_OPTION, false, true},
        {true, true, MODIFIER_COMMAND, false, false}, // Command switches all off
        {false, false, MODIFIER_OPTION, true, false}, // with both off the keys switch them on
        {false, false, MODIFIER_COMMAND, false, true},
        {false, false, 0, false, false},
    };
    for (const Case &c : cases) {
        settings(c.grid, c.objects, c.keys);
        // Both start as the opposite of what is expected, so a setting the call failed to write
        // would be noticed.
        bool grid = !c.snapsToGrid, objects = !c.snapsToObjects;
        canvas->getEffectiveSnapSettings(grid, objects);
        EXPECT_EQ(grid, c.snapsToGrid) << c.grid << c.objects << " keys " << c.keys;
        EXPECT_EQ(objects, c.snapsToObjects) << c.grid << c.objects << " keys " << c.keys;
    }
}

TEST_F(DragSnapping, TheImageJumpsToTheGridButNotForAColourOrInALockedView)
{
    const juce::var drag = file_drag();
    settings(true, false, 0);
    // Each axis goes to its nearest multiple of 10: 22 to 20 and 37 to 40.
    EXPECT_EQ(snapped(drag, {22, 37}), juce::Point<int>(20, 40));
    // Option turns the grid off and object snapping on, but the patcher has no box to snap to, so
    // the position stays.
    settings(true, false, MODIFIER_OPTION);
    EXPECT_EQ(snapped(drag, {22, 37}), juce::Point<int>(22, 37));
    settings(true, false, 0);
    const juce::var colour = juce::String(jdrag_color_tostring(gensym("c"), 1, 0, 0, 1));
    EXPECT_EQ(snapped(colour, {22, 37}), juce::Point<int>(22, 37)) << "a colour never snaps";
    set_mode(true, false);
    EXPECT_EQ(snapped(file_drag(), {22, 37}), juce::Point<int>(22, 37)) << "nothing snaps in a locked view";
}

TEST_F(DragSnapping, AnObjectSnapShowsAGuideUntilTheDragLeavesOrDrops)
{
    box("tui", 100, 100);
    view->visiblecanvasrect = {0, 0, 400, 300}; // only boxes in sight are snapped to
    const juce::var drag = file_drag();
    settings(true, true, 0);
    // 102 is near the box's left edge at 100. The vertical position stays 157, where the grid
    // would have made it 160.
    EXPECT_EQ(snapped(drag, {102, 157}), juce::Point<int>(100, 157)) << "the left edge, and no grid after it";
    ASSERT_NE(canvas->getGestures().drop.getVerticalGuide(), nullptr);
    EXPECT_EQ(canvas->getGestures().drop.getHorizontalGuide(), nullptr);
    // The guide runs along the shared edge x = 100, from the box's top at 100 down to the dragged
    // image's top at 157.
    EXPECT_EQ(canvas->getGestures().drop.getVerticalGuide()->start.x, 100);
    EXPECT_EQ(canvas->getGestures().drop.getVerticalGuide()->start.y, 100);
    EXPECT_EQ(canvas->getGestures().drop.getVerticalGuide()->end.y, 157);
    canvas->itemDragExit({drag, nullptr, {102, 157}});
    EXPECT_EQ(canvas->getGestures().drop.getVerticalGuide(), nullptr);

    // The drop lands where the image snapped; the image's top-left is the
    // mouse less its place in the image.
    const int before = jpatcher_get_count(patcher);
    ASSERT_TRUE(canvas->isInterestedInDragSource({drag, nullptr, {102, 157}}));
    PatcherComponent::SourceDetails dropped(drag, nullptr, {102, 157});
#if VYL_JUCE_PATCHED
    // The mouse less its place in the image is (110 - 8, 162 - 5) = (102, 157), the same image
    // position as without the offset.
    dropped.localPosition = {110, 162};
    dropped.imageOffset = {8, 5};
#endif
    canvas->itemDropped(dropped);
    EXPECT_EQ(canvas->getGestures().drop.getVerticalGuide(), nullptr);
    ASSERT_EQ(jpatcher_get_count(patcher), before + 1);
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(jpatcher_get_lastobject(patcher), &r);
    // The drop snaps by itself: the guide was cleared before, and x still goes from 102 to 100.
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 157);
}

} // namespace

// An object list's drag of rows 3 and 5 makes one object box, row 3's.
TEST_F(CanvasDrop, AnObjectListsDragMakesTheFirstSelectedRowsObject)
{
    TempHome home;
    // All six names share one category, so they form a single section. Counted from 0 in
    // alphabetical order, row 3 is "tin" and row 5 is "tout".
    home.file("interfaces/obj-qlookup.json", R"({"a0": {"category": ["Basic"]}, "a1": {"category": ["Basic"]},
        "a2": {"category": ["Basic"]}, "tin": {"category": ["Basic"]}, "tnoborder": {"category": ["Basic"]},
        "tout": {"category": ["Basic"]}})");
    t_pathid interfaces = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname((home.path() + "/interfaces").c_str(), &interfaces, rest), 0);
    ASSERT_EQ(objdata_init_from(interfaces), 0);
    obc_initclass();
    // The list's own box lives in a second patcher, so the canvas's patcher starts empty and the
    // count after the drop is exact.
    auto *other = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_object *listbox = newobject_sprintf(other, "@vylclass obc @patching_rect 0 0 100 100");
    ASSERT_NE(listbox, nullptr);
    auto *list = reinterpret_cast<t_obc *>(jbox_get_object(listbox));
    // A filter that accepts each object, so that no row is left out and the row numbers stay as
    // expected. The plus sign turns the lambda into a plain function pointer.
    auto all = +[](void *, t_symbol *, t_symbol *, t_atom_long, t_symbol *) -> long { return 1; };
    object_method(list, gensym("performfilter"), all, nullptr, nullptr, nullptr, nullptr);
    vyl::editor::ObjectsByCategory model(list);
    juce::SparseSet<int> rows;
    // Ranges exclude their end: {3, 4} selects row 3 alone and {5, 6} row 5.
    rows.addRange({3, 4});
    rows.addRange({5, 6});
    const juce::String text = model.getSectionDragSourceDescription(model.getSectionAtIndex(0), rows);
    const juce::DragAndDropTarget::SourceDetails details(text, nullptr, {40, 30});
    ASSERT_TRUE(canvas->isInterestedInDragSource(details));
    canvas->itemDropped(details);
    // Two rows were dragged, yet one box must result, made from the lower row.
    ASSERT_EQ(jpatcher_get_count(patcher), 1);
    EXPECT_STREQ(object_classname(jpatcher_get_firstobject(patcher))->s_name, "tin");
    object_free(other);
    // The object data came from this test's temporary folder and must not stay for other tests.
    objdata_clear();
}
