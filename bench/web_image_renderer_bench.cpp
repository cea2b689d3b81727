// A page's frames copied into the image of its view: 1,000 paints of a
// 100 by 100 dirty rectangle into an 800 by 600 image against 1,000 paints
// of the whole frame, side by side (the first should cost at most a tenth
// of the second).
#include <benchmark/benchmark.h>

#include <vector>

#include "image_renderer.h"

namespace {

using vyl::web::ImageRenderer;
using vyl::web::PixelRect;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void paint_frames(benchmark::State &state, PixelRect dirty)
{
    juce::MessageManager::getInstance();
    std::vector<std::uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 4, 0x80);
    ImageRenderer renderer;
    renderer.paint({}, frame.data(), kWidth, kHeight, kWidth * 4); // the image exists
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++)
            renderer.paint({dirty}, frame.data(), kWidth, kHeight, kWidth * 4);
        benchmark::ClobberMemory();
    }
}

void BM_WebImageRendererDirtyRectangle(benchmark::State &state)
{
    paint_frames(state, {350, 250, 100, 100});
}
BENCHMARK(BM_WebImageRendererDirtyRectangle)->Unit(benchmark::kMillisecond);

void BM_WebImageRendererWholeFrame(benchmark::State &state)
{
    paint_frames(state, {0, 0, kWidth, kHeight});
}
BENCHMARK(BM_WebImageRendererWholeFrame)->Unit(benchmark::kMillisecond);

} // namespace
