// The JavaScript tokeniser over a whole text of 50,000 and of 100,000
// lines, read to its end as the code editor reads it: the second should
// cost about twice the first (no step grows with the text read so far).
#include <benchmark/benchmark.h>

#include "code_tokenisers.h"

namespace {

juce::String javascript(int lines)
{
    const juce::String body[] = {
        "function step(a, b) {\n", "\tvar total = a * 0.5 + b - 1; // the mean\n",
        "\tif (total >= 0x1F && name != 'max') { post(\"big\", total); }\n", "\treturn [total, 2f, .5e-3];\n",
        "}\n",
    };
    juce::String text;
    text.preallocateBytes(static_cast<size_t>(lines) * 40);
    for (int i = 0; i < lines; ++i)
        text << body[i % 5];
    return text;
}

void BM_TokeniseJavaScript(benchmark::State &state)
{
    juce::CodeDocument doc;
    doc.replaceAllContent(javascript(static_cast<int>(state.range(0))));
    vyl::editor::code::JSCodeTokeniser tokeniser;
    long tokens = 0;
    for (auto _ : state) {
        juce::CodeDocument::Iterator it(doc);
        tokens = 0;
        for (int start = -1; it.getPosition() > start; ++tokens) {
            start = it.getPosition();
            tokeniser.readNextToken(it);
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_TokeniseJavaScript)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
