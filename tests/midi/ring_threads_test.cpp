// Drivers push from threads of their own while the scheduler takes: every
// packet arrives whole, each thread's in the order it pushed them, while
// the ring grows under the pushes.  ThreadSanitizer watches the ring.
#include <atomic>
#include <thread>

#include "midi_fixtures.h"
#include "vyl/internal/memory.h"

namespace {

using miditest::Midi;

constexpr int k_threads = 4;
constexpr int k_packets = 2000;

/* Packet n of a thread: its number, n in two bytes, and padding that
   makes some of them long enough to need a block of their own. */
std::vector<unsigned char> packet(int thread, int n)
{
    std::vector<unsigned char> bytes(3 + static_cast<size_t>(n % 7 == 0 ? 600 : n % 20));
    bytes[0] = static_cast<unsigned char>(thread);
    bytes[1] = static_cast<unsigned char>(n >> 8);
    bytes[2] = static_cast<unsigned char>(n & 0xFF);
    for (size_t i = 3; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

class RingThreads : public Midi {};

TEST_F(RingThreads, PacketsFromManyThreadsArriveWholeAndInTheirOrder)
{
    t_midiportinfo *in = port("in", 1);
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < k_threads; ++t)
        producers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int n = 0; n < k_packets; ++n) {
                std::vector<unsigned char> bytes = packet(t, n);
                sysmidi_enqbigpacket(in, bytes.data(), static_cast<long>(bytes.size()), 0, 0.0);
            }
        });
    go.store(true);
    std::vector<int> next(k_threads, 0);
    int received = 0;
    bool whole = true;
    while (received < k_threads * k_packets) {
        t_sysmidi_packetheader header{};
        t_sysmidi_packetdata data{};
        if (sysmidi_rcvpacket(&header, &data) != 0) {
            std::this_thread::yield();
            continue;
        }
        const unsigned char *b = data.d_block ? data.d_block : data.d_bytes;
        const int t = b[0];
        const int n = (b[1] << 8) | b[2];
        whole = whole && t < k_threads && n == next[t] && std::vector<unsigned char>(b, b + header.h_length) ==
                                                              packet(t, n);
        if (t < k_threads)
            next[t] = n + 1;
        sysmem_freeptr(data.d_block);
        ++received;
    }
    for (std::thread &p : producers)
        p.join();
    EXPECT_TRUE(whole) << "a packet came out of order or changed";
    EXPECT_EQ(sysmidi_haspacket(), 0);
}

} // namespace
