// The plug-in host's cost per block: 10,000 blocks of 256 stereo frames
// through "perform" (the owner's call, with its MIDI queues), beside the
// same blocks handed to the hosted instance's processBlock directly.  The
// plug-in is the tests' LV2 stereo gain, installed in a home folder of the
// benchmark's own; "perform" may cost at most 1.15 times the direct calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vyl/internal/jpluginwrapper.h"
#include "vyl/internal/lockfreequeue.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"
#include "wrapper.h"

namespace {

constexpr int k_frames = 256;
constexpr int k_blocks = 10000;

/* A home folder whose ~/.lv2 holds the tests' bundle, made before the
   formats first look there. */
void install_bundle()
{
    static const bool done = [] {
        char pattern[] = "/tmp/vyl-bench-home-XXXXXX";
        const std::string home = mkdtemp(pattern);
        setenv("HOME", home.c_str(), 1);
        std::filesystem::create_directories(home + "/.lv2/vyltest.lv2");
        std::filesystem::copy(VYL_TEST_LV2_BUNDLE, home + "/.lv2/vyltest.lv2",
                              std::filesystem::copy_options::recursive);
        return true;
    }();
    (void)done;
}

struct Host {
    Host()
    {
        install_bundle();
        jpluginwrapper_initclass();
        // The owner answers none of the host's questions.
        static t_class *owners = class_new("vylbench_pluginowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        owner = static_cast<t_object *>(object_alloc(owners));
        x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym("LV2"), "",
                                               t_atom_long(0), owner, "urn:vyl:test:gain", t_atom_long(0)));
        if (!x)
            return;
        using Prepare = void (*)(t_object *, t_atom_long, t_atom_long, t_atom_long);
        reinterpret_cast<Prepare>(reinterpret_cast<void (*)()>(object_getmethod(x, gensym("prepare"))))(
            x, 48000, k_frames, 0);
    }
    ~Host()
    {
        if (x)
            object_free(x);
        if (owner)
            object_free(owner);
        lockfreequeue_free(in);
        lockfreequeue_free(out);
    }
    juce::AudioPluginInstance &instance() { return *reinterpret_cast<vyl::plugins::PluginWrapper *>(x)->parts->instance; }

    t_object *owner = nullptr;
    t_object *x = nullptr;
    t_lockfreequeue *in = lockfreequeue_new(64, 4);
    t_lockfreequeue *out = lockfreequeue_new(64, 4);
    std::vector<float> samples = std::vector<float>(2 * k_frames, 0.25f);
    float *channels[2] = {samples.data(), samples.data() + k_frames};
};

void BM_BlocksThroughProcessBlock(benchmark::State &state)
{
    Host host;
    if (!host.x) {
        state.SkipWithError("the tests' LV2 bundle is missing");
        return;
    }
    juce::AudioPluginInstance &instance = host.instance();
    juce::MidiBuffer midi;
    for (auto _ : state)
        for (int b = 0; b < k_blocks; ++b) {
            juce::AudioBuffer<float> buffer(host.channels, 2, k_frames);
            instance.processBlock(buffer, midi);
            midi.clear();
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * k_blocks);
}

void BM_BlocksThroughPerform(benchmark::State &state)
{
    Host host;
    if (!host.x) {
        state.SkipWithError("the tests' LV2 bundle is missing");
        return;
    }
    using Perform = void (*)(t_object *, float **, t_atom_long, t_atom_long, t_lockfreequeue *, t_lockfreequeue *);
    const auto perform =
        reinterpret_cast<Perform>(reinterpret_cast<void (*)()>(object_getmethod(host.x, gensym("perform"))));
    benchmark::DoNotOptimize(perform);
    for (auto _ : state)
        for (int b = 0; b < k_blocks; ++b) {
            perform(host.x, host.channels, 2, k_frames, host.in, host.out);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * k_blocks);
}

} // namespace

BENCHMARK(BM_BlocksThroughProcessBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksThroughPerform)->Unit(benchmark::kMillisecond);
