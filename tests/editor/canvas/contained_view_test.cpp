// Patcher views shown inside boxes, with real views: an embedded bpatcher
// shown in two views of its patcher holds one contained view per view, each
// canvas placed inside the box's component; zooming one view zooms only its
// contained view, "offset" scrolls both; the hit tests reach the boxes of
// the shown patcher; hiding and showing the view switch the box's sizes;
// the background mode steers "bgcolor" and the shown patcher's colour; the
// eight attributes arrive from a dictionary once the box is ready and are
// saved back; a locked box with "clickthrough" lets clicks that hit nothing
// inside pass, "border" draws a line around the contents, and dragging the
// contents shows the offset in the Clue window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "view_fixtures.h"
#include "view_holder_box_component.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jbpatcher.h"
#include "vyl/internal/jpatcher_bgcolor.h"

namespace {

using namespace viewtest;

// Adds to the base fixture the bpatcher class and small helpers. Each test frees the bpatcher and
// the views it makes, the box before the views.
class ContainedView : public ViewTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the class must be registered before a test asks for a
        // box by the name "bpatcher".
        ViewTest::SetUp();
        jbpatcher_initclass();
    }
    // An embedded bpatcher box made from dictionary text.
    t_object *bpatcher(const char *more = "")
    {
        // The fixed rectangle is what the numbers in the tests rest on: a point x, y inside the
        // box lies at 10 + x, 10 + y on the canvas at zoom 1, and the box covers 10 to 210 by 10
        // to 110. The text in more follows the fixed attributes, so it can add settings such as
        // "@border 1".
        std::string text = std::string("@vylclass bpatcher @patching_rect 10 10 200 100 @embed 1 ") + more;
        t_dictionary *d = dictionary_fromtext(text.c_str());
        t_object *b = newobject_fromdictionary(patcher, d);
        // The dictionary is only the recipe and stays owned here; the box goes to the caller, who
        // must free it.
        object_free(d);
        return b;
    }
    static t_rect rect_of(t_object *box)
    {
        // Starts from zeros so that a call that fills in nothing gives an empty rectangle and not
        // stray values.
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(box, &r);
        return r;
    }
    static double zoom_of(t_object *view)
    {
        return object_attr_getfloat(view, gensym("zoomfactor"));
    }
};

TEST_F(ContainedView, TwoViewsHoldTwoContainedViewsZoomedApartScrolledTogetherAndHitInside)
{
    // Both views are open before the box is made, so making the box has to give each of them its
    // own contained view.
    t_object *v1 = bare_view(), *v2 = bare_view();
    t_object *bp = bpatcher();
    ASSERT_NE(bp, nullptr);
    // The tests reach the shown patcher through the box's object; getting the box itself back
    // would mean that it shows nothing.
    t_object *shown = jbox_get_object(bp);
    ASSERT_NE(shown, bp) << "an embedded bpatcher shows a patcher";
    t_object *c1 = jboxview_find_containedview(bp, v1), *c2 = jboxview_find_containedview(bp, v2);
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(object_attr_getobj(c1, gensym("patcher")), shown);
    // Each contained canvas sits inside the box's component of its view.
    vyl::editor::BoxComponent *holder = rec(v1)->patchercomponent->boxComponentFromBox(bp);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getContainedComponent(), rec(c1)->patchercomponent);

    object_attr_setfloat(v1, gensym("zoomfactor"), 2.0);
    EXPECT_DOUBLE_EQ(zoom_of(c1), 2.0);
    EXPECT_DOUBLE_EQ(zoom_of(c2), 1.0) << "the other window's contained view keeps its zoom";

    // The offset moves the contents, so the visible origin moves the other way: 5, 6 turns into a
    // minimum view span of -5, -6 in both contained views, whatever their zoom.
    object_attr_setparse(bp, gensym("offset"), "5. 6.");
    for (t_object *c : {c1, c2}) {
        EXPECT_DOUBLE_EQ(rec(c)->minimumviewspan[0], -5.0);
        EXPECT_DOUBLE_EQ(rec(c)->minimumviewspan[1], -6.0);
    }

    // A box of the shown patcher at 20, 30: the point inside it, shifted by
    // the offset, is hit; a point beside it is not.
    t_object *inner = editorsupport::make_test_box(shown, "tui", 20, 30, 40, 20);
    ASSERT_NE(inner, nullptr);
    // Starting at -1 shows that the hit test writes its results, since 0 is the value expected for
    // a miss.
    long part = -1, index = -1;
    t_object *hit = nullptr;
    // The point is relative to the bpatcher's corner and not scaled by the zoom of 2 on v1. The
    // inner box covers 20 to 60 by 30 to 50; the offset moves it to 25 to 65 by 36 to 56, so 35,
    // 46 falls inside.
    jboxview_hittest(bp, v1, &part, &hit, &index, 30 + 5, 40 + 6);
    EXPECT_EQ(hit, inner);
    EXPECT_NE(part, 0);
    // Still within the 200 x 100 box, but far to the right of and below the inner box.
    jboxview_hittest(bp, v1, &part, &hit, &index, 150, 90);
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(part, 0);
    jboxview_hittest(bp, nullptr, &part, &hit, &index, 35, 46);
    EXPECT_EQ(hit, nullptr) << "a view showing no contained view hits nothing";

    // The box's own hit test in an unlocked view that locks unselected
    // boxes asks the inner one: the inner box's part, else the whole box.
    rec(v1)->locked = 0;
    // The inner hit test is asked only for a box that is not selected, and this test never selects
    // the bpatcher.
    rec(v1)->autolockunselected = 1;
    long code = -1, which = -1;
    // Asked again because the misses above left part at 0; the next check needs the part found at
    // the inner box.
    jboxview_hittest(bp, v1, &part, &hit, &index, 35, 46);
    // This hit test takes canvas points of the outer patcher, hence the extra 10 for the box's
    // position: 45, 56 here is the same spot as 35, 46 inside.
    jbox_hittest(reinterpret_cast<t_jbox *>(bp), v1, 0, &code, &which, 10 + 35, 10 + 46);
    EXPECT_EQ(code, part) << "the inner part stands";
    jbox_hittest(reinterpret_cast<t_jbox *>(bp), v1, 0, &code, &which, 10 + 150, 10 + 90);
    EXPECT_EQ(code, 7) << "nothing inner hit: the box as a whole";

    object_free(bp);
    object_free(v1);
    object_free(v2);
}

