// The canvas content component: the grid tile and what paints it, the
// window region of the patcher's size, the rubber band and the drag-over
// frame, the active canvas's opaque background, and Tab and Shift-Tab
// between the boxes of a locked view.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/internal/active_canvas.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jgraphics_juce.h"

namespace {

using namespace canvastest;
using vyl::editor::PatcherContentComponent;

// A patcher frame that names one canvas its active one.
class TestFrame : public juce::Component, public vyl::editor::ActivePatcherComponentSource {
public:
    // Null until a test sets the field, which stands for a frame whose active canvas is some other
    // one.
    vyl::editor::PatcherComponent *getActivePatcherComponent() const override
    {
        return active;
    }
    vyl::editor::PatcherComponent *active = nullptr;
};

class CanvasContent : public CanvasTest {
protected:
    // Spacing 0 leaves the grid out and the background is opaque white, so a pixel that differs
    // from white comes from what the test itself turned on.
    void SetUp() override
    {
        CanvasTest::SetUp();
        set_grid(0, 0);
        set_background(1, 1, 1, 1);
    }
    PatcherContentComponent &content()
    {
        return *canvas->getContentComponent();
    }
    void set_grid(double x, double y)
    {
        double size[2] = {x, y};
        object_attr_setdouble_array(patcher, gensym("gridsize"), 2, size);
    }
    void set_background(double r, double g, double b, double a)
    {
        double rgba[4] = {r, g, b, a};
        object_attr_setdouble_array(patcher, gensym("editing_bgcolor"), 4, rgba);
    }
    // The snapshot covers the whole content at scale 1, so a pixel's place in the image is its
    // place in the content component.
    juce::Image paint()
    {
        return content().createComponentSnapshot(content().getLocalBounds(), false, 1.0f);
    }
    static juce::Colour at(const juce::Image &image, int x, int y)
    {
        return image.getPixelAt(x, y);
    }
    // Allows each channel, alpha included, to differ by 2 of 255, which absorbs rounding when
    // colours are blended.
    static bool near(juce::Colour a, juce::Colour b)
    {
        auto close = [](juce::uint8 p, juce::uint8 q) { return std::abs(int(p) - int(q)) <= 2; };
        return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue()) &&
               close(a.getAlpha(), b.getAlpha());
    }
};

TEST_F(CanvasContent, GridTileHoldsWholeCellsOfAboutFiveHundredPixels)
{
    // The tile is a whole number of pixels, and the error is its width less that of the cells it
    // holds. Spacing 7 gives 73 cells in 511 pixels with no error; 6.6 gives 78 cells, 514.8
    // pixels, in a tile of 515, so 0.2; one cell of 600.4 in 600 pixels gives -0.4.
    struct Case {
        double spacing;
        int tile;
        double error;
    } cases[] = {{10, 510, 0}, {7, 511, 0}, {600, 600, 0}, {600.4, 600, -0.4}, {6.6, 515, 0.2}};
    for (const Case &c : cases) {
        set_grid(c.spacing, c.spacing);
        content().makeGridBrushImageCurrent();
        EXPECT_EQ(c.tile, content().gridBrush.getWidth()) << c.spacing;
        EXPECT_EQ(c.tile, content().gridBrush.getHeight()) << c.spacing;
        EXPECT_NEAR(c.error, content().gridTileErrorX, 1e-6) << c.spacing;
    }
    // One axis at 0 switches off both: the horizontal spacing must read 0 too, although 10 was
    // set.
    set_grid(10, 0);
    content().makeGridBrushImageCurrent();
    EXPECT_EQ(0, content().gridSpacingX);
    EXPECT_EQ(0, content().gridSpacingY);
}

