// The mapping sources: which control name and value a MIDI message or a
// key becomes, the 14-bit pairing of controllers, readable names both ways
// and the registry of source types.
#include <cmath>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mapping_fixtures.h"

namespace paramtest {
namespace {

using vyl::params::MapInfo;

// Sends MIDI messages and key events through the mapping sources and checks which control they
// turn into. A control name is observed indirectly there: a mapping listens to the expected name,
// and the parameter moves only if that name was produced. The tests of readable texts and of the
// registry call the functions directly and need no mapping. Pairing memory and the key layout
// outlive a single call, so tests call forget_pair before relying on a fresh state and put the
// layout back to null.
class MappingSources : public MappingTest {};

// The fields are those of midi() in the same order. In the cases below kind 1 is a note, 3 a
// controller and 6 a pitch bend; port 0 leaves the port out of the control name.
struct Midi {
    unsigned char kind, d1, d2;
    t_atom_long channel;
    unsigned short port;
};

// Each case: the messages sent, the control a mapping listens to and the
// value it must see (a mapping 0..1 onto a parameter -1..1 that starts at
// -1, so that "never reached" shows).
TEST_F(MappingSources, MessagesBecomeTheControlNamesAndValuesTheMappingsHear)
{
    struct Case {
        const char *what;
        std::vector<Midi> sent;
        const char *control;
        double expected;
    };
    // Controller 39 is 7 + 32, the low half of controller 7, so 64 then 0 make 64 * 128 + 0 = 8192
    // out of 16383. A bend carries its high half in the second data byte, which gives the same
    // 8192. When something breaks the pair, 39 counts as a controller of its own and 127 becomes
    // 1.0.
    const Case cases[] = {
        {"a controller", {{3, 7, 64, 0, 0}}, "7.ctrl.0.chan.midi", 64 / 127.0},
        {"7 then 39: the pair", {{3, 7, 64, 0, 0}, {3, 39, 0, 0, 0}}, "7.ctrl14.0.chan.midi", 64 * 128 / 16383.0},
        {"39 alone", {{3, 39, 0, 0, 0}}, "39.ctrl.0.chan.midi", 0.0},
        {"a note between breaks the pair", {{3, 7, 64, 0, 0}, {1, 60, 1, 0, 0}, {3, 39, 127, 0, 0}},
         "39.ctrl.0.chan.midi", 1.0},
        {"another port breaks the pair", {{3, 7, 64, 0, 0}, {3, 39, 127, 0, 3}}, "39.ctrl.0.chan.3.port.midi", 1.0},
        {"note-on of velocity 0", {{1, 60, 0, 2, 0}}, "60.note.2.chan.midi", 0.0},
        {"note-on", {{1, 60, 100, 2, 0}}, "60.note.2.chan.midi", 1.0},
        {"bend centre", {{6, 0, 64, 0, 0}}, "bend.0.chan.midi", 8192 / 16383.0},
        {"port b", {{3, 7, 127, 0, 2}}, "7.ctrl.0.chan.2.port.midi", 1.0},
    };
    number("p", -1, 1);
    for (const Case &c : cases) {
        vyl::params::map_clear(table());
        MapInfo m = mapping("midi", c.control, "p");
        m.trigger = 1; // notes switch: on gives max, off min
        ASSERT_EQ(map(m), 0);
        set_value("p", -1);
        // Without this, a 7 left over from one case could pair with a 39 in the next.
        forget_pair();
        for (const Midi &n : c.sent)
            midi(n.kind, n.d1, n.d2, n.channel, n.port);
        EXPECT_NEAR(value("p"), c.expected, 1e-9) << c.what;
    }
}

TEST_F(MappingSources, TheFirstHalfOfAPairIsAnOrdinaryControllerAndUnmappedKindsAreRefused)
{
    number("coarse", 0, 127);
    // A range of 0..16383 lets the parameter show the raw 14-bit number: 64 and then 1 give 8193.
    number("fine", 0, 16383);
    ASSERT_EQ(map(mapping("midi", "7.ctrl.0.chan.midi", "coarse", 0, 127)), 0);
    ASSERT_EQ(map(mapping("midi", "7.ctrl14.0.chan.midi", "fine", 0, 16383)), 0);
    forget_pair();
    // Bit 0 of the result is set when a mapping used the event. The checks further down tell two
    // other outcomes apart: -1 for a kind of message that is refused, 0 for a valid controller
    // without a mapping.
    EXPECT_EQ(cc(7, 64) & 1, 1) << "the most significant half reaches its 7-bit mapping";
    EXPECT_NEAR(value("coarse"), 64, 1e-9);
    EXPECT_EQ(cc(39, 1) & 1, 1);
    EXPECT_NEAR(value("fine"), 64 * 128 + 1, 1e-6);
    EXPECT_NEAR(value("coarse"), 64, 1e-9) << "the pair's second half is no 7-bit controller 7";
    EXPECT_EQ(midi(2, 60, 10), -1) << "polyphonic pressure is not mapped";
    EXPECT_EQ(midi(4, 1, 0), -1) << "program change is not mapped";
    EXPECT_EQ(cc(8, 1), 0) << "a controller nothing maps is used by no table";
}

TEST_F(MappingSources, SourceNamesReadAsShortTextsAndTypedTextsBecomeSourceNames)
{
    struct Shown {
        const char *type, *name, *readable;
    };
    // Names count channels from 0 and texts from 1; ports become letters, 2 being "b". The
    // modifiers are a bit mask with 1 for Ctrl and 2 for Shift. An unreadable MIDI name gives
    // null, while an unreadable key name or an unknown type comes back as it is.
    const Shown shown[] = {
        {"midi", "7.ctrl.0.chan.midi", "CC#7/1"},
        {"midi", "60.note.1.chan.2.port.midi", "NOTE#60/2/b"},
        {"midi", "bend.0.chan.midi", "BEND/1"},
        {"midi", "7.ctrl14.15.chan.midi", "CC14#7/16"},
        {"midi", "bend.3.chan.1.port.midi", "BEND/4/a"},
        {"midi", "nonsense", nullptr},
        {"key", "0.modifiers.-7.code.key", "<backspace>"},
        {"key", "15.modifiers.-2.code.key", "Ctrl+Shift+Super+Alt+<space>"},
        {"key", "2.modifiers.-17.code.key", "Shift+<fn1>"},
        {"key", "0.modifiers.-99.code.key", "0.modifiers.-99.code.key"},
        {"key", "65.char.key", "A"},
        {"key", "32.char.key", "<space>"},
        {"key", "97.code.key", "a"},
        {"key", "-4.code.key", "<return>"},
        {"other", "x.y", "x.y"},
    };
    for (const Shown &s : shown) {
        t_symbol *readable = parameter_map_readablesrcname_fromsrcname(gensym(s.type), gensym(s.name));
        // Symbols are interned, so comparing pointers compares the texts.
        EXPECT_EQ(readable, s.readable ? gensym(s.readable) : nullptr) << s.name;
    }
    struct Typed {
        const char *type, *text, *name;
    };
    // Channels 1 to 320 are accepted and a missing one after "CC#7" means 1. The two directions
    // are not exact inverses: "32.char.key" shows as "<space>", but typing that text gives the key
    // code form. With no layout set, "a" becomes a character key and "Ctrl+q" has no key code to
    // resolve to, so it is refused.
    const Typed typed[] = {
        {"midi", "CC#7/1", "7.ctrl.0.chan.midi"},
        {"midi", "CC#7", "7.ctrl.0.chan.midi"},
        {"midi", "CC14#7/2/c", "7.ctrl14.1.chan.3.port.midi"},
        {"midi", "NOTE#60/320", "60.note.319.chan.midi"},
        {"midi", "CC#128/1", nullptr},
        {"midi", "CC#7/321", nullptr},
        {"midi", "CC#7/0", nullptr},
        {"midi", "BEND/2", "bend.1.chan.midi"},
        {"midi", "BEND/2/z", "bend.1.chan.26.port.midi"},
        {"midi", "BEND", nullptr},
        {"midi", "bend", "bend.0.chan.midi"},
        {"midi", "hello", nullptr},
        {"key", "<backspace>", "0.modifiers.-7.code.key"},
        {"key", "Ctrl+Shift+<up>", "3.modifiers.-9.code.key"},
        {"key", "a", "97.char.key"},
        {"key", "<space>", "0.modifiers.-2.code.key"},
        {"key", "Ctrl+q", nullptr},
        {"key", "two", nullptr},
    };
    for (const Typed &t : typed) {
        const vyl::params::MapSource *source = vyl::params::map_global_getsource(gensym(t.type));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->setreadablename(gensym(t.text)), t.name ? gensym(t.name) : nullptr) << t.text;
    }
}

// The layout the application hands over gives keys their characters, both
// ways.
long test_layout(long keycode)
{
    // 0 means that the layout has no character for the key code.
    return keycode == 38 ? 'a' : keycode == 24 ? 'q' : 0;
}

TEST_F(MappingSources, AKeyShowsAsItsLayoutCharacterWithItsModifiers)
{
    parameter_map_set_key_layout(test_layout);
    EXPECT_EQ(parameter_map_readablesrcname_fromsrcname(gensym("key"), gensym("1.modifiers.24.code.key")),
              gensym("Ctrl+q"));
    EXPECT_EQ(parameter_map_readablesrcname_fromsrcname(gensym("key"), gensym("0.modifiers.65.code.key")),
              gensym("A"))
        << "a keycode without a layout character shows as the character of its code";
    const vyl::params::MapSource *source = vyl::params::map_global_getsource(gensym("key"));
    EXPECT_EQ(source->setreadablename(gensym("Ctrl+q")), gensym("1.modifiers.24.code.key"));
    EXPECT_EQ(source->setreadablename(gensym("a")), gensym("0.modifiers.38.code.key"));
    // The layout is global and would change how later tests resolve "a" and "Ctrl+q". The checks
    // above use EXPECT, so a failed one still reaches this line.
    parameter_map_set_key_layout(nullptr);
}

TEST_F(MappingSources, TheRegistryKnowsTwoTypesInOrderAndRefusesASecondMidi)
{
    EXPECT_EQ(parameter_map_global_getsrctype(0), gensym("midi"));
    EXPECT_EQ(parameter_map_global_getsrctype(1), gensym("key"));
    // An index outside the registry, on either side, gives the empty symbol instead of null.
    EXPECT_EQ(parameter_map_global_getsrctype(2), gensym(""));
    EXPECT_EQ(parameter_map_global_getsrctype(-1), gensym(""));
    EXPECT_EQ(parameter_map_global_verify_srctype(gensym("key")), 1);
    EXPECT_EQ(parameter_map_global_verify_srctype(gensym("osc")), 0);
    // An event of an unregistered type returns 2, a value apart from the -1 and 0 seen with MIDI
    // messages.
    EXPECT_EQ(parameter_map_global_sourceevent_flags(gensym("osc"), gensym("x"), 0, 0.0, -1), 2);
    LogCapture log;
    EXPECT_EQ(vyl::params::map_global_doregister(vyl::params::map_source_midi()), -1);
    EXPECT_TRUE(log.holds("parameter mapping source midi already registered"));
    // A source with nothing but a type is refused, and the last check shows that the attempt
    // leaves no entry behind.
    vyl::params::MapSource bare;
    bare.type = gensym("bare");
    EXPECT_EQ(vyl::params::map_global_doregister(bare), -1);
    EXPECT_TRUE(log.holds("could not register parameter mapping source bare: invalid arguments"));
    EXPECT_EQ(parameter_map_global_verify_srctype(gensym("bare")), 0);
}

TEST_F(MappingSources, KeysReachTheirMappingsFromTheEventNotifierWithTheSpecialCodeFirst)
{
    // Start-up makes the notifier; here a plain object stands for it, which
    // the registry listens to from the next table on.
    t_symbol *bound = gensym("##eventnotifier##");
    // A notifier that is already bound is used as it is. This has to come before map(), which
    // makes the table.
    if (!bound->s_thing)
        bound->s_thing = &dictionary_new()->d_ob;
    t_object *notifier = bound->s_thing;
    number("p", 0, 1);
    MapInfo m = mapping("key", "2.modifiers.-9.code.key", "p");
    m.trigger = 1;
    ASSERT_EQ(map(m), 0);
    // The key code 111 and the special code -9 are both present, but the mapping listens to -9, so
    // it moves only if the special code is preferred.
    t_atom_long down[4] = {0, 111, 2, -9}; // character, key code, modifiers, special code
    object_notify(notifier, gensym("key"), down);
    EXPECT_EQ(value("p"), 1.0);
    object_notify(notifier, gensym("keyup"), down);
    EXPECT_EQ(value("p"), 0.0);
}

} // namespace
} // namespace paramtest
