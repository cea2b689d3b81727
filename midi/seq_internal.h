/*
 * The sequencer "seq": its instance, which the score follower shares, and
 * what its files share (playback, recording, the files and the listing).
 */
#ifndef VYL_MIDI_SEQ_INTERNAL_H
#define VYL_MIDI_SEQ_INTERNAL_H

#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/internal/types.h"
#include "vyl/jmidifile.h"
#include "vyl/outlet.h"
#include "vyl/types.h"

struct t_midiseq {
    t_object ob;
    t_outlet *bytes;
    t_outlet *end;
    t_atom_long ticks;
    t_atom_long last_tick_time;
    double sync; /* 0 on the clock, -1 driven by "tick" */
    t_clock *clock;
    double record_start;
    t_symbol *file_name;
    char playing;
    char recording;
    char following;
    char in_sysex;
    char file_mode;
    t_object *sequence; /* a "jmidifile" */
    t_atom_long index;
    double speed;
    double event_time;
    double append_offset;
};

namespace vyl::midi::seq {

/* The sequence's number of events, and its event n (false when there is
   none). */
t_atom_long count(t_midiseq *x);
bool event(t_midiseq *x, t_atom_long n, t_midifile_event &e);
/* Hands a byte at a time (ms) to the sequence's assembler. */
void add_byte(t_midiseq *x, unsigned char byte, double time);
/* A new MIDI file object; null without its class. */
t_object *new_sequence();

/* What the score follower shares: its score and clock made (false without
   the MIDI file class) and freed, "stop", the recording of a byte, and the
   messages of playing, recording and the files. */
bool init(t_midiseq *x);
void release(t_midiseq *x);
void stop(t_midiseq *x);
void record_value(t_midiseq *x, t_atom_long value);
void add_shared_methods(t_class *c);

/* The file messages, run on the main thread. */
void read(t_midiseq *x, t_symbol *s, long argc, t_atom *argv);
void write(t_midiseq *x, t_symbol *s, long argc, t_atom *argv);
/* Reads the named file found on the search path: 0, or -1 posted. */
long read_named(t_midiseq *x, const char *name);
/* Shows the bytes of a MIDI file chosen in the file panel in a new text
   window, as numbers, eight to a line. */
void dump(t_midiseq *x);
void print(t_midiseq *x);

} // namespace vyl::midi::seq

#endif
