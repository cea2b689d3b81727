/*
 * The raw input classes and their scheduler hook: "midiin" sends every
 * byte of the whole messages of its port, "sysexin" the system-exclusive
 * packets, "rtin" the real-time bytes (248 to 255).  The hook copies each
 * packet into a block that its bus frees once every listener has had it.
 * "midiin" listens to one port only; "sysexin" and "rtin" made without a
 * port listen to every port.
 */
#include "midiobjects_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/midicommon.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/through.h"

#include <cstring>

namespace {

// Indexes k_raw_classes, s_classes and s_buses alike, so the table's rows must keep this order.
// The modes are separate numbers: index 0 has mode 2.
enum Raw { k_midiin, k_sysexin, k_rtin, k_raws };

struct RawClass {
    const char *name;
    long mode; /* the hook's mode whose packets this class hears */
    const char *assist;
};

const RawClass k_raw_classes[k_raws] = {
    {"midiin", 2, " Raw MIDI Messages"},
    {"sysexin", 3, " System-Exclusive Messages"},
    {"rtin", 1, " Incoming MIDI Clock Messages"},
};

// The common part stays first because the shared methods take the object pointer as a
// t_midicommon.
struct RawIn {
    t_midicommon c;
    t_outlet *out;
    const RawClass *kind;
};

t_class *s_classes[k_raws] = {};
// One bus per class. midiin_sendinput sends into it and midicommon_setup adds each object to the
// bus of the same name.
t_through *s_buses[k_raws] = {};

void *raw_make(long which, t_atom_long id, t_atom_long first, t_atom_long, long, long letter, long matched)
{
    auto *x = static_cast<RawIn *>(object_alloc(s_classes[which]));
    if (!x)
        return nullptr;
    // Set early, as the help text is read through this pointer.
    x->kind = &k_raw_classes[which];
    // Only "midiin" passes its first number on; the other two classes hand over 0 whatever number
    // was typed.
    midicommon_setup(&x->c, id, which == k_midiin ? static_cast<long>(first) : 0, letter, matched, 1);
    x->out = intout(x);
    return x;
}

/* "midiin" is made inside the timer region, so that no packet reaches it
   half made. */
template <Raw which>
void *raw_new(t_symbol *, long argc, t_atom *argv)
{
    const t_midiargs_new make = vyl::midi::make_member<raw_make, which>;
    // The test is on a template argument, so each class has a fixed path here.
    if (which != k_midiin)
        return getmidiargs(make, 1, gensym(k_raw_classes[which].name), argc, argv);
    critical_enter(nullptr);
    void *x = getmidiargs(make, 1, gensym(k_raw_classes[which].name), argc, argv);
    critical_exit(nullptr);
    return x;
}

void raw_free(RawIn *x)
{
    midicommon_free(&x->c);
}

// Filters by port before any output: the bus carries the packets of all ports, and
// midicommon_accepts decides whether this object wants this one.
void raw_input1(RawIn *x, t_midiportinfo *port, const unsigned char *bytes, t_atom_long length)
{
    if (!midicommon_accepts(&x->c, port))
        return;
    for (t_atom_long i = 0; i < length; ++i)
        outlet_int(x->out, bytes[i]);
}

void raw_input(RawIn *x, t_symbol *, long argc, t_atom *argv)
{
    // The atoms are port, block and length, in the order midiin_sendinput fills them; a shorter
    // list cannot be unpacked.
    if (argc < 3)
        return;
    // Has to be a named local: it lasts until the method returns and so spans the outlet calls
    // made by raw_input1.
    vyl::EventScope scope(EVENTCONTEXT_CLASS_MIDI, 0, 0, x);
    raw_input1(x, static_cast<t_midiportinfo *>(atom_getobj(argv)),
               reinterpret_cast<const unsigned char *>(atom_getobj(argv + 1)), atom_getlong(argv + 2));
}

void raw_assist(RawIn *x, void *, long io, long, char *text)
{
    vyl::midi::set_assist(text, io == 1 ? " port Message Sets MIDI Input Port/Device" : x->kind->assist);
}

template <Raw which>
void raw_initclass()
{
    const RawClass &r = k_raw_classes[which];
    t_class *c = class_new(r.name, as_method(raw_new<which>), as_method(raw_free), sizeof(RawIn), nullptr,
                           ATOMTYPE_GIMME, 0);
    midicommon_addmethods(c, 1);
    class_addmethod(c, as_method(raw_input1), "input1", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(raw_input), "input", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(raw_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_classes[which] = c;
    // A second initialization keeps the existing bus, so that objects already listening are not
    // cut off. The name must come from midicommon_getsymbol, as midicommon_setup looks the bus up
    // the same way.
    if (!s_buses[which])
        s_buses[which] = through_new(midicommon_getsymbol(gensym(r.name)));
}

void free_block(void *block)
{
    sysmem_freeptr(block);
}

// Turns the hook's mode into a bus, for instance mode 3 into that of "sysexin". The result is null
// for an unknown mode, and also for a class not yet initialized.
t_through *bus_of_mode(long mode)
{
    for (long i = 0; i < k_raws; ++i)
        if (k_raw_classes[i].mode == mode)
            return s_buses[i];
    return nullptr;
}

} // namespace

void midiin_initclass(void)
{
    raw_initclass<k_midiin>();
    // Installed after the class and its bus exist. This one hook serves all three classes, so it
    // is set here and not in the other two initializers.
    sched_set_midiin_sendinput_method(midiin_sendinput);
}

void sysexin_initclass(void)
{
    raw_initclass<k_sysexin>();
}

void rtin_initclass(void)
{
    raw_initclass<k_rtin>();
}

// An unknown mode, null data or an empty packet is dropped before anything is allocated, and so is
// a packet for which no memory is left.
void midiin_sendinput(long mode, struct scheduler *scheduler, struct midiparse_state *, struct _midiportinfo *port,
                      unsigned char *data, long length)
{
    t_through *bus = bus_of_mode(mode);
    if (!bus || !data || length < 1)
        return;
    auto *block = reinterpret_cast<unsigned char *>(sysmem_newptr(static_cast<t_ptr_size>(length)));
    if (!block)
        return;
    std::memcpy(block, data, static_cast<size_t>(length));
    t_atom atoms[3];
    atom_setobj(atoms, port);
    atom_setobj(atoms + 1, block);
    atom_setlong(atoms + 2, length);
    // The block is passed twice, inside the atoms for the listeners and as the argument of
    // free_block. It belongs to the bus from here on and must not be touched or freed below.
    through_scheduler_sendit_extended(bus, scheduler, nullptr, vyl::midi::bus_flags(), gensym("input"), 3, atoms,
                                      free_block, block);
}
