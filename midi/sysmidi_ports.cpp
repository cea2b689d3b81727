/*
 * The port lists of the MIDI system: drivers make ports and mark them
 * deleted; everything else looks them up by name, id, letter, channel
 * offset or position.  Each list is a kernel linked list (with its own
 * lock) that owns its records.  A port is freed inside the scheduler's
 * timer region, after the objects using it have moved and its waiting
 * packets have lost it, so that no delivery or object meets a freed port.
 */
#include <cstring>

#include "sysmidi_internal.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::midi::find_port;

constexpr long k_channels_per_port = 16;

// Each call searches afresh and gives the first marked port, or null once none is left.
// sysmidi_deletemarked relies on this, since it alters the list between calls.
t_midiportinfo *deleted_port(long isinput)
{
    return find_port(isinput, [](t_midiportinfo *p) { return p->p_deleted != 0; });
}

long count_of(long isinput)
{
    t_linklist *list = vyl::midi::ports(isinput);
    return list ? static_cast<long>(linklist_getsize(list)) : 0;
}

// A direction without ports still counts as one port: no ports give 16 channels, three ports give
// 48.
long channels_of(long isinput)
{
    long n = count_of(isinput);
    return k_channels_per_port * (n > 0 ? n : 1);
}

} // namespace

// The record starts zeroed, so letter, channel offset, p_data1 and the deleted mark are 0 until
// someone sets them. Null comes back when there is no list, no name or no memory.
t_midiportinfo *sysmidi_createport(t_atom_long id, t_ptr_int refnum, t_symbol *name, t_object *driver, long isinput,
                                   long flags)
{
    t_linklist *list = vyl::midi::ports(isinput);
    if (!list || !name)
        return nullptr;
    auto *port = reinterpret_cast<t_midiportinfo *>(sysmem_newptrclear(sizeof(t_midiportinfo)));
    if (!port)
        return nullptr;
    port->p_name = name;
    port->p_driver = driver;
    port->p_refnum = refnum;
    port->p_id = id;
    port->p_enabled = (flags & SYSMIDI_PORT_ENABLED) ? 1 : 0;
    port->p_recreate = (flags & SYSMIDI_PORT_RECREATE) ? 1 : 0;
    port->p_saved = (flags & SYSMIDI_PORT_SAVED) ? 1 : 0;
    // Outputs start unmapped, which agrees with the count of mapped outputs that
    // sysmidi_domappingenable keeps; a new output needs no count of its own.
    port->p_mapping = isinput ? 1 : 0;
    // Appended last, so that whoever finds the port in the list meets a filled record.
    linklist_append(list, port);
    return port;
}

// Frees the ports whose p_deleted is set. Callers only mark a port and then call this; the pointer
// is invalid afterwards.
void sysmidi_deletemarked(long isinput)
{
    t_sysmidi *x = vyl::midi::instance();
    if (!x)
        return;
    critical_enter(nullptr);
    while (t_midiportinfo *port = deleted_port(isinput)) {
        // Only unlinks the record: the steps below still need it, and sysmem_freeptr releases it
        // at the end. Once unlinked, it can't be found again by a lookup made while its objects
        // are moving.
        linklist_chuckobject(vyl::midi::ports(isinput), port);
        sysmidi_forgetport(port);
        object_method(x, gensym("reassignobjects"), port, reinterpret_cast<void *>(isinput));
        // A mapped output is still counted at this point. Switching its mapping off takes it out
        // of the count, which would otherwise stay above zero for good.
        sysmidi_domappingenable(port, 0, isinput);
        sysmem_freeptr(port);
    }
    critical_exit(nullptr);
}

// Packets for a disabled port are dropped silently. A nonzero stamp sets the flag that asks for a
// time stamp; the time given is passed on either way.
void sysmidi_enqbigpacket(t_midiportinfo *port, unsigned char *data, long length, long stamp, double time)
{
    // Any thread: the main thread may switch the port meanwhile.
    if (!vyl::midi::instance() || !port || !__atomic_load_n(&port->p_enabled, __ATOMIC_RELAXED) || !data)
        return;
    t_sysmidi_packetheader header{};
    header.h_port = port;
    header.h_flags = stamp ? SYSMIDI_PACKET_STAMP : 0;
    header.h_length = length;
    header.h_time = time;
    sysmidi_enqueuepacket(&header, data);
}

t_midiportinfo *sysmidi_nametoport(t_symbol *name, long isinput)
{
    return sysmidi_nametoport_flags(name, isinput, 0);
}

// The exact search compares symbol pointers, which works because gensym gives one symbol per name,
// and it can also return a delete-marked port. The substring search skips marked ports and is
// case-sensitive: "Out 1" finds "MIDI Out 12" if that comes first.
t_midiportinfo *sysmidi_nametoport_flags(t_symbol *name, long isinput, long substring)
{
    if (!name)
        return nullptr;
    if (!substring)
        return find_port(isinput, [name](t_midiportinfo *p) { return p->p_name == name; });
    return find_port(isinput, [name](t_midiportinfo *p) {
        return !p->p_deleted && p->p_name && std::strstr(p->p_name->s_name, name->s_name);
    });
}

