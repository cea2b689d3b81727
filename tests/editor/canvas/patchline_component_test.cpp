// The patch-cord component: the tolerance square of a click, hits beside
// a real cord's path, rubber bands that select without asking the line,
// the longest segment, the end handles of a selected cord, highlighting
// the connected ends, and what "paint" is told.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "recording_line.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/object.h"

namespace {

using namespace canvastest;
using editorsupport::RecordingLine;
using vyl::editor::PatchlineHandleComponent;

// Paints a zoomable component as the toolkit does, without its effect.
void paint_plain(vyl::editor::ZoomableComponent &c, juce::Graphics &g)
{
    c.paint(g);
}

class CordComponent : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        editor_install_cord_painting();
        a = box("tout", 20, 20);
        b = box("tin", 300, 300);
    }
    void TearDown() override
    {
        // The order counts. The selection is emptied while its cords still exist, then the
        // components go, then the lines they point to, and last the canvas they were made with.
        canvas->getSelectedPatchlineSet().deselectAll();
        fakes.clear();
        for (RecordingLine *l : lines)
            object_free(&l->ob);
        CanvasTest::TearDown();
    }
    // A component for a stand-in line, in the canvas's cord layer.
    PatchlineComponent *fake(t_rect bounds, std::vector<double> points = {})
    {
        // Bounds and points are set separately and need not agree, so a test can give a cord any
        // rectangle and any path.
        RecordingLine *l = editorsupport::recording_line_new(bounds);
        editorsupport::recording_line_setpoints(l, std::move(points));
        lines.push_back(l);
        // The vector holds unique_ptrs, so a pointer returned earlier stays valid when more cords
        // are added and the vector grows.
        fakes.push_back(std::make_unique<PatchlineComponent>(canvas.get(), &l->ob));
        canvas->getPatchlineLayer()->addAndMakeVisible(fakes.back().get());
        fakes.back()->updateComponentBounds();
        return fakes.back().get();
    }
    RecordingLine *line_of(PatchlineComponent *c)
    {
        // Valid only for cords made by fake(). It relies on ob standing at the start of
        // RecordingLine; the line of a real cord would be read as the wrong type.
        return reinterpret_cast<RecordingLine *>(c->line);
    }
    // A canvas point in the component's own pixels.
    juce::Point<int> local(PatchlineComponent *c, double x, double y)
    {
        int px = 0, py = 0;
        canvas->canvasToComponentPosition(c, x, y, px, py);
        return {px, py};
    }

    t_object *a = nullptr, *b = nullptr;
    std::vector<RecordingLine *> lines;
    std::vector<std::unique_ptr<PatchlineComponent>> fakes;
};

