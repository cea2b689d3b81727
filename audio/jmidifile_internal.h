/*
 * The MIDI file object's instance and what its files share: reading and
 * writing Standard MIDI Files, the time edits and the byte assembler.
 * Inside, every time is in seconds; milliseconds cross the interface.
 */
#ifndef VYL_AUDIO_JMIDIFILE_INTERNAL_H
#define VYL_AUDIO_JMIDIFILE_INTERNAL_H

#include <memory>
#include <string>

#include <juce_audio_basics/juce_audio_basics.h>

#include "vyl/internal/jmidifile.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"

namespace vyl::audio {

struct MidiFileObject {
    t_object ob;
    /* The events of the last file read, tracks merged, and every message
       assembled since. */
    std::unique_ptr<juce::MidiMessageSequence> sequence;
    /* The last file read when it had two tracks or more, in seconds. */
    std::unique_ptr<juce::MidiFile> kept;
    /* The messages assembled since the last "clear". */
    std::unique_ptr<juce::MidiMessageSequence> recorded;
    unsigned char *buffer;
    uint32_t capacity;
    uint32_t count;
    unsigned char running_status;
    double last_byte_time; /* ms */
    char in_sysex;
};

t_atom_long jmidifile_read(MidiFileObject *x, const char *name, t_pathid path);
t_atom_long jmidifile_write(MidiFileObject *x, const char *name, t_pathid path, t_atom_long multitrack);
t_atom_long jmidifile_addbyte(MidiFileObject *x, const t_midifile_byte *byte);

/* A track's times, in seconds, turned into ticks at 960 to the quarter
   note against the tempo map (kept in the file's own converter). */
void seconds_to_ticks(juce::MidiMessageSequence &track, const juce::MidiMessageSequence &tempo_map);

} // namespace vyl::audio

#endif