TEST_F(ContainedView, ClickThroughPassesEmptyClicksAndTheBorderIsDrawn)
{
    t_object *view = bare_view();
    t_object *bp = bpatcher();
    ASSERT_NE(bp, nullptr);
    t_object *inner = editorsupport::make_test_box(jbox_get_object(bp), "tui", 20, 30, 40, 20);
    ASSERT_NE(inner, nullptr);
    vyl::editor::BoxComponent *holder = rec(view)->patchercomponent->boxComponentFromBox(bp);
    ASSERT_NE(holder, nullptr);
    // Click-through counts only in a locked view, so the lock is set before the first hit test and
    // lifted again for the last one.
    rec(view)->locked = 1;
    // Canvas points of the box (at 10, 10): on the inner box, and beside it,
    // in the holder's own coordinates (zoom 1).
    double ox = 0, oy = 0;
    // Asks the canvas where the component's corner really lies instead of assuming 10, 10, so the
    // local points stay right even if the component is larger than the box.
    rec(view)->patchercomponent->worldToCanvas(holder->getX(), holder->getY(), ox, oy);
    auto local = [&](double cx, double cy) { return juce::Point<int>(int(cx - ox), int(cy - oy)); };
    // The canvas points are 40, 50 and 160, 90. The inner box lies at 30 to 70 by 40 to 60 on the
    // canvas, so only the first is on it.
    const juce::Point<int> on_inner = local(10 + 30, 10 + 40), empty = local(10 + 150, 10 + 80);
    EXPECT_TRUE(holder->hitTest(empty.x, empty.y)) << "without click-through the box takes every click";
    object_attr_setlong(bp, gensym("clickthrough"), 1);
    EXPECT_FALSE(holder->hitTest(empty.x, empty.y)) << "nothing inside is hit: the click passes";
    EXPECT_TRUE(holder->hitTest(on_inner.x, on_inner.y));
    rec(view)->locked = 0;
    EXPECT_TRUE(holder->hitTest(empty.x, empty.y)) << "unlocked, the box is edited as a whole";

    // Counts nearly black, nearly opaque pixels. The alpha test matters because a fully
    // transparent pixel also has a brightness of 0 and would be counted as part of a line.
    auto dark_pixels = [holder] {
        juce::Image shot = holder->createComponentSnapshot(holder->getLocalBounds());
        long n = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                n += shot.getPixelAt(x, y).getBrightness() < 0.1f && shot.getPixelAt(x, y).getAlpha() > 200 ? 1 : 0;
        return n;
    };
    // Command and Shift drag the contents: the offset follows and the Clue
    // window says so.
    jboxview_mousedown(bp, view, t_pt{50, 50}, 1 | 2);
    // The pointer moves by 5.7 and 6 from where it went down, and the offset starts at 0, so the
    // new offset is 5.7, 6.
    jboxview_mousedrag(bp, view, t_pt{55.7, 56}, 1 | 2);
    jboxview_mouseup(bp, view, t_pt{55.7, 56}, 0);
    double offset[2] = {0, 0};
    object_attr_getdouble_array(bp, gensym("offset"), 2, offset);
    EXPECT_DOUBLE_EQ(offset[0], 5.7);
    long usertext = -1;
    const char *headline = nullptr, *text = nullptr;
    jclue_getshown(&usertext, &headline, &text);
    EXPECT_STREQ(headline, "Move bpatcher Contents");
    // The clue shows whole numbers with the fraction dropped, 5.7 as 5, while the attribute
    // checked above keeps the full value.
    EXPECT_STREQ(text, "X Offset 5, Y Offset 6");

    rec(view)->locked = 1;
    // Counted after the drag and the lock, so that the border is the only thing that differs
    // between the two pictures.
    const long plain = dark_pixels();
    object_attr_setlong(bp, gensym("border"), 1);
    // The outline is about 2 * (200 + 100) = 600 pixels long; asking for 300 more leaves room for
    // how corners and edges are drawn.
    EXPECT_GT(dark_pixels(), plain + 2 * 150) << "a black line around the 200 x 100 box";
    object_free(bp);
    object_free(view);
}

