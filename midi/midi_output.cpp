/*
 * The output classes: "noteout", "ctlout", "polyout", "bendout", "pgmout"
 * and "touchout" build one channel message (no running status) from the
 * left inlet's value, the stored data byte and the channel; "midiout"
 * sends raw bytes as they come.  Both hand the bytes to the port's driver
 * on the sending thread.  An output object without a chosen port may
 * follow its channel: channels 17 to 32 go to the port at channel offset
 * 16, and so on.
 */
#include "midiobjects_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/midicommon.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/object.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"

#include <algorithm>

namespace {

// A row holds what sets one output class apart: stdout_initclass reads it to lay out the inlets,
// and stdout_setup copies its numbers into each new object.
struct OutFamily {
    const char *name;
    // Status byte for channel 1. Its low four bits are zero, so adding 0 to 15 for the channel
    // never changes the kind of message.
    unsigned char statusbase;
    unsigned char bytecount;
    // True when the left inlet's value is the last byte of the message, so that the stored byte
    // has to go out before it.
    bool swap;
    bool datainlet;      /* three inlets: value, data byte, channel */
    t_atom_long program; /* subtracted from the value ("pgmout" counts from 1) */
    const char *assist[3];
};

// Indexes both k_outs_table and s_classes, so the order here must stay that of the table's rows,
// with k_outs last as the count.
enum Out { k_noteout, k_ctlout, k_polyout, k_bendout, k_pgmout, k_touchout, k_outs };

const OutFamily k_outs_table[k_outs] = {
    {"noteout", 144, 3, false, true, 0, {" Pitch", " Velocity (0 for Note-off)", " MIDI Channel"}},
    {"ctlout", 176, 3, true, true, 0, {" Controller Value", " Controller Number", " MIDI Channel"}},
    {"polyout", 160, 3, true, true, 0, {" Key Pressure", " Key Number", " MIDI Channel"}},
    {"bendout", 224, 3, true, false, 0, {" Pitch Bend Amount", " MIDI Channel", nullptr}},
    {"pgmout", 192, 2, false, false, 1, {" Program Change", " MIDI Channel", nullptr}},
    {"touchout", 208, 2, false, false, 0, {" After Touch", " MIDI Channel", nullptr}},
};

// The common part must stay first: the shared methods from midicommon_addmethods receive this same
// object pointer as a t_midicommon.
struct StdOut {
    t_midicommon c;
    // Kept ready by stdout_chan, which has to run before the first send; stdout_int uses it as it
    // stands.
    unsigned short status;
    // Within 0 to 127, since stdout_data clamps it. It stays 0 in a class without a data inlet,
    // and "bendout" sends that 0 as its first data byte.
    short data;
    unsigned char statusbase;
    unsigned char bytecount;
    char swap;
    const OutFamily *family;
};

struct MidiOut {
    t_midicommon c;
};

t_class *s_classes[k_outs] = {};
t_class *s_midiout_class = nullptr;

// A data byte must keep its top bit clear, or a receiver would take it for a status byte.
t_atom_long clamp_byte(t_atom_long v)
{
    return std::clamp<t_atom_long>(v, 0, 127);
}

// A chosen port, a host plug-in or exact matching each fixes the port by other means, and a change
// of channel must then leave m_port alone.
bool follows_channel(const t_midicommon &c)
{
    return c.m_portkey == 0 && !c.m_plugin && !c.m_matchport && c.m_portmode == MIDICOMMON_BYCHANNEL;
}

/* The first output port of the channel's group of sixteen. */
t_midiportinfo *port_of_channel(long channel)
{
    // The division drops the remainder: channel 16 gives 15 / 16 = 0 and offset 0, channel 18
    // gives 17 / 16 = 1 and offset 16.
    return sysmidi_offsettoport(((channel - 1) / 16) * 16, 0);
}

void stdout_chan(StdOut *x, t_atom_long channel)
{
    const long most = sysmidi_outchans();
    channel = channel < 2 ? 1 : std::min<t_atom_long>(channel, most);
    x->c.m_channel = static_cast<short>(channel);
    // Only the place within the group of sixteen fits in the status: for "noteout", channel 18
    // gives 144 + (17 & 15) = 145, and the port carries the rest.
    x->status = static_cast<unsigned short>(x->statusbase + ((channel - 1) & 15));
    if (follows_channel(x->c))
        x->c.m_port = port_of_channel(static_cast<long>(channel));
}

void stdout_data(StdOut *x, t_atom_long v)
{
    x->data = static_cast<short>(clamp_byte(v));
}

// The left inlet triggers the message; the other inlets merely store their values for it.
void stdout_int(StdOut *x, t_atom_long v)
{
    if (!x->c.m_enabled)
        return;
    // Asks the plug-in for its port while none is held; without a plug-in this changes nothing.
    midicommon_getport(&x->c);
    // The subtraction comes before the clamp: "pgmout" turns 1 into 0 and 128 into 127, while 0
    // becomes -1 and is sent as 0.
    v = clamp_byte(v - x->family->program);
    if (!x->c.m_port) {
        // These objects must not fall back to a port picked by channel, so without a port of their
        // own they stay silent.
        if (x->c.m_plugin || x->c.m_matchport || x->c.m_portmode < MIDICOMMON_BYCHANNEL)
            return;
        x->c.m_port = port_of_channel(x->c.m_channel);
        if (!x->c.m_port)
            return;
    }
    // "ctlout" with controller 7, value 100 and channel 1 sends 176, 7, 100. For a two-byte class
    // the second value is passed too, but the byte count is 2.
    const t_atom_long first = x->swap ? x->data : v;
    const t_atom_long second = x->swap ? v : x->data;
    sysmidi_sendbytes(x->c.m_port, x->bytecount, x->status, static_cast<long>(first), static_cast<long>(second));
}

// The cast cuts toward zero, so 60.9 plays as 60.
void stdout_float(StdOut *x, double f)
{
    stdout_int(x, static_cast<t_atom_long>(f));
}

void stdout_setup(StdOut *x, t_atom_long id, long channel, long letter, long matched, const OutFamily &f)
{
    midicommon_setup(&x->c, id, channel, letter, matched, 0);
    x->family = &f;
    x->statusbase = f.statusbase;
    x->bytecount = f.bytecount;
    x->swap = f.swap ? 1 : 0;
    x->data = 0;
    // Inlets are created from right to left, hence 2 before 1.
    if (f.datainlet)
        intin(x, 2);
    intin(x, 1);
    // Comes last because it needs statusbase and the port settings made above; a channel of 0 ends
    // up as 1.
    stdout_chan(x, channel);
}

// The data byte, where it can be given as an argument, comes before the channel: "ctlout" with 7 3
// means controller 7 on channel 3. "noteout" takes just the channel, and its velocity starts at 0.
void *stdout_make(long which, t_atom_long id, t_atom_long first, t_atom_long second, long count, long letter,
                  long matched)
{
    const OutFamily &f = k_outs_table[which];
    auto *x = static_cast<StdOut *>(object_alloc(s_classes[which]));
    if (!x)
        return nullptr;
    const bool data_argument = which == k_ctlout || which == k_polyout;
    const t_atom_long channel = data_argument ? (count > 1 ? second : 0) : (count > 0 ? first : 0);
    stdout_setup(x, id, static_cast<long>(channel), letter, matched, f);
    // Must follow stdout_setup, which resets the data byte to 0. With no argument "ctlout" starts
    // at controller 1 and "polyout" at key 0.
    if (data_argument)
        stdout_data(x, count > 0 ? first : (which == k_ctlout ? 1 : 0));
    return x;
}

// The function type getmidiargs accepts has no room for the class index, so each class gets its
// own instance with the index built in.
template <Out which>
void *stdout_new(t_symbol *, long argc, t_atom *argv)
{
    return getmidiargs(vyl::midi::make_member<stdout_make, which>, 0, gensym(k_outs_table[which].name), argc, argv);
}

void stdout_assist(StdOut *x, void *, long io, long index, char *text)
{
    // The third text is null for classes with two inlets, and outlets have no text here; both
    // cases give an empty string.
    const char *what = io == 1 && index >= 0 && index < 3 ? x->family->assist[index] : nullptr;
    vyl::midi::set_assist(text, what ? what : "");
}

void stdout_free(StdOut *x)
{
    midicommon_free(&x->c);
}

template <Out which>
void stdout_initclass()
{
    const OutFamily &f = k_outs_table[which];
    t_class *c = class_new(f.name, as_method(stdout_new<which>), as_method(stdout_free), sizeof(StdOut), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(stdout_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdout_float), "float", ATOMTYPE_FLOAT, 0);
    if (f.datainlet) {
        class_addmethod(c, as_method(stdout_data), "in1", ATOMTYPE_LONG, 0);
        // The channel is the rightmost inlet, so its message name depends on whether a data inlet
        // stands before it.
        class_addmethod(c, as_method(stdout_chan), "in2", ATOMTYPE_LONG, 0);
    } else {
        class_addmethod(c, as_method(stdout_chan), "in1", ATOMTYPE_LONG, 0);
    }
    midicommon_addmethods(c, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdout_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    // Needed before an object can be made, as stdout_make allocates from this entry.
    s_classes[which] = c;
}

/* ---- "midiout" ---- */

void *midiout_construct(t_atom_long id, t_atom_long first, t_atom_long, long, long letter, long matched)
{
    auto *x = static_cast<MidiOut *>(object_alloc(s_midiout_class));
    if (x)
        midicommon_setup(&x->c, id, static_cast<long>(first), letter, matched, 0);
    return x;
}

void *midiout_new(t_symbol *, long argc, t_atom *argv)
{
    return getmidiargs(midiout_construct, 0, gensym("midiout"), argc, argv);
}

/* The byte goes on as it is, without clamping. */
void midiout_int(MidiOut *x, t_atom_long v)
{
    if (!x->c.m_enabled)
        return;
    midicommon_getport(&x->c);
    if (x->c.m_port)
        sysmidi_sendbytes(x->c.m_port, 1, static_cast<long>(v), 0, 0);
}

void midiout_float(MidiOut *x, double f)
{
    midiout_int(x, static_cast<t_atom_long>(f));
}

// Sends the integers one by one, in order, through midiout_int, so the enabled and port tests run
// again for each; atoms of another type are passed over.
void midiout_list(MidiOut *x, t_symbol *, long argc, t_atom *argv)
{
    for (long i = 0; i < argc; ++i)
        if (atom_gettype(argv + i) == ATOMTYPE_LONG)
            midiout_int(x, atom_getlong(argv + i));
}

void midiout_info(MidiOut *)
{
    if (sysmidi_hasdriver())
        sysmidi_listinfo();
}

void midiout_assist(MidiOut *, void *, long, long, char *text)
{
    vyl::midi::set_assist(text, " Raw MIDI Messages");
}

void midiout_free(MidiOut *x)
{
    midicommon_free(&x->c);
}

} // namespace

void noteout_initclass(void)
{
    stdout_initclass<k_noteout>();
}

void ctlout_initclass(void)
{
    stdout_initclass<k_ctlout>();
}

void polyout_initclass(void)
{
    stdout_initclass<k_polyout>();
}

void bendout_initclass(void)
{
    stdout_initclass<k_bendout>();
}

void pgmout_initclass(void)
{
    stdout_initclass<k_pgmout>();
}

void touchout_initclass(void)
{
    stdout_initclass<k_touchout>();
}

void midiout_initclass(void)
{
    t_class *c = class_new("midiout", as_method(midiout_new), as_method(midiout_free), sizeof(MidiOut), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiout_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midiout_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(midiout_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiout_info), "info", 0);
    midicommon_addmethods(c, 0);
    class_addmethod(c, as_method(midiout_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_midiout_class = c;
}
