/*
 * The user's settings of each port, as the MIDI Setup window and the
 * drivers' setup files send them to "#SM": the abbreviation letter, the
 * channel offset, enabled and mapping; "autosetup" numbers every port; the
 * port information for patchers ("inportinfo", "outportinfo").  Each change
 * of one port tells the MIDI objects ("updateobjects").  Nothing changes
 * while no driver is loaded.
 */
#include <atomic>
#include <limits>

#include "sysmidi_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::midi::k_letters;

// The number of outputs whose mapping is on, changed only in sysmidi_domappingenable. It lets
// sysmidi_has_outgoing_mapping answer without walking the port list.
std::atomic<long> s_mapped_outputs{0};

// Only "innum" means the inputs; any other symbol selects the outputs.
long is_input(t_symbol *list)
{
    return list == gensym("innum") ? 1 : 0;
}

/* The port the message names, when a driver is loaded. */
t_midiportinfo *settable(t_midiportinfo *port)
{
    // A failed lookup arrives as null and leaves as null, so callers need one test for both "no
    // such port" and "no driver".
    return sysmidi_usingdriver() ? port : nullptr;
}

// 0 is allowed and means no letter. The test runs on the wide value, before set_abbrev narrows it
// to a short.
bool letter_allowed(const char *message, t_atom_long letter)
{
    if (letter >= 0 && letter <= k_letters)
        return true;
    error("sysmidi: %s: letter %lld is outside 0 to %ld", message, static_cast<long long>(letter), k_letters);
    return false;
}

// p_offset is a short, so an offset above 32767 would change its value when stored. It is refused
// here with a posted error instead.
bool offset_allowed(const char *message, t_atom_long offset)
{
    if (offset >= 0 && offset <= std::numeric_limits<short>::max())
        return true;
    error("sysmidi: %s: channel offset %lld is outside 0 to %d", message, static_cast<long long>(offset),
          std::numeric_limits<short>::max());
    return false;
}

/* A letter another port of the list already has is refused. */
void set_abbrev(const char *message, t_midiportinfo *port, long isinput, t_atom_long letter)
{
    // Letter 0 skips the search for an owner, because any number of ports may go without a letter.
    // The port itself counts as an owner too, so sending it the letter it already has does
    // nothing. A null port returns before the range test, hence without an error.
    if (!port || !letter_allowed(message, letter) || (letter && sysmidi_abbrevtoport(static_cast<long>(letter), isinput)))
        return;
    port->p_abbrev = static_cast<short>(letter);
    sysmidi_updateobjects(port, isinput);
}

// Unlike letters, offsets may be shared: no search for another port with the same offset is made.
void set_offset(const char *message, t_midiportinfo *port, long isinput, t_atom_long offset)
{
    if (!port || !offset_allowed(message, offset))
        return;
    port->p_offset = static_cast<short>(offset);
    sysmidi_updateobjects(port, isinput);
}

// The index counts unmarked ports from 0, so it can point at another port once one is added or
// deleted. by_name does not depend on the order.
t_midiportinfo *by_position(t_symbol *list, t_atom_long index)
{
    return settable(sysmidi_indextoport(static_cast<long>(index), is_input(list)));
}

t_midiportinfo *by_name(t_symbol *list, t_symbol *name)
{
    return settable(sysmidi_nametoport(name, is_input(list)));
}

// For example, "abbrev innum 0 3" takes the first input and gives it the letter c.
void sysmidi_abbrev(t_sysmidi *, t_symbol *list, t_atom_long index, t_atom_long letter)
{
    set_abbrev("abbrev", by_position(list, index), is_input(list), letter);
}

void sysmidi_portabbrev(t_sysmidi *, t_symbol *list, t_symbol *name, t_atom_long letter)
{
    set_abbrev("portabbrev", by_name(list, name), is_input(list), letter);
}

void sysmidi_offset(t_sysmidi *, t_symbol *list, t_atom_long index, t_atom_long offset)
{
    set_offset("offset", by_position(list, index), is_input(list), offset);
}

void sysmidi_portoffset(t_sysmidi *, t_symbol *list, t_symbol *name, t_atom_long offset)
{
    set_offset("portoffset", by_name(list, name), is_input(list), offset);
}

// The last argument picks the list: 0 is an input, anything else an output.
void sysmidi_portenable(t_sysmidi *, t_symbol *name, t_atom_long on, t_atom_long output)
{
    const long isinput = output ? 0 : 1;
    if (t_midiportinfo *port = settable(sysmidi_nametoport(name, isinput))) {
        // The state changes before the objects are told, so that they read the new value when they
        // update.
        sysmidi_doportenable(port, static_cast<long>(on));
        sysmidi_updateobjects(port, isinput);
    }
}

// Works like portenable but changes the mapping. The direction goes along because only outputs are
// counted.
void sysmidi_mappingenable(t_sysmidi *, t_symbol *name, t_atom_long on, t_atom_long output)
{
    const long isinput = output ? 0 : 1;
    if (t_midiportinfo *port = settable(sysmidi_nametoport(name, isinput))) {
        sysmidi_domappingenable(port, static_cast<long>(on), isinput);
        sysmidi_updateobjects(port, isinput);
    }
}

// Positions here are those of the inputs; sysmidi_outenable does the same for the outputs.
void sysmidi_enable(t_sysmidi *, t_atom_long index, t_atom_long on)
{
    if (t_midiportinfo *port = settable(sysmidi_indextoport(static_cast<long>(index), 1)))
        sysmidi_doportenable(port, static_cast<long>(on));
}

