// The byte-stream objects: "midiparse" turns bytes into messages (running
// status, real-time and system bytes, "bang", the pitch-bend forms),
// "midiformat" turns values into bytes, "stripnote" drops note-offs.
#include "midi_fixtures.h"

namespace {

using objectstest::Row;
using objectstest::Rows;
using objectstest::Wired;

// Both helpers clear the console once and then send every message, so the rows they return cover
// the whole sequence in order. The parser keeps state between bytes, which is why a test hands
// over a full stream instead of checking after each byte.
class ByteStream : public Wired {
protected:
    Rows feed(t_object *x, std::vector<const char *> messages, long inlet = 0)
    {
        vyl::console::clear();
        for (const char *m : messages)
            send_to_inlet(x, inlet, m);
        return objectstest::rows();
    }
    /* "midiformat" has no main inlet: its inlet k is the (k + 1)-th made. */
    Rows feed_format(t_object *x, std::vector<const char *> messages, long inlet)
    {
        vyl::console::clear();
        for (const char *m : messages)
            objectstest::send(inlet_nth(x, inlet + 1), m);
        return objectstest::rows();
    }
};

TEST_F(ByteStream, MidiparseSplitsTheStreamIntoMessages)
{
    // In the first case 62 0 arrives without a status byte, so 144 is used again and a second full
    // set of rows follows. Status 129 is a note-off on channel 2: "note" reports velocity 0, while
    // "ev" keeps the release velocity 64. The data byte -1 is heard as 127, its low seven bits.
    // The 248 inside the control change and the "bang" inside the note each discard what was
    // collected, and the data bytes after them have no status to belong to, so nothing is sent.
    struct Case {
        const char *attributes;
        std::vector<const char *> bytes;
        // The bend cases differ only in the form of the value. Without the attribute it is the
        // high data byte, 64. With "@hires 1" it is a float with its centre at 0. With "@hires 2"
        // it is the signed 14-bit number: 64 * 128 + 0 - 8192 = 0, and 127 * 128 + 127 - 8192 =
        // 8191.
        Rows heard;
    } cases[] = {
        {"",
         {"144", "60", "100", "62", "0"},
         {{"ch", "1"}, {"note", "60 100"}, {"ev", "midievent 144 60 100"}, {"ch", "1"}, {"note", "62 0"},
          {"ev", "midievent 144 62 0"}}},
        {"", {"176", "7", "248", "100"}, {}},
        {"", {"129", "60", "64"}, {{"ch", "2"}, {"note", "60 0"}, {"ev", "midievent 129 60 64"}}},
        {"", {"161", "60", "9"}, {{"ch", "2"}, {"poly", "60 9"}, {"ev", "midievent 161 60 9"}}},
        {"", {"176", "7", "64"}, {{"ch", "1"}, {"ctl", "7 64"}, {"ev", "midievent 176 7 64"}}},
        {"", {"195", "5", "6"}, {{"ch", "4"}, {"pgm", "5"}, {"ev", "midievent 195 5"}, {"ch", "4"}, {"pgm", "6"},
                                 {"ev", "midievent 195 6"}}},
        {"", {"208", "-1"}, {{"ch", "1"}, {"touch", "127"}, {"ev", "midievent 208 127"}}},
        {"", {"60", "240", "1", "2", "247"}, {}},
        {"", {"224", "0", "64"}, {{"ch", "1"}, {"bend", "64"}, {"ev", "midievent 224 0 64"}}},
        {"@hires 1", {"224", "0", "64"}, {{"ch", "1"}, {"bend", "0.000000"}, {"ev", "midievent 224 0 64"}}},
        {"@hires 2", {"224", "0", "64"}, {{"ch", "1"}, {"bend", "0"}, {"ev", "midievent 224 0 64"}}},
        {"@hires 2", {"224", "127", "127"}, {{"ch", "1"}, {"bend", "8191"}, {"ev", "midievent 224 127 127"}}},
        {"", {"144", "60", "bang", "100", "62"}, {}},
    };
    for (const Case &c : cases) {
        // A new object for each case keeps a half-collected message or a running status from
        // reaching the next case.
        t_object *x = box((std::string("midiparse ") + c.attributes).c_str());
        ASSERT_NE(x, nullptr);
        wire(x, {"note", "poly", "ctl", "pgm", "touch", "bend", "ch", "ev"});
        EXPECT_EQ(feed(x, c.bytes), c.heard) << c.attributes << " " << c.bytes[0];
    }
}

TEST_F(ByteStream, MidiformatBuildsTheBytesOfEachInlet)
{
    // The argument 2 is a channel counted from one, so a note-on begins with 144 + 1 = 145. A
    // third number after velocity 0 is a release velocity and gives a real note-off, 129 60 64;
    // without it the note goes out as 144 60 0. One number alone on the note inlet sends nothing.
    // A pressure of 200 goes out as 200 & 127 = 72, whereas the bend 9000 is held at the top, 127
    // 127.
    struct Case {
        const char *text;
        long inlet;
        std::vector<const char *> messages;
        std::vector<std::string> bytes; /* the "midievent" rows, then the single bytes */
    } cases[] = {
        {"midiformat 2", 0, {"60 100"}, {"midievent 145 60 100", "145", "60", "100"}},
        {"midiformat 2", 0, {"60 0 64"}, {"midievent 129 60 64", "129", "60", "64"}},
        {"midiformat", 0, {"60 0"}, {"midievent 144 60 0", "144", "60", "0"}},
        {"midiformat", 0, {"list 60"}, {}},
        {"midiformat", 1, {"60 200"}, {"midievent 160 60 72", "160", "60", "72"}},
        {"midiformat", 2, {"7 64"}, {"midievent 176 7 64", "176", "7", "64"}},
        {"midiformat", 3, {"5"}, {"midievent 192 5", "192", "5"}},
        {"midiformat", 4, {"33"}, {"midievent 208 33", "208", "33"}},
        {"midiformat @hires 1", 5, {"-1."}, {"midievent 224 0 0", "224", "0", "0"}},
        {"midiformat @hires 1", 5, {"0."}, {"midievent 224 0 64", "224", "0", "64"}},
        {"midiformat @hires 1", 5, {"1."}, {"midievent 224 127 127", "224", "127", "127"}},
        {"midiformat", 5, {"127"}, {"midievent 224 126 127", "224", "126", "127"}},
        {"midiformat", 5, {"64"}, {"midievent 224 0 64", "224", "0", "64"}},
        {"midiformat", 5, {"64.7"}, {"midievent 224 0 64", "224", "0", "64"}},
        {"midiformat @hires 2", 5, {"-8192"}, {"midievent 224 0 0", "224", "0", "0"}},
        {"midiformat @hires 2", 5, {"9000"}, {"midievent 224 127 127", "224", "127", "127"}},
        {"midiformat", 6, {"3"}, {}},
    };
    for (const Case &c : cases) {
        t_object *x = box(c.text);
        ASSERT_NE(x, nullptr) << c.text;
        wire(x, {"b", "e"});
        // The outlet names are dropped and only the values compared, so the order of the list is
        // what shows that the whole message leaves before its single bytes.
        std::vector<std::string> heard;
        for (const Row &r : feed_format(x, c.messages, c.inlet))
            heard.push_back(r.second);
        EXPECT_EQ(heard, c.bytes) << c.text << " inlet " << c.inlet << " " << c.messages[0];
    }
}

TEST_F(ByteStream, MidiformatsChannelInletChangesEveryKind)
{
    t_object *x = box("midiformat");
    wire(x, {"b", "e"});
    // This call's answer is not needed: setting the channel sends nothing, and the new channel
    // shows only in the messages that follow.
    feed_format(x, {"16"}, 6);
    std::vector<std::string> heard;
    for (long inlet : {0, 3})
        for (const Row &r : feed_format(x, {inlet ? "5" : "60 1"}, inlet))
            if (r.first == "e")
                heard.push_back(r.second);
    // Channel 16 adds 15 to each status byte: 144 + 15 = 159 for the note and 192 + 15 = 207 for
    // the program change.
    EXPECT_EQ(heard, (std::vector<std::string>{"midievent 159 60 1", "midievent 207 5"}));
}

TEST_F(ByteStream, StripnotePassesNoteOnsOnly)
{
    t_object *x = box("stripnote");
    wire(x, {"p", "v"});
    // The velocity has to be in place before the pitch, because the pitch in the left inlet is
    // what makes the object send or stay silent.
    send_to_inlet(x, 1, "0");
    EXPECT_EQ(feed(x, {"60"}), Rows{});
    // Both fractions are cut off, not rounded: 90.5 gives 90 and 61.9 gives 61.
    send_to_inlet(x, 1, "90.5");
    EXPECT_EQ(feed(x, {"61.9"}), (Rows{{"v", "90"}, {"p", "61"}}));
}

} // namespace
