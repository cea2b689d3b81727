/*
 * What the files of the MIDI system share: the sysmidi object's record,
 * the one instance, the port lists by direction, driver lookup, and the
 * messages of the class that each file adds.
 */
#ifndef VYL_MIDI_SYSMIDI_INTERNAL_H
#define VYL_MIDI_SYSMIDI_INTERNAL_H

#include "vyl/internal/midisystem.h"
#include "vyl/internal/types.h"

struct t_sysmidi {
    t_object ob;
    t_linklist *drivers;  /* in load order; frees them with itself */
    t_linklist *inports;  /* port records, freed with the list */
    t_linklist *outports;
    char portsopen;       /* "openports" went to the drivers */
};

namespace vyl::midi {

/* The instance, or null. */
t_sysmidi *instance();
/* The list of a direction, or null without the instance. */
t_linklist *ports(long isinput);
/* Calls fn(port) for each port of the list in order, until it answers true;
   answers the port that stopped the walk, or null. */
template <typename Fn>
t_midiportinfo *find_port(long isinput, Fn fn)
{
    t_linklist *list = ports(isinput);
    if (!list)
        return nullptr;
    for (t_atom_long i = 0, n = linklist_getsize(list); i < n; ++i) {
        auto *port = static_cast<t_midiportinfo *>(linklist_getindex(list, i));
        if (port && fn(port))
            return port;
    }
    return nullptr;
}

/* The loaded driver of that name (without regard to case), or null. */
t_sysmididriver *driver_named(t_symbol *name);
/* Calls fn(driver) for each loaded driver in load order. */
template <typename Fn>
void each_driver(Fn fn)
{
    t_sysmidi *x = instance();
    if (!x)
        return;
    for (t_atom_long i = 0, n = linklist_getsize(x->drivers); i < n; ++i)
        if (auto *driver = static_cast<t_sysmididriver *>(linklist_getindex(x->drivers, i)))
            fn(driver);
}

/* Letters a to z are abbreviations 1 to 26. */
constexpr long k_letters = 26;

/* The messages each file gives the class. */
void add_port_setting_methods(t_class *c);
void add_port_request_methods(t_class *c);
void add_driver_methods(t_class *c);
void add_object_update_methods(t_class *c);

/* Reads the driver's setup file with the driver bound to "#MD". */
void read_setup_file(t_sysmididriver *driver);

} // namespace vyl::midi

#endif
