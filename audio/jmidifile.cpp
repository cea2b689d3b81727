/*
 * The MIDI file object "jmidifile": one sequence of MIDI events in memory,
 * filled from Standard MIDI Files and from bytes, read back event by event,
 * moved and stretched in time.  Reading, writing and the byte assembler
 * live in their own files; here are the class, the file names and the
 * time edits.
 */
#include <cmath>

#include "jmidifile_internal.h"
#include "vyl/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/types.h"
#include "vyl/symbol.h"

namespace vyl::audio {

namespace {

t_class *s_class = nullptr;

void *as_result(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

MidiFileObject *jmidifile_new()
{
    auto *x = static_cast<MidiFileObject *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    new (&x->sequence) std::unique_ptr<juce::MidiMessageSequence>();
    new (&x->kept) std::unique_ptr<juce::MidiFile>();
    new (&x->recorded) std::unique_ptr<juce::MidiMessageSequence>();
    return x;
}

void jmidifile_free(MidiFileObject *x)
{
    x->sequence.reset();
    x->recorded.reset();
    x->kept.reset();
    sysmem_freeptr(x->buffer);
    x->buffer = nullptr;
    using Sequence = std::unique_ptr<juce::MidiMessageSequence>;
    using File = std::unique_ptr<juce::MidiFile>;
    x->sequence.~Sequence();
    x->kept.~File();
    x->recorded.~Sequence();
}

void *read_method(MidiFileObject *x, const char *name, t_pathid path)
{
    return as_result(jmidifile_read(x, name, path));
}

void *write_method(MidiFileObject *x, const char *name, t_pathid path, t_atom_long multitrack)
{
    return as_result(jmidifile_write(x, name, path, multitrack));
}

void *addbyte_method(MidiFileObject *x, const t_midifile_byte *byte)
{
    return as_result(jmidifile_addbyte(x, byte));
}

void *getnumevents(MidiFileObject *x)
{
    return as_result(x->sequence ? x->sequence->getNumEvents() : 0);
}

void *getevent(MidiFileObject *x, t_atom_long index, t_midifile_event *event)
{
    if (!event || !x->sequence || index < 0 || index >= x->sequence->getNumEvents())
        return as_result(-1);
    const juce::MidiMessage &m = x->sequence->getEventPointer(static_cast<int>(index))->message;
    event->e_time = m.getTimeStamp() * 1000.0;
    event->e_size = m.getRawDataSize();
    event->e_data = m.getRawData();
    return as_result(0);
}

/* The first event's time; 0 for an empty sequence. */
double first_time(const juce::MidiMessageSequence &s)
{
    return s.getNumEvents() ? s.getEventPointer(0)->message.getTimeStamp() : 0.0;
}

void shift(juce::MidiMessageSequence &s, double seconds)
{
    for (auto *event : s)
        event->message.addToTimeStamp(seconds);
}

t_atom_long delayevents(MidiFileObject *x, double ms)
{
    if (ms == 0 || !x->sequence || !std::isfinite(ms) || first_time(*x->sequence) + ms / 1000.0 < 0)
        return -1;
    shift(*x->sequence, ms / 1000.0);
    return 0;
}

/* Starts the sequence at the time: every event moves by the same amount,
   so the order stays. */
t_atom_long setinitialdelay(MidiFileObject *x, double ms)
{
    if (!(ms >= 0) || !std::isfinite(ms) || !x->sequence)
        return -1;
    if (x->sequence->getNumEvents())
        shift(*x->sequence, ms / 1000.0 - first_time(*x->sequence));
    return 0;
}

/* A negative or non-finite factor would turn the order round or put times
   the clock cannot hold: it changes nothing. */
void scaleevents(MidiFileObject *x, double factor)
{
    if (!x->sequence || !(factor >= 0) || !std::isfinite(factor))
        return;
    for (auto *event : *x->sequence)
        event->message.setTimeStamp(event->message.getTimeStamp() * factor);
}

void clear(MidiFileObject *x)
{
    if (x->sequence)
        x->sequence->clear();
    if (x->recorded)
        x->recorded->clear();
    x->kept.reset();
}

} // namespace

} // namespace vyl::audio

using namespace vyl::audio;

/* The float methods are also called through their method pointer with a
   double. */
extern "C" void jmidifile_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("jmidifile", as_method(jmidifile_new), as_method(jmidifile_free), sizeof(MidiFileObject),
                           nullptr, 0);
    class_addmethod(c, as_method(read_method), "read", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(write_method), "write", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getnumevents), "getnumevents", 0);
    class_addmethod(c, as_method(getevent), "getevent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(delayevents), "delayevents", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(scaleevents), "scaleevents", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(clear), "clear", 0);
    class_addmethod(c, as_method(setinitialdelay), "setinitialdelay", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(addbyte_method), "addbyte", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}
