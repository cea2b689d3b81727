// Incoming MIDI through the scheduler's delivery into the input objects:
// what each class sends for each message, right to left, filtered by port
// and channel; the raw classes; "enable"; short packets; and the mapping
// hook, which hands the mapped kinds of mapping-enabled ports to
// parameter mapping before the objects hear them.
#include "midi_fixtures.h"
#include "vyl/internal/parameter.h"

// With the linker's wrap option, calls to the plain name go to the __wrap_ function, and the
// __real_ name reaches the function itself. Both need C linkage, since the linker matches the
// names exactly as spelled.
extern "C" t_atom_long __real_parameter_map_global_midievent(t_midi_eventnotification *event);

namespace {

// The wrapper is a free function with no fixture to write to, so its record is kept here. SetUp
// empties it, or one test would see the events of another.
std::vector<std::string> g_mapped;

} // namespace

/* The linker hands the MIDI input path's calls to this test first. */
extern "C" t_atom_long __wrap_parameter_map_global_midievent(t_midi_eventnotification *event)
{
    // One event becomes "kind data1 data2 chN port letter", for example "3 7 1 ch16 Port B 2".
    g_mapped.push_back(std::to_string(event->n_kind) + " " + std::to_string(event->n_data1) + " " +
                       std::to_string(event->n_data2) + " ch" + std::to_string(event->n_channel) + " " +
                       event->n_port->s_name + " " + std::to_string(event->n_portnumber));
    // The real function still runs and its answer is passed on, so recording a call does not
    // change how the event is handled.
    return __real_parameter_map_global_midievent(event);
}

