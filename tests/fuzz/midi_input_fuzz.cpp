// Fuzzes MIDI input: arbitrary bytes become packets pushed into the input
// ring of two ports and taken by the scheduler's poll, which hands them to
// an object of every input class (some bound to a port, some listening to
// all of them, one port mapped) and from the raw ones on into "midiparse".
// Each packet is a control byte (bit 0 the port, bit 1 the receipt stamp),
// a length byte, and that many bytes of the input (fewer at its end).
// Besides the memory checkers: the ring ends empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "vyl/internal/console.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

using vyl::fuzz::require;

t_midiportinfo *s_ports[2] = {};
/* The objects, kept for the whole run: a vector that is never destroyed,
   so they stay reachable when the leak checker looks at the exit. */
std::vector<t_object *> *const s_objects = new std::vector<t_object *>;

t_object *make(const char *text)
{
    t_atom atoms[8];
    short count = 0;
    text_toatoms(text, &count, atoms);
    auto *x = static_cast<t_object *>(object_new_typed(gensym("box"), atom_getsym(atoms), count - 1, atoms + 1));
    if (x)
        s_objects->push_back(x);
    return x;
}

void connect_to_parser(t_object *raw)
{
    if (t_object *parse = make("midiparse @hires 2"))
        outlet_add(outlet_nth(raw, 0), parse);
}

void make_objects()
{
    for (const char *text : {"notein", "notein a 2", "notein b", "polyin", "polyin 60 1", "polyin a", "ctlin",
                             "ctlin 7 1", "ctlin b 128", "pgmin", "pgmin a 1", "touchin", "bendin", "bendin b 3",
                             "sysexin a", "rtin", "stripnote"})
        make(text);
    for (const char *raw : {"midiin a", "midiin b", "sysexin", "rtin b"})
        if (t_object *x = make(raw))
            connect_to_parser(x);
}

t_object *make_driver()
{
    t_class *c = class_new("midi_fuzzdriver", nullptr, nullptr, sizeof(t_sysmididriver), nullptr, 0, 0);
    class_register(gensym("nobox"), c);
    auto *driver = static_cast<t_sysmididriver *>(object_alloc(c));
    driver->d_name = gensym("fuzzdriver");
    driver->d_accepted = 1;
    return &driver->d_ob;
}

void drain()
{
    for (int i = 0; i < 100000 && sysmidi_haspacket(); ++i)
        sched_poll(1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_in_temp_home("vyl-midi-fuzz");
    scheduler_init();
    sched_init();
    defer_init();
    vylwindow_initclass();
    internals_initclass();
    sysmidi_initclass();
    sysmidi_createinstance();
    t_object *driver = make_driver();
    object_method(sysmidi_getinstance(), gensym("adddriver"), gensym("fuzzdriver"), driver);
    s_ports[0] = sysmidi_createport(sysmidi_uniqueid(), 0, gensym("a"), driver, 1, SYSMIDI_PORT_ENABLED);
    s_ports[1] = sysmidi_createport(sysmidi_uniqueid(), 0, gensym("b"), driver, 1, SYSMIDI_PORT_ENABLED);
    s_ports[0]->p_abbrev = 1;
    s_ports[1]->p_abbrev = 2;
    s_ports[1]->p_offset = 16;
    s_ports[0]->p_mapping = 0;
    make_objects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t control = data[at];
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        std::vector<unsigned char> bytes(data + at, data + at + length);
        at += length;
        sysmidi_enqbigpacket(s_ports[control & 1], bytes.data(), static_cast<long>(bytes.size()), control & 2, 0.0);
    }
    drain();
    require(sysmidi_haspacket() == 0);
    vyl::console::clear();
    return 0;
}
