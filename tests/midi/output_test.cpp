// The output objects: the bytes each class hands its port's driver for
// what reaches its inlets, the clamping of values (none for "midiout"),
// the channel and the port it may select, "matchport", and "info".
#include "midi_fixtures.h"

namespace {

using miditest::Midi;

// Two output ports for every test: "Out A" with letter a and channel offset 0, "Out B" with letter
// b and offset 16. An object can thus reach "Out B" by its letter or by a channel above 16.
class Output : public Midi {
protected:
    void SetUp() override
    {
        Midi::SetUp();
        port("Out A", 0, 1, 0);
        port("Out B", 0, 2, 16);
        // Making the ports may already have written to the driver's log; taking it here starts
        // each test with an empty one.
        take_log();
    }
    /* Sends each (inlet, message) and answers what the driver was given. */
    std::vector<std::string> send_all(t_object *x, std::vector<std::pair<long, const char *>> messages)
    {
        // Whatever was logged before the first message, such as by making the object, is dropped,
        // so the answer holds only what these messages caused.
        take_log();
        for (const auto &[inlet, message] : messages)
            send_to_inlet(x, inlet, message);
        return take_log();
    }
};

TEST_F(Output, EachClassBuildsItsMessage)
{
    // A channel picks port and status together: 18 is 16 + 2, the second channel of "Out B", so
    // 144 + 1 = 145; 40 is held at 32, giving 159 there, and 0 is held at 1. Programs count from 1
    // outside and from 0 on the wire, so 1 and 0 both send 0, and 129 sends 127. "midiout" hands
    // on each number as a message of its own, only cutting fractions.
    struct Case {
        const char *text;
        std::vector<std::pair<long, const char *>> messages;
        std::vector<std::string> sent;
    } cases[] = {
        {"noteout 2", {{1, "100"}, {0, "60"}}, {"out Out A 145 60 100"}},
        {"noteout", {{0, "60"}}, {"out Out A 144 60 0"}},
        {"noteout", {{1, "300"}, {0, "-5"}}, {"out Out A 144 0 127"}},
        {"noteout", {{0, "60.9"}}, {"out Out A 144 60 0"}},
        {"ctlout", {{0, "64"}}, {"out Out A 176 1 64"}},
        {"ctlout 7 3", {{0, "64"}, {1, "10"}, {0, "1"}}, {"out Out A 178 7 64", "out Out A 178 10 1"}},
        {"polyout 60 1", {{0, "90"}}, {"out Out A 160 60 90"}},
        {"bendout", {{0, "64"}}, {"out Out A 224 0 64"}},
        {"bendout", {{1, "2"}, {0, "200"}}, {"out Out A 225 0 127"}},
        {"pgmout", {{0, "1"}, {0, "0"}, {0, "129"}}, {"out Out A 192 0", "out Out A 192 0", "out Out A 192 127"}},
        {"touchout 16", {{0, "33"}}, {"out Out A 223 33"}},
        {"noteout b", {{0, "60"}}, {"out Out B 144 60 0"}},
        {"noteout 18", {{0, "60"}}, {"out Out B 145 60 0"}},
        {"noteout", {{2, "0"}, {0, "60"}}, {"out Out A 144 60 0"}},
        {"noteout", {{2, "40"}, {0, "60"}}, {"out Out B 159 60 0"}},
        {"midiout", {{0, "144 60 100"}}, {"out Out A 144", "out Out A 60", "out Out A 100"}},
        {"midiout", {{0, "300"}, {0, "-2"}, {0, "1.5"}}, {"out Out A 300", "out Out A -2", "out Out A 1"}},
        {"midiout b", {{0, "248"}}, {"out Out B 248"}},
        {"noteout Nowhere @matchport 1", {{0, "60"}}, {}},
        {"midiout none", {{0, "60"}}, {}},
    };
    for (const Case &c : cases) {
        t_object *x = box(c.text);
        ASSERT_NE(x, nullptr) << c.text;
        EXPECT_EQ(send_all(x, c.messages), c.sent) << c.text;
    }
}

TEST_F(Output, ADisabledObjectSendsNothing)
{
    t_object *x = box("noteout");
    objectstest::send(x, "enable 0");
    EXPECT_TRUE(send_all(x, {{0, "60"}}).empty());
    objectstest::send(x, "enable 1");
    // The velocity is 0 because nothing ever reached inlet 1. The note sent while disabled is not
    // made up for afterwards.
    EXPECT_EQ(send_all(x, {{0, "60"}}), std::vector<std::string>{"out Out A 144 60 0"});
}

TEST_F(Output, InfoPostsThePortList)
{
    t_object *x = box("midiout");
    vyl::console::clear();
    objectstest::send(x, "info");
    const std::vector<std::string> rows = objectstest::texts();
    // Two headings and two output rows: the heading for inputs is posted although there are no
    // input ports.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "input ports");
    EXPECT_EQ(rows[1], "output ports");
    // rfind with position 0 asks whether the row begins with this text; what follows it is left
    // unchecked.
    EXPECT_EQ(rows[2].rfind(" 1 -- Out A (testdriver) a 0 ", 0), 0u);
    EXPECT_EQ(rows[3].rfind(" 2 -- Out B (testdriver) b 0 ", 0), 0u);
}

} // namespace
