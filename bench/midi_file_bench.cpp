// Reading a Standard MIDI File of 100,000 events through the MIDI file
// object's "read" (the toolkit's parse and tick conversion, then the tracks
// merged and matched, its meta events dropped), beside the toolkit's own
// readFrom and tick-to-second conversion of the same file.  The object's
// read may cost at most 1.3 times the toolkit's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "vyl/internal/jmidifile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

constexpr int k_events = 100000;

/* Two tracks at 480 ticks to the quarter note: tempo changes, and notes
   on four channels, a note-on and its note-off every 60 ticks. */
const std::string &file()
{
    static const std::string path = [] {
        char folder[] = "/tmp/vyl-midi-file-bench-XXXXXX";
        std::string made = std::string(mkdtemp(folder)) + "/big.mid";
        juce::MidiMessageSequence tempo, notes;
        for (int i = 0; i < 100; ++i) {
            juce::MidiMessage m = juce::MidiMessage::tempoMetaEvent(400000 + 1000 * i);
            m.setTimeStamp(i * 1920.0);
            tempo.addEvent(m);
        }
        for (int i = 0; notes.getNumEvents() < k_events; ++i) {
            const int channel = 1 + i % 4, pitch = 40 + i % 48;
            notes.addEvent(juce::MidiMessage::noteOn(channel, pitch, juce::uint8(100)).withTimeStamp(i * 60.0));
            notes.addEvent(juce::MidiMessage::noteOff(channel, pitch).withTimeStamp(i * 60.0 + 50));
        }
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote(480);
        midi.addTrack(tempo);
        midi.addTrack(notes);
        juce::FileOutputStream out{juce::File(made)};
        midi.writeTo(out, 1);
        return made;
    }();
    return path;
}

void BM_ReadThroughTheMidiFileObject(benchmark::State &state)
{
    jmidifile_initclass();
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    path_frompathname(file().c_str(), &folder, name);
    auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
    for (auto _ : state)
        if (object_method(x, gensym("read"), name, reinterpret_cast<void *>(t_ptr_int(folder))) != nullptr)
            state.SkipWithError("the file was not read");
    if (reinterpret_cast<t_ptr_int>(object_method(x, gensym("getnumevents"))) != k_events)
        state.SkipWithError("events were lost");
    object_free(x);
    state.SetItemsProcessed(state.iterations() * k_events);
}
BENCHMARK(BM_ReadThroughTheMidiFileObject)->Unit(benchmark::kMillisecond);

void BM_ReadByTheToolkitAlone(benchmark::State &state)
{
    for (auto _ : state) {
        juce::FileInputStream in{juce::File(file())};
        juce::MidiFile midi;
        if (!midi.readFrom(in, true))
            state.SkipWithError("the file was not read");
        midi.convertTimestampTicksToSeconds();
        benchmark::DoNotOptimize(midi.getNumTracks());
    }
    state.SetItemsProcessed(state.iterations() * k_events);
}
BENCHMARK(BM_ReadByTheToolkitAlone)->Unit(benchmark::kMillisecond);

} // namespace
