/*
 * "midiformat": builds MIDI messages from notes, controllers and the other
 * channel values, one inlet per kind (the class has no main inlet), and
 * sends each as "midievent" with its bytes (outlet 1), then byte by byte
 * (outlet 0).  The status goes out as stored; data bytes are masked to
 * seven bits, except where the pitch-bend rules clamp.
 */
#include <algorithm>
#include <cmath>

#include "midi_hires.h"
#include "midiobjects_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"

namespace {

// Turns the values arriving at seven inlets into MIDI messages. The methods behind the inlets pick
// a ready status byte out of x->status and pass it with the data to send, which emits the message
// in both forms. The channel is already merged into the statuses by set_channel, so the senders
// need not deal with it. Pitch bend arrives through a proxy as int or float, and hires then
// selects its encoding. The enumerators index both k_codes and MidiFormat::status, so their order
// has to match that of k_codes.
enum Status { k_noteoff, k_poly, k_noteon, k_control, k_program, k_pressure, k_bend, k_statuses };

constexpr t_atom_long k_codes[k_statuses] = {128, 160, 144, 176, 192, 208, 224};
// Counted from 0 at the left, this is the sixth inlet, the one between "in5" and "in7"; the proxy
// reports it and the int and float methods compare against it.
constexpr long k_bend_inlet = 5;

struct MidiFormat {
    t_object ob;
    t_outlet *bytes;
    t_outlet *event;
    t_atom_long status[k_statuses];
    char hires;
    void *bendproxy;
    long inlet; /* the proxy's: which inlet the current message came in by */
};

t_class *s_class = nullptr;

void set_channel(MidiFormat *x, t_atom_long channel)
{
    // Keeps the kind in the high four bits and replaces the channel in the low four. Channel 3
    // turns 144 into 146. Channels wrap at 16: 17 gives channel 1, and 0 gives channel 16.
    for (t_atom_long &status : x->status)
        status = (status & 0xF0) | ((channel - 1) & 15);
}

void *midiformat_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<MidiFormat *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // Right to left: each inlet made becomes the leftmost of the extra ones.
    intin(x, 7);
    x->bendproxy = proxy_new(x, k_bend_inlet, &x->inlet);
    intin(x, 5);
    intin(x, 4);
    for (const char *selector : {"in3", "in2", "in1"})
        inlet4(x, x, "list", selector);
    // Outlets are also made right to left: the event outlet comes first, which leaves the byte
    // outlet leftmost as outlet 0.
    x->event = outlet_new(x, nullptr);
    x->bytes = intout(x);
    // The codes must be in place before set_channel, which keeps the high bits it finds there.
    for (long i = 0; i < k_statuses; ++i)
        x->status[i] = k_codes[i];
    // Arguments before the first attribute count as plain ones. A missing channel, or one below 1,
    // becomes 1 here, whereas the channel inlet wraps such values.
    const long n = attr_args_offset(static_cast<short>(argc), argv);
    const t_atom_long channel = n > 0 ? atom_getlong(argv) : 0;
    set_channel(x, channel < 1 ? 1 : channel);
    attr_args_process(x, static_cast<short>(argc), argv);
    return x;
}

void midiformat_free(MidiFormat *x)
{
    // The proxy belongs to this object and is released with it.
    if (x->bendproxy)
        object_free(x->bendproxy);
}

/* The message, as "midievent" first, then its bytes. */
void send(MidiFormat *x, long count, t_atom_long status, t_atom_long first, t_atom_long second)
{
    // The message is held in local arrays, so a channel change set off by the "midievent" output
    // does not alter the bytes still to be sent. With a count of 2 the second data byte is left
    // out.
    const t_atom_long bytes[3] = {status, first & 127, second & 127};
    t_atom event[3];
    for (long i = 0; i < count; ++i)
        atom_setlong(event + i, bytes[i]);
    outlet_anything(x->event, gensym("midievent"), static_cast<short>(count), event);
    for (long i = 0; i < count; ++i)
        outlet_int(x->bytes, bytes[i]);
}

void send_pair(MidiFormat *x, Status kind, long argc, t_atom *argv)
{
    // A list of fewer than two items sends nothing; items past the second are ignored.
    if (argc >= 2)
        send(x, 3, x->status[kind], atom_getlong(argv), atom_getlong(argv + 1));
}

/* A velocity of 0 with a release velocity above 0 is a note-off. */
void midiformat_note(MidiFormat *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2)
        return;
    const t_atom_long velocity = atom_getlong(argv + 1);
    // On channel 1 the list 60 0 64 becomes 128 60 64, while 60 0 becomes 144 60 0, a note-on with
    // velocity 0. A third item has no effect when the velocity is not 0.
    if (argc >= 3 && velocity == 0 && atom_getlong(argv + 2) > 0)
        send(x, 3, x->status[k_noteoff], atom_getlong(argv), atom_getlong(argv + 2));
    else
        send(x, 3, x->status[k_noteon], atom_getlong(argv), velocity);
}

