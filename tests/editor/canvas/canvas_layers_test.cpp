// The canvas layers and the cord layer's image cache: the layers' order
// and clicks; an image of only the visible part of the cords, at the
// display's scale; a scroll that moves the cached image and paints what
// came into view, alike pixel for pixel to a fresh paint, also when the
// visible part of the cords changes size; a changed
// cord that repaints only the cords meeting its rectangle; the span of the
// cords kept as they move, come and go; and a valid
// area in too many pieces, which is dropped for one whole repaint; a cord
// moved or taken out, cleared from the kept image.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_fixtures.h"

namespace {

using namespace canvastest;
using vyl::editor::PatcherLayerComponent;

// A cord stand-in that counts its paints and draws a diagonal line.
class CountingCord : public juce::Component {
public:
    void paint(juce::Graphics &g) override
    {
        ++paints;
        g.setColour(juce::Colours::darkred);
        g.drawLine(0, 0, float(getWidth()), float(getHeight()), 2.0f);
    }
    int paints = 0;
};

class CanvasLayers : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        box("tui", 2900, 2900); // content of about 3000 pixels
        canvas->doUpdateBounds();
        canvas->getViewport()->setViewPosition(0, 0, 0);
    }
    void TearDown() override
    {
        clear_cords();
        CanvasTest::TearDown();
    }
    void clear_cords()
    {
        for (auto &c : cords)
            layer()->removeChildComponent(c.get());
        cords.clear();
    }
    PatcherLayerComponent *layer()
    {
        return canvas->getPatchlineLayer();
    }
    PatcherLayerComponent::PatcherLayerComponentImage *cache()
    {
        return layer()->getLayerImage();
    }
    // A cord at canvas rectangle x, y, w, h.
    CountingCord *cord(int x, int y, int w, int h)
    {
        cords.push_back(std::make_unique<CountingCord>());
        juce::Point<int> at = layer()->getLocalPoint(canvas->getContentComponent(), juce::Point<int>(x, y));
        cords.back()->setBounds(at.x, at.y, w, h);
        layer()->addAndMakeVisible(*cords.back());
        return cords.back().get();
    }
    void grid_of_cords()
    {
        for (int y = 0; y < 3000; y += 90)
            for (int x = 0; x < 3000; x += 110)
                cord(x, y, 70, 50);
    }
    juce::Image paint(float scale = 1.0f)
    {
        return canvas->createComponentSnapshot(canvas->getLocalBounds(), true, scale);
    }
    juce::Rectangle<int> visible_cords()
    {
        juce::Rectangle<int> all;
        for (auto &c : cords)
            all = all.isEmpty() ? c->getBounds() : all.getUnion(c->getBounds());
        juce::Rectangle<int> seen =
            layer()->getLocalArea(canvas->getContentComponent(), canvas->getViewport()->getViewArea());
        return all.getIntersection(seen);
    }
    // Pixels that differ by more than the renderer's rounding of edges
    // drawn under different clips.
    static long differing_pixels(const juce::Image &a, const juce::Image &b)
    {
        long n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x) {
                juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                n += std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                               std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha())}) > 3;
            }
        return n;
    }

    std::vector<std::unique_ptr<CountingCord>> cords;
};

TEST_F(CanvasLayers, SixLayersBackToFrontAndOnlyTheCordLayerRefusesChildClicks)
{
    juce::Component *world = canvas->getLayerContainer();
    juce::Component *order[] = {canvas->getBackgroundBoxLayer(),    canvas->getBoxLayer(),
                                canvas->getPatchlineLayer(),        canvas->getToolsLayer(),
                                canvas->getHideWhenDraggingLayer(), canvas->getPatchingToolsLayer()};
    ASSERT_EQ(6, world->getNumChildComponents());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(order[i], world->getChildComponent(i)) << i;
        bool self = true, children = true;
        order[i]->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self) << i;
        EXPECT_EQ(order[i] != canvas->getPatchlineLayer(), children) << i;
        EXPECT_EQ(world->getLocalBounds(), order[i]->getBounds()) << i;
