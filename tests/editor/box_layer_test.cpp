// Box layers against the fake patcher view, painted off screen: a cached
// layer is not drawn again at the same size, zoom and display scale; the
// image follows the zoom up to 4 and the display's scale; an empty pixel
// size makes no image; painting needs a made image and the view's context;
// invalidating without a view or name reaches every layer of every view.
#include <gtest/gtest.h>

#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "recording_view.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/jgraphics_image.h"

namespace {

using editorsupport::RecordingView;

class BoxLayers : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        boxlayer_initclass();
        patchertest::box_class("plainbox");
        view = editorsupport::recording_view_new(patcher);
        box = make_text("@vylclass plainbox @patching_rect 0 0 40 20");
    }
    void TearDown() override
    {
        object_free(view);
        PatcherTest::TearDown();
    }
    // A start, drawing nothing, and an end when a context was given: the
    // image's pixel size, or (0, 0) when the start answered null.
    std::pair<int, int> start(double width = 0, double height = 0, t_object *in = nullptr)
    {
        t_object *v = in ? in : &view->ob;
        t_jgraphics *g = jbox_start_layer(box, v, name, width, height);
        if (!g)
            return {0, 0};
        EXPECT_EQ(jbox_end_layer(box, v, name), 0);
        auto *layer = reinterpret_cast<t_boxlayer *>(object_method(v, gensym("getboxlayer"), box, name));
        return {jgraphics_image_surface_get_width(layer->l_surface),
                jgraphics_image_surface_get_height(layer->l_surface)};
    }
    t_boxlayer *layer(RecordingView *in)
    {
        return reinterpret_cast<t_boxlayer *>((*in->layers)[{box, name}]);
    }
    RecordingView *view = nullptr;
    t_object *box = nullptr;
    t_symbol *name = gensym("frame");
};

TEST_F(BoxLayers, TheImageFollowsSizeZoomAndScale)
{
    EXPECT_EQ(start(), std::make_pair(40, 20)) << "0 stands for the box's own size";
    EXPECT_EQ(start(), std::make_pair(0, 0)) << "the cached image stands";
    EXPECT_EQ(jbox_end_layer(box, &view->ob, name), -1) << "nothing open";
    view->zoomfactor = 2;
    EXPECT_EQ(start(), std::make_pair(80, 40));
    view->zoomfactor = 8;
    EXPECT_EQ(start(), std::make_pair(160, 80)) << "at most 4 times";
    EXPECT_EQ(layer(view)->l_scale, 4);
    view->zoomfactor = 1;
    view->devicescale = 2;
    EXPECT_EQ(start(10, 5), std::make_pair(20, 10));
    EXPECT_EQ(start(0.2, 5), std::make_pair(0, 0)) << "0.2 units at scale 2 is no pixel";
    EXPECT_EQ(layer(view)->l_surface, nullptr);
    EXPECT_EQ(layer(view)->l_invalid, 1);
    EXPECT_EQ(jbox_start_layer(box, nullptr, name, 0, 0), nullptr);
    EXPECT_EQ(jbox_start_layer(box, &view->ob, nullptr, 0, 0), nullptr);
}

TEST_F(BoxLayers, PaintingNeedsAnImageAndTheViewsContext)
{
    Canvas canvas(64, 64);
    patcherview_set_jgraphics(&view->ob, canvas.g);
    EXPECT_EQ(jbox_paint_layer(box, &view->ob, name, 0, 0), -1) << "before any start";
    view->zoomfactor = 8;
    t_jgraphics *g = jbox_start_layer(box, &view->ob, name, 0, 0);
    ASSERT_NE(g, nullptr);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_rectangle(g, 0, 0, 40, 20);
    jgraphics_fill(g);
    jbox_end_layer(box, &view->ob, name);
    EXPECT_EQ(jbox_paint_layer(box, &view->ob, name, 10, 10), 0);
    EXPECT_GT(canvas.alpha(30, 20), 200) << "drawn back into the box-sized rectangle";
    EXPECT_LT(canvas.alpha(55, 20), 40);
    EXPECT_LT(canvas.alpha(30, 35), 40);
    patcherview_set_jgraphics(&view->ob, nullptr);
    EXPECT_EQ(jbox_paint_layer(box, &view->ob, name, 10, 10), -1) << "no drawing context";
}

TEST_F(BoxLayers, InvalidatingAndRemovingReachEveryView)
{
    RecordingView *second = editorsupport::recording_view_new(patcher);
    t_symbol *other = gensym("text");
    for (RecordingView *v : {view, second})
        for (t_symbol *n : {name, other}) {
            ASSERT_NE(jbox_start_layer(box, &v->ob, n, 0, 0), nullptr);
            jbox_end_layer(box, &v->ob, n);
        }
    EXPECT_EQ(jbox_invalidate_layer(box, nullptr, nullptr), 0);
    for (RecordingView *v : {view, second})
        for (t_symbol *n : {name, other})
            EXPECT_EQ(reinterpret_cast<t_boxlayer *>((*v->layers)[{box, n}])->l_invalid, 1) << n->s_name;
    EXPECT_EQ(start(), std::make_pair(40, 20)) << "drawn again";
    EXPECT_EQ(jbox_invalidate_layer(box, &second->ob, other), 0);
    EXPECT_EQ(layer(view)->l_invalid, 0) << "only the view and the layer named";
    EXPECT_EQ(jbox_remove_layer(box, nullptr, name), 0);
    EXPECT_EQ(view->layers->count({box, name}), 0u);
    EXPECT_EQ(second->layers->count({box, name}), 0u);
    EXPECT_EQ(second->layers->count({box, other}), 1u);
    object_free(second);
}

} // namespace