TEST_F(ContainedView, HidingKeepsTheWidthAndShowingRestoresTheViewSize)
{
    // The view must be open for the last check, which looks for a contained view in it after the
    // box is shown again.
    t_object *v = bare_view();
    t_object *bp = bpatcher();
    object_attr_setlong(bp, gensym("viewvisibility"), 0);
    t_rect hidden = rect_of(bp);
    EXPECT_DOUBLE_EQ(hidden.width, 200);
    EXPECT_LT(hidden.height, 100) << "no plain size was ever recorded: the box takes its natural height";
    // Attributes that only matter to a visible view are disabled while it is hidden;
    // "viewvisibility" itself must stay enabled, or the view could not be brought back.
    EXPECT_TRUE(object_attr_getdisabled(bp, gensym("offset")));
    EXPECT_TRUE(object_attr_getdisabled(bp, gensym("border")));
    EXPECT_FALSE(object_attr_getdisabled(bp, gensym("viewvisibility")));
    object_attr_setlong(bp, gensym("viewvisibility"), 1);
    t_rect shown = rect_of(bp);
    EXPECT_DOUBLE_EQ(shown.width, 200);
    // The height of 100 was given up on hiding, so it has to come from a size remembered for the
    // shown state.
    EXPECT_DOUBLE_EQ(shown.height, 100);
    EXPECT_FALSE(object_attr_getdisabled(bp, gensym("offset")));
    EXPECT_NE(jboxview_find_containedview(bp, v), nullptr) << "the view made its contained view again";
    object_free(bp);
    object_free(v);
}

TEST_F(ContainedView, TheBackgroundModeSteersBgcolorAndTheShownPatchersColour)
{
    t_object *bp = bpatcher("@bgcolor 0.2 0.4 0.6 1.");
    t_object *shown = jbox_get_object(bp);
    // For each mode, whether "bgcolor" can be edited, and the alpha and red expected after the
    // override.
    struct Case {
        long mode;
        bool enabled;
        double alpha, red;
    } cases[] = {{2, true, 1, 0.2}, {0, false, 0, 0.9}, {1, false, 1, 0.9}};
    // The modes are switched on one box, so a later case also shows that nothing of the earlier
    // one stays. Mode 2 puts in the box's red of 0.2, mode 0 only takes the alpha to 0 and leaves
    // red at 0.9, and mode 1 leaves the colour as it came.
    for (const Case &c : cases) {
        object_attr_setlong(bp, gensym("bgmode"), c.mode);
        EXPECT_EQ(object_attr_getdisabled(bp, gensym("bgcolor")) == 0, c.enabled) << c.mode;
        // Set afresh in each round because the override changes the colour in place.
        t_jrgba colour = {0.9, 0.9, 0.9, 1};
        jpatcher_bgcolor_override(shown, &colour);
        EXPECT_DOUBLE_EQ(colour.alpha, c.alpha) << c.mode;
        EXPECT_DOUBLE_EQ(colour.red, c.red) << c.mode;
    }
    t_jrgba top = {0.9, 0.9, 0.9, 1};
    jpatcher_bgcolor_override(patcher, &top);
    EXPECT_DOUBLE_EQ(top.alpha, 1) << "a patcher in no box keeps its colour";
    object_free(bp);
}

