// Painting patch cords, side by side in one run: 10,000 cords painted
// through their "paint" method, which reuses each cord's cached path and
// outline, against stroking the same paths, made beforehand, directly,
// and against drawing the plain cord's look (its outline filled, then
// edged) from shapes made beforehand; and the same cords with outlining
// off (the patcher's "outlinedcords" 0), painted as one-pixel strokes,
// against stroking their paths at one pixel directly (the first should
// cost at most 1.3 times the second).  All paint into one image at a
// quarter scale, so that the whole patcher fits in it.
#include <benchmark/benchmark.h>

#include <vector>

#include "recording_view.h"
#include "test_boxes.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jgraphics_path.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_path.h"

namespace {

constexpr int k_columns = 100;
constexpr int k_cords = 10000;

// A grid of boxes, each joined to the box below it, and an image to paint
// the cords into.
struct Cords {
    Cords()
    {
        static bool started = [] {
            jpatcher_api_init();
            editorsupport::test_boxes_init();
            editor_init();
            return true;
        }();
        (void)started;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        view = editorsupport::recording_view_new(patcher);
        std::vector<t_object *> boxes;
        for (int k = 0; k < k_cords + k_columns; ++k)
            boxes.push_back(
                editorsupport::make_test_box(patcher, "tui", (k % k_columns) * 60.0, (k / k_columns) * 40.0, 40, 20));
        for (int k = 0; k < k_cords; ++k) {
            jpatcher_connectobj(patcher, boxes[k], 0, boxes[k + k_columns], 0, 0, nullptr, 0);
            if (t_object *line = jpatcher_getpatchline(patcher, boxes[k], 0, boxes[k + k_columns], 0))
                lines.push_back(line);
        }
        surface =
            jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, k_columns * 15, (k_cords / k_columns + 1) * 10);
        g = jgraphics_create(surface);
        jgraphics_scale(g, 0.25, 0.25);
        patcherview_set_jgraphics(&view->ob, g);
    }
    ~Cords()
    {
        patcherview_set_jgraphics(&view->ob, nullptr);
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
        object_free(view);
        object_free(patcher);
    }
    // The cord's path as the painter lays it out: its pieces, corners
    // rounded.
    t_jpath *path_of(t_object *line)
    {
        const t_cordpath *path = jpatchline_getpath(line);
        if (!path)
            return nullptr;
        jgraphics_new_path(g);
        for (long k = 0; k < path->count; ++k) {
            const t_cordsegment &s = path->segments[k];
            if (s.op == CORDPATH_MOVE)
                jgraphics_move_to(g, s.points[0].x, s.points[0].y);
            else if (s.op == CORDPATH_LINE)
                jgraphics_line_to(g, s.points[0].x, s.points[0].y);
            else if (s.op == CORDPATH_CURVE)
                jgraphics_curve_to(g, s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y, s.points[2].x,
                                   s.points[2].y);
        }
        if (path->cornerradius > 0)
            jgraphics_path_roundcorners(g, path->cornerradius);
        t_jpath *copy = jgraphics_copy_path(g);
        jgraphics_new_path(g);
        return copy;
    }
    t_object *patcher = nullptr;
    editorsupport::RecordingView *view = nullptr;
    std::vector<t_object *> lines;
    t_jsurface *surface = nullptr;
    t_jgraphics *g = nullptr;
};

void BM_PaintCachedCords(benchmark::State &state)
{
    Cords c;
    static t_symbol *const paint = gensym("paint");
    for (t_object *line : c.lines) // the paths and outlines are made once, before measuring
        object_method(line, paint, &c.view->ob, nullptr, nullptr);
    for (auto _ : state)
        for (t_object *line : c.lines)
            object_method(line, paint, &c.view->ob, nullptr, nullptr);
    state.counters["cords"] = static_cast<double>(c.lines.size());
}
BENCHMARK(BM_PaintCachedCords)->Unit(benchmark::kMillisecond);

void BM_PaintCachedPlainCords(benchmark::State &state)
{
    Cords c;
    object_attr_setchar(c.patcher, gensym("outlinedcords"), 0);
    static t_symbol *const paint = gensym("paint");
    for (t_object *line : c.lines)
        object_method(line, paint, &c.view->ob, nullptr, nullptr);
    for (auto _ : state)
        for (t_object *line : c.lines)
            object_method(line, paint, &c.view->ob, nullptr, nullptr);
    state.counters["cords"] = static_cast<double>(c.lines.size());
}
BENCHMARK(BM_PaintCachedPlainCords)->Unit(benchmark::kMillisecond);

// The paths stroked directly at the width given (tenths of a pixel).
void BM_StrokeSamePaths(benchmark::State &state)
{
    Cords c;
    std::vector<t_jpath *> paths;
    for (t_object *line : c.lines)
        paths.push_back(c.path_of(line));
    const t_jrgba color = {0.8, 0.8, 0.8, 0.9};
    const double width = static_cast<double>(state.range(0)) / 10;
    for (auto _ : state)
        for (t_jpath *path : paths) {
            jgraphics_new_path(c.g);
            jgraphics_append_path(c.g, path);
            jgraphics_set_line_width(c.g, width);
            jgraphics_set_source_jrgba(c.g, &color);
            jgraphics_stroke(c.g);
        }
    for (t_jpath *path : paths)
        jgraphics_path_destroy(path);
    state.counters["cords"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_StrokeSamePaths)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);

// The look a plain cord is painted with, drawn from shapes made
// beforehand: its outline filled, then that outline's edge.  What painting
// adds beyond this is the cost of the paint method itself.
void BM_DrawSameLookDirectly(benchmark::State &state)
{
    Cords c;
    std::vector<t_jpath *> outlines, edges;
    for (t_object *line : c.lines) {
        t_jpath *centre = c.path_of(line);
        outlines.push_back(
            jgraphics_path_createstroked(centre, 2.0, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_ROUND));
        edges.push_back(
            jgraphics_path_createstroked(outlines.back(), 0.5, JGRAPHICS_LINE_JOIN_MITER, JGRAPHICS_LINE_CAP_BUTT));
        jgraphics_path_destroy(centre);
    }
    const t_jrgba color = {0.8, 0.8, 0.8, 0.9}, edge = {0.5, 0.5, 0.5, 0.9};
    for (auto _ : state)
        for (size_t k = 0; k < outlines.size(); ++k) {
            jgraphics_new_path(c.g);
            jgraphics_append_path(c.g, outlines[k]);
            jgraphics_set_source_jrgba(c.g, &color);
            jgraphics_fill(c.g);
            jgraphics_append_path(c.g, edges[k]);
            jgraphics_set_source_jrgba(c.g, &edge);
            jgraphics_fill(c.g);
        }
    for (size_t k = 0; k < outlines.size(); ++k) {
        jgraphics_path_destroy(outlines[k]);
        jgraphics_path_destroy(edges[k]);
    }
    state.counters["cords"] = static_cast<double>(outlines.size());
}
BENCHMARK(BM_DrawSameLookDirectly)->Unit(benchmark::kMillisecond);

} // namespace
