// Drawing by message against drawing by call: 10,000 "rectangle" and
// "fill" messages sent to an "mgraphics" object, and the same
// jgraphics_rectangle and jgraphics_fill calls made directly on a context
// of the same size, side by side in one run.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/mgraphics.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"

namespace {

constexpr int side = 256, count = 10000;

struct Box {
    double x, y, w, h;
};

// The fixed seed gives both benchmarks the same rectangles. Positions stay below 236 and sizes
// below 20, so x + w stays under 256 and nothing is clipped at the edge. The braces evaluate the
// four draws from left to right, which fixes the order in which x, y, w and h take their numbers.
std::vector<Box> boxes()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, side - 20), size(2, 20);
    std::vector<Box> out(count);
    for (Box &b : out)
        b = {at(rng), at(rng), size(rng), size(rng)};
    return out;
}

void BM_RectanglesByCall(benchmark::State &state)
{
    const auto items = boxes();
    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, side, side);
    t_jgraphics *g = jgraphics_create(s);
    for (auto _ : state)
        for (const Box &b : items) {
            jgraphics_rectangle(g, b.x, b.y, b.w, b.h);
            jgraphics_fill(g);
        }
    state.SetItemsProcessed(state.iterations() * count);
    // The context draws into the surface, so it goes first.
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
}
BENCHMARK(BM_RectanglesByCall)->Unit(benchmark::kMillisecond);

void BM_RectanglesByMessage(benchmark::State &state)
{
    // The class must be registered before object_new_typed can find it by name.
    mgraphics_initclass();
    // The arguments are turned into atoms ahead of the loop, so the timing covers sending the
    // messages and drawing, not building them.
    std::vector<std::vector<t_atom>> messages;
    for (const Box &b : boxes()) {
        std::vector<t_atom> args(4);
        atom_setfloat(&args[0], b.x);
        atom_setfloat(&args[1], b.y);
        atom_setfloat(&args[2], b.w);
        atom_setfloat(&args[3], b.h);
        messages.push_back(args);
    }
    // The object takes its width and height as two integer atoms, 256 x 256 here, matching the
    // surface of the direct calls.
    t_atom size[2];
    atom_setlong(size, side);
    atom_setlong(size + 1, side);
    void *x = object_new_typed(_sym_(nobox), gensym("mgraphics"), 2, size);
    // Looked up once, so that no symbol lookup by text is counted against each message.
    t_symbol *rectangle = gensym("rectangle"), *fill = gensym("fill");
    for (auto _ : state)
        for (auto &m : messages) {
            object_method_typed(x, rectangle, 4, m.data(), nullptr);
            object_method_typed(x, fill, 0, nullptr, nullptr);
        }
    // One item is a rectangle with its fill, so 10,000 items stand for 20,000 messages, just as
    // they stand for 20,000 calls in the direct version.
    state.SetItemsProcessed(state.iterations() * count);
    object_free(x);
}
BENCHMARK(BM_RectanglesByMessage)->Unit(benchmark::kMillisecond);

} // namespace