void midiformat_poly(MidiFormat *x, t_symbol *, long argc, t_atom *argv)
{
    send_pair(x, k_poly, argc, argv);
}

void midiformat_control(MidiFormat *x, t_symbol *, long argc, t_atom *argv)
{
    send_pair(x, k_control, argc, argv);
}

void midiformat_program(MidiFormat *x, t_atom_long n)
{
    send(x, 2, x->status[k_program], n, 0);
}

void midiformat_pressure(MidiFormat *x, t_atom_long n)
{
    send(x, 2, x->status[k_pressure], n, 0);
}

void midiformat_channel(MidiFormat *x, t_atom_long n)
{
    set_channel(x, n);
}

void bend_float(MidiFormat *x, double f)
{
    f = std::clamp(f, -1.0, 1.0);
    // The two halves have different scales because the centre 8192 has 8192 steps below it and
    // 8191 above. Thus -1.0 gives 0, 0.0 gives 8192 (bytes 0 and 64) and 1.0 gives 16383 (bytes
    // 127 and 127). Adding 0.5 makes the cast round to the nearest step.
    const double scale = f >= 0 ? 8191.0 : 8192.0;
    const auto b = static_cast<t_atom_long>(f * scale + 8192.0 + 0.5);
    send(x, 3, x->status[k_bend], b & 127, (b / 128) & 127);
}

void bend_int(MidiFormat *x, t_atom_long v)
{
    if (x->hires == vyl::midi::k_hires_float) {
        bend_float(x, static_cast<double>(v));
    } else if (x->hires == vyl::midi::k_hires_fixed) {
        // The low byte needs no offset, since 8192 is a multiple of 128. For -1 the low byte is
        // 127 and the high byte 8191 / 128 = 63, together 8191, one below the centre.
        v = std::clamp<t_atom_long>(v, -8192, 8191);
        send(x, 3, x->status[k_bend], v & 127, ((v + 8192) / 128) & 127);
    } else {
        // The value becomes the high byte. From 66 up the low byte grows with it, so that 127
        // sends 126 and 127, near the top of the range; up to 65 it is 0, and 64 is the exact
        // centre.
        const t_atom_long m = std::clamp<t_atom_long>(v, 0, 127);
        send(x, 3, x->status[k_bend], m < 66 ? 0 : 2 * m - 128, m);
    }
}

/* Only the pitch-bend inlet takes plain numbers. */
void midiformat_int(MidiFormat *x, t_atom_long v)
{
    if (proxy_getinlet(&x->ob) == k_bend_inlet)
        bend_int(x, v);
}

void midiformat_float(MidiFormat *x, double f)
{
    if (proxy_getinlet(&x->ob) != k_bend_inlet)
        return;
    // Outside the float mode the fraction is cut off toward zero before the integer rules apply.
    if (x->hires == vyl::midi::k_hires_float)
        bend_float(x, f);
    else
        bend_int(x, static_cast<t_atom_long>(f));
}

void midiformat_assist(MidiFormat *x, void *, long io, long index, char *text)
{
    static const char *const k_inlets[] = {" Note-on or Note-off (list: Pitch, Velocity)",
                                           " Poly Key Pressure (list: Key, Value)",
                                           " Control Change (list: Controller Number, Value)",
                                           " Program Change",
                                           " After Touch",
                                           nullptr,
                                           " Set MIDI Channel"};
    if (io == 2)
        vyl::midi::set_assist(text, index == 0 ? " MIDI Message Output" : "midievent Message Output");
    else if (index == k_bend_inlet)
        vyl::midi::set_assist(text, vyl::midi::bend_assist(x->hires));
    else if (index >= 0 && index < 7)
        vyl::midi::set_assist(text, k_inlets[index]);
}

} // namespace

void midiformat_initclass(void)
{
    t_class *c = class_new("midiformat", as_method(midiformat_new), as_method(midiformat_free), sizeof(MidiFormat),
                           nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiformat_note), "in1", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiformat_poly), "in2", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiformat_control), "in3", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(midiformat_program), "in4", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midiformat_pressure), "in5", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midiformat_channel), "in7", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midiformat_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midiformat_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(midiformat_assist), "assist", ATOMTYPE_CANT, 0);
    // The type named here has to agree with the char field the attribute writes to.
    vyl::midi::add_hires_attr(c, _sym_(char), offsetof(MidiFormat, hires));
    // Suppresses the default inlet, so that the inlets made in midiformat_new number from 0.
    c->c_noinlet = 1;
    class_register(_sym_(box), c);
    s_class = c;
}
