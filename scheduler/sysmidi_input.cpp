/*
 * The MIDI input FIFO between the drivers and the scheduler's polls.
 * Drivers push copies of what they receive; the poll takes one packet per
 * turn under the global clock mutex, so that packets and clocks leave in a
 * single order.  A driver push wakes the timer thread, which then polls.
 */
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/scheduler.h"
#include "vyl/internal/sysmidi.h"

namespace {

constexpr long k_short_packet = 16;

struct Pending {
    t_sysmidi_port *port;
    double time;
    std::vector<unsigned char> bytes;
};

std::mutex s_fifo_mutex;
std::deque<Pending> s_fifo;
std::atomic<long> s_waiting{0};
std::atomic<long> s_drivers{0};

bool take_pending(Pending &out)
{
    std::lock_guard<std::mutex> lock(s_fifo_mutex);
    if (s_fifo.empty())
        return false;
    out = std::move(s_fifo.front());
    s_fifo.pop_front();
    s_waiting.fetch_sub(1);
    return true;
}

bool take_under_clock_mutex(Pending &out)
{
    t_scheduler *global = scheduler_getglobal();
    if (!global)
        return take_pending(out);
    systhread_mutex_lock(global->s_mutex);
    bool taken = take_pending(out);
    systhread_mutex_unlock(global->s_mutex);
    return taken;
}

/* Short messages go to the caller's buffer, longer ones to a new block. */
unsigned char *bytes_for(const Pending &p, unsigned char *buffer16)
{
    long length = static_cast<long>(p.bytes.size());
    unsigned char *to = buffer16;
    if (length > k_short_packet || !buffer16)
        to = reinterpret_cast<unsigned char *>(sysmem_newptr(length > 0 ? length : 1));
    if (to && length > 0)
        std::memcpy(to, p.bytes.data(), static_cast<size_t>(length));
    return to;
}

} // namespace

long sysmidi_haspacket(void)
{
    return s_waiting.load() > 0 ? 1 : 0;
}

long sysmidi_rcvpacket(t_sysmidi_packet *packet, unsigned char *buffer16)
{
    if (!packet)
        return -1;
    Pending p;
    if (!take_under_clock_mutex(p))
        return -1;
    packet->m_port = p.port;
    packet->m_time = p.time;
    packet->m_bytes = bytes_for(p, buffer16);
    packet->m_length = packet->m_bytes ? static_cast<long>(p.bytes.size()) : 0;
    return 0;
}

long sysmidi_usingdriver(void)
{
    return s_drivers.load() > 0 ? 1 : 0;
}

/* No driver keeps preferences or needs "stop" until drivers load; what
   waits in the FIFO is dropped. */
void sysmidi_stop(void)
{
    std::lock_guard<std::mutex> lock(s_fifo_mutex);
    s_fifo.clear();
    s_waiting.store(0);
}

void sysmidi_driverloaded(long on)
{
    if (on)
        s_drivers.fetch_add(1);
    else if (s_drivers.load() > 0)
        s_drivers.fetch_sub(1);
}

void sysmidi_enqueuepacket(t_sysmidi_port *port, double time, const unsigned char *bytes, long length)
{
    if (!port || !bytes || length <= 0) {
        error("sysmidi: a packet without a port or bytes was dropped");
        return;
    }
    Pending p{port, time, std::vector<unsigned char>(bytes, bytes + length)};
    // Pushed under the clock mutex: the timer thread looks at the FIFO and
    // starts its wait under it, so the signal below cannot fall between.
    t_scheduler *global = scheduler_getglobal();
    if (global)
        systhread_mutex_lock(global->s_mutex);
    {
        std::lock_guard<std::mutex> lock(s_fifo_mutex);
        s_fifo.push_back(std::move(p));
        s_waiting.fetch_add(1);
    }
    if (global)
        systhread_mutex_unlock(global->s_mutex);
    systimer_signal();
}
