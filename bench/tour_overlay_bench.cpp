// The tour's overlay painted into an 800 x 600 image with one mask hole
// and with twenty: the holes leave the clip and one fill covers the rest,
// so twenty should cost at most about half as much again as one.
#include <benchmark/benchmark.h>

#include <vector>

#include "tour_overlay.h"

namespace {

std::vector<juce::Rectangle<int>> holes(int count)
{
    std::vector<juce::Rectangle<int>> made;
    for (int i = 0; i < count; ++i)
        made.emplace_back(20 + (i % 5) * 150, 20 + (i / 5) * 140, 90, 60);
    return made;
}

void BM_TourOverlay(benchmark::State &state)
{
    juce::Image image(juce::Image::ARGB, 800, 600, true);
    const std::vector<juce::Rectangle<int>> masks = holes(int(state.range(0)));
    for (auto _ : state) {
        juce::Graphics g(image);
        vyl::editor::paint_tour_overlay(g, image.getBounds(), juce::Colour::fromFloatRGBA(0, 0, 0, 0.4f), masks);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
}
BENCHMARK(BM_TourOverlay)->Arg(1)->Arg(20);

} // namespace
