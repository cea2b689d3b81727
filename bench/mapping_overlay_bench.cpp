// The parameter-mapping overlay painted over a patcher of 500 and of 1,000
// boxes in rows of 100 (every second box a parameter, every fourth one
// that could become one, one the learn target), all within the view: the
// painting looks at every box once, so twice the boxes should cost about
// twice the time.
#include <benchmark/benchmark.h>

#include <set>

#include "editor_canvas_fixture.h"
#include "patcher_viewport.h"

namespace {

using benchcanvas::Canvas;
using vyl::editor::PatcherComponent;

std::set<t_object *> s_parameters, s_candidates;

void BM_PaintMappingOverlay(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    Canvas c(n, false);
    s_parameters.clear();
    s_candidates.clear();
    for (int k = 0; k < n; ++k)
        (k % 2 == 0 ? s_parameters : k % 4 == 1 ? s_candidates : s_parameters).insert(c.boxes[size_t(k)]);
    auto &calls = PatcherComponent::s_outsideCalls;
    calls.objectIsMappable = [](t_object *, t_object *box, char potential) -> long {
        return s_parameters.count(box) ? 1 : potential && s_candidates.count(box) ? 1 : 0;
    };
    c.canvas->setSize(6200, 1000);
    c.canvas->getViewport()->setBounds(0, 0, 6200, 1000);
    vyl::editor::ParameterMappingOverlay *overlay = c.canvas->getViewport()->getMappingOverlay();
    overlay->setBounds(0, 0, 6200, 1000);
    const double red[3] = {1, 0, 0};
    overlay->enableMapping(true, gensym("midi"), red);
    c.canvas->setLearningFocusBox(c.canvas->boxComponentFromBox(c.boxes.front()), false);
    juce::Image image(juce::Image::ARGB, overlay->getWidth(), overlay->getHeight(), true);
    for (auto _ : state) {
        juce::Graphics g(image);
        overlay->paint(g);
    }
    calls = {};
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PaintMappingOverlay)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
