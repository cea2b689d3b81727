// The ALSA sequencer driver: its coding of bytes into sequencer events and
// back (ALSA's own coder, which needs no sequencer), and, where the
// machine has a sequencer, the driver against a client of the test's own:
// its ports appear, and notes go both ways.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "alsa_events.h"
#include "midi_fixtures.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"

namespace {

using miditest::Midi;
using vyl::mididrivers::EventDecoder;
using vyl::mididrivers::EventEncoder;

/* Encodes the bytes and decodes each event again. */
std::vector<std::vector<int>> round_trip(std::vector<int> bytes)
{
    // One coder of each kind serves the whole run of bytes, because the encoder remembers the
    // status and the unfinished message from one byte to the next.
    EventEncoder encoder;
    EventDecoder decoder;
    std::vector<std::vector<int>> out;
    for (int b : bytes) {
        snd_seq_event_t event;
        // True just for a byte that completes an event: 0x90, 60, 100, 62, 90 gives one at 100 and
        // one at 90. Bytes left over at the end add nothing to the result.
        if (encoder.encode(static_cast<unsigned char>(b), &event)) {
            std::vector<unsigned char> decoded = decoder.decode(&event);
            out.emplace_back(decoded.begin(), decoded.end());
        }
    }
    return out;
}

TEST(AlsaEvents, BytesMakeEventsThatDecodeToTheSameMessages)
{
    // Running status is the one case whose bytes do not come back as they went in: the second note
    // was sent without a status byte and returns with 0x90 in front.
    struct Case {
        const char *name;
        std::vector<int> bytes;
        std::vector<std::vector<int>> decoded;
    } cases[] = {
        {"a note", {0x91, 60, 100}, {{0x91, 60, 100}}},
        {"running status gets its status again", {0x90, 60, 100, 62, 90}, {{0x90, 60, 100}, {0x90, 62, 90}}},
        {"a note-off", {0x80, 60, 64}, {{0x80, 60, 64}}},
        {"a controller", {0xB2, 7, 1}, {{0xB2, 7, 1}}},
        {"a program change", {0xC0, 5}, {{0xC0, 5}}},
        {"channel pressure", {0xD3, 9}, {{0xD3, 9}}},
        {"pitch bend", {0xE0, 0, 64}, {{0xE0, 0, 64}}},
        {"a clock", {0xF8}, {{0xF8}}},
        {"system exclusive", {0xF0, 1, 2, 3, 0xF7}, {{0xF0, 1, 2, 3, 0xF7}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(round_trip(c.bytes), c.decoded) << c.name;
}

TEST(AlsaEvents, ALongSystemExclusiveLeavesInPiecesThatJoinAgain)
{
    std::vector<int> bytes = {0xF0};
    // The mask keeps the data within 0 to 127, so 128 becomes 0. A byte with its high bit set
    // would be read as a status and break into the message.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(i & 0x7F);
    bytes.push_back(0xF7);
    std::vector<int> joined;
    for (const auto &piece : round_trip(bytes))
        joined.insert(joined.end(), piece.begin(), piece.end());
    // Just the joined bytes are compared, so the number and size of the pieces are left to the
    // coder.
    EXPECT_EQ(joined, bytes);
}

TEST(AlsaEvents, EventsWithoutMidiDecodeToNothing)
{
    EventDecoder decoder;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    // A port announcement is a valid sequencer event with no MIDI bytes to stand for it. The
    // result is empty, as it is for a null event.
    event.type = SND_SEQ_EVENT_PORT_START;
    EXPECT_TRUE(decoder.decode(&event).empty());
    EXPECT_TRUE(decoder.decode(nullptr).empty());
}

bool sequencer_exists()
{
    struct stat device;
    // Tells that the device node exists, not that it can be opened, which is why tests still check
    // ok() on their client.
    return stat("/dev/snd/seq", &device) == 0;
}

/* A client of the test's own with one port that reads and writes. */
class TestClient {
public:
    TestClient()
    {
        // Opened non-blocking, so that reading with nothing waiting returns an error at once and
        // receive_note() can keep its time limit.
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            // A null handle marks the failed open for both ok() and the destructor, which must not
            // close it.
            m_seq = nullptr;
            return;
        }
        snd_seq_set_client_name(m_seq, "vyl-test");
        // The plain capabilities allow reading and writing, and the SUBS ones let other clients
        // subscribe in each direction. With both pairs, the one port turns up as an input and as
        // an output.
        m_port = snd_seq_create_simple_port(m_seq, "vyl test port",
                                            SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    ~TestClient()
    {
        if (m_seq)
            snd_seq_close(m_seq);
    }
    bool ok() const { return m_seq && m_port >= 0; }
    void send_note(int note)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, m_port);
        // Addressed to whoever subscribes to the port, so a note sent before the driver has
        // subscribed reaches nobody.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_ev_set_noteon(&event, 0, note, 100);
        // Neither a queue nor the output buffer is involved, so the note leaves now and needs no
        // drain call.
        snd_seq_event_output_direct(m_seq, &event);
    }
    /* The note of the next note-on that arrives within a second, or -1. */
    int receive_note()
    {
        // 100 tries with 10 ms between them make the second. An event of another type is dropped
        // and uses up a try.
        for (int i = 0; i < 100; ++i) {
            snd_seq_event_t *event = nullptr;
            if (snd_seq_event_input(m_seq, &event) >= 0 && event && event->type == SND_SEQ_EVENT_NOTEON)
                return event->data.note.note;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    snd_seq_t *m_seq = nullptr;
    int m_port = -1;
};

class AlsaClient : public Midi {
protected:
    void SetUp() override
    {
        Midi::SetUp();
        // The skip returns from SetUp and keeps the test body from running, with driver_object
        // still null.
        if (!sequencer_exists())
            GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq is missing)";
        // Set before the object is made, so that "alsaseq" can be found in the folder of drivers.
        loader_setpath(vyl_fourcc("iLaX"), drivers_folder());
        driver_object = static_cast<t_object *>(newinstance(gensym("alsaseq"), 0, nullptr));
        ASSERT_NE(driver_object, nullptr);
        // Has to come before d_accepted is read, as the driver answers this message by filling in
        // its driver fields.
        object_method(driver_object, gensym("mididriverinfo"));
        ASSERT_TRUE(reinterpret_cast<t_sysmididriver *>(driver_object)->d_accepted);
        object_method(sysmidi_getinstance(), gensym("adddriver"), gensym("alsaseq"), driver_object);
    }
    /* Lets the main thread run the driver's deferred rescans until the port
       is there. */
    t_midiportinfo *wait_for_port(const char *name, long isinput)
    {
        // At most 200 rounds of 10 ms, about two seconds. The queue runs before each look, because
        // a new client's port is not known until a deferred rescan has run on this thread.
        for (int i = 0; i < 200; ++i) {
            sched_dequeue();
            if (t_midiportinfo *p = sysmidi_nametoport_flags(gensym(name), isinput, 1))
                return p;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }
    t_object *driver_object = nullptr;
};

TEST_F(AlsaClient, ItsOwnPortsAndANewClientsPortsAppear)
{
    // Looked up without waiting, as the driver's own ports must be there once it is added. "to Vyl
    // 1" is an input (1) and "from Vyl 1" an output (0), as seen from this program.
    EXPECT_NE(sysmidi_nametoport(gensym("to Vyl 1"), 1), nullptr);
    EXPECT_NE(sysmidi_nametoport(gensym("from Vyl 1"), 0), nullptr);
    TestClient client;
    ASSERT_TRUE(client.ok());
    EXPECT_NE(wait_for_port("vyl test port", 1), nullptr);
    EXPECT_NE(wait_for_port("vyl test port", 0), nullptr);
}

TEST_F(AlsaClient, NotesGoBothWays)
{
    TestClient client;
    ASSERT_TRUE(client.ok());
    t_midiportinfo *in = wait_for_port("vyl test port", 1);
    t_midiportinfo *out = wait_for_port("vyl test port", 0);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    t_object *listen = box("notein \"vyl test port\"");
    wire(listen, {"p"});
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the subscription made at "openports"
    client.send_note(64);
    // Polls for about a second at most and stops at the first row, so a note that is lost fails
    // the comparison below and does not hang the test.
    for (int i = 0; i < 100 && objectstest::rows().empty(); ++i) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(objectstest::rows(), (objectstest::Rows{{"p", "64"}}));
    t_object *send = box("noteout \"vyl test port\"");
    // The velocity goes to the right inlet first, since the pitch at inlet 0 is what sends the
    // note.
    send_to_inlet(send, 1, "90");
    send_to_inlet(send, 0, "67");
    EXPECT_EQ(client.receive_note(), 67);
}

TEST_F(AlsaClient, TheVirtualPortsCanBeSwitchedOffAndAreKeptInTheSetupFile)
{
    t_atom on;
    atom_setlong(&on, 1);
    // Sources are named from the other clients' side: they read from "from Vyl 1", so that output
    // goes, and the input "to Vyl 1" stays.
    typedmess(driver_object, gensym("disablevirtualmidisources"), 1, &on);
    EXPECT_EQ(sysmidi_nametoport(gensym("from Vyl 1"), 0), nullptr);
    EXPECT_NE(sysmidi_nametoport(gensym("to Vyl 1"), 1), nullptr);
    sysmidi_writesetupfile(driver_object);
    const std::string written = file_contents(home.path() + "/.config/" VYL_MAKER_FOLDER
                                              "/vyl_midi_tests/Settings/midi@alsaseq.txt");
    EXPECT_NE(written.find("#MD disablevirtualmidisources 1;"), std::string::npos);
    // The setting that was not touched is written as well, with its 0, so the file holds the state
    // of both directions.
    EXPECT_NE(written.find("#MD disablevirtualmididestinations 0;"), std::string::npos);
}

} // namespace
