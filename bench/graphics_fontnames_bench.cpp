// Font names normalised to installed families and styles: 10,000 requests
// cycling over 20 names, which the cache of 20 answers, next to the same
// requests over 40 names, each of which enumerates the installed families.
#include <benchmark/benchmark.h>

#include <vector>

#include "vyl/internal/jfont_juce.h"

namespace {

std::vector<juce::Font> requests(int names)
{
    std::vector<juce::Font> fonts;
    for (int i = 0; i < names; ++i)
        fonts.emplace_back("Liberation Sans Bold", "Style" + juce::String(i), 12.0f);
    return fonts;
}

void normalise(benchmark::State &state)
{
    const std::vector<juce::Font> fonts = requests(static_cast<int>(state.range(0)));
    for (const auto &f : fonts) // the first round fills the cache
        vyl::graphics::with_normalized_font_style(f);
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(vyl::graphics::with_normalized_font_style(fonts[i % fonts.size()]));
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

BENCHMARK(normalise)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
