// Measuring box texts and laying out a paragraph: the width of a
// 20-character box text with a font made once and with a font made for
// every measurement (the toolkit's typeface cache still answers), the
// typeface lookup itself that runs when that cache does not (a stand-in
// family, and one fontconfig has to match), and wrapping a 1,000-word
// paragraph into a 400-pixel column.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "vyl/jgraphics.h"
#include "vyl/internal/jgraphics_juce.h"

namespace {

const char *const box_text = "metro 250 @active 1"; // 20 characters with the blank

// Fonts resolve alike on every machine.
const bool fonts_pointed = [] {
    setenv("JUCE_FONT_PATH", "/usr/share/fonts/truetype", 0);
    return true;
}();

void BM_MeasureBoxTextCachedFont(benchmark::State &state)
{
    t_jfont *f = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 12);
    double width = 0;
    for (auto _ : state) {
        jfont_text_measure(f, box_text, &width, nullptr);
        benchmark::DoNotOptimize(width);
    }
    jfont_destroy(f);
}
BENCHMARK(BM_MeasureBoxTextCachedFont);

void BM_MeasureBoxTextNewFont(benchmark::State &state)
{
    double width = 0;
    int n = 0;
    for (auto _ : state) {
        // A size not seen before each time, so nothing cached answers.
        t_jfont *f = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 10 + (n++ % 1000) * 0.01);
        jfont_text_measure(f, box_text, &width, nullptr);
        benchmark::DoNotOptimize(width);
        jfont_destroy(f);
    }
}
BENCHMARK(BM_MeasureBoxTextNewFont);

void BM_TypefaceLookup(benchmark::State &state, const char *family)
{
    const juce::Font font(family, 12, juce::Font::plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(jgraphics_typeface_for_font(font));
}
BENCHMARK_CAPTURE(BM_TypefaceLookup, stand_in, "Arial")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypefaceLookup, fontconfig_match, "Zzyzx Unheard Of")->Unit(benchmark::kMicrosecond);

void BM_LayOutParagraph(benchmark::State &state)
{
    static const char *const words[] = {"patch", "cords", "carry", "messages", "from", "outlets", "to", "inlets", "of", "boxes"};
    std::string paragraph;
    for (int i = 0; i < 1000; i++)
        paragraph += std::string(words[i % 10]) + (i % 17 == 16 ? ". " : " ");
    t_jfont *f = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 12);
    t_jtextlayout *layout = jtextlayout_create();
    long lines = 0;
    for (auto _ : state) {
        jtextlayout_set(layout, paragraph.c_str(), f, 0, 0, 400, 100000, JGRAPHICS_TEXT_JUSTIFICATION_LEFT,
                        static_cast<t_jgraphics_textlayout_flags>(0));
        jtextlayout_measuretext(layout, 0, -1, 0, nullptr, nullptr, &lines);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    jtextlayout_destroy(layout);
    jfont_destroy(f);
}
BENCHMARK(BM_LayOutParagraph)->Unit(benchmark::kMillisecond);

} // namespace
