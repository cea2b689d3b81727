// Painting a full patcher's worth of boxes and cords: 10,000 small rounded
// rectangles filled and stroked, and 10,000 curved cords stroked, into a
// 1920 x 1080 surface through one context, as a patcher view repaints.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "vyl/jgraphics.h"

namespace {

constexpr int width = 1920, height = 1080, count = 10000;

struct Item {
    double x, y, w, h;
};

std::vector<Item> layout()
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> x(0, width - 60), y(0, height - 20), w(30, 60);
    std::vector<Item> items(count);
    for (Item &i : items)
        i = {x(rng), y(rng), w(rng), 20};
    return items;
}

class Surface {
public:
    Surface() : s(jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, width, height)), g(jgraphics_create(s)) {}
    ~Surface()
    {
        jgraphics_destroy(g);
        jgraphics_surface_destroy(s);
    }
    t_jsurface *s;
    t_jgraphics *g;
};

void BM_RoundedBoxesFillAndStroke(benchmark::State &state)
{
    const auto items = layout();
    Surface surface;
    t_jgraphics *g = surface.g;
    for (auto _ : state) {
        for (const Item &i : items) {
            jgraphics_set_source_rgba(g, 0.9, 0.9, 0.9, 1);
            jgraphics_rectangle_rounded(g, i.x, i.y, i.w, i.h, 8, 8);
            jgraphics_fill_preserve(g);
            jgraphics_set_source_rgba(g, 0.3, 0.3, 0.3, 1);
            jgraphics_set_line_width(g, 1);
            jgraphics_stroke(g);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoundedBoxesFillAndStroke)->Unit(benchmark::kMillisecond);

void BM_CurvedCordsStroke(benchmark::State &state)
{
    const auto from = layout();
    std::vector<Item> to(from.rbegin(), from.rend());
    Surface surface;
    t_jgraphics *g = surface.g;
    jgraphics_set_source_rgba(g, 0.2, 0.2, 0.2, 1);
    jgraphics_set_line_width(g, 1.5);
    for (auto _ : state) {
        for (int n = 0; n < count; n++) {
            // A cord from an outlet at a box's bottom to an inlet at another's
            // top, bending as the editor draws it; short cords on average.
            const double x1 = from[n].x, y1 = from[n].y + from[n].h;
            const double x2 = x1 + (to[n].x - x1) * 0.1, y2 = y1 + 20 + (to[n].y - y1) * 0.1;
            const double bend = std::max(std::abs(y2 - y1) * 0.5, 10.0);
            jgraphics_move_to(g, x1, y1);
            jgraphics_curve_to(g, x1, y1 + bend, x2, y2 - bend, x2, y2);
            jgraphics_stroke(g);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CurvedCordsStroke)->Unit(benchmark::kMillisecond);

} // namespace