void sysmidi_outenable(t_sysmidi *, t_atom_long index, t_atom_long on)
{
    if (t_midiportinfo *port = settable(sysmidi_indextoport(static_cast<long>(index), 0)))
        sysmidi_doportenable(port, static_cast<long>(on));
}

/* Every port of a list in order: letters a, b, c, ... (none past z) and
   channel offsets 0, 16, 32, ... */
void number_ports(long isinput)
{
    long n = 0;
    // The callback answers false each time, so find_port serves as a plain walk through the list.
    vyl::midi::find_port(isinput, [&n](t_midiportinfo *p) {
        ++n;
        p->p_abbrev = static_cast<short>(n <= k_letters ? n : 0);
        // The third port gets letter 3 (c) and offset 32. Port 2048 gets 32752, the last offset
        // that fits a short; later ones get 0.
        const long offset = 16 * (n - 1);
        p->p_offset = static_cast<short>(offset <= std::numeric_limits<short>::max() ? offset : 0);
        return false;
    });
}

// Each direction is numbered on its own, so the first input and the first output both get letter a
// and offset 0. The setup window is invalidated once, after both lists are done.
void sysmidi_autosetup(t_sysmidi *x)
{
    number_ports(1);
    number_ports(0);
    sysmidi_midisetup_invalidate(&x->ob);
}

// Answers with "infolist" and eight atoms, sent to the object bound to the reply symbol. An
// unknown port posts an error; a reply symbol with nothing bound to it ends the request silently.
void send_portinfo(long isinput, t_symbol *name, t_symbol *reply)
{
    t_midiportinfo *port = sysmidi_nametoport(name, isinput);
    if (!port) {
        error(isinput ? "sysmidi: inportinfo: no port %s" : "sysmidi: outportinfo: no port %s",
              name ? name->s_name : "");
        return;
    }
    t_object *to = reply ? reply->s_thing : nullptr;
    if (!to)
        return;
    // The cast needs each driver's struct to begin with its t_sysmididriver, as p_driver holds a
    // plain object pointer.
    const auto *driver = reinterpret_cast<t_sysmididriver *>(port->p_driver);
    t_atom info[8];
    atom_setsym(info, port->p_name);
    // A driver without a name still fills its slot, because the receiver tells the atoms apart by
    // position.
    atom_setsym(info + 1, driver && driver->d_name ? driver->d_name : gensym(""));
    atom_setlong(info + 2, port->p_id);
    atom_setlong(info + 3, port->p_abbrev);
    atom_setlong(info + 4, port->p_offset);
    atom_setlong(info + 5, port->p_enabled);
    atom_setlong(info + 6, port->p_recreate);
    atom_setlong(info + 7, port->p_mapping);
    typedmess(to, gensym("infolist"), 8, info);
}

void sysmidi_inportinfo(t_sysmidi *, t_symbol *name, t_symbol *reply)
{
    send_portinfo(1, name, reply);
}

void sysmidi_outportinfo(t_sysmidi *, t_symbol *name, t_symbol *reply)
{
    send_portinfo(0, name, reply);
}

} // namespace

namespace vyl::midi {

// The types listed here must match the parameters of each handler, since the handlers are reached
// through an untyped method pointer.
void add_port_setting_methods(t_class *c)
{
    class_addmethod(c, as_method(sysmidi_autosetup), "autosetup", 0);
    class_addmethod(c, as_method(sysmidi_abbrev), "abbrev", ATOMTYPE_SYM, ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(sysmidi_offset), "offset", ATOMTYPE_SYM, ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(sysmidi_portabbrev), "portabbrev", ATOMTYPE_SYM, ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(sysmidi_portoffset), "portoffset", ATOMTYPE_SYM, ATOMTYPE_SYM, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(sysmidi_portenable), "portenable", ATOMTYPE_SYM, ATOMTYPE_LONG, ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(sysmidi_mappingenable), "mappingenable", ATOMTYPE_SYM, ATOMTYPE_LONG,
                    ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(sysmidi_enable), "enable", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(sysmidi_outenable), "outenable", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(sysmidi_inportinfo), "inportinfo", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(sysmidi_outportinfo), "outportinfo", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
}

} // namespace vyl::midi

// The driver is told even when the value stays the same. It gets the old state as an argument and
// can read the new one from the port.
void sysmidi_doportenable(t_midiportinfo *port, long on)
{
    if (!port)
        return;
    // Read before the store, which would otherwise overwrite the value that the driver is to
    // receive.
    const long old = port->p_enabled;
    __atomic_store_n(&port->p_enabled, static_cast<char>(on ? 1 : 0), __ATOMIC_RELAXED); // drivers read it on their threads
    if (port->p_driver)
        object_method(port->p_driver, gensym("portenable"), port, reinterpret_cast<void *>(old));
}

void sysmidi_domappingenable(t_midiportinfo *port, long on, long isinput)
{
    if (!port)
        return;
    const char mapped = on ? 1 : 0;
    // The count moves only when an output really changes, so repeated messages don't skew it. Two
    // mapped outputs give 2; deleting one leaves 1, and there is still outgoing mapping.
    if (!isinput && mapped != port->p_mapping)
        s_mapped_outputs.fetch_add(mapped ? 1 : -1);
    port->p_mapping = mapped;
}

long sysmidi_has_outgoing_mapping(void)
{
    return s_mapped_outputs.load() > 0 ? 1 : 0;
}

// Does nothing while the MIDI system has no instance.
void sysmidi_updateobjects(t_midiportinfo *port, long isinput)
{
    if (t_object *x = sysmidi_getinstance())
        object_method(x, gensym("updateobjects"), port, reinterpret_cast<void *>(isinput));
}