t_midiportinfo *sysmidi_idtoport(t_atom_long id, long isinput)
{
    return find_port(isinput, [id](t_midiportinfo *p) { return p->p_id == id; });
}

// p_data1 belongs to the driver that made the port, so its meaning differs by driver and even by
// direction.
t_midiportinfo *sysmidi_data1toport(t_ptr_int datum, long isinput)
{
    return find_port(isinput, [datum](t_midiportinfo *p) { return p->p_data1 == datum; });
}

// Letters are numbers from 1 for a. Asking for 0 finds the first port that has no letter.
t_midiportinfo *sysmidi_abbrevtoport(long letter, long isinput)
{
    return find_port(isinput, [letter](t_midiportinfo *p) { return p->p_abbrev == letter; });
}

t_midiportinfo *sysmidi_offsettoport(long offset, long isinput)
{
    return find_port(isinput, [offset](t_midiportinfo *p) { return p->p_offset == offset; });
}

// An unknown id gives 0, which can't be told from a port whose offset is 0.
long sysmidi_idtooffset(t_atom_long id, long isinput)
{
    t_midiportinfo *port = sysmidi_idtoport(id, isinput);
    return port ? port->p_offset : 0;
}

// Counts raw list positions, marked ports included, whereas sysmidi_indextoport counts unmarked
// ports only.
t_symbol *sysmidi_indextoname(long index, long isinput)
{
    t_linklist *list = vyl::midi::ports(isinput);
    auto *port = list && index >= 0 ? static_cast<t_midiportinfo *>(linklist_getindex(list, index)) : nullptr;
    return port ? port->p_name : nullptr;
}

t_midiportinfo *sysmidi_indextoport(long index, long isinput)
{
    long position = 0;
    // The position advances only for unmarked ports, because && skips the increment otherwise.
    // With A, B (marked) and C, index 1 gives C; a negative index gives null.
    return find_port(isinput, [&](t_midiportinfo *p) { return !p->p_deleted && position++ == index; });
}

// The reverse of sysmidi_indextoport: with A, B (marked) and C, port C gives 1. A port that is not
// in the list gives -1.
long sysmidi_porttoindex(t_midiportinfo *port, long isinput)
{
    long position = 0;
    t_midiportinfo *found = find_port(isinput, [&](t_midiportinfo *p) {
        if (p == port)
            return true;
        position += p->p_deleted ? 0 : 1;
        return false;
    });
    // A null port matches no record, so the walk ran to the end and position is the number of
    // unmarked ports.
    if (!port)
        return position;
    return found ? position : -1;
}

// On success the caller owns the array, which is non-null even when the result is 0.
long sysmidi_getindexedports(long isinput, t_midiportinfo ***out)
{
    if (!out)
        return 0;
    *out = nullptr;
    long size = count_of(isinput);
    // The extra zeroed slot ends the array with a null and keeps the allocation from being empty.
    auto **array = reinterpret_cast<t_midiportinfo **>(sysmem_newptrclear((size + 1) * sizeof(t_midiportinfo *)));
    if (!array)
        return 0;
    long n = 0;
    find_port(isinput, [&](t_midiportinfo *p) {
        // The count was taken before this walk, so the bound stops a port added in between from
        // overrunning the array.
        if (!p->p_deleted && n < size)
            array[n++] = p;
        return false;
    });
    *out = array;
    return n;
}

// Visits marked ports too; a callback that wants live ones must test p_deleted.
void sysmidi_iterate(void (*fn)(t_midiportinfo *port, void *arg), void *arg, long isinput)
{
    if (!fn)
        return;
    find_port(isinput, [&](t_midiportinfo *p) {
        fn(p, arg);
        return false;
    });
}

long sysmidi_numinports(void)
{
    long n = count_of(1);
    return n > 0 ? n : 1;
}

long sysmidi_numoutports(void)
{
    long n = count_of(0);
    return n > 0 ? n : 1;
}

long sysmidi_inchans(void)
{
    return channels_of(1);
}

long sysmidi_outchans(void)
{
    return channels_of(0);
}

// Turns a port argument into an id. "none", "all" and a null symbol give 0. A name that fits no
// port gives the first port's id, or -1 in an empty list, with matched left at 0 so that the
// caller can tell.
t_atom_long sysmidi_parseport(t_symbol *s, long isinput, long *letter, long *matched)
{
    long l = 0;
    long m = 0;
    t_atom_long id = 0;
    if (vyl::midi::instance() && s && s != gensym("none") && s != gensym("all")) {
        t_midiportinfo *port = sysmidi_nametoport(s, isinput);
        // Only a one-character name can be a letter: 'c' is 99, so the code is 3. A full port name
        // is tried first and wins over a letter.
        const long code = s->s_name[0] && !s->s_name[1] ? static_cast<unsigned char>(s->s_name[0]) - 96 : 0;
        if (!port && code >= 1 && code <= vyl::midi::k_letters)
            port = sysmidi_abbrevtoport(code, isinput);
        if (port) {
            id = port->p_id;
            l = port->p_abbrev;
            m = 1;
        } else {
            t_midiportinfo *first = find_port(isinput, [](t_midiportinfo *) { return true; });
            id = first ? first->p_id : -1;
        }
    }
    if (letter)
        *letter = l;
    if (matched)
        *matched = m;
    return id;
}