TEST_F(CanvasContent, GridDrawsLinesWhenShownElseDots)
{
    set_grid(10, 10);
    juce::Colour white = juce::Colours::white;
    view->grid = 1;
    juce::Image lines = paint();
    // With spacing 10 the lines lie on multiples of 10. Pixel (20, 3) is on a vertical line and
    // between two horizontal ones, (3, 20) the reverse, and (3, 3) is inside a cell.
    EXPECT_TRUE(near(white.contrasting(0.1f), at(lines, 20, 3))); // a vertical line
    EXPECT_TRUE(near(white.contrasting(0.1f), at(lines, 3, 20))); // a horizontal line
    EXPECT_TRUE(near(white, at(lines, 3, 3)));
    view->grid = 0;
    juce::Image dots = paint();
    // Dots sit where the lines would cross, as at (20, 30), with a stronger contrast than the
    // lines. The next pixels to the right and below must be plain background.
    EXPECT_TRUE(near(white.contrasting(0.2f), at(dots, 20, 30)));
    EXPECT_TRUE(near(white, at(dots, 21, 30)));
    EXPECT_TRUE(near(white, at(dots, 20, 31)));
    // The vertical spacing is still 10, yet the dots must vanish as a whole.
    set_grid(0, 10);
    juce::Image none = paint();
    EXPECT_TRUE(near(white, at(none, 20, 30)));
}

TEST_F(CanvasContent, TileIsRemadeOnlyWhenItsInputsChange)
{
    set_grid(10, 10);
    content().makeGridBrushImageCurrent();
    // The identity of the pixel data tells whether the image was kept or made anew, which
    // comparing sizes or colours would not show.
    auto tile = [&] { return content().gridBrush.getPixelData(); };
    auto *first = tile();
    content().makeGridBrushImageCurrent();
    EXPECT_EQ(first, tile());
    view->grid = 1;
    content().makeGridBrushImageCurrent();
    auto *lined = tile();
    EXPECT_NE(first, lined);
    // The background is part of the tile's inputs because the colour of the lines is a contrast to
    // it.
    set_background(0.5, 0.5, 0.5, 1);
    content().makeGridBrushImageCurrent();
    auto *grey = tile();
    EXPECT_NE(lined, grey);
    canvas->ZoomTo(2.0, false, {0, 0});
    content().makeGridBrushImageCurrent();
    EXPECT_NE(grey, tile());
    // Spacing is kept in pixels of the zoomed view: 10 canvas units at zoom 2 are 20 pixels.
    EXPECT_EQ(20, content().gridSpacingX);
}

TEST_F(CanvasContent, LockedViewPaintsTheBackgroundOnly)
{
    // Grid and device width would both leave marks in an unlocked view, so a plain red image shows
    // that locking suppresses them.
    set_grid(10, 10);
    view->grid = 1;
    object_attr_setfloat(patcher, gensym("devicewidth"), 100);
    double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(patcher, gensym("locked_bgcolor"), 4, red);
    set_mode(true, false);
    juce::Image image = paint();
    // Steps of 7 against a grid of 10 reach each offset within a cell, so a line or dot cannot
    // slip between the samples.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_TRUE(near(juce::Colours::red, at(image, x, y))) << x << "," << y;
}

TEST_F(CanvasContent, WindowRegionIsShadedOutsideTheDeviceSize)
{
    juce::Colour white = juce::Colours::white;
    juce::Image plain = paint(); // no device size, no open rectangle: no shading
    EXPECT_TRUE(near(white, at(plain, plain.getWidth() - 1, plain.getHeight() - 1)));
    EXPECT_TRUE(near(white, at(plain, 0, 0)));
    object_attr_setfloat(patcher, gensym("devicewidth"), 400);
    object_attr_setfloat(patcher, gensym("deviceheight"), 300);
    juce::Image device = paint();
    // The region is 400 by 300 from the origin. Pixel (200, 150) is inside, (450, 100) lies to its
    // right and (100, 350) below it, and the two outside are shaded.
    EXPECT_TRUE(near(white, at(device, 200, 150)));
    EXPECT_TRUE(near(white.contrasting(0.05f), at(device, 450, 100)));
    EXPECT_TRUE(near(white.contrasting(0.05f), at(device, 100, 350)));
    EXPECT_TRUE(near(white.contrasting(0.7f), at(device, 400, 100))); // outline (-1, -1, 402, 302)
    EXPECT_TRUE(near(white.contrasting(0.7f), at(device, 100, 300)));
    // The last column inside the region stays clean, as the outline runs just outside it at x =
    // 400.
    EXPECT_TRUE(near(white, at(device, 399, 100)));
    view->presentation = 1; // the patcher opens in patching mode: no region
    juce::Image other = paint();
    EXPECT_TRUE(near(white, at(other, 450, 100)));
    EXPECT_TRUE(near(white, at(other, 400, 100)));
}

