/*
 * Writing the MIDI file object's events as a type 1 Standard MIDI File at
 * 960 ticks to the quarter note: either the one sequence as one track, or
 * the tracks of the last multi-track file read with the messages recorded
 * since sorted into them by channel.  The file is built in memory and
 * replaces the old one whole, so a failed write keeps the old file.
 */
#include <limits>
#include <vector>

#include "jmidifile_internal.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/sysfile.h"

namespace vyl::audio {

namespace {

constexpr int k_ticks_per_quarter = 960;
constexpr double k_default_ms_per_tick = 0.5208333333333334; /* 120 beats per minute */

double ms_per_tick(const juce::MidiMessage &tempo)
{
    const juce::uint8 *d = tempo.getRawData();
    const double microseconds = (d[3] << 16) | (d[4] << 8) | d[5];
    return microseconds / 1000.0 / k_ticks_per_quarter;
}

void drop_end_of_track(juce::MidiMessageSequence &track)
{
    const int last = track.getNumEvents() - 1;
    if (last >= 0 && track.getEventPointer(last)->message.isEndOfTrackMetaEvent())
        track.deleteEvent(last, false);
}

/* A source track as it is written: in ticks, without its end (the writer
   adds one). */
juce::MidiMessageSequence written_track(const juce::MidiMessageSequence &source,
                                        const juce::MidiMessageSequence &tempo_map)
{
    juce::MidiMessageSequence track(source);
    seconds_to_ticks(track, tempo_map);
    drop_end_of_track(track);
    return track;
}

bool has_channel(const juce::MidiMessageSequence &track, int channel)
{
    for (const auto *event : track)
        if (event->message.isForChannel(channel))
            return true;
    return false;
}

/* The recorded messages, in ticks, into the tracks: meta events into the
   first, each channel into the first track that already uses it, or a
   track of its own. */
void add_recorded(std::vector<juce::MidiMessageSequence> &tracks, const juce::MidiMessageSequence &recorded,
                  juce::MidiMessageSequence &tempo_map)
{
    juce::MidiMessageSequence copy(recorded);
    for (const auto *event : copy)
        if (event->message.isTempoMetaEvent())
            tempo_map.addEvent(event->message);
    seconds_to_ticks(copy, tempo_map);
    const size_t sources = tracks.size();
    juce::MidiMessageSequence meta;
    for (const auto *event : copy)
        if (event->message.isMetaEvent())
            meta.addEvent(event->message);
    meta.updateMatchedPairs();
    if (meta.getNumEvents() > 0) {
        if (sources > 0) {
            tracks.front().addSequence(meta, 0.0);
            tracks.front().updateMatchedPairs();
        } else {
            tracks.push_back(meta);
        }
    }
    for (int channel = 1; channel <= 16; ++channel) {
        juce::MidiMessageSequence messages;
        copy.extractMidiChannelMessages(channel, messages, false);
        if (messages.getNumEvents() == 0)
            continue;
        messages.updateMatchedPairs();
        size_t into = sources;
        for (size_t t = 0; t < sources && into == sources; ++t)
            if (has_channel(tracks[t], channel))
                into = t;
        if (into < sources) {
            tracks[into].addSequence(messages, 0.0);
            tracks[into].updateMatchedPairs();
        } else {
            tracks.push_back(messages);
        }
    }
}

std::vector<juce::MidiMessageSequence> tracks_of(MidiFileObject *x, bool multitrack)
{
    juce::MidiFile single;
    const juce::MidiFile *source = x->kept.get();
    if (!multitrack) {
        single.addTrack(*x->sequence);
        source = &single;
    }
    juce::MidiMessageSequence tempo_map;
    if (source)
        source->findAllTempoEvents(tempo_map);
    std::vector<juce::MidiMessageSequence> tracks;
    if (!multitrack) {
        juce::MidiMessageSequence merged;
        merged.addSequence(written_track(*single.getTrack(0), tempo_map), 0.0);
        merged.updateMatchedPairs();
        tracks.push_back(merged);
        return tracks;
    }
    for (int t = 0; source && t < source->getNumTracks(); ++t)
        tracks.push_back(written_track(*source->getTrack(t), tempo_map));
    if (x->recorded)
        add_recorded(tracks, *x->recorded, tempo_map);
    return tracks;
}

/* A file holds a time as at most 28 bits of ticks (some 38 hours at 120
   beats per minute): a later time cannot be written. */
bool fits_a_file(const std::vector<juce::MidiMessageSequence> &tracks)
{
    for (const juce::MidiMessageSequence &track : tracks)
        for (const auto *event : track) {
            const double tick = event->message.getTimeStamp();
            if (!(tick >= 0 && tick <= 0x0FFFFFFF))
                return false;
        }
    return true;
}

} // namespace

void seconds_to_ticks(juce::MidiMessageSequence &track, const juce::MidiMessageSequence &tempo_map)
{
    double rate = k_default_ms_per_tick;
    double previous = 0.0;
    double ticks = 0.0;
    for (auto *event : track) {
        const double t = event->message.getTimeStamp();
        for (const auto *change : tempo_map) {
            if (change->message.getTimeStamp() >= t)
                break;
            if (change->message.isTempoMetaEvent() && change->message.getRawDataSize() >= 6)
                rate = ms_per_tick(change->message);
        }
        ticks += (t - previous) * 1000.0 / rate;
        previous = t;
        event->message.setTimeStamp(ticks);
    }
    track.updateMatchedPairs();
}

t_atom_long jmidifile_write(MidiFileObject *x, const char *name, t_pathid path, t_atom_long multitrack)
{
    char posix[MAX_PATH_CHARS];
    if (!x->sequence || path_toposixfile(path, name, 0, posix) != 0)
        return -1;
    const std::vector<juce::MidiMessageSequence> tracks = tracks_of(x, multitrack != 0);
    if (!fits_a_file(tracks))
        return -1;
    juce::MidiFile out;
    out.setTicksPerQuarterNote(k_ticks_per_quarter);
    for (const juce::MidiMessageSequence &track : tracks)
        out.addTrack(track);
    juce::MemoryOutputStream bytes;
    if (!out.writeTo(bytes, 1))
        return -1;
    return sysfile_replace(posix, bytes.getData(), bytes.getDataSize()) == 0 ? 0 : -1;
}

} // namespace vyl::audio