TEST_F(CordComponent, TheClickSquareGrowsWithTheZoom)
{
    // The sides fit three times the zoom plus one, cut to a whole number: zoom 2 gives 7, zoom 0.5
    // gives 2.5 and so 2, and zoom 0.1 gives 1.3 and so 1. The square thus does not shrink to
    // nothing when zoomed far out.
    const struct {
        double zoom;
        int side;
    } cases[] = {{1.0, 4}, {2.0, 7}, {3.0, 10}, {0.25, 1}, {0.1, 1}, {0.5, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(c.side, PatchlineComponent::hitSquareSize(c.zoom)) << c.zoom;
}

TEST_F(CordComponent, AClickBesideTheRealPathHitsItsFirstSegment)
{
    t_object *line = connect(a, 0, b, 0);
    PatchlineComponent *c = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, c);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(KERNEL_ERR_NONE, jpatchline_getstartpoint(line, &x1, &y1));
    ASSERT_EQ(KERNEL_ERR_NONE, jpatchline_getendpoint(line, &x2, &y2));
    // The middle of a straight cord, moved off it across its direction.
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // nx and ny form the unit vector across the cord, so a factor is a distance from it in canvas
    // units: 2 must hit and 12 must miss, whatever the cord's slope.
    const double len = std::hypot(x2 - x1, y2 - y1), nx = -(y2 - y1) / len, ny = (x2 - x1) / len;
    // No segment has the number -7, so a 0 afterwards must have been written by the hit test.
    int segment = -7;
    juce::Point<int> beside = local(c, mx + 2 * nx, my + 2 * ny);
    EXPECT_TRUE(c->hitTest(beside.x, beside.y, &segment));
    EXPECT_EQ(0, segment);
    juce::Point<int> away = local(c, mx + 12 * nx, my + 12 * ny);
    // The segment pointer may be null when the caller wants just the yes or no.
    EXPECT_FALSE(c->hitTest(away.x, away.y, nullptr));
    EXPECT_TRUE(c->hitTest(beside.x, beside.y)) << "the toolkit's hit test is the same";
}

TEST_F(CordComponent, BandsAskTheLineOnlyWhereTheyCutTheCordsBounds)
{
    PatchlineComponent *c = fake({100, 100, 50, 40});
    RecordingLine *l = line_of(c);
    const juce::Rectangle<int> world = c->getBounds();
    // The line would report a hit on segment 2 if asked, so the empty records below show that the
    // component decided by itself.
    l->answer = 2;

    EXPECT_TRUE(c->intersects(world.expanded(1), nullptr));
    EXPECT_TRUE(l->asked->empty()) << "a band around the whole cord selects it without asking";

    EXPECT_FALSE(c->intersects(world.translated(0, world.getHeight() + 5), nullptr));
    EXPECT_TRUE(l->asked->empty()) << "nothing is asked of a cord whose bounds the square misses";

    int segment = -7;
    // This band cuts into the cord's bounds without holding them, so here the line decides. Its
    // offset of 10 and 5 from the bounds at 100, 100 arrives at the line as 110, 105.
    EXPECT_TRUE(c->intersects({world.getX() + 10, world.getY() + 5, 4, 4}, &segment));
    EXPECT_EQ(2, segment);
    ASSERT_EQ(1u, l->asked->size());
    const std::array<double, 4> expected = {110, 105, 4, 4}; // in canvas units at 100 %
    EXPECT_EQ(expected, l->asked->front());

    // A line that answers -1 was asked successfully and found nothing, so the call misses and the
    // -1 is passed on to the caller.
    l->answer = -1;
    EXPECT_FALSE(c->intersects({world.getX() + 10, world.getY() + 5, 4, 4}, &segment));
    EXPECT_EQ(-1, segment);
    l->answer = 1;
    // Here the answer names a segment but the call itself fails. The failure wins, and the
    // caller's variable keeps its old value.
    l->fails = 1;
    segment = -7;
    EXPECT_FALSE(c->intersects({world.getX() + 10, world.getY() + 5, 4, 4}, &segment)) << "a failed call misses";
    EXPECT_EQ(-7, segment);
}

TEST_F(CordComponent, TheLongestSegmentIsTheFirstStrictlyLongest)
{
    // In the last case the lengths are 5, 0 and 5. The second 5 is not strictly longer, so the
    // first segment stays. Where no segment has a length, the result is four zeros.
    const struct {
        std::vector<double> points;
        std::array<double, 4> longest;
    } cases[] = {
        {{0, 0, 10, 0, 10, 30, 40, 30}, {10, 0, 10, 30}}, // 10, 30, 30: the first 30
        {{5, 5, 5, 5, 5, 5}, {0, 0, 0, 0}},               // only zero lengths
        {{7, 8}, {0, 0, 0, 0}},                           // one point, no segment
        {{}, {0, 0, 0, 0}},
        {{0, 0, 3, 4, 3, 4, 0, 0}, {0, 0, 3, 4}},
    };
    for (const auto &k : cases) {
        PatchlineComponent *c = fake({0, 0, 50, 50}, k.points);
        // Starting from -1 shows that the zeros expected in the empty cases are really written.
        std::array<double, 4> got = {-1, -1, -1, -1};
        c->getLongestSegmentCanvasRelative(got[0], got[1], got[2], got[3]);
        EXPECT_EQ(k.longest, got) << k.points.size() << " values";
    }
}

TEST_F(CordComponent, ASelectedCordHasHandlesOnItsEndsAndKeepsTheOneBeingDragged)
{
    // An outlet end, three mid-points, an inlet end.
    PatchlineComponent *c = fake({0, 0, 100, 100}, {0, 0, 10, 10, 20, 20, 30, 30, 40, 40});
    canvas->getSelectedPatchlineSet().addToSelection(c);
    // The path has five points but gets two handles: mid-points have none. The outlet's handle
    // comes first and the inlet's second.
    ASSERT_EQ(2u, c->getHandles().size());
    EXPECT_TRUE(c->getHandles()[0]->getIsOnOutletSide());
    EXPECT_FALSE(c->getHandles()[1]->getIsOnOutletSide());
    PatchlineHandleComponent *dragged = c->getHandles()[1].get();
    EXPECT_EQ(canvas->getHideWhenDraggingLayer(), dragged->getParentComponent());
    EXPECT_EQ(c, dragged->getLineComponent());

    // Marks the handle as being dragged. Deselecting the cord then removes the other handle but
    // must leave this one, since the gesture still points to it.
    canvas->getGestures().cordEnd.setHandle(dragged);
    canvas->getSelectedPatchlineSet().deselect(c);
    ASSERT_EQ(1u, c->getHandles().size());
    EXPECT_EQ(dragged, c->getHandles()[0].get());

    // With the drag over, nothing protects the remaining handle. Selecting and deselecting once
    // more has to clear it away with the rest.
    canvas->getGestures().cordEnd.setHandle(nullptr);
    canvas->getSelectedPatchlineSet().addToSelection(c);
    canvas->getSelectedPatchlineSet().deselect(c);
    EXPECT_TRUE(c->getHandles().empty());
}

TEST_F(CordComponent, AHandleMovesToAnotherCordWithoutBeingDeleted)
{
    PatchlineComponent *one = fake({0, 0, 100, 100}, {0, 0, 40, 40});
    PatchlineComponent *two = fake({0, 0, 100, 100}, {0, 0, 60, 10});
    canvas->getSelectedPatchlineSet().addToSelection(one);
    // Follows the component itself, so the checks tell a moved handle from one that was deleted
    // and made again on the other cord.
    juce::Component::SafePointer<PatchlineHandleComponent> handle(one->getHandles()[1].get());
    // The handle passes from one cord's list to the other's. The first cord keeps its outlet
    // handle, and the second, never selected, now has this single one.
    two->movePatchlineHandleComponentToThisLine(handle.getComponent());
    ASSERT_NE(nullptr, handle.getComponent());
    EXPECT_EQ(1u, one->getHandles().size());
    ASSERT_EQ(1u, two->getHandles().size());
    EXPECT_EQ(handle.getComponent(), two->getHandles()[0].get());
    EXPECT_EQ(two, handle->getLineComponent());
    // Moving a handle to the cord that already has it must neither add it twice nor delete it.
    two->movePatchlineHandleComponentToThisLine(handle.getComponent());
    EXPECT_EQ(1u, two->getHandles().size()) << "a handle of this cord stays as it is";
}

TEST_F(CordComponent, HighlightingSkipsAnEndWithoutAComponent)
{
    t_object *line = connect(a, 0, b, 0);
    PatchlineComponent *c = canvas->patchlineComponentFromLine(line);
    BoxComponent *to = component(b);
    // The outlet box loses its component on this canvas, the cord stays.
    canvas->boxnotify_free(a);
    ASSERT_EQ(nullptr, component(a));
    // With the outlet end missing, the inlet end must still be highlighted. The value is the
    // inlet's index, 0 here, and -1 stands for none.
    c->hiliteConnectedInletAndOutlet(true);
    EXPECT_EQ(0, to->highlightedInlet);
    c->hiliteConnectedInletAndOutlet(false);
    EXPECT_EQ(-1, to->highlightedInlet);
}

// Lets a test claim that boxes are being moved by setting a flag, with no drag gesture to act out.
struct MovingCanvas : PatcherComponent {
    using PatcherComponent::PatcherComponent;
    bool movingOrSizingBoxes() const override
    {
        return moving;
    }
    bool moving = false;
};

TEST_F(CordComponent, PaintTellsTheLineWhetherItIsSelectedAndUnderTheMouse)
{
    MovingCanvas moving(patcher, &view->ob);
    moving.setSize(600, 400);
    moving.initBoundsAndVisibility();
    RecordingLine *l = editorsupport::recording_line_new({50, 50, 30, 30});
    lines.push_back(l);
    {
        PatchlineComponent c(&moving, &l->ob);
        moving.getPatchlineLayer()->addAndMakeVisible(&c);
        c.updateComponentBounds();
        // The image is just something to paint into. What counts is the pair of flags the line
        // records at each paint.
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        paint_plain(c, g);
        moving.getSelectedPatchlineSet().addToSelection(&c);
        c.setMouseIsOver(true);
        paint_plain(c, g);
        // Selection and mouse stay as they were, yet the first of the two flags drops to 0 while
        // boxes move, and the second stays 1.
        moving.moving = true;
        paint_plain(c, g);
        const std::vector<std::array<long, 2>> expected = {{0, 0}, {1, 1}, {0, 1}};
        EXPECT_EQ(expected, *l->painted);
        // The selection must let go of the cord before the cord is destroyed at the end of this
        // block.
        moving.getSelectedPatchlineSet().deselectAll();
    }
}

// The cord painted at 100 %: the pixel count darker than the background
// a few pixels off its path.
TEST_F(CordComponent, TheShadowShowsOnlyUnderTheMouse)
{
    t_object *line = connect(a, 0, b, 0);
    PatchlineComponent *c = canvas->patchlineComponentFromLine(line);
    // Counts the pixels that are not fully transparent, so even the faintest part of a shadow adds
    // to the number.
    auto shaded = [c] {
        juce::Image image(juce::Image::ARGB, c->getWidth(), c->getHeight(), true);
        juce::Graphics g(image);
        paint_plain(*c, g);
        long n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getAlpha() > 0;
        return n;
    };
    const long plain = shaded();
    EXPECT_GT(plain, 0) << "the line painted itself";
    c->setMouseIsOver(true);
    EXPECT_GT(shaded(), plain + 100);
    c->setMouseIsOver(false);
    // The exact count returns once the mouse has left, so nothing of the hover state stays behind
    // in the cord.
    EXPECT_EQ(plain, shaded());
}

TEST_F(CordComponent, EndHandlesSitInsideTheCordInTheirColoursAndAreHitOnlyInTheirCircle)
{
    t_object *shortTarget = box("tin", 20, 45); // its inlet a few units under a's outlet
    struct Case {
        t_object *to;
        bool upright; // a cord too short for the handles to sit inside it
    } cases[] = {{b, false}, {shortTarget, true}};
    // Both rounds start from the same outlet. The selection is cleared at the end of a round, so
    // the next cord gets its handles with no other cord selected.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.upright ? "short cord" : "long cord");
        t_object *line = connect(a, 0, k.to, 0);
        PatchlineComponent *c = canvas->patchlineComponentFromLine(line);
        ASSERT_NE(nullptr, c);
        canvas->getSelectedPatchlineSet().addToSelection(c);
        ASSERT_EQ(2u, c->getHandles().size());
        const juce::Path drawn = vyl::editor::patchline_toolkit_path(line);
        const float length = drawn.getLength();
        // Checks that the boxes really give the case its cord, so a changed box size fails here
        // and not in the positions below.
        ASSERT_EQ(k.upright, length < 12) << length;
        // Handles sit 6.6 units in from either end, which takes 13.2 units of path. A cord under
        // 12 has no room for that, and its handles go on the very ends.
        const juce::Point<float> want[2] = {
            drawn.getPointAlongPath(k.upright ? 0.0f : 6.6f),
            drawn.getPointAlongPath(k.upright ? length : length - 6.6f),
        };
        for (int end = 0; end < 2; ++end) {
            PatchlineHandleComponent *h = c->getHandles()[size_t(end)].get();
            EXPECT_EQ(end == 0, h->getIsOnOutletSide());
            EXPECT_EQ(end == 0 ? a : k.to, h->getBox());
            EXPECT_EQ(0, h->getIndex());
            EXPECT_LT(h->getCentre().getDistanceFrom(want[end]), 0.5f) << end;
            const juce::Point<float> centre = h->getCentre();
            juce::Point<int> inside, outside;
            canvas->canvasToComponentPosition(h, centre.x, centre.y, inside.x, inside.y);
            // The point lies 4.5 units beside the centre at the same height. It is still within
            // the component's rectangle, so a hit test that used the bounds alone would wrongly
            // accept it.
            canvas->canvasToComponentPosition(h, centre.x + 4.5, centre.y, outside.x, outside.y);
            EXPECT_TRUE(h->hitTest(inside.x, inside.y));
            EXPECT_TRUE(h->getLocalBounds().contains(outside)) << "within the bounds";
            EXPECT_FALSE(h->hitTest(outside.x, outside.y)) << "but outside the circle";
            // Green at the outlet end, red at the inlet end.
            juce::Image image(juce::Image::ARGB, h->getWidth(), h->getHeight(), true);
            juce::Graphics g(image);
            paint_plain(*h, g);
            const juce::Colour ink = image.getPixelAt(inside.x, inside.y);
            // Needed before the colours are compared: in an empty pixel green is not greater than
            // red, and it would pass for the red handle.
            EXPECT_GT(ink.getAlpha(), 0);
            EXPECT_EQ(end == 0, ink.getGreen() > ink.getRed()) << ink.toString();
        }
        canvas->getSelectedPatchlineSet().deselectAll();
    }
}

} // namespace