TEST_F(CanvasContent, OpenRectangleGivesTheRegionWithoutADeviceSize)
{
    // The third value is the width: the region ends at 300, so x = 350 is shaded and x = 250 is
    // not.
    double rect[4] = {40, 40, 300, 0};
    object_attr_setdouble_array(patcher, gensym("openrect"), 4, rect);
    juce::Image image = paint();
    EXPECT_TRUE(near(juce::Colours::white.contrasting(0.05f), at(image, 350, 100)));
    EXPECT_TRUE(near(juce::Colours::white, at(image, 250, 350))); // height 0: the component's
}

TEST_F(CanvasContent, TransparentBackgroundIsOpaqueOnlyOnTheActiveCanvas)
{
    set_background(1, 0, 0, 0.5);
    // Alpha 0.5 is about 128 of 255; the canvas has no frame around it yet.
    EXPECT_NEAR(128, at(paint(), 10, 10).getAlpha(), 1);
    TestFrame frame;
    frame.setOpaque(true);
    frame.addAndMakeVisible(*canvas);
    EXPECT_NEAR(128, at(paint(), 10, 10).getAlpha(), 1); // the frame names another canvas
    frame.active = canvas.get();
    // Now both conditions hold, an opaque frame and this canvas as its active one. Each is missing
    // once in the checks around this line, and the alpha of 128 returns.
    EXPECT_EQ(255, at(paint(), 10, 10).getAlpha());
    frame.setOpaque(false);
    EXPECT_NEAR(128, at(paint(), 10, 10).getAlpha(), 1);
    // The canvas belongs to the fixture and outlives the local frame, so it is detached first.
    frame.removeChildComponent(canvas.get());
}

TEST_F(CanvasContent, RubberBandFillsOverAWhiteOutline)
{
    // Black makes the band's white outline stand out from its interior, where the fill lies
    // straight on the background.
    set_background(0, 0, 0, 1);
    juce::Colour fill = juce::Colours::transparentBlack;
    jcolor_getjucecolor(gensym("box_selection_background"), fill);
    // The rubber band is given in the layer container's coordinates while the image is read in the
    // content's, so the corner (100, 100) is converted first.
    juce::Point<int> world = canvas->getLayerContainer()->getLocalPoint(&content(), juce::Point<int>(100, 100));
    canvas->getGestures().rubberBand.stretch(world, world + juce::Point<int>(49, 39), false, false);
    juce::Image image = paint();
    // Column 100 is the band's left outline, white under the fill; column 120 is its interior,
    // black under the fill; column 99 is already outside.
    EXPECT_TRUE(near(juce::Colours::white.overlaidWith(fill), at(image, 100, 120)));
    EXPECT_TRUE(near(juce::Colours::black.overlaidWith(fill), at(image, 120, 120)));
    EXPECT_TRUE(near(juce::Colours::black, at(image, 99, 120)));
    canvas->getGestures().rubberBand.end();
    EXPECT_TRUE(near(juce::Colours::black, at(paint(), 100, 120)));
}

TEST_F(CanvasContent, DragOverDrawsAFrameOnTheVisibleCanvas)
{
    // The frame follows this rectangle, not the content's edge: its left side covers column 5 but
    // not 6, its right side covers 294, and column 300 is beyond it.
    view->visiblecanvasrect = {0, 0, 300, 200};
    canvas->getGestures().drop.setShowing(true);
    juce::Colour frame = juce::Colours::white.overlaidWith(juce::Colours::mediumblue.withAlpha(0.25f));
    juce::Image image = paint();
    EXPECT_TRUE(near(frame, at(image, 5, 100)));
    EXPECT_TRUE(near(frame, at(image, 294, 100)));
    EXPECT_TRUE(near(juce::Colours::white, at(image, 6, 100)));
    EXPECT_TRUE(near(juce::Colours::white, at(image, 300, 100)));
    canvas->getGestures().drop.setShowing(false);
    EXPECT_TRUE(near(juce::Colours::white, at(paint(), 5, 100)));
}

