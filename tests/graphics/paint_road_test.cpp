// The paint road: a component paints through a context over its graphics,
// tells its patcher view which context is current, and a box's "paint"
// method fetches that context from the view.  The view and the box here are
// recording stand-ins.
#include <vector>

#include "graphics_fixtures.h"
#include "vyl/internal/jgraphics_juce.h"

namespace {

// Stand-in of the patcher view's paint half: it records the contexts it is
// told about and hands out the current one.
struct PatcherView {
    t_jgraphics *current = nullptr;
    std::vector<t_jgraphics *> told;
};

void patcherview_set_jgraphics(PatcherView *view, t_jgraphics *g)
{
    view->current = g;
    view->told.push_back(g);
}

t_jgraphics *patcherview_get_jgraphics(PatcherView *view)
{
    return view->current;
}

// A box whose paint method fills its whole rectangle and then some, to show
// the clip, and leaves a path and a transform behind, to show the clean-up.
struct Box {
    t_rect rect;
    t_jgraphics *painted_with = nullptr;
};

void box_paint(Box *box, PatcherView *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    box->painted_with = g;
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_rectangle(g, 0, 0, 1000, 1000);
    jgraphics_fill(g);
    jgraphics_translate(g, 3, 3);
    jgraphics_move_to(g, 1, 1);
}

// What the box component does around the box's paint method.
void paint_box(t_jgraphics *g, Box *box, PatcherView *view)
{
    jgraphics_save(g);
    jgraphics_clip(g, box->rect.x, box->rect.y, box->rect.width, box->rect.height);
    jgraphics_translate(g, box->rect.x, box->rect.y);
    jgraphics_new_path(g);
    box_paint(box, view);
    jgraphics_new_path(g);
    jgraphics_restore(g);
}

// What the view's component does when the toolkit asks it to paint.
void paint_component(juce::Graphics &graphics, const juce::AffineTransform &zoom, std::vector<Box> &boxes, PatcherView *view)
{
    t_jgraphics *g = jgraphics_create_internal(graphics, zoom, 100, 100);
    patcherview_set_jgraphics(view, g);
    for (Box &box : boxes)
        paint_box(g, &box, view);
    patcherview_set_jgraphics(view, nullptr);
    jgraphics_destroy(g);
}

} // namespace

TEST(PaintRoad, BoxesPaintThroughTheViewsContextInsideTheirRectangles)
{
    juce::Image image(juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    juce::Graphics graphics(image);
    PatcherView view;
    std::vector<Box> boxes = {{{10, 10, 20, 10}}, {{35, 30, 5, 5}}};
    paint_component(graphics, juce::AffineTransform::scale(2), boxes, &view);

    ASSERT_EQ(view.told.size(), 2u);
    EXPECT_NE(view.told[0], nullptr);
    EXPECT_EQ(view.told[1], nullptr);
    EXPECT_EQ(view.current, nullptr);
    EXPECT_EQ(boxes[0].painted_with, view.told[0]);
    EXPECT_EQ(boxes[1].painted_with, view.told[0]);

    // Each box covers its own rectangle, zoomed by 2, and nothing else (the
    // toolkit leaves the last column at a clip's right edge a shade short).
    double covered = 0;
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++)
            covered += image.getPixelAt(x, y).getAlpha() / 255.0;
    EXPECT_NEAR(covered, 40 * 20 + 10 * 10, 0.5);
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), 0xffff0000u);
    EXPECT_EQ(image.getPixelAt(79, 69).getRed(), 255);
    for (auto [x, y] : {std::pair{19, 19}, {60, 20}, {20, 40}, {69, 60}, {80, 69}, {70, 70}})
        EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}
