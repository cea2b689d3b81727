// The input ring between drivers and the scheduler's polls: packets are
// taken whole and in order, the ring doubles for a packet that does not
// fit, stamped packets get the time they leave it, and what the delivery
// cannot use is dropped whole (a bad header, a port that went, a disabled
// port, a length the ring cannot hold, a long packet without memory for
// its block).
#include <climits>
#include <numeric>

#include "midi_fixtures.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/scheduler.h"

namespace {

using miditest::Midi;

// One attempt to take a packet; block tells whether the bytes came in memory of their own.
struct Taken {
    long result;
    t_midiportinfo *port;
    std::vector<unsigned char> bytes;
    double time;
    bool block;
};

// Bytes are read from d_block when there is one and from d_bytes otherwise. The block belongs to
// the taker, so it is freed here, after the copy. When nothing was delivered, bytes stays empty.
Taken take()
{
    t_sysmidi_packetheader header{};
    t_sysmidi_packetdata data{};
    Taken t{sysmidi_rcvpacket(&header, &data), header.h_port, {}, header.h_time, data.d_block != nullptr};
    if (t.result == 0) {
        const unsigned char *bytes = data.d_block ? data.d_block : data.d_bytes;
        t.bytes.assign(bytes, bytes + header.h_length);
    }
    sysmem_freeptr(data.d_block);
    return t;
}

class Ring : public Midi {};

TEST_F(Ring, ALongSysexDoublesTheRingAndArrivesWholeAfterTheWaitingPackets)
{
    t_midiportinfo *in = port("in", 1);
    std::vector<std::vector<unsigned char>> sent = {{0x90, 60, 100}, {0xB0, 7, 1}, {0xC0, 5}};
    std::vector<unsigned char> sysex(10000);
    // Each byte holds its index modulo 256, so a piece lost or shifted where the ring wraps or
    // grows would show.
    std::iota(sysex.begin(), sysex.end(), 0);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    sent.push_back(sysex);
    sent.push_back({0x80, 60, 0});
    // The ring never shrinks: it is 8,192 bytes only until a test grew it.
    const long before = sysmidi_ringcapacity();
    for (auto &bytes : sent)
        sysmidi_enqbigpacket(in, bytes.data(), static_cast<long>(bytes.size()), 0, 12.5);
    // 10,000 bytes do not fit in 8,192, and one doubling to 16,384 is enough. If an earlier test
    // already grew the ring, the capacity must stay as it was.
    EXPECT_EQ(sysmidi_ringcapacity(), before == 8192 ? 16384 : before);
    for (const auto &bytes : sent) {
        Taken t = take();
        ASSERT_EQ(t.result, 0);
        EXPECT_EQ(t.port, in);
        EXPECT_EQ(t.bytes, bytes);
        EXPECT_EQ(t.time, 12.5);
        EXPECT_EQ(t.block, bytes.size() > 16) << "a packet of up to 16 bytes needs no block";
    }
    EXPECT_EQ(take().result, -1);
    EXPECT_EQ(sysmidi_haspacket(), 0);
}

TEST_F(Ring, AStampedPacketCarriesTheTimeItLeavesTheRing)
{
    t_midiportinfo *in = port("in", 1);
    unsigned char note[] = {0x90, 60, 100};
    // The 1 asks for a stamp, so the time given here is ignored; with 0, as in the test above, it
    // would be kept.
    sysmidi_enqbigpacket(in, note, 3, 1, 123456.0);
    double now = 0;
    scheduler_gettime(scheduler_getglobal(), &now);
    Taken t = take();
    ASSERT_EQ(t.result, 0);
    EXPECT_NE(t.time, 123456.0);
    // The clock may run on between reading it and taking the packet, hence the 50 ms of room.
    EXPECT_NEAR(t.time, now, 50.0);
}

TEST_F(Ring, NothingIsQueuedThatCouldNotBeDelivered)
{
    t_midiportinfo *in = port("in", 1);
    t_midiportinfo *off = port("off", 1);
    off->p_enabled = 0;
    unsigned char note[] = {0x90, 60, 100};
    // Each case must be refused while queueing, which is why the ring is looked at right after the
    // call and nothing is taken.
    struct Case {
        const char *name;
        t_midiportinfo *port;
        unsigned char *bytes;
        long length;
    } cases[] = {
        {"a disabled port", off, note, 3},
        {"no port", nullptr, note, 3},
        {"no bytes", in, nullptr, 3},
        {"an empty packet", in, note, 0},
        {"a negative length", in, note, -4},
        {"a length the ring cannot grow to", in, note, LONG_MAX},
    };
    const long capacity = sysmidi_ringcapacity();
    for (const Case &c : cases) {
        sysmidi_enqbigpacket(c.port, c.bytes, c.length, 0, 0.0);
        EXPECT_EQ(sysmidi_haspacket(), 0) << c.name;
    }
    // The LONG_MAX case must be turned down before the ring grows at all.
    EXPECT_EQ(sysmidi_ringcapacity(), capacity);
}

TEST_F(Ring, BadHeadersAreDroppedWithTheirBytesAndWarnedOfOnlyWhileDebugging)
{
    t_midiportinfo *in = port("in", 1);
    // Zeroed, so its driver pointer is null, which makes a header naming it invalid.
    t_midiportinfo orphan{}; // a port without a driver
    unsigned char note[] = {0x90, 60, 100};
    t_sysmidi_packetheader header{};
    header.h_port = &orphan;
    header.h_length = 3;
    for (short debug : {0, 1}) {
        SCOPED_TRACE(debug);
        g_vyl_debug = debug;
        vyl::console::clear();
        // Queueing accepts this header; it is judged only when taken. Its length still has to be
        // right, as it tells how many bytes to skip to reach the next header.
        ASSERT_EQ(sysmidi_enqueuepacket(&header, note), 0);
        sysmidi_enqbigpacket(in, note, 3, 0, 0.0);
        // Dropping a packet uses up one take and answers -1, so -1 does not mean that the ring is
        // empty; sysmidi_haspacket tells that.
        EXPECT_EQ(take().result, -1) << "the orphan's packet";
        Taken good = take();
        EXPECT_EQ(good.result, 0) << "the next packet is read from its own header";
        EXPECT_EQ(good.bytes, std::vector<unsigned char>(note, note + 3));
        std::vector<std::string> rows = objectstest::texts();
        const std::vector<std::string> warned = {"MIDI packet header invalid",
                                                 "got data 3 bytes port " + std::to_string(in->p_id)};
        EXPECT_EQ(rows, debug ? warned : std::vector<std::string>{});
    }
    // The flag is global and would make later tests post warnings.
    g_vyl_debug = 0;
}

TEST_F(Ring, ALongPacketWithoutMemoryForItsBlockIsDroppedAndTheNextReadFromItsOwnHeader)
{
    t_midiportinfo *in = port("in", 1);
    // With 40 bytes it is over the 16 that travel without a block, so taking it must allocate.
    std::vector<unsigned char> sysex(40, 1);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    unsigned char note[] = {0x90, 60, 100};
    sysmidi_enqbigpacket(in, sysex.data(), static_cast<long>(sysex.size()), 0, 0.0);
    sysmidi_enqbigpacket(in, note, 3, 0, 0.0);
    vyl::console::clear();
    // Set only after both packets are queued, so that the failure hits the block's allocation and
    // not the queueing.
    sysmem_fail_next_allocations(1);
    EXPECT_EQ(take().result, -1);
    // Takes back a failure that was not used up, which would otherwise strike some later
    // allocation.
    sysmem_fail_next_allocations(0);
    EXPECT_EQ(objectstest::texts(),
              std::vector<std::string>{"sysmidi: no memory for a MIDI packet of 40 bytes: it was dropped"});
    Taken t = take();
    ASSERT_EQ(t.result, 0);
    EXPECT_EQ(t.bytes, std::vector<unsigned char>(note, note + 3));
    EXPECT_EQ(sysmidi_haspacket(), 0);
}

// The packets lie in the order gone, kept, gone. Each one of the removed port costs a take that
// answers -1, so the kept one comes second and the ring is empty after the third.
TEST_F(Ring, APortThatGoesTakesItsWaitingPacketsWithIt)
{
    t_midiportinfo *gone = port("gone", 1);
    t_midiportinfo *kept = port("kept", 1);
    unsigned char note[] = {0x90, 60, 100};
    sysmidi_enqbigpacket(gone, note, 3, 0, 0.0);
    sysmidi_enqbigpacket(kept, note, 3, 0, 0.0);
    sysmidi_enqbigpacket(gone, note, 3, 0, 0.0);
    gone->p_deleted = 1;
    // Removes the port for good: its pointer must not be used after this.
    sysmidi_deletemarked(1);
    EXPECT_EQ(take().result, -1);
    Taken t = take();
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(t.port, kept);
    EXPECT_EQ(take().result, -1);
    EXPECT_EQ(sysmidi_haspacket(), 0);
}

TEST_F(Ring, TakingNeedsBothRecords)
{
    t_sysmidi_packetheader header{};
    t_sysmidi_packetdata data{};
    unsigned char note[] = {0x90, 60, 100};
    sysmidi_enqbigpacket(port("in", 1), note, 3, 0, 0.0);
    EXPECT_EQ(sysmidi_rcvpacket(nullptr, &data), -1);
    EXPECT_EQ(sysmidi_rcvpacket(&header, nullptr), -1);
    // A refused call leaves the packet in place for a later take with both records.
    EXPECT_EQ(sysmidi_haspacket(), 1) << "nothing was taken";
}

} // namespace
