// The colour selector's saturation and brightness field painted whole at
// 300 by 300 and at 600 by 600 pixels (four times the cells), side by
// side: the larger should cost at most 4.6 times the smaller.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"

namespace {

void paint_field(benchmark::State &state)
{
    juce::MessageManager::getInstance();
    const int side = static_cast<int>(state.range(0));
    JColourSelector selector(JColourSelector::showColourspace, 0, 0);
    selector.setCurrentColour(juce::Colours::orange, true);
    JColourSpaceView &field = *selector.getColourSpace();
    field.setSize(side, side);
    juce::Image image(juce::Image::ARGB, side, side, false);
    for (auto _ : state) {
        juce::Graphics g(image);
        field.paint(g);
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(side / 2) * (side / 2);
}

BENCHMARK(paint_field)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace
