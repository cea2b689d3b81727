// The port lists: what a new port starts with, the lookups by name, id,
// letter, offset and position (positions pass delete-marked ports), the
// counts, the resolving of port arguments, and the removal of marked ports,
// which tells the objects once per port.
#include "midi_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"

namespace {

using miditest::Midi;
using miditest::TestDriver;

// Filled by record_reassign, which as a class method has no other place to leave its results. It
// outlives a test, so clear it before use.
std::vector<std::string> g_reassigned;

// Takes the place of the MIDI system's "reassignobjects". The name is copied at once, so the
// record stays readable after the port is gone.
void record_reassign(t_object *, t_midiportinfo *port, long isinput)
{
    g_reassigned.push_back(std::string(port->p_name->s_name) + (isinput ? " in" : " out"));
}

class Ports : public Midi {};

TEST_F(Ports, ANewPortTakesItsFlagsAndStartsWithoutSettings)
{
    TestDriver *d = add_driver();
    // The first three expected values follow the flags; mapping follows the direction instead, 1
    // for an input and 0 for an output.
    struct Case {
        long isinput, flags;
        char enabled, recreate, saved, mapping;
    } cases[] = {
        {1, SYSMIDI_PORT_ENABLED, 1, 0, 0, 1},
        {0, SYSMIDI_PORT_RECREATE | SYSMIDI_PORT_SAVED, 0, 1, 1, 0},
        {1, 0, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        // The same id, reference number and name are given each time: creating a port does not
        // refuse duplicates.
        t_midiportinfo *p = sysmidi_createport(42, 7, gensym("p"), &d->d.d_ob, c.isinput, c.flags);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->p_id, 42);
        EXPECT_EQ(p->p_refnum, 7);
        EXPECT_EQ(p->p_driver, &d->d.d_ob);
        EXPECT_EQ(p->p_enabled, c.enabled);
        EXPECT_EQ(p->p_recreate, c.recreate);
        EXPECT_EQ(p->p_saved, c.saved);
        EXPECT_EQ(p->p_mapping, c.mapping);
        EXPECT_EQ(p->p_abbrev, 0);
        EXPECT_EQ(p->p_offset, 0);
        EXPECT_EQ(p->p_deleted, 0);
        EXPECT_EQ(p->p_state.m_kind, 0);
        EXPECT_EQ(p->p_state.m_data, nullptr);
    }
    // A port without a name is refused.
    EXPECT_EQ(sysmidi_createport(1, 0, nullptr, &d->d.d_ob, 1, 0), nullptr);
}

// The marked port lies between the two live inputs, so index and position part ways: index 1 is
// "Keyboard Gone", position 1 is "Keyboard B".
TEST_F(Ports, LookupsFindPortsByEveryKey)
{
    t_midiportinfo *a = port("Keyboard A", 1, 1, 0);
    t_midiportinfo *gone = port("Keyboard Gone", 1, 0, 48);
    t_midiportinfo *b = port("Keyboard B", 1, 2, 16);
    t_midiportinfo *out = port("Synth", 0, 1, 32);
    gone->p_deleted = 1;
    b->p_data1 = 99;
    EXPECT_EQ(sysmidi_nametoport(gensym("Keyboard B"), 1), b);
    // The plain lookup wants the whole name; with flag 1, as below, a part of it is enough and the
    // first live match wins.
    EXPECT_EQ(sysmidi_nametoport(gensym("Keyboard"), 1), nullptr);
    EXPECT_EQ(sysmidi_nametoport(gensym("Synth"), 1), nullptr) << "the lists are apart";
    EXPECT_EQ(sysmidi_nametoport_flags(gensym("board"), 1, 1), a);
    EXPECT_EQ(sysmidi_nametoport_flags(gensym("Gone"), 1, 1), nullptr) << "a marked port is passed";
    EXPECT_EQ(sysmidi_idtoport(b->p_id, 1), b);
    EXPECT_EQ(sysmidi_data1toport(99, 1), b);
    EXPECT_EQ(sysmidi_abbrevtoport(2, 1), b);
    EXPECT_EQ(sysmidi_abbrevtoport(1, 0), out);
    EXPECT_EQ(sysmidi_offsettoport(16, 1), b);
    EXPECT_EQ(sysmidi_idtooffset(out->p_id, 0), 32);
    // An unknown id answers 0, which is also a valid offset, so the answer does not tell whether
    // the port exists.
    EXPECT_EQ(sysmidi_idtooffset(12345, 0), 0);
    EXPECT_EQ(sysmidi_indextoname(1, 1), gensym("Keyboard Gone")) << "by index, marked ports count";
    EXPECT_EQ(sysmidi_indextoname(3, 1), nullptr);
    EXPECT_EQ(sysmidi_indextoport(1, 1), b) << "by position, marked ports do not";
    EXPECT_EQ(sysmidi_porttoindex(b, 1), 1);
    EXPECT_EQ(sysmidi_porttoindex(out, 1), -1);
    // A null port answers the number of live ports, one past the last position, whereas a port of
    // the other list answers -1.
    EXPECT_EQ(sysmidi_porttoindex(nullptr, 1), 2);
    t_midiportinfo **indexed = nullptr;
    // The count leaves out the null that ends the array. The caller frees the array but not the
    // ports in it.
    EXPECT_EQ(sysmidi_getindexedports(1, &indexed), 2);
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed[0], a);
    EXPECT_EQ(indexed[1], b);
    EXPECT_EQ(indexed[2], nullptr);
    sysmem_freeptr(indexed);
    std::vector<t_midiportinfo *> all;
    // The callback is a plain function, so the lambda captures nothing and gets the vector through
    // arg. Unlike the position lookups, the walk includes marked ports.
    sysmidi_iterate([](t_midiportinfo *p, void *arg) { static_cast<std::vector<t_midiportinfo *> *>(arg)->push_back(p); },
                    &all, 1);
    EXPECT_EQ(all, (std::vector<t_midiportinfo *>{a, gone, b}));
}

TEST_F(Ports, CountsAreAtLeastOnePortOfSixteenChannels)
{
    // An empty list still counts as one port, hence 16 channels; two inputs then make 2 × 16 = 32.
    EXPECT_EQ(sysmidi_numinports(), 1);
    EXPECT_EQ(sysmidi_inchans(), 16);
    port("a", 1);
    port("b", 1);
    port("c", 0);
    EXPECT_EQ(sysmidi_numinports(), 2);
    EXPECT_EQ(sysmidi_inchans(), 32);
    EXPECT_EQ(sysmidi_numoutports(), 1);
    EXPECT_EQ(sysmidi_outchans(), 16);
    // From here on no MIDI system exists: the counts fall back to their minimum and a lookup finds
    // nothing.
    object_free(sysmidi_getinstance());
    EXPECT_EQ(sysmidi_numinports(), 1) << "without the MIDI system";
    EXPECT_EQ(sysmidi_outchans(), 16);
    EXPECT_EQ(sysmidi_nametoport(gensym("a"), 1), nullptr);
}

TEST_F(Ports, PortArgumentsResolveByNameOrLetter)
{
    // A port found by name or letter reports its own letter, so "Keys" gives 1 and "b" gives 2. An
    // argument that fits no port, such as "z" or the character just before "a", falls back to the
    // first port with letter and matched at 0. "none" and "all" answer id 0.
    struct Case {
        const char *argument;
        const char *port; /* whose id comes back; "-" for 0, "none" for -1 */
        long letter, matched;
    } cases[] = {
        {"Keys", "Keys", 1, 1}, {"b", "Pads", 2, 1},     {"a", "Keys", 1, 1},     {"none", "-", 0, 0},
        {"all", "-", 0, 0},     {"nothing", "Keys", 0, 0}, {"z", "Keys", 0, 0},    {"`", "Keys", 0, 0},
        {"Pads", "Pads", 2, 1},
    };
    port("Keys", 1, 1);
    port("Pads", 1, 2);
    for (const Case &c : cases) {
        // No case expects -9, so an output left unwritten shows up as a failure.
        long letter = -9, matched = -9;
        t_atom_long id = sysmidi_parseport(gensym(c.argument), 1, &letter, &matched);
        t_midiportinfo *expected = std::string(c.port) == "-" ? nullptr : sysmidi_nametoport(gensym(c.port), 1);
        EXPECT_EQ(id, expected ? expected->p_id : 0) << c.argument;
        EXPECT_EQ(letter, c.letter) << c.argument;
        EXPECT_EQ(matched, c.matched) << c.argument;
    }
    long letter = 0, matched = 0;
    // Only inputs were made, so direction 0 has no first port to fall back on.
    EXPECT_EQ(sysmidi_parseport(gensym("anything"), 0, &letter, &matched), -1) << "an empty list";
}

TEST_F(Ports, RemovingMarkedPortsTellsTheObjectsOncePerPort)
{
    t_class *c = class_getifloaded(_sym_(nobox), gensym("sysmidi"));
    // The class outlives this test, so its own method is kept here and put back at the end.
    method saved = class_method(c, gensym("reassignobjects"));
    class_replacemethod(c, as_method(record_reassign), "reassignobjects", ATOMTYPE_CANT, 0);
    g_reassigned.clear();
    port("one", 1)->p_deleted = 1;
    port("two", 1);
    port("three", 1)->p_deleted = 1;
    port("four", 0)->p_deleted = 1;
    // Only marked inputs go, each reported in list order; "two" then moves up to index 0.
    sysmidi_deletemarked(1);
    EXPECT_EQ(g_reassigned, (std::vector<std::string>{"one in", "three in"}));
    EXPECT_EQ(sysmidi_indextoname(0, 1), gensym("two"));
    EXPECT_EQ(sysmidi_numinports(), 1);
    EXPECT_EQ(sysmidi_indextoname(0, 0), gensym("four")) << "the other list is left alone";
    // Reached even after a failed EXPECT, which does not leave the test. An ASSERT above would
    // skip it and leave the recorder in the class.
    class_replacemethod(c, saved, "reassignobjects", ATOMTYPE_CANT, 0);
}

} // namespace