namespace {

using miditest::Midi;
using objectstest::Row;
using objectstest::Rows;

class Input : public Midi {
protected:
    void SetUp() override
    {
        // The base sets up the MIDI system first, because ports can only be made once it exists.
        Midi::SetUp();
        a = port("Port A", 1, 1, 0);
        // The offset 16 moves this port's channels beyond those of Port A: its first channel
        // counts as 17 for an object that listens by number alone.
        b = port("Port B", 1, 2, 16);
        g_mapped.clear();
    }
    /* Delivers the packets on the port and answers what the prints got. */
    Rows hear(t_midiportinfo *p, std::vector<std::vector<unsigned char>> packets)
    {
        vyl::console::clear();
        for (auto &bytes : packets)
            deliver(p, bytes);
        return objectstest::rows();
    }
    t_midiportinfo *a = nullptr, *b = nullptr;
};

TEST_F(Input, EachClassSendsItsValuesRightToLeft)
{
    // The low half of the status byte counts channels from zero and the objects count from one, so
    // 0x92 is heard as channel 3. A note-off is reported with velocity 0 even though it carried
    // 64, and program 0 comes out as 1. An argument that fixes a number or channel takes away the
    // outlet for it. A real-time byte reaches "rtin" but not "midiin".
    struct Case {
        const char *text;
        std::vector<const char *> outlets;
        std::vector<unsigned char> bytes;
        Rows heard;
    } cases[] = {
        {"notein", {"p", "v", "ch"}, {0x92, 60, 100}, {{"ch", "3"}, {"v", "100"}, {"p", "60"}}},
        {"notein", {"p", "v", "ch"}, {0x82, 60, 64}, {{"ch", "3"}, {"v", "0"}, {"p", "60"}}},
        {"notein 3", {"p", "v"}, {0x92, 60, 0}, {{"v", "0"}, {"p", "60"}}},
        {"notein 3", {"p", "v"}, {0x93, 60, 1}, {}},
        {"polyin", {"pr", "k", "ch"}, {0xA0, 61, 90}, {{"ch", "1"}, {"k", "61"}, {"pr", "90"}}},
        {"polyin 61 1", {"pr"}, {0xA0, 61, 90}, {{"pr", "90"}}},
        {"polyin 61 1", {"pr"}, {0xA0, 62, 90}, {}},
        {"ctlin", {"val", "num", "ch"}, {0xB1, 7, 64}, {{"ch", "2"}, {"num", "7"}, {"val", "64"}}},
        {"ctlin 7 2", {"val"}, {0xB1, 7, 64}, {{"val", "64"}}},
        {"ctlin 7 2", {"val"}, {0xB1, 8, 64}, {}},
        {"ctlin 7 2", {"val"}, {0xB0, 7, 64}, {}},
        {"ctlin 128", {"val", "ch"}, {0xB0, 0, 9}, {{"ch", "1"}, {"val", "9"}}},
        {"ctlin 200", {"val", "num", "ch"}, {0xB0, 0, 9}, {{"ch", "1"}, {"num", "0"}, {"val", "9"}}},
        {"pgmin", {"pg", "ch"}, {0xC0, 0}, {{"ch", "1"}, {"pg", "1"}}},
        {"touchin 1", {"t"}, {0xD0, 33}, {{"t", "33"}}},
        {"bendin", {"bend", "ch"}, {0xE0, 127, 64}, {{"ch", "1"}, {"bend", "64"}}},
        {"midiin a", {"byte"}, {0x90, 60, 100}, {{"byte", "144"}, {"byte", "60"}, {"byte", "100"}}},
        {"midiin a", {"byte"}, {0xF8}, {}},
        {"rtin", {"rt"}, {0xF8}, {{"rt", "248"}}},
        {"sysexin", {"sx"}, {0xF0, 1, 0xF7}, {{"sx", "240"}, {"sx", "1"}, {"sx", "247"}}},
        {"sysexin", {"sx"}, {0x90, 1, 2}, {}},
    };
    for (const Case &c : cases) {
        // Everything added to the list of owned objects from here on belongs to this case.
        const size_t mark = owned.size();
        t_object *x = box(c.text);
        ASSERT_NE(x, nullptr) << c.text;
        wire(x, c.outlets);
        EXPECT_EQ(hear(a, {c.bytes}), c.heard) << c.text << " hearing " << int(c.bytes[0]);
        // The objects are freed before the next case, or they would hear its packets too and add
        // rows to its answer.
        for (size_t i = mark; i < owned.size(); ++i) // the object, then its prints
            object_free(owned[i]);
        // The freed pointers must also leave the list, which would otherwise still hold them when
        // the fixture cleans up.
        owned.resize(mark);
    }
}

TEST_F(Input, ObjectsFilterByPortAndChannel)
{
    // The three objects show three ways to filter: a port letter with a channel of that port, a
    // channel number across ports, and no port at all. 0x91 on Port B is channel 2 for the first,
    // but 16 + 2 = 18 for the second, which therefore stays silent.
    t_object *on_b = box("notein b 2");
    wire(on_b, {"b"});
    t_object *by_channel = box("notein 2");
    wire(by_channel, {"c"});
    t_object *deaf = box("bendin none");
    wire(deaf, {"deaf"});
    t_object *raw = box("midiin");
    wire(raw, {"raw"});
    objectstest::send(raw, "port none");
    EXPECT_EQ(hear(b, {{0x91, 60, 100}}), (Rows{{"b", "60"}})) << "channel 2 of port b";
    EXPECT_EQ(hear(b, {{0x92, 60, 100}}), Rows{});
    EXPECT_EQ(hear(a, {{0x91, 61, 100}, {0xE0, 0, 64}}), (Rows{{"c", "61"}})) << "channel 2 of a port at offset 0";
    objectstest::send(deaf, "port all");
    EXPECT_EQ(hear(b, {{0xE5, 0, 64}}), (Rows{{"deaf", "64"}})) << "all ports";
}

TEST_F(Input, EnableSwitchesAnObjectOffAndOn)
{
    t_object *x = box("notein 1");
    wire(x, {"p"});
    // The same note is sent after each switch, so the difference in the rows can only come from
    // "enable".
    objectstest::send(x, "enable 0");
    EXPECT_EQ(hear(a, {{0x90, 60, 100}}), Rows{});
    objectstest::send(x, "enable 1");
    EXPECT_EQ(hear(a, {{0x90, 60, 100}}), (Rows{{"p", "60"}}));
}

TEST_F(Input, APacketShorterThanItsMessageSendsNothing)
{
    t_object *note = box("notein");
    wire(note, {"p", "v", "ch"});
    t_object *program = box("pgmin");
    wire(program, {"pg", "ch"});
    // Each packet lacks at least one data byte of its message. The next check has a byte too many
    // instead: the note is heard and the extra 7 ignored.
    EXPECT_EQ(hear(a, {{0x90}, {0x90, 60}, {0xC0}}), Rows{});
    EXPECT_EQ(hear(a, {{0x90, 60, 100, 7}}), (Rows{{"ch", "1"}, {"v", "100"}, {"p", "60"}}));
}

TEST_F(Input, MappedKindsOfMappedPortsReachParameterMappingFirst)
{
    t_object *x = box("notein");
    wire(x, {"p"});
    b->p_abbrev = 2;
    EXPECT_EQ(hear(b, {{0x93, 60, 100}}), (Rows{{"p", "60"}}));
    deliver(b, {0x83, 60, 64});
    deliver(b, {0xB0, 7, 1});
    deliver(b, {0xE1, 0, 64});
    deliver(b, {0xC0, 5});
    deliver(b, {0xD0, 5});
    deliver(b, {0x90, 60, 100}, 0); // a delivery that asks for no mapping
    // Seven deliveries leave four entries. Program change, channel pressure and the delivery with
    // mapping 0 are missing. Channels here count from zero with the port's offset added, so 0x93
    // gives 16 + 3 = 19, and the note-off arrives with velocity 0 instead of 64.
    EXPECT_EQ(g_mapped, (std::vector<std::string>{"1 60 100 ch19 Port B 2", "0 60 0 ch19 Port B 2",
                                                  "3 7 1 ch16 Port B 2", "6 0 64 ch17 Port B 2"}));
    g_mapped.clear();
    a->p_mapping = 0;
    deliver(a, {0x90, 60, 100});
    EXPECT_TRUE(g_mapped.empty()) << "a port without mapping";
    t_midi_eventnotification program{};
    program.n_kind = 4;
    // The call goes straight to the real function, past the recording wrapper, to check its answer
    // for a kind it does not take.
    EXPECT_EQ(__real_parameter_map_global_midievent(&program), -1) << "a kind that is not mapped";
}

} // namespace
