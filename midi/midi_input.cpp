/*
 * The channel-message input classes "notein", "polyin", "ctlin", "pgmin",
 * "touchin" and "bendin", and the two scheduler hooks that feed them: the
 * channel-message hook broadcasts each message as "input" (port, values,
 * 1-based absolute channel) on its class's bus, and the mapping hook hands
 * note, controller and pitch-bend messages of mapping-enabled ports to
 * parameter mapping first.  Each object filters by port and channel and
 * sends its outlets right to left: channel, middle, left.
 */
#include "midiobjects_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/midicommon.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/through.h"
#include "vyl/special_folders.h"

namespace {

// Turns parsed channel messages into outlet values for six classes that share one record and one
// set of functions, told apart by a row of k_families and a template index. The class set-up must
// run first, since it fills the class and bus tables; until then a message finds no bus and is
// dropped. After that stdin_sendinput packs the message into atoms and broadcasts it, and
// stdin_input in each listening object chooses the one-value or two-value path by the number of
// atoms. That path checks the port, makes the channel local, then filters and sends. The mapping
// hook uses neither the buses nor the objects.
enum Kind : long {
    k_noteoff = 0,
    k_noteon = 1,
    k_polypressure = 2,
    k_control = 3,
    k_program = 4,
    k_pressure = 5,
    k_bend = 6,
    k_system = 7
};

/* What tells the classes apart. */
struct Family {
    const char *name;
    bool pair;         /* two values: input2, else input1 */
    bool swap;         /* the two values go out exchanged */
    bool matches;      /* the first number selects one key or controller */
    long plus;         /* added to the value ("pgmin" counts from 1) */
    const char *assist[3];
    const char *matched_middle; /* outlet 1 when a number is matched and the channel outlet exists */
};

// Indexes k_families, s_classes and s_buses alike, so the rows of the table must keep this order,
// and k_classes must stay last because it gives their size.
enum ClassIndex { k_notein, k_polyin, k_ctlin, k_pgmin, k_touchin, k_bendin, k_classes };

const Family k_families[k_classes] = {
    {"notein", true, false, false, 0, {" Pitch", " Velocity", " MIDI Channel"}, nullptr},
    {"polyin", true, true, true, 0, {" Key Pressure", " Key Number", " MIDI Channel"}, " MIDI Channel"},
    {"ctlin", true, true, true, 0, {" Controller Value", " Controller Number", " MIDI Channel"}, " MIDI Channel"},
    {"pgmin", false, false, false, 1, {" Program Change", " MIDI Channel", nullptr}, nullptr},
    {"touchin", false, false, false, 0, {" After Touch", " MIDI Channel", nullptr}, nullptr},
    {"bendin", false, false, false, 0, {" Pitch Bend Amount", " MIDI Channel", nullptr}, nullptr},
};

// The common record must come first, because the object header is at its start and the shared MIDI
// layer works on it. An outlet the object was made without stays null, and a null channel outlet
// is what switches channel filtering on.
struct StdIn {
    t_midicommon c;
    t_outlet *left;
    t_outlet *middle;
    t_outlet *channel;
    char swap;
    t_atom_long match; /* -1: every key or controller */
    const Family *family;
};

t_class *s_classes[k_classes] = {};
t_through *s_buses[k_classes] = {}; /* made with the classes, kept for the run */

/* The bus of each message kind, none for system messages. */
t_through *bus_of(long kind)
{
    switch (kind) {
    case k_noteoff:
    case k_noteon: return s_buses[k_notein];
    case k_polypressure: return s_buses[k_polyin];
    case k_control: return s_buses[k_ctlin];
    case k_program: return s_buses[k_pgmin];
    case k_pressure: return s_buses[k_touchin];
    case k_bend: return s_buses[k_bendin];
    default: return nullptr;
    }
}

long data_bytes_of(long kind)
{
    return kind == k_program || kind == k_pressure ? 1 : 2;
}

/* The match rules of "ctlin" (and "polyin" for its key): 128 is
   controller 0; above 127, negative, or no number at all: everything. */
t_atom_long match_of(t_atom_long n, long count)
{
    // For example 7 selects controller 7, 128 selects 0, and 129 or -3 gives -1. The count is
    // tested because without a number n says nothing.
    if (count < 1 || n > 128 || n < 0)
        return -1;
    return n == 128 ? 0 : n;
}

// The position test tells a channel that was given from one left out. The upper limit is 16 with
// one input port and 32 with two, as counted when the object is made.
bool channel_argument_valid(long count, long position, t_atom_long channel)
{
    return count > position && channel >= 1 && channel <= sysmidi_inchans();
}

// Outlets are created from right to left, so their order here fixes their places in the box. A
// valid channel argument removes the channel outlet, and a selected key or controller removes the
// middle one.
void *stdin_make(long which, t_atom_long id, t_atom_long first, t_atom_long second, long count, long letter,
                 long matched)
{
    const Family &f = k_families[which];
    auto *x = static_cast<StdIn *>(object_alloc(s_classes[which]));
    if (!x)
        return nullptr;
    x->family = &f;
    x->swap = f.swap ? 1 : 0;
    x->match = -1;
    t_atom_long channel = first;
    long channel_position = 0;
    // "polyin" with a port argument takes its first number as the channel, not the key: "polyin a
    // 3" passes every key on channel 3, while "polyin 60 3" passes key 60 on channel 3.
    if (f.matches && !(which == k_polyin && midicommon_portargument())) {
        x->match = match_of(first, count);
        channel = second;
        channel_position = 1;
    }
    const bool valid = channel_argument_valid(count, channel_position, channel);
    midicommon_setup(&x->c, id, valid ? static_cast<long>(channel) : 0, letter, matched, 1);
    if (!valid)
        x->channel = intout(x);
    if (f.pair && x->match < 0)
        x->middle = intout(x);
    x->left = intout(x);
    return x;
}

// The constructor getmidiargs calls has no argument for the class, so make_member fixes it at
// compile time and each class gets a constructor of its own.
template <ClassIndex which>
void *stdin_new(t_symbol *, long argc, t_atom *argv)
{
    return getmidiargs(vyl::midi::make_member<stdin_make, which>, 1, gensym(k_families[which].name), argc, argv);
}

void stdin_free(StdIn *x)
{
    midicommon_free(&x->c);
}

/* The channel as seen from the object's own port. */
t_atom_long local_channel(StdIn *x, t_midiportinfo *port, t_atom_long channel)
{
    return x->c.m_port ? channel - port->p_offset : channel;
}

// The channel argument is reduced to its place within a port: 19 gives 18 & 15 = 2, which equals
// local channel 3 less 1.
bool channel_passes(const StdIn *x, t_atom_long channel)
{
    return (channel - 1) == ((x->c.m_channel - 1) & 15);
}

void stdin_input2(StdIn *x, t_midiportinfo *port, t_atom_long first, t_atom_long second, t_atom_long channel)
{
    if (!midicommon_accepts(&x->c, port))
        return;
    channel = local_channel(x, port, channel);
    if (x->match < 0) {
        if (x->channel)
            outlet_int(x->channel, channel);
        else if (!channel_passes(x, channel))
            return;
        // Controller 7 with value 100 sends 7 here and 100 on the left; "notein", which does not
        // swap, sends velocity here and pitch on the left.
        outlet_int(x->middle, x->swap ? first : second);
        outlet_int(x->left, x->swap ? second : first);
        return;
    }
    // Tested before any outlet fires, so another key or controller does not leave a stray channel
    // number behind.
    if (first != x->match)
        return;
    // Without a port of its own the object compares the whole absolute channel, so an argument of
    // 19 passes 19 but not 3.
    if (x->channel)
        outlet_int(x->channel, channel);
    else if (x->c.m_port ? !channel_passes(x, channel) : channel != x->c.m_channel)
        return;
    outlet_int(x->left, second);
}

void stdin_input1(StdIn *x, t_midiportinfo *port, t_atom_long value, t_atom_long channel)
{
    if (!midicommon_accepts(&x->c, port))
        return;
    channel = local_channel(x, port, channel);
    if (x->channel)
        outlet_int(x->channel, channel);
    else if (!channel_passes(x, channel))
        return;
    outlet_int(x->left, value + x->family->plus);
}

void stdin_input(StdIn *x, t_symbol *, long argc, t_atom *argv)
{
    // Three atoms are port, value and channel; four are port, two values and channel. Fewer cannot
    // be a complete message.
    if (argc < 3)
        return;
    // The scope lasts until the method returns, so everything the outlets set off runs inside this
    // MIDI event context.
    vyl::EventScope scope(EVENTCONTEXT_CLASS_MIDI, 0, 0, x);
    auto *port = static_cast<t_midiportinfo *>(atom_getobj(argv));
    if (argc == 3)
        stdin_input1(x, port, atom_getlong(argv + 1), atom_getlong(argv + 2));
    else
        stdin_input2(x, port, atom_getlong(argv + 1), atom_getlong(argv + 2), atom_getlong(argv + 3));
}

void ctlin_set(StdIn *x, t_atom_long n)
{
    x->match = n;
}

void stdin_assist(StdIn *x, void *, long io, long index, char *text)
{
    if (io == 1) {
        vyl::midi::set_assist(text, " port Message Sets MIDI Input Port/Device");
        return;
    }
    const Family &f = *x->family;
    // An index outside the table, or a null entry such as the third of "pgmin", ends as empty
    // text.
    const char *what = index >= 0 && index < 3 ? f.assist[index] : nullptr;
    if (index == 1 && f.matched_middle && x->match >= 0 && x->channel)
        what = f.matched_middle;
    vyl::midi::set_assist(text, what ? what : "");
}

// Every class understands "input1", but "input2" is added only where the family carries two
// values.
template <ClassIndex which>
void stdin_initclass()
{
    const Family &f = k_families[which];
    t_class *c = class_new(f.name, as_method(stdin_new<which>), as_method(stdin_free), sizeof(StdIn), nullptr,
                           ATOMTYPE_GIMME, 0);
    midicommon_addmethods(c, 1);
    class_addmethod(c, as_method(stdin_input), "input", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(stdin_input1), "input1", ATOMTYPE_CANT, 0);
    if (f.pair)
        class_addmethod(c, as_method(stdin_input2), "input2", ATOMTYPE_CANT, 0);
    if (which == k_ctlin)
        class_addmethod(c, as_method(ctlin_set), "set", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(stdin_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_classes[which] = c;
    // A bus that already exists is kept. Its name comes from midicommon_getsymbol, the naming
    // shared with the MIDI layer through which objects join.
    if (!s_buses[which])
        s_buses[which] = through_new(midicommon_getsymbol(gensym(f.name)));
}

/* The values of a channel message as the bus carries them. */
long message_atoms(long kind, const unsigned char *data, t_atom *values)
{
    switch (kind) {
    case k_noteoff:
        // The release velocity is dropped: a note-off for key 60 goes out as 60 and 0, which
        // "notein" reports as velocity 0.
        atom_setlong(values, data[0]);
        atom_setlong(values + 1, 0);
        return 2;
    // Only the high seven bits of a bend are sent, so the centre position, bytes 0 and 64, gives
    // 64.
    case k_bend: atom_setlong(values, data[1]); return 1;
    case k_program:
    case k_pressure: atom_setlong(values, data[0]); return 1;
    default:
        atom_setlong(values, data[0]);
        atom_setlong(values + 1, data[1]);
        return 2;
    }
}

} // namespace

namespace vyl::midi {

long bus_flags()
{
    return (g_vyl_target_flags & 8) ? THROUGH_FLAG_NODEFER : 0;
}

} // namespace vyl::midi

void notein_initclass(void)
{
    stdin_initclass<k_notein>();
}

void polyin_initclass(void)
{
    stdin_initclass<k_polyin>();
}

void ctlin_initclass(void)
{
    stdin_initclass<k_ctlin>();
}

void pgmin_initclass(void)
{
    stdin_initclass<k_pgmin>();
}

void touchin_initclass(void)
{
    stdin_initclass<k_touchin>();
}

void bendin_initclass(void)
{
    stdin_initclass<k_bendin>();
}

/* A message shorter than its kind needs sends nothing. */
void stdin_sendinput(struct scheduler *scheduler, struct midiparse_state *state, struct _midiportinfo *port)
{
    // System messages, and kinds whose class is not registered yet, have no bus and end here.
    t_through *bus = state ? bus_of(state->m_kind) : nullptr;
    if (!bus || !state->m_data || state->m_length < data_bytes_of(state->m_kind))
        return;
    // Room for the longest message: port, two values and channel.
    t_atom atoms[4];
    atom_setobj(atoms, port);
    const long values = message_atoms(state->m_kind, state->m_data, atoms + 1);
    // The channel goes straight after the values, so its index varies. A note-on of 60 and 90 with
    // m_channel 18 becomes port, 60, 90, 19; a program change has one atom less.
    atom_setlong(atoms + 1 + values, state->m_channel + 1);
    through_scheduler_sendit(bus, scheduler, nullptr, vyl::midi::bus_flags(), gensym("input"), values + 2, atoms);
}

void stdin_handlemapping(struct midiparse_state *state, struct _midiportinfo *port, unsigned char *data)
{
    // The length comes from the state but the bytes from data, so the caller must pass the bytes
    // that length describes. Each kind let through below has two.
    if (!state || !port || !port->p_mapping || !data || state->m_length < 2)
        return;
    const long kind = state->m_kind;
    if (kind != k_noteoff && kind != k_noteon && kind != k_control && kind != k_bend)
        return;
    t_midi_eventnotification event{};
    event.n_kind = static_cast<unsigned char>(kind);
    event.n_data1 = data[0];
    event.n_data2 = kind == k_noteoff ? 0 : data[1];
    // Stays 0-based here, unlike the channel sent on the buses.
    event.n_channel = state->m_channel;
    event.n_port = port->p_name;
    event.n_portnumber = static_cast<unsigned short>(port->p_abbrev);
    // The record is a local variable, so its address is good only during this call.
    parameter_map_global_midievent(&event);
}
