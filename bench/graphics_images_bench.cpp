// Resampling and PNG files of image surfaces: resampling costs what its
// pixels cost (2048 x 2048 next to 1024 x 1024, halved in each direction,
// with the default Mitchell filter and with Lanczos3), and reading and
// writing a 1024 x 1024 PNG file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/bitwrap.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/pathobject.h"
#include "vyl/jgraphics.h"

namespace {

// Four bytes per pixel from a linear congruential generator with a fixed seed, so every call with
// the same side gives the same bytes. The state wraps at 32 bits by design, and the top byte is
// taken because the low bits of such a generator repeat after short periods.
std::vector<uint8_t> noise(int side)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(side) * side * 4);
    uint32_t state = 12345;
    for (uint8_t &b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// Both images are views into the vectors, which must outlive the loop. Rows are packed without
// padding: side 1024 reads rows of 4,096 bytes and writes 512 x 512 pixels in rows of 2,048.
void resample(benchmark::State &state, t_bitwrap_filter filter)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<uint8_t> from = noise(side), to(static_cast<size_t>(side / 2) * (side / 2) * 4);
    const t_bitwrap_image src = {from.data(), side, side, side * 4, 4, 8, {0, 0, 0}};
    t_bitwrap_image dst = {to.data(), side / 2, side / 2, side / 2 * 4, 4, 8, {0, 0, 0}};
    for (auto _ : state)
        benchmark::DoNotOptimize(bitwrap_interp(&src, &dst, filter, 0));
    // Counts source pixels, not the quarter as many written, so the rates for 1024 and 2048 can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_ResampleHalfMitchell(benchmark::State &state)
{
    resample(state, bitwrap_mitchell_filter);
}
BENCHMARK(BM_ResampleHalfMitchell)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_ResampleHalfLanczos3(benchmark::State &state)
{
    resample(state, bitwrap_lanczos3_filter);
}
BENCHMARK(BM_ResampleHalfLanczos3)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// Owns an opaque noise surface and the folder and name of its file, but not the file on disk,
// which each benchmark unlinks itself. The member initialisers below run before the constructor's
// body, so folder is set when the body uses it.
struct PngFile {
    PngFile()
    {
        // This local hides the member of the same name, which remains the PNG's file name.
        char name[512] = {};
        path_frompathname(folder.c_str(), &path, name);
        std::vector<uint8_t> pixels = noise(1024);
        surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 1024, 1024);
        int line = 0, step = 0;
        unsigned char *data = jgraphics_image_surface_lockpixels(surface, 0, 0, 1024, 1024, &line, &step);
        // x counts bytes, not pixels. The surface may pad its rows, so the target steps by line
        // while the packed noise steps by 4,096. Setting every fourth byte to 0xff makes each
        // pixel opaque, that being the alpha byte of ARGB32 on a little-endian machine.
        for (int y = 0; y < 1024; y++)
            for (int x = 0; x < 1024 * 4; x++)
                data[y * line + x] = pixels[static_cast<size_t>(y) * 4096 + x] | (x % 4 == 3 ? 0xff : 0);
        jgraphics_image_surface_unlockpixels(surface, data);
    }
    ~PngFile() { jgraphics_surface_destroy(surface); }
    std::string folder = "/tmp";
    t_pathid path = 0;
    t_jsurface *surface = nullptr;
    // The process id keeps benchmarks running at the same time from sharing a file.
    const std::string name = "vyl-bench-" + std::to_string(getpid()) + ".png";
};

void BM_PngWrite1024(benchmark::State &state)
{
    PngFile f;
    // Every iteration writes to the same name, so one unlink after the loop is enough.
    for (auto _ : state)
        benchmark::DoNotOptimize(jgraphics_image_surface_writepng(f.surface, f.name.c_str(), f.path, 72));
    unlink((f.folder + "/" + f.name).c_str());
}
BENCHMARK(BM_PngWrite1024)->Unit(benchmark::kMillisecond);

void BM_PngRead1024(benchmark::State &state)
{
    PngFile f;
    // The file has to exist before the first read; writing it here leaves that cost out of the
    // timing.
    jgraphics_image_surface_writepng(f.surface, f.name.c_str(), f.path, 72);
    for (auto _ : state) {
        t_jsurface *s = jgraphics_image_surface_create_from_file(f.name.c_str(), f.path);
        benchmark::DoNotOptimize(s);
        // Each read makes a new surface, so it is destroyed within the iteration and its release
        // is timed too.
        jgraphics_surface_destroy(s);
    }
    unlink((f.folder + "/" + f.name).c_str());
}
BENCHMARK(BM_PngRead1024)->Unit(benchmark::kMillisecond);

} // namespace
