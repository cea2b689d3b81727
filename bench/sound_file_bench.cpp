// Reading a 64 MB 16-bit stereo WAVE file, and the same audio as FLAC,
// through the sound-file object's "readfloats" into interleaved floats,
// beside the toolkit reader's own read of those frames into float
// channels.  The object's read may cost at most 1.5 times the toolkit's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "vyl/internal/jsoundfile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Generates one stretch of audio as WAVE and as FLAC, then times reading each from start to end in
// blocks, once through the object's messages and once through a juce reader. The four benchmarks
// differ only in file and reading route; both routes use the same block size and byte count, so
// their figures compare directly.
constexpr int k_frames = 16 * 1024 * 1024; // 64 MB of 16-bit stereo
// Divides k_frames exactly, 64 times, so the write and read loops end on the last frame without a
// short block.
constexpr int k_block = 256 * 1024;

const std::string &folder()
{
    // Made once per process, so both formats share one directory and a file found there was
    // written earlier in the same run.
    static const std::string made = [] {
        char pattern[] = "/tmp/vyl-sound-file-bench-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return made;
}

/* The file of the format, written once: two detuned sines. */
std::string file_of(juce::AudioFormat &format, const char *name)
{
    const std::string path = folder() + "/" + name;
    juce::File file(path);
    if (file.existsAsFile())
        return path;
    auto stream = file.createOutputStream();
    // The writer takes over the released stream, and its destruction on return completes the file
    // before a reader opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.release(), 44100, 2, 16, {}, 0));
    juce::AudioBuffer<float> block(2, k_block);
    for (int done = 0; done < k_frames; done += k_block) {
        for (int i = 0; i < k_block; ++i) {
            // done + i is the absolute frame, so the phase runs on across block edges: the second
            // block starts at frame 262144, not at 0.
            block.setSample(0, i, 0.5f * float(std::sin((done + i) * 0.031)));
            block.setSample(1, i, 0.5f * float(std::sin((done + i) * 0.029)));
        }
        writer->writeFromAudioSampleBuffer(block, 0, k_block);
    }
    return path;
}

std::string wave()
{
    juce::WavAudioFormat f;
    return file_of(f, "big.wav");
}
std::string flac()
{
    juce::FlacAudioFormat f;
    return file_of(f, "big.flac");
}

void read_through_the_object(benchmark::State &state, const std::string &path)
{
    jsoundfile_initclass();
    char name[MAX_PATH_CHARS] = "";
    t_pathid in = 0;
    path_frompathname(path.c_str(), &in, name);
    auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsoundfile")));
    if (object_method(x, gensym("open"), reinterpret_cast<void *>(t_ptr_int(in)), name, nullptr, nullptr))
        state.SkipWithError("the file did not open");
    // Two floats per frame, 524288 in all, for the interleaved channels.
    std::vector<float> out(size_t(k_block) * 2);
    for (auto _ : state)
        for (int start = 0; start < k_frames; start += k_block) {
            object_method(x, gensym("readfloats"), out.data(), reinterpret_cast<void *>(t_ptr_int(start)),
                          reinterpret_cast<void *>(t_ptr_int(k_block)), reinterpret_cast<void *>(2));
            benchmark::DoNotOptimize(out.data());
        }
    object_free(x);
    // Four bytes per frame is the 16-bit stereo size, not that of the floats delivered or of the
    // compressed FLAC.
    state.SetBytesProcessed(state.iterations() * int64_t(k_frames) * 4);
}

void read_by_the_toolkit(benchmark::State &state, const std::string &path)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(path)));
    // An error set here keeps the timed loop from running, so the null reader is not used.
    if (!reader)
        state.SkipWithError("the file did not open");
    juce::AudioBuffer<float> out(2, k_block);
    for (auto _ : state)
        for (int start = 0; start < k_frames; start += k_block) {
            reader->read(&out, 0, k_block, start, true, true);
            benchmark::DoNotOptimize(out.getReadPointer(0));
        }
    state.SetBytesProcessed(state.iterations() * int64_t(k_frames) * 4);
}

void BM_WaveReadFloatsThroughTheSoundFileObject(benchmark::State &state)
{
    // The file is written, if need be, before the timed loop starts.
    read_through_the_object(state, wave());
}
void BM_WaveReadByTheToolkitAlone(benchmark::State &state)
{
    read_by_the_toolkit(state, wave());
}
void BM_FlacReadFloatsThroughTheSoundFileObject(benchmark::State &state)
{
    read_through_the_object(state, flac());
}
void BM_FlacReadByTheToolkitAlone(benchmark::State &state)
{
    read_by_the_toolkit(state, flac());
}
BENCHMARK(BM_WaveReadFloatsThroughTheSoundFileObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveReadByTheToolkitAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlacReadFloatsThroughTheSoundFileObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlacReadByTheToolkitAlone)->Unit(benchmark::kMillisecond);

} // namespace