#if VYL_JUCE_PATCHED
        EXPECT_TRUE(order[i]->childrenHideNothing()) << i;
#endif
    }
    ASSERT_NE(nullptr, cache());
    EXPECT_EQ(nullptr, canvas->getBoxLayer()->getCachedComponentImage());
}

TEST_F(CanvasLayers, NoChildrenCachesOnePixel)
{
    paint();
    EXPECT_EQ(1, cache()->getImage().getWidth());
    EXPECT_EQ(1, cache()->getImage().getHeight());
    cache()->releaseResources();
    EXPECT_FALSE(cache()->getImage().isValid());
    paint();
    EXPECT_TRUE(cache()->getImage().isValid());
}

TEST_F(CanvasLayers, ImageCoversTheVisibleCordsAfterAScroll)
{
    grid_of_cords();
    canvas->getViewport()->setViewPosition(455, 230, 0);
    paint();
    juce::Rectangle<int> seen = visible_cords();
    EXPECT_EQ(seen, cache()->getBounds());
    EXPECT_EQ(seen.getWidth(), cache()->getImage().getWidth());
    EXPECT_EQ(seen.getHeight(), cache()->getImage().getHeight());
    EXPECT_LT(seen.getWidth(), 700); // not the world
}

TEST_F(CanvasLayers, TheSpanOfTheCordsFollowsCordsThatMoveComeAndGo)
{
    auto union_of_cords = [this] {
        juce::Rectangle<int> all;
        for (auto &c : cords)
            all = all.isEmpty() ? c->getBounds() : all.getUnion(c->getBounds());
        return all;
    };
    EXPECT_TRUE(layer()->getChildrenSpan().isEmpty());
    cord(100, 100, 50, 40);
    CountingCord *far = cord(900, 700, 30, 30);
    EXPECT_EQ(union_of_cords(), layer()->getChildrenSpan());
    far->setBounds(far->getBounds().translated(-500, 200));
    EXPECT_EQ(union_of_cords(), layer()->getChildrenSpan()) << "moved";
    far->setSize(300, 10);
    EXPECT_EQ(union_of_cords(), layer()->getChildrenSpan()) << "sized";
    layer()->removeChildComponent(far);
    cords.pop_back();
    EXPECT_EQ(union_of_cords(), layer()->getChildrenSpan()) << "gone";
    cord(-40, 2000, 10, 10);
    EXPECT_EQ(union_of_cords(), layer()->getChildrenSpan()) << "come";
}

TEST_F(CanvasLayers, ScaleTwoMakesTwiceThePixelsDrawnAtHalf)
{
    grid_of_cords();
    juce::Image scaled = paint(2.0f);
    juce::Rectangle<int> seen = visible_cords();
    EXPECT_EQ(2.0f, cache()->getCacheScale());
    EXPECT_EQ(seen.getWidth() * 2, cache()->getImage().getWidth());
    EXPECT_EQ(seen.getHeight() * 2, cache()->getImage().getHeight());
    layer()->setBufferLayerToImage(false);
    EXPECT_EQ(0, differing_pixels(scaled, paint(2.0f)));
}

TEST_F(CanvasLayers, ScrolledCacheEqualsAFreshPaint)
{
    grid_of_cords();
    paint();
    for (int step : {137, -51}) {
        juce::Point<int> at = canvas->getViewport()->getViewPosition();
        canvas->getViewport()->setViewPosition(at.x + step, at.y + step, 0);
        juce::Image kept = paint();
        layer()->setBufferLayerToImage(true); // a new, empty cache
        EXPECT_EQ(0, differing_pixels(kept, paint())) << step;
    }
}

