/*
 * "midiparse": splits a stream of MIDI bytes into channel messages.  Any
 * status byte (system and real-time ones too) replaces the status and
 * forgets a pending data byte; data bytes complete messages of the status
 * in force, which stays for the next ones (running status).  Each message
 * goes out as the channel (outlet 6), its value outlet, then "midievent"
 * with its bytes (outlet 7).  "hires" chooses the pitch-bend form.
 */
#include "midi_hires.h"
#include "midiobjects_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"

namespace {

// Reassembles channel messages from single bytes. midiparse_int keeps the status in force and at
// most one pending data byte in the object; program change and channel pressure are finished by
// one data byte, while the other channel messages wait for a second and go through complete. Both
// paths send the channel first, so a receiver already has it when the value arrives, and finish
// with send_event. The enumerators number the outlets from the left and index outs; they are not
// the message kinds that midiparse_int computes.
enum Outlet { k_note, k_poly, k_control, k_program, k_pressure, k_bend, k_channel, k_event, k_outlets };

struct MidiParse {
    t_object ob;
    t_outlet *outs[k_outlets];
    t_atom_long status; /* -1: none */
    t_atom_long first;  /* the pending data byte, -1: none */
    t_atom_long hires;
};

t_class *s_class = nullptr;

void *midiparse_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<MidiParse *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    for (long i = k_outlets - 1; i >= 0; --i) // each new outlet becomes the leftmost
        x->outs[i] = outlet_new(x, nullptr);
    // The allocated object must be marked as empty explicitly, since 0 is a valid data byte and
    // could not stand for "none".
    x->status = -1;
    x->first = -1;
    attr_args_process(x, static_cast<short>(argc), argv);
    return x;
}

void send_list(t_outlet *out, t_atom_long a, t_atom_long b)
{
    t_atom pair[2];
    atom_setlong(pair, a);
    atom_setlong(pair + 1, b);
    outlet_list(out, nullptr, 2, pair);
}

// The array is filled with three atoms whatever the count; for a two-byte message the count of 2
// keeps b2 from being sent.
void send_event(MidiParse *x, long count, t_atom_long b0, t_atom_long b1, t_atom_long b2)
{
    t_atom bytes[3];
    atom_setlong(bytes, b0);
    atom_setlong(bytes + 1, b1);
    atom_setlong(bytes + 2, b2);
    outlet_anything(x->outs[k_event], gensym("midievent"), static_cast<short>(count), bytes);
}

void send_bend(MidiParse *x, t_atom_long lsb, t_atom_long msb)
{
    // Joins two seven-bit halves: 0 and 64 make 8192, the centre, which goes out as 0.0 or 0. The
    // top value 16383 gives 8191 / 8192, just below 1.0, in float mode. In the remaining mode the
    // low half is dropped and 64 is the centre.
    const t_atom_long value = msb * 128 + lsb;
    if (x->hires == vyl::midi::k_hires_float)
        outlet_float(x->outs[k_bend], static_cast<double>(value - 8192) / 8192.0);
    else if (x->hires == vyl::midi::k_hires_fixed)
        outlet_int(x->outs[k_bend], value - 8192);
    else
        outlet_int(x->outs[k_bend], msb);
}

/* The second data byte of a two-byte message. */
void complete(MidiParse *x, long kind, t_atom_long d)
{
    const t_atom_long first = x->first;
    // The pending byte is taken and cleared before anything is sent, so the next data byte, even
    // one fed back from an outlet, starts a new pair.
    x->first = -1;
    outlet_int(x->outs[k_channel], (x->status & 15) + 1);
    switch (kind) {
    // A note-off goes out as a note with velocity 0. Its release velocity d appears only in the
    // "midievent" that follows.
    case 0: send_list(x->outs[k_note], first, 0); break;
    case 1: send_list(x->outs[k_note], first, d); break;
    case 2: send_list(x->outs[k_poly], first, d); break;
    case 3: send_list(x->outs[k_control], first, d); break;
    default: send_bend(x, first, d); break;
    }
    send_event(x, 3, x->status, first, d);
}

void midiparse_int(MidiParse *x, t_atom_long v)
{
    if (v >= 128) {
        x->status = v & 255;
        x->first = -1;
        return;
    }
    const t_atom_long d = v & 127;
    if (x->status < 0)
        return;
    // The high four bits become 0 to 7: 128 gives 0 (note-off), 144 gives 1 (note-on), 224 gives 6
    // (pitch bend). Kind 7 covers 240 to 255, whose data bytes are dropped until a channel status
    // arrives.
    const long kind = static_cast<long>(((x->status & 240) - 128) / 16);
    if (kind == 7)
        return;
    // Program change (192) and channel pressure (208) carry a single data byte, so they go out at
    // once and leave no pending byte.
    if (kind == 4 || kind == 5) {
        outlet_int(x->outs[k_channel], (x->status & 15) + 1);
        outlet_int(x->outs[kind == 4 ? k_program : k_pressure], d);
        send_event(x, 2, x->status, d, 0);
        return;
    }
    if (x->first < 0)
        x->first = d;
    else
        complete(x, kind, d);
}

void midiparse_float(MidiParse *x, double f)
{
    midiparse_int(x, static_cast<t_atom_long>(f));
}

void midiparse_bang(MidiParse *x)
{
    // Forgets the running status as well, so data bytes are ignored until the next status byte.
    x->status = -1;
    x->first = -1;
}

void midiparse_assist(MidiParse *x, void *, long io, long index, char *text)
{
    static const char *const k_texts[k_outlets] = {
        "Note-on and Note-off (list: Pitch, Velocity)", "Poly Key Pressure (list: Key, Value)",
        "Control Change (list: Controller Number, Value)", "Program Change", "Aftertouch", nullptr, "MIDI Channel",
        "midievent Message"};
    if (io == 1)
        vyl::midi::set_assist(text, " MIDI Message Input");
    else if (index == k_bend)
        vyl::midi::set_assist(text, vyl::midi::bend_assist(x->hires));
    else if (index >= 0 && index < k_outlets)
        vyl::midi::set_assist(text, k_texts[index]);
}

} // namespace

void midiparse_initclass(void)
{
    // No free method is passed, as the object allocates nothing of its own besides its outlets.
    t_class *c = class_new("midiparse", as_method(midiparse_new), nullptr, sizeof(MidiParse), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiparse_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midiparse_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(midiparse_bang), "bang", 0);
    class_addmethod(c, as_method(midiparse_assist), "assist", ATOMTYPE_CANT, 0);
    vyl::midi::add_hires_attr(c, _sym_(long), offsetof(MidiParse, hires));
    class_register(_sym_(box), c);
    s_class = c;
}