TEST_F(ContainedView, SavedAttributesArriveOnceReadyAndAreSavedBackWithTheContents)
{
    t_object *bp = bpatcher("@offset 3. 4. @border 1 @args 7 8");
    // Gives the embedded patcher something to save; the last check of the test looks for it in the
    // box made anew.
    t_object *inner = editorsupport::make_test_box(jbox_get_object(bp), "tui", 20, 30, 40, 20);
    ASSERT_NE(inner, nullptr);
    double offset[2] = {0, 0};
    object_attr_getdouble_array(bp, gensym("offset"), 2, offset);
    EXPECT_DOUBLE_EQ(offset[0], 3);
    EXPECT_DOUBLE_EQ(offset[1], 4);
    EXPECT_EQ(object_attr_getlong(bp, gensym("border")), 1);

    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(reinterpret_cast<t_jbox *>(bp), saved);
    // Several of these, such as "lockeddragscroll" and "bgmode", are never set by the test: they
    // must be saved even when left at their defaults.
    for (const char *key : {"viewvisibility", "offset", "lockeddragscroll", "clickthrough", "enablehscroll",
                            "enablevscroll", "bgmode", "border", "embed", "args", "patcher"})
        EXPECT_TRUE(dictionary_hasentry(saved, gensym(key))) << key;
    // The first box goes before the second is made, so the second can draw only on the dictionary.
    object_free(bp);

    // The saved dictionary makes the box again, contents and settings whole.
    t_object *again = newobject_fromdictionary(patcher, saved);
    // Freed before the checks, so the new box must hold its settings and contents on its own.
    object_free(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(object_attr_getlong(again, gensym("embed")), 1);
    EXPECT_EQ(object_attr_getlong(again, gensym("border")), 1);
    long argc = 0;
    t_atom *argv = nullptr;
    // With a count of 0 and a null pointer the call allocates the atoms itself, and the caller
    // must free them.
    object_attr_getvalueof(again, gensym("args"), &argc, &argv);
    ASSERT_EQ(argc, 2);
    EXPECT_EQ(atom_getlong(argv + 1), 8);
    sysmem_freeptr(argv);
    EXPECT_NE(jpatcher_get_firstobject(jbox_get_object(again)), nullptr) << "the embedded contents came back";
    object_free(again);
}

} // namespace

namespace {

using vyl::editor::ViewHolderBoxComponent;

// Pixels of the holder near the colour.
long holder_pixels_near(juce::Component *holder, juce::Colour colour)
{
    juce::Image shot = holder->createComponentSnapshot(holder->getLocalBounds());
    long n = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) {
            const juce::Colour c = shot.getPixelAt(x, y);
            // Each channel may be off by up to 11, which allows for slight blending. The alpha
            // test keeps clear pixels, whose channels can all be 0, from passing as black.
            n += c.getAlpha() > 200 && std::abs(c.getRed() - colour.getRed()) < 12 &&
                 std::abs(c.getGreen() - colour.getGreen()) < 12 && std::abs(c.getBlue() - colour.getBlue()) < 12;
        }
    return n;
}

} // namespace

