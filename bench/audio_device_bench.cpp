// The audio device object's cost per hardware block: a block of 64 frames,
// two input and two output channels, handed by the device's call to its
// callback through the object's callback (which passes it to the owner's io
// function), beside a bare toolkit callback doing the same work itself.
// Both are called as a device calls them, through the toolkit's callback
// interface; the object's may cost at most 1.05 times the bare one's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "jaudiowrapper_internal.h"
#include "vyl/internal/jaudiowrapper.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

constexpr int k_frames = 64;
constexpr int k_channels = 2;

/* The work of one block: each output its input at half level; one copy of
   its code serves both callbacks, so that they differ only in how the block
   reaches it. */
__attribute__((noinline)) void half_level(const float *const *in, long ins, float *const *out, long outs, long frames)
{
    for (long c = 0; c < outs; ++c)
        for (long i = 0; i < frames; ++i)
            out[c][i] = c < ins ? 0.5f * in[c][i] : 0.0f;
}

void owner_block(t_object *, const float *const *in, long ins, float *const *out, long outs, long frames)
{
    half_level(in, ins, out, outs, frames);
}

class BareCallback : public juce::AudioIODeviceCallback {
public:
    void audioDeviceIOCallbackWithContext(const float *const *in, int ins, float *const *out, int outs, int frames,
                                          const juce::AudioIODeviceCallbackContext &) override
    {
        half_level(in, ins, out, outs, frames);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice *) override {}
    void audioDeviceStopped() override {}
};

struct Block {
    std::vector<float> samples = std::vector<float>(4 * k_frames, 0.1f);
    const float *in[k_channels] = {samples.data(), samples.data() + k_frames};
    float *out[k_channels] = {samples.data() + 2 * k_frames, samples.data() + 3 * k_frames};
};

/* Calls the callback as the device's thread does, block after block, with
   nothing known of it at compile time. */
__attribute__((noinline)) void run_blocks(benchmark::State &state, juce::AudioIODeviceCallback *callback)
{
    benchmark::DoNotOptimize(callback);
    Block b;
    const juce::AudioIODeviceCallbackContext context{};
    for (auto _ : state) {
        callback->audioDeviceIOCallbackWithContext(b.in, k_channels, b.out, k_channels, k_frames, context);
        benchmark::DoNotOptimize(b.out[1][k_frames - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BlockThroughABareToolkitCallback(benchmark::State &state)
{
    BareCallback bare;
    run_blocks(state, &bare);
}

void BM_BlockThroughTheDeviceObject(benchmark::State &state)
{
    // A device object needs no device here: its callback is what a device
    // would be started with.
    setenv("JACK_DEFAULT_SERVER", "vylbench-nowhere", 1);
    jaudiowrapper_initclass();
    auto *x = static_cast<vyl::audio::AudioWrapper *>(
        object_new(gensym("nobox"), gensym("jaudiowrapper"), nullptr, gensym("JACK")));
    if (!x) {
        state.SkipWithError("no JACK device type");
        return;
    }
    object_method(&x->ob, gensym("setiocallback"), reinterpret_cast<void *>(owner_block));
    run_blocks(state, x->parts->callback.get());
    object_free(&x->ob);
}

} // namespace

BENCHMARK(BM_BlockThroughABareToolkitCallback);
BENCHMARK(BM_BlockThroughTheDeviceObject);