class CanvasFocus : public CanvasTest {
protected:
    // Both links of the first box are emptied, so each test sets just the link it examines. The
    // second box gets a name by which a link can find it.
    void SetUp() override
    {
        CanvasTest::SetUp();
        from = box("tuifocus", 10, 10);
        object_attr_setsym(from, gensym("nextfocus"), gensym(""));
        object_attr_setsym(from, gensym("prevfocus"), gensym(""));
        to = box("tui", 100, 10);
        object_attr_setsym(to, gensym("varname"), gensym("target"));
        reinterpret_cast<t_jbox *>(to)->b_canhilite = 1; // takes focus also when locked
        traverser = std::make_unique<vyl::editor::PatcherKeyboardFocusTraverser>(canvas.get());
    }
    // Asks the traverser directly, starting at the first box's component, so the result does not
    // depend on which component really has the keyboard focus.
    juce::Component *next()
    {
        return traverser->getNextComponent(component(from));
    }
    juce::Component *previous()
    {
        return traverser->getPreviousComponent(component(from));
    }

    t_object *from = nullptr, *to = nullptr;
    std::unique_ptr<vyl::editor::PatcherKeyboardFocusTraverser> traverser;
};

TEST_F(CanvasFocus, LockedTabFollowsNextFocusByNameThenId)
{
    set_mode(true, false);
    object_attr_setsym(from, gensym("nextfocus"), gensym("target"));
    EXPECT_EQ(component(to), next());
    // The same attribute may hold a box's id instead of its name; the id is read from the box
    // because it is not known beforehand.
    object_attr_setsym(from, gensym("nextfocus"), object_attr_getsym(to, gensym("id")));
    EXPECT_EQ(component(to), next());
    object_attr_setsym(from, gensym("prevfocus"), gensym("target"));
    EXPECT_EQ(component(to), previous());
    // With no starting box there is no default: entering the content picks no box by itself.
    EXPECT_EQ(nullptr, traverser->getDefaultComponent(canvas->getContentComponent()));
}

TEST_F(CanvasFocus, FallsBackToTheContentForTabAndTheCanvasForShiftTab)
{
    set_mode(true, false);
    EXPECT_EQ(canvas->getContentComponent(), next()); // no "nextfocus"
    // The two directions differ when there is no link: Tab ends at the content component,
    // Shift-Tab at the canvas that holds it.
    EXPECT_EQ(canvas.get(), previous());
    // A name that matches no box counts like an empty link.
    object_attr_setsym(from, gensym("nextfocus"), gensym("nobody"));
    EXPECT_EQ(canvas->getContentComponent(), next());
    object_attr_setsym(from, gensym("nextfocus"), gensym("target"));
    // The link now finds its box, but a component that does not want the keyboard is passed over.
    component(to)->setWantsKeyboardFocus(false);
    EXPECT_EQ(canvas->getContentComponent(), next());
    // Undone before unlocking, so that the next result can be due to the mode alone: an unlocked
    // view ignores the links.
    component(to)->setWantsKeyboardFocus(true);
    set_mode(false, false);
    EXPECT_EQ(canvas->getContentComponent(), next());
    EXPECT_EQ(canvas->getContentComponent(), traverser->getNextComponent(nullptr));
    // The content must hand out this traverser itself, else real Tab presses would not follow the
    // rules tested above.
    auto made = canvas->getContentComponent()->createKeyboardFocusTraverser();
    EXPECT_NE(nullptr, dynamic_cast<vyl::editor::PatcherKeyboardFocusTraverser *>(made.get()));
}

} // namespace
