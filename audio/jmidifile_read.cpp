/*
 * Reading a Standard MIDI File into the MIDI file object: the toolkit
 * parses it and converts its ticks to seconds with the file's own tempo
 * map; the tracks are merged into one sequence without its meta events.
 * A file of two tracks or more is also kept whole for multi-track writing.
 */
#include <cstring>
#include <limits>

#include "jmidifile_internal.h"
#include "vyl/internal/pathobject.h"

namespace vyl::audio {

namespace {

uint32_t big_endian(const unsigned char *p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

/* True when the header and every chunk it announces are there whole: the
   toolkit reads a file cut short as the tracks it got. */
bool is_whole(const juce::MemoryBlock &bytes)
{
    const auto *p = static_cast<const unsigned char *>(bytes.getData());
    const size_t size = bytes.getSize();
    if (size < 14 || std::memcmp(p, "MThd", 4) != 0)
        return false;
    size_t at = 8 + size_t(big_endian(p + 4, 4));
    const uint32_t tracks = big_endian(p + 10, 2);
    for (uint32_t i = 0; i < tracks; ++i) {
        if (at > size || size - at < 8)
            return false;
        const size_t chunk = big_endian(p + at + 4, 4);
        at += 8;
        if (chunk > size - at)
            return false;
        at += chunk;
    }
    return true;
}

std::unique_ptr<juce::MidiMessageSequence> merged_without_meta(const juce::MidiFile &file)
{
    auto merged = std::make_unique<juce::MidiMessageSequence>();
    for (int t = 0; t < file.getNumTracks(); ++t)
        merged->addSequence(*file.getTrack(t), 0.0, 0.0, std::numeric_limits<double>::max());
    for (int i = merged->getNumEvents() - 1; i >= 0; --i)
        if (merged->getEventPointer(i)->message.isMetaEvent())
            merged->deleteEvent(i, false);
    merged->updateMatchedPairs();
    return merged;
}

} // namespace

t_atom_long jmidifile_read(MidiFileObject *x, const char *name, t_pathid path)
{
    char posix[MAX_PATH_CHARS];
    if (path_toposixfile(path, name, 1, posix) != 0)
        return -1;
    juce::MemoryBlock bytes;
    if (!juce::File(posix).loadFileAsData(bytes) || !is_whole(bytes))
        return -1;
    juce::MemoryInputStream in(bytes, false);
    auto file = std::make_unique<juce::MidiFile>();
    if (!file->readFrom(in, true))
        return -1;
    file->convertTimestampTicksToSeconds();
    x->sequence = merged_without_meta(*file);
    x->kept.reset();
    if (file->getNumTracks() >= 2)
        x->kept = std::move(file);
    return 0;
}

} // namespace vyl::audio