TEST_F(CanvasLayers, ScrollRepaintsOnlyTheCordsComingIntoView)
{
    struct Cords {
        const char *name;
        int bottom; // of the rows of cords, in canvas pixels
    };
    // Cords below the view's bottom all the way, and cords that end inside
    // the scrolled view, whose visible part (the image) then shrinks.
    for (const Cords &c : {Cords{"the view within the cords", 3000}, Cords{"the view past their end", 460}}) {
        for (int y = 0; y < c.bottom; y += 90)
            for (int x = 0; x < 3000; x += 110)
                cord(x, y, 70, 50);
        canvas->getViewport()->setViewPosition(0, 0, 0);
        paint();
        const juce::Rectangle<int> before = cache()->getBounds();
        for (auto &k : cords)
            k->paints = 0;
        canvas->getViewport()->setViewPosition(0, 137, 0);
        const juce::Image kept = paint();
        EXPECT_EQ(c.bottom < 3000, before.getHeight() != cache()->getBounds().getHeight()) << c.name;
        int repainted = 0;
        for (auto &k : cords)
            repainted += k->paints > 0;
        EXPECT_GT(repainted, 0) << c.name;
        EXPECT_LT(repainted, 20) << c.name;   // the strip of 137 pixels, not the whole view (about 35)
        layer()->setBufferLayerToImage(true); // a new, empty cache
        EXPECT_EQ(0, differing_pixels(kept, paint())) << c.name;
        clear_cords();
    }
}

TEST_F(CanvasLayers, ChangedCordRepaintsOnlyTheCordsMeetingIt)
{
    CountingCord *changed = cord(100, 100, 80, 60);
    CountingCord *crossing = cord(150, 120, 80, 60);
    CountingCord *apart = cord(400, 300, 80, 60);
    paint();
    for (auto &c : cords)
        c->paints = 0;
    changed->repaint();
    paint();
    EXPECT_EQ(1, changed->paints);
    EXPECT_EQ(1, crossing->paints);
    EXPECT_EQ(0, apart->paints);
}

TEST_F(CanvasLayers, ElevenValidPiecesOrMoreRepaintTheWholeImage)
{
    for (int i = 0; i < 8; ++i)
        cord(20 + i * 60, 50, 40, 300);
    CountingCord *far = cord(560, 380, 20, 10);
    auto invalidate_pieces = [&](int n) {
        paint();
        for (auto &c : cords)
            c->paints = 0;
        for (int i = 0; i < n; ++i)
            cords[size_t(i)]->repaint(0, 100, 10, 10);
        paint();
    };
    invalidate_pieces(1); // a valid area of a few rectangles
    EXPECT_EQ(0, far->paints);
    invalidate_pieces(8); // holes in a row: 11 rectangles or more
    EXPECT_EQ(1, far->paints);
}

// A new image is not cleared again at its first paint, since it is made
// clear; every later paint still clears what it repaints: a cord moved
// away or taken out leaves nothing in the kept image, which is then the
// same, pixel for pixel, as a fresh one.
TEST_F(CanvasLayers, ACordMovedOrTakenOutLeavesNothingInTheKeptImage)
{
    cord(0, 0, 40, 40);
    cord(600, 400, 40, 40); // the corners keep the span, and the image, as it is
    CountingCord *moving = cord(100, 100, 80, 60);
    CountingCord *going = cord(300, 200, 80, 60);
    paint();
    const juce::Image first = cache()->getImage();
    // Off screen, the toolkit repaints neither place of a moved child nor
    // a child's place when it goes: as on screen, both are asked for here.
    moving->repaint();
    moving->setBounds(moving->getBounds().translated(200, 150));
    moving->repaint();
    going->repaint();
    layer()->removeChildComponent(going);
    const juce::Image kept = paint();
    EXPECT_TRUE(first == cache()->getImage()) << "the same image, repainted in part";
    layer()->setBufferLayerToImage(true); // a new, empty cache
    const juce::Image fresh = paint();
    for (int y = 0; y < kept.getHeight(); ++y)
        for (int x = 0; x < kept.getWidth(); ++x)
            ASSERT_EQ(kept.getPixelAt(x, y).getARGB(), fresh.getPixelAt(x, y).getARGB()) << x << ", " << y;
}

} // namespace
