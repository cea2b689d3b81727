/*
 * Blocks: "prepare", "perform" and "perform64" on the caller's audio
 * thread, with the owner's MIDI queues; and the host interface, through
 * which the plug-in's notices and transport questions reach the owner.
 */
#include <algorithm>

#include "vyl/class.h"
#include "vyl/internal/types.h"
#include "vyl/internal/lockfreequeue.h"
#include "vyl/jpluginwrapper.h"
#include "vyl/mess.h"
#include "wrapper.h"

namespace vyl::plugins {

// Runs the plug-in instance on the caller's audio in place, and answers its callbacks by messages
// to the owner. prepare sets the precision, readies the instance, sizes the scratch memory and
// then raises the prepared flag; perform and perform64 do nothing while that flag is down. Both go
// through perform_checked, which counts itself in and reads the flags, to run_block, which feeds
// queued MIDI and audio to the instance piece by piece. The scratch, block size and flags they
// share live in WrapperParts.
void WrapperInterface::audioProcessorParameterChanged(juce::AudioProcessor *, int index, float value)
{
    using Changed = void (*)(t_object *, t_atom_long, float);
    // Called directly through its exact signature, so the value travels as a float; an owner
    // without the method is passed over.
    if (method m = my_object_getmethod(owner_, gensym("parameterchanged")))
        reinterpret_cast<Changed>(reinterpret_cast<void (*)()>(m))(owner_, index, value);
}

void WrapperInterface::audioProcessorChanged(juce::AudioProcessor *, const ChangeDetails &)
{
    object_method(owner_, gensym("processorchanged"));
}

juce::Optional<juce::AudioPlayHead::PositionInfo> WrapperInterface::getPosition() const
{
    // Stays null unless the owner points it at a record; the plug-in then gets an empty Optional,
    // not a made-up position.
    t_jpluginwrapper_timeinfo *record = nullptr;
    object_method(owner_, gensym("timeupdate"), &record);
    if (!record)
        return {};
    PositionInfo info;
    const t_atom_long flags = record->flags;
    if (flags & JPLUGINWRAPPER_TIME_TEMPO)
        info.setBpm(record->tempo);
    if (flags & JPLUGINWRAPPER_TIME_SIGNATURE)
        info.setTimeSignature(TimeSignature{record->numerator, record->denominator});
    if (flags & JPLUGINWRAPPER_TIME_POSITION) {
        info.setPpqPosition(record->quarternotes);
        // With quarternotes at 9.5 and inbar at 1.5, the last bar started at 8.0.
        info.setPpqPositionOfLastBarStart(record->quarternotes - record->inbar);
    }
    // The record holds no place on the time line; the VST3 host must hand
    // its plug-ins one in samples, so both places are the start.
    info.setTimeInSamples(0);
    info.setTimeInSeconds(0.0);
    info.setEditOriginTime(0.0);
    info.setFrameRate(FrameRate());
    info.setIsRecording(false);
    info.setIsPlaying((flags & JPLUGINWRAPPER_TIME_PLAYING) != 0);
    return info;
}

namespace {

/* The bytes of a queued event that make the message: two for program
   change and channel pressure, a system message's own length, else
   three; 0 for what is no message a record can carry (a data byte, the
   start or end of a system exclusive message). */
int event_length(uint8_t status)
{
    if (status < 0x80 || status == 0xf0 || status == 0xf7)
        return 0;
    // The mask drops the channel and the bit that tells 0xc0 from 0xd0: 0xc5 and 0xd3 both give
    // 0xc0, while 0x90 gives 0x80 and 0xe1 gives 0xe0.
    if ((status & 0xe0) == 0xc0)
        return 2;
    if (status >= 0xf0)
        return juce::MidiMessage::getMessageLengthFromFirstByte(status);
    return 3;
}

// Drains the queue until a pop fails, placing each event at sample 0. Records of length 0 are
// taken off and dropped; a null queue leaves the buffer empty.
void read_input(t_lockfreequeue *in, juce::MidiBuffer &midi)
{
    midi.clear();
    if (!in)
        return;
    t_jpluginwrapper_midievent e;
    while (lockfreequeue_pop(in, &e) == LOCKFREEQUEUE_OK) {
        const uint8_t bytes[3] = {e.status, e.data1, e.data2};
        if (const int length = event_length(e.status))
            midi.addEvent(bytes, length, 0);
    }
}

void write_output(const juce::MidiBuffer &midi, t_lockfreequeue *out)
{
    if (!out)
        return;
    for (const juce::MidiMessageMetadata m : midi) {
        t_jpluginwrapper_midievent e = {};
        unsigned char *bytes[3] = {&e.status, &e.data1, &e.data2};
        for (int i = 0; i < std::min(m.numBytes, 3); ++i)
            *bytes[i] = m.data[i];
        lockfreequeue_push(out, &e);
    }
}

template <typename Sample>
Scratch<Sample> &scratch_of(WrapperParts &p);
template <>
Scratch<float> &scratch_of<float>(WrapperParts &p)
{
    return p.scratch32;
}
template <>
Scratch<double> &scratch_of<double>(WrapperParts &p)
{
    return p.scratch64;
}

// Processing is in place, so one buffer must hold whichever direction has more channels: 2 in and
// 6 out need 6.
int channels_needed(const juce::AudioPluginInstance &in)
{
    return std::max(in.getTotalNumInputChannels(), in.getTotalNumOutputChannels());
}

/* One block in place, in pieces of the prepared size: the caller's
   channels as they are, the instance's others from the spare buffer. */
template <typename Sample>
void run_block(WrapperParts &p, juce::AudioPluginInstance &in, Sample **channels, long count, long frames,
               t_lockfreequeue *midiin, t_lockfreequeue *midiout)
{
    Scratch<Sample> &s = scratch_of<Sample>(p);
    const int needed = channels_needed(in);
    // If the instance has come to need more channels than the table was sized for, filling it
    // would run past its end, so the block is left as it is. The MIDI queue is not yet read here,
    // so its events wait for a later block.
    if (needed > int(s.table.size()) || p.blocksize <= 0 || frames <= 0)
        return;
    const int given = channels ? int(std::clamp<long>(count, 0, needed)) : 0;
    juce::MidiBuffer midi;
    read_input(midiin, midi);
    for (long done = 0; done < frames;) {
        // 1000 frames at a prepared size of 256 run as 256, 256, 256 and 232.
        const int piece = int(std::min<long>(frames - done, p.blocksize));
        for (int c = 0; c < needed; ++c)
            s.table[size_t(c)] = c < given ? channels[c] + done : s.spare.getWritePointer(c);
        // Cleared for each piece, or the spare channels would hand the instance its own last
        // output as input.
        s.spare.clear();
        juce::AudioBuffer<Sample> buffer(s.table.data(), needed, piece);
        in.processBlock(buffer, midi);
        write_output(midi, midiout);
        // After processing, the buffer holds the instance's output; if kept, it would be input to
        // the next piece and be queued again. The caller's events thus reach the first piece only.
        midi.clear();
        done += piece;
    }
}

/* Runs a block while the instance is alive and prepared. */
template <typename Sample>
void perform_checked(PluginWrapper *x, Sample **channels, long count, long frames, t_lockfreequeue *midiin,
                     t_lockfreequeue *midiout)
{
    WrapperParts *p = x->parts;
    if (!p)
        return;
    // Counted in before the flags are read, so a thread that clears alive and then finds inuse at
    // 0 knows that no block still holds the instance.
    p->inuse.fetch_add(1);
    juce::AudioPluginInstance *in = p->alive.load() && p->prepared.load() ? p->instance.get() : nullptr;
    const bool runs = in && (sizeof(Sample) == sizeof(float) || in->supportsDoublePrecisionProcessing());
    if (runs)
        run_block(*p, *in, channels, count, frames, midiin, midiout);
    p->inuse.fetch_sub(1);
}

void perform(PluginWrapper *x, float **channels, t_atom_long count, t_atom_long frames, t_lockfreequeue *in,
             t_lockfreequeue *out)
{
    perform_checked(x, channels, long(count), long(frames), in, out);
}

void perform64(PluginWrapper *x, double **channels, t_atom_long count, t_atom_long frames, t_lockfreequeue *in,
               t_lockfreequeue *out)
{
    perform_checked(x, channels, long(count), long(frames), in, out);
}

void prepare(PluginWrapper *x, t_atom_long rate, t_atom_long blocksize, t_atom_long doubles)
{
    juce::AudioPluginInstance *in = live_instance(x);
    if (!in || blocksize <= 0)
        return;
    in->setProcessingPrecision(doubles && in->supportsDoublePrecisionProcessing()
                                   ? juce::AudioProcessor::doublePrecision
                                   : juce::AudioProcessor::singlePrecision);
    in->prepareToPlay(double(rate), int(blocksize));
    prepare_scratch(*x->parts, int(blocksize));
    x->parametercount = in->getParameters().size();
    // Raised last, so that the first block to pass perform_checked finds the scratch sized.
    x->parts->prepared.store(true);
}

void setsamplerateandvectorsize(PluginWrapper *x, t_atom_long rate, t_atom_long blocksize)
{
    if (juce::AudioPluginInstance *in = live_instance(x))
        prepare(x, rate, blocksize, in->getProcessingPrecision() == juce::AudioProcessor::doublePrecision);
}

t_atom_long canperform64(PluginWrapper *x)
{
    juce::AudioPluginInstance *in = live_instance(x);
    return in && in->supportsDoublePrecisionProcessing();
}

t_atom_long usingperform64(PluginWrapper *x)
{
    juce::AudioPluginInstance *in = live_instance(x);
    return in && in->getProcessingPrecision() == juce::AudioProcessor::doublePrecision;
}

} // namespace

// Sizes both sample types, as either perform may come next. The spare has a channel for each table
// slot, so it can stand in for whichever channels the caller lacks; run_block fills the slots anew
// for each piece.
void prepare_scratch(WrapperParts &p, int blocksize)
{
    const int needed = channels_needed(*p.instance);
    p.blocksize = blocksize;
    p.scratch32.spare.setSize(needed, blocksize);
    p.scratch32.table.assign(size_t(needed), nullptr);
    p.scratch64.spare.setSize(needed, blocksize);
    p.scratch64.table.assign(size_t(needed), nullptr);
}

void perform_class_setup(t_class *c)
{
    const MethodEntry methods[] = {
        {"setsamplerateandvectorsize", as_method(setsamplerateandvectorsize)},
        {"prepare", as_method(prepare)},
        {"perform", as_method(perform)},
        {"perform64", as_method(perform64)},
        {"canperform64", as_method(canperform64)},
        {"usingperform64", as_method(usingperform64)},
    };
    add_methods(c, methods);
}

} // namespace vyl::plugins