TEST_F(ContainedView, TheHolderOutlinesUnlockedAndFramedViewsOnly)
{
    t_object *view = bare_view();
    t_object *bp = bpatcher();
    ASSERT_NE(bp, nullptr);
    auto *holder = dynamic_cast<ViewHolderBoxComponent *>(rec(view)->patchercomponent->boxComponentFromBox(bp));
    ASSERT_NE(holder, nullptr) << "a box showing a view gets the holder";
    EXPECT_TRUE(holder->doesDisplayPatcherView());
    EXPECT_EQ(object_attr_getlong(bp, gensym("growboth")), 1);
    // Both flags start as the opposite of what is expected, so the checks fail if the call does
    // not write them.
    bool self = true, children = false;
    holder->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "the holder itself takes no clicks";
    EXPECT_TRUE(children);
    // An ordinary box as the counterpart: the same lookup must not give it a holder.
    auto *plain = rec(view)->patchercomponent->boxComponentFromBox(box("tui", 300, 10));
    EXPECT_EQ(dynamic_cast<ViewHolderBoxComponent *>(plain), nullptr);

    // One state of view and box with the outlines it should show.
    struct Case {
        const char *what;
        bool locked, border, visible;
        long blue, black; // at least (1) or none (0)
    };
    // Light blue appears only when the view is unlocked and the box has no border; the black line
    // needs the border and a visible view, locked or not. The hidden case comes before the last
    // one, so the last also checks that a holder made anew draws its border.
    const Case cases[] = {
        {"unlocked, no border", false, false, true, 1, 0}, {"unlocked, border", false, true, true, 0, 1},
        {"locked, no border", true, false, true, 0, 0},    {"locked, border, view hidden", true, true, false, 0, 0},
        {"locked, border", true, true, true, 0, 1},
    };
    // The holder pointer from above must not be used in here: a change of visibility replaces the
    // component, so each round looks it up again.
    for (const Case &c : cases) {
        rec(view)->locked = c.locked;
        object_attr_setlong(bp, gensym("border"), c.border);
        object_attr_setlong(bp, gensym("viewvisibility"), c.visible);
        // Showing or hiding the view makes the box's component again.
        juce::Component *shown = rec(view)->patchercomponent->boxComponentFromBox(bp);
        ASSERT_NE(shown, nullptr) << c.what;
        EXPECT_EQ(c.visible, dynamic_cast<ViewHolderBoxComponent *>(shown) != nullptr) << c.what;
        const long blue = holder_pixels_near(shown, juce::Colours::lightblue),
                   black = holder_pixels_near(shown, juce::Colours::black);
        if (c.blue)
            EXPECT_GT(blue, 2 * 150) << c.what << ": a light-blue line around the 200 x 100 box";
        else
            EXPECT_EQ(blue, 0) << c.what;
        // Unlike light blue, black is allowed a few pixels when no line is expected, as long as
        // they stay under 20.
        if (c.black)
            EXPECT_GT(black, 2 * 150) << c.what;
        else
            EXPECT_LT(black, 20) << c.what;
    }
    object_free(bp);
    object_free(view);
}

TEST_F(ContainedView, WithClickThroughAClickOnNothingInsideReachesTheBoxBehind)
{
    // Covers 0 to 300 by 0 to 200, so it lies under the whole bpatcher and can receive any click
    // that passes through it.
    t_object *behind = box("tui", 0, 0, 300, 200);
    t_object *view = bare_view();
    t_object *bp = bpatcher();
    ASSERT_NE(bp, nullptr);
    t_object *inner = editorsupport::make_test_box(jbox_get_object(bp), "tui", 20, 30, 40, 20);
    ASSERT_NE(inner, nullptr);
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    // JUCE finds a component at a point only if the canvas is visible and its bounds contain the
    // point, so the canvas is shown and given a size before any lookup.
    canvas->setVisible(true);
    canvas->setSize(600, 400);
    canvas->initBoundsAndVisibility();
    rec(view)->locked = 1;
    object_attr_setlong(bp, gensym("clickthrough"), 1);
    canvas->updateVisibilityOfContent(false);
    canvas->boxComponentFromBox(behind)->toBack(); // the box lies behind the holder
    t_object *contained = jboxview_find_containedview(bp, view);
    ASSERT_NE(contained, nullptr);
    vyl::editor::PatcherComponent *innerCanvas = rec(contained)->patchercomponent;
    // Whose component a click at the canvas point goes to.
    auto clicked = [&](double cx, double cy) -> juce::Component * {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(canvas, cx, cy, x, y);
        // The search goes down through the child components from front to back and asks each one's
        // hit test; when the holder says no, it moves on to the box behind.
        return canvas->getComponentAt(x, y);
    };
    // Climbs from the deepest component to the nearest box component. For a click on the inner box
    // that is the inner box and not the bpatcher around it; with no box on the way up, the result
    // is null.
    auto owner_of = [](juce::Component *c) {
        for (; c; c = c->getParentComponent())
            if (auto *b = dynamic_cast<vyl::editor::BoxComponent *>(c))
                return b->box;
        return static_cast<t_object *>(nullptr);
    };
    EXPECT_EQ(owner_of(clicked(10 + 150, 10 + 80)), behind) << "nothing inside: the box behind gets it";
    EXPECT_EQ(owner_of(clicked(10 + 30, 10 + 40)), inner) << "on the inner box: that box";
    // The component found is the inner box's own, in the contained canvas, not merely one
    // somewhere beneath it.
    EXPECT_EQ(innerCanvas->boxComponentFromBox(inner), clicked(10 + 30, 10 + 40));
    object_attr_setlong(bp, gensym("clickthrough"), 0);
    EXPECT_NE(owner_of(clicked(10 + 150, 10 + 80)), behind) << "without click-through the holder's view takes it";
    object_free(bp);
    object_free(view);
}
