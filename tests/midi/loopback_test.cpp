// The loopback driver: a cable's assembly of bytes into messages, and the
// driver itself, loaded from its bundle: what goes out of a port comes
// back on the input of its name; ports come and go in pairs and are made
// again from the setup file; senders on threads of their own while the
// scheduler takes (ThreadSanitizer watches the driver and the ring).
#include <atomic>
#include <map>
#include <thread>

#include "cable.h"
#include "midi_fixtures.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/midicommon.h"

namespace {

using miditest::Midi;
using objectstest::Rows;
using vyl::mididrivers::Cable;

// A new cable for each call means no running status or half-built message is left over from
// another case. The callback runs once per finished message, and its bytes are copied out at once,
// so nothing depends on the cable's buffer afterwards.
std::vector<std::vector<int>> assemble(std::vector<int> bytes)
{
    Cable cable;
    std::vector<std::vector<int>> messages;
    for (int b : bytes)
        cable.feed(static_cast<unsigned char>(b), [&](const unsigned char *m, size_t n) {
            messages.emplace_back(m, m + n);
        });
    return messages;
}

TEST(LoopbackCable, BytesBecomeTheMessagesACableCarries)
{
    // The real-time byte 248 is passed on as soon as it comes, so it is listed before the message
    // it interrupted, which still completes. Any other status byte ends the message in progress:
    // 144 60 is dropped when 176 arrives, and an unfinished system exclusive is dropped when 144
    // arrives. After 242 1 2 the running status is gone, so the following 60 1 is ignored, while
    // 246 is complete by itself.
    struct Case {
        const char *name;
        std::vector<int> bytes;
        std::vector<std::vector<int>> messages;
    } cases[] = {
        {"a note", {144, 60, 100}, {{144, 60, 100}}},
        {"running status", {144, 60, 100, 62, 0}, {{144, 60, 100}, {144, 62, 0}}},
        {"two-byte messages", {192, 5, 6, 208, 9}, {{192, 5}, {192, 6}, {208, 9}}},
        {"a real-time byte inside a message", {176, 7, 248, 64}, {{248}, {176, 7, 64}}},
        {"system exclusive", {240, 1, 2, 247}, {{240, 1, 2, 247}}},
        {"a clock inside system exclusive", {240, 1, 248, 2, 247}, {{248}, {240, 1, 2, 247}}},
        {"system exclusive cut short", {240, 1, 2, 144, 60, 1}, {{144, 60, 1}}},
        {"data without a status", {60, 100, 144, 60, 1}, {{144, 60, 1}}},
        {"a stray end of system exclusive", {247, 192, 1}, {{192, 1}}},
        {"system common messages end running status", {144, 60, 1, 242, 1, 2, 60, 1, 246},
         {{144, 60, 1}, {242, 1, 2}, {246}}},
        {"a status byte interrupts", {144, 60, 176, 7, 64}, {{176, 7, 64}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(assemble(c.bytes), c.messages) << c.name;
}

TEST(LoopbackCable, AnOverlongSystemExclusiveIsDroppedAndTheCableGoesOn)
{
    std::vector<int> bytes = {240};
    // The start byte and ten data bytes more than the limit make the message too long. The closing
    // 247 then yields nothing, and the note after it shows that the cable has recovered.
    bytes.insert(bytes.end(), Cable::k_longest_sysex + 10, 1);
    bytes.insert(bytes.end(), {247, 144, 60, 1});
    EXPECT_EQ(assemble(bytes), (std::vector<std::vector<int>>{{144, 60, 1}}));
}

class Loopback : public Midi {
protected:
    void SetUp() override
    {
        Midi::SetUp();
        loopback = add_loopback();
        // A driver that does not load stops the test here, before anything is sent through it.
        ASSERT_NE(loopback, nullptr);
    }
    t_sysmididriver *loopback = nullptr;
};

TEST_F(Loopback, WhatGoesOutComesBackOnTheInputOfItsName)
{
    t_object *in = box("notein loopback");
    wire(in, {"p", "v", "ch"});
    t_object *sysex = box("sysexin loopback");
    wire(sysex, {"sx"});
    t_object *out = box("noteout loopback 3");
    t_object *raw = box("midiout loopback");
    // The velocity goes in first, because the pitch in the left inlet sends the note with whatever
    // velocity is stored.
    send_to_inlet(out, 1, "100");
    send_to_inlet(out, 0, "60");
    objectstest::send(raw, "240 1 2 247");
    // Sent bytes wait in a queue until the scheduler takes them, so without this call no rows
    // would be there yet. They come out in the order sent: the note first, then the system
    // exclusive bytes.
    poll();
    EXPECT_EQ(objectstest::rows(),
              (Rows{{"ch", "3"}, {"v", "100"}, {"p", "60"}, {"sx", "240"}, {"sx", "1"}, {"sx", "2"}, {"sx", "247"}}));
}

TEST_F(Loopback, NothingComesBackFromADisabledPortOrAStoppedDriver)
{
    t_object *in = box("notein loopback");
    wire(in, {"p"});
    t_object *out = box("noteout loopback");
    // The first number is the new state and the second the direction, 1 for output, so this
    // switches off the sending side.
    objectstest::send(sysmidi_getinstance(), "portenable loopback 0 1");
    send_to_inlet(out, 0, "60");
    // The port is enabled again so that the silence after the next note is due to the stopped
    // driver alone.
    objectstest::send(sysmidi_getinstance(), "portenable loopback 1 1");
    object_method(loopback, gensym("stop"));
    send_to_inlet(out, 0, "61");
    poll();
    EXPECT_TRUE(objectstest::rows().empty());
}

TEST_F(Loopback, PortsComeAndGoInPairs)
{
    // Only an input is asked for, and the output of the same name has to appear with it.
    objectstest::send(sysmidi_getinstance(), "createinport extra loopback");
    t_midiportinfo *in = sysmidi_nametoport(gensym("extra"), 1);
    t_midiportinfo *out = sysmidi_nametoport(gensym("extra"), 0);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    // If both ports carried the flag, the setup file would ask for the pair twice. One request is
    // enough, because the partner is made along with it.
    EXPECT_EQ(in->p_recreate, 1) << "the port asked for is made again from the setup file";
    EXPECT_EQ(out->p_recreate, 0) << "its partner comes with it";
    EXPECT_EQ(out->p_saved, 1);
    t_object *listen = box("notein extra");
    wire(listen, {"p"});
    t_object *send = box("noteout extra");
    send_to_inlet(send, 0, "70");
    poll();
    EXPECT_EQ(objectstest::rows(), (Rows{{"p", "70"}}));
    // The request names the output although the input was the one created, so the pair can be
    // removed from either side.
    objectstest::send(sysmidi_getinstance(), "deleteoutport extra");
    EXPECT_EQ(sysmidi_nametoport(gensym("extra"), 0), nullptr);
    EXPECT_EQ(sysmidi_nametoport(gensym("extra"), 1), nullptr) << "deleting one port deletes its pair";
    EXPECT_NE(sysmidi_nametoport(gensym("loopback"), 1), nullptr);
}

// Objects in a patcher on a port that is deleted move to the first port
// of their direction before the port's record is freed.
TEST_F(Loopback, ObjectsOnADeletedPortMoveToTheFirstPort)
{
    jpatcher_api_init();
    objectstest::send(sysmidi_getinstance(), "createinport extra loopback");
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    // This makes a box from the text inside the given patcher and returns the object in it, seen
    // through the header the MIDI objects share, or null if no box was made.
    auto common_of = [&](t_object *in, const char *text) {
        t_object *b = newobject_sprintf(in, "@vylclass newobj @text \"%s\"", text);
        return b ? reinterpret_cast<t_midicommon *>(jbox_get_object(b)) : nullptr;
    };
    t_midicommon *in = common_of(patcher, "notein extra"), *out = common_of(patcher, "noteout extra");
    // "p" makes a subpatcher, not a MIDI object, so only the address of the leading object part is
    // used and no MIDI field is read.
    t_object *sub = &common_of(patcher, "p")->m_ob;
    ASSERT_TRUE(jpatcher_is_patcher(sub));
    t_midicommon *inside = common_of(sub, "notein extra");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(inside, nullptr);
    // The object must really be on the port to be deleted; one that already sat on the first port
    // would pass the later checks without having moved.
    ASSERT_EQ(in->m_port, sysmidi_nametoport(gensym("extra"), 1));
    objectstest::send(sysmidi_getinstance(), "deleteinport extra");
    ASSERT_EQ(sysmidi_nametoport(gensym("extra"), 1), nullptr);
    // Index 0 with direction 1 is the first input, and with direction 0 the first output. The
    // "noteout" has to move as well, since its port goes away with the deleted input.
    EXPECT_EQ(in->m_port, sysmidi_indextoport(0, 1));
    EXPECT_EQ(out->m_port, sysmidi_indextoport(0, 0));
    EXPECT_EQ(inside->m_port, sysmidi_indextoport(0, 1)) << "in a subpatcher too";
    object_free(patcher);
}

TEST_F(Loopback, TheSetupFileMakesTheRequestedPortsAgain)
{
    objectstest::send(sysmidi_getinstance(), "createinport extra loopback");
    objectstest::send(sysmidi_getinstance(), "portabbrev innum extra 3");
    objectstest::send(sysmidi_getinstance(), "portoffset innum extra 32");
    // Stopping the system writes the setup file, so this has to come before the file is read.
    sysmidi_stop();
    const std::string written = file_contents(home.path() + "/.config/" VYL_MAKER_FOLDER
                                              "/vyl_midi_tests/Settings/midi@loopback.txt");
    // The inputs are listed first, then the outputs, and the last number on the enable lines is
    // the direction, 0 for input and 1 for output. The only "createinport" line is for "extra":
    // the driver makes its own "loopback" pair, and the output "extra" comes with its input.
    EXPECT_EQ(written, "vyl midi driverselect ;\n"
                       "#SM portabbrev innum loopback 0;\n"
                       "#SM portoffset innum loopback 0;\n"
                       "#SM portenable loopback 1 0;\n"
                       "#SM mappingenable loopback 1 0;\n"
                       "#SM createinport extra loopback;\n"
                       "#SM portabbrev innum extra 3;\n"
                       "#SM portoffset innum extra 32;\n"
                       "#SM portenable extra 1 0;\n"
                       "#SM mappingenable extra 1 0;\n"
                       "#SM portabbrev outnum loopback 0;\n"
                       "#SM portoffset outnum loopback 0;\n"
                       "#SM portenable loopback 1 1;\n"
                       "#SM mappingenable loopback 0 1;\n"
                       "#SM portabbrev outnum extra 0;\n"
                       "#SM portoffset outnum extra 0;\n"
                       "#SM portenable extra 1 1;\n"
                       "#SM mappingenable extra 0 1;\n");
    // The whole system is replaced, so the abbreviation 3 and offset 32 found below can only have
    // come from the file.
    object_free(sysmidi_getinstance());
    sysmidi_createinstance();
    ASSERT_NE(add_loopback(), nullptr);
    t_midiportinfo *extra = sysmidi_nametoport(gensym("extra"), 1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->p_abbrev, 3);
    EXPECT_EQ(extra->p_offset, 32);
    EXPECT_NE(sysmidi_nametoport(gensym("extra"), 0), nullptr);
    // The file's first line is for the application object, which test
    // programs lack; no request to the MIDI system fails.
    EXPECT_EQ(objectstest::texts(), std::vector<std::string>{"vyl: no such object"});
}

TEST_F(Loopback, SendersOnThreadsOfTheirOwnAreHeardWholeWhileTheSchedulerTakes)
{
    constexpr int k_threads = 4;
    constexpr int k_notes = 500;
    t_object *in = box("notein loopback");
    wire(in, {"p", "v", "ch"});
    t_midiportinfo *out = sysmidi_nametoport(gensym("loopback"), 0);
    ASSERT_NE(out, nullptr);
    // The count starts at its full value before any thread exists, so the polling loop cannot end
    // early because a sender has not yet begun.
    std::atomic<int> running{k_threads};
    std::vector<std::thread> senders;
    for (int t = 0; t < k_threads; ++t)
        senders.emplace_back([&, t] {
            // The velocity runs from 1 to 127 and is never 0, so no note can be taken for a
            // note-off. Each thread keeps to its own channel and pitch, which lets the rows show
            // who sent them.
            for (int n = 0; n < k_notes; ++n)
                sysmidi_sendbytes(out, 3, 0x90 | t, 60 + t, 1 + n % 127); // channel t + 1 carries pitch 60 + t
            // The count drops only after the thread's last note is sent, which the loop below
            // relies on.
            running.fetch_sub(1);
        });
    // The order of the two tests matters. Once the count is seen to be 0, every note has been
    // sent, so an empty queue then means that all are taken. Asked the other way round, a last
    // note could slip in between the two questions and be left behind.
    while (running.load() > 0 || sysmidi_haspacket())
        sched_poll(1);
    // Joining comes after the loop, so that the scheduler takes packets while the threads are
    // still sending.
    for (std::thread &s : senders)
        s.join();
    std::map<std::string, int> notes; // "channel pitch" -> count
    Rows rows = objectstest::rows();
    // Each note makes three rows, so 3 * 4 * 500 = 6000 are expected. A lost note would also upset
    // the steps of three below.
    ASSERT_EQ(rows.size(), size_t(3 * k_threads * k_notes));
    for (size_t i = 0; i + 2 < rows.size(); i += 3) {
        ASSERT_EQ(rows[i].first, "ch");
        ASSERT_EQ(rows[i + 2].first, "p");
        // If bytes of two threads were mixed, a key such as "1 61" would appear, and the
        // comparison with the four expected pairs would fail.
        ++notes[rows[i].second + " " + rows[i + 2].second];
    }
    EXPECT_EQ(notes, (std::map<std::string, int>{{"1 60", k_notes}, {"2 61", k_notes}, {"3 62", k_notes},
                                                 {"4 63", k_notes}}))
        << "every note arrived whole, none mixed with another thread's";
}

} // namespace
