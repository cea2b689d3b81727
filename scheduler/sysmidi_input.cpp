/*
 * The MIDI input ring between the drivers and the scheduler's polls: one
 * byte ring of 32-byte headers each followed by its packet's bytes, read
 * and written under the global scheduler's mutex, so that packets and
 * clocks leave in a single order and the timer thread, which starts its
 * wait under that mutex, cannot miss the wake-up of a push.  A packet that
 * does not fit doubles the ring (the waiting bytes move to the start of the
 * new one); the ring never shrinks.  The count of waiting bytes is mirrored
 * in an atomic so that the timer thread can ask it with the mutex held.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysmidi.h"
#include "vyl/scheduler.h"

namespace {

constexpr size_t k_initial_capacity = 8192;
constexpr size_t k_header = sizeof(t_sysmidi_packetheader);
constexpr size_t k_inline = sizeof(t_sysmidi_packetdata::d_bytes);
/* The ring stops doubling here: a packet that would need more is refused. */
constexpr size_t k_largest_capacity = size_t(1) << 40;

class Ring {
public:
    size_t waiting() const { return m_count; }
    size_t capacity() const { return m_storage.size(); }

    /* Room for `needed` more bytes, doubling; false when the ring may not
       grow so far or memory runs out. */
    bool make_room(size_t needed)
    {
        size_t capacity = m_storage.size();
        if (needed > k_largest_capacity)
            return false;
        while (capacity - m_count < needed) {
            if (capacity >= k_largest_capacity)
                return false;
            capacity *= 2;
        }
        if (capacity != m_storage.size())
            return regrow(capacity);
        return true;
    }

    void put(const void *from, size_t n)
    {
        const auto *bytes = static_cast<const unsigned char *>(from);
        size_t at = (m_read + m_count) % m_storage.size();
        for (size_t done = 0; done < n;) {
            size_t run = std::min(n - done, m_storage.size() - at);
            std::memcpy(m_storage.data() + at, bytes + done, run);
            done += run;
            at = (at + run) % m_storage.size();
        }
        m_count += n;
    }

    /* Copies the oldest n bytes out (into null: drops them). */
    void take(void *to, size_t n)
    {
        auto *bytes = static_cast<unsigned char *>(to);
        n = std::min(n, m_count);
        for (size_t done = 0; done < n;) {
            size_t run = std::min(n - done, m_storage.size() - m_read);
            if (bytes)
                std::memcpy(bytes + done, m_storage.data() + m_read, run);
            done += run;
            m_read = (m_read + run) % m_storage.size();
        }
        m_count -= n;
    }

    /* Calls fn on each waiting header, in place. */
    template <typename Fn>
    void each_header(Fn fn)
    {
        for (size_t offset = 0; offset + k_header <= m_count;) {
            t_sysmidi_packetheader h;
            copy_at(offset, &h, k_header, false);
            fn(h);
            copy_at(offset, &h, k_header, true);
            offset += k_header + static_cast<size_t>(std::max<t_atom_long>(h.h_length, 0));
        }
    }

    void clear()
    {
        m_read = 0;
        m_count = 0;
    }

private:
    /* Reads (or writes back) n bytes at an offset from the oldest byte. */
    void copy_at(size_t offset, void *record, size_t n, bool write)
    {
        auto *bytes = static_cast<unsigned char *>(record);
        for (size_t i = 0; i < n; ++i) {
            unsigned char &slot = m_storage[(m_read + offset + i) % m_storage.size()];
            if (write)
                slot = bytes[i];
            else
                bytes[i] = slot;
        }
    }

    bool regrow(size_t capacity)
    {
        try {
            std::vector<unsigned char> grown(capacity, 0);
            size_t count = m_count;
            take(grown.data(), count);
            m_storage.swap(grown);
            m_read = 0;
            m_count = count;
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }

    std::vector<unsigned char> m_storage = std::vector<unsigned char>(k_initial_capacity, 0);
    size_t m_read = 0;
    size_t m_count = 0;
};

Ring s_ring;
std::atomic<size_t> s_waiting{0};
std::atomic<long> s_drivers{0};
std::atomic<long> s_taken{0};
std::mutex s_unscheduled; /* the ring's guard before the global scheduler exists */

/* Holds the global scheduler's mutex for the ring. */
class RingLock {
public:
    RingLock() : m_global(scheduler_getglobal())
    {
        if (m_global)
            systhread_mutex_lock(m_global->s_mutex);
        else
            s_unscheduled.lock();
    }
    ~RingLock()
    {
        s_waiting.store(s_ring.waiting());
        if (m_global)
            systhread_mutex_unlock(m_global->s_mutex);
        else
            s_unscheduled.unlock();
    }
    RingLock(const RingLock &) = delete;
    RingLock &operator=(const RingLock &) = delete;

private:
    t_scheduler *m_global;
};

double scheduler_now()
{
    double now = 0;
    scheduler_gettime(scheduler_getglobal(), &now);
    return now;
}

enum class Header { good, bad_length, invalid };

/* A header the delivery cannot use: its bytes are dropped with it. */
Header check(const t_sysmidi_packetheader &h)
{
    if (h.h_length < 0)
        return Header::bad_length;
    if (!h.h_port || !h.h_port->p_driver)
        return Header::invalid;
    return Header::good;
}

/* Only while debugging: a driver that writes bad headers would flood the
   console. */
void warn_bad(Header fault, const t_sysmidi_packetheader &h)
{
    if (!g_vyl_debug)
        return;
    if (fault == Header::bad_length)
        object_warn(nullptr, "MIDI packet header contains bad length %ld", static_cast<long>(h.h_length));
    else
        object_warn(nullptr, "MIDI packet header invalid");
}

/* The packet's bytes into the record; false (the bytes dropped) when a
   long packet finds no memory for its block. */
bool take_bytes(const t_sysmidi_packetheader &h, t_sysmidi_packetdata *data)
{
    size_t length = static_cast<size_t>(h.h_length);
    data->d_block = nullptr;
    if (length <= k_inline) {
        s_ring.take(data->d_bytes, length);
        return true;
    }
    data->d_block = reinterpret_cast<unsigned char *>(sysmem_newptr(static_cast<t_ptr_size>(length)));
    s_ring.take(data->d_block, length);
    return data->d_block != nullptr;
}

} // namespace

long sysmidi_enqueuepacket(const t_sysmidi_packetheader *header, const unsigned char *bytes)
{
    if (!header || !bytes || header->h_length < 1)
        return -1;
    const auto length = static_cast<t_ptr_size>(header->h_length);
    if (length > std::numeric_limits<size_t>::max() - k_header)
        return -1;
    {
        RingLock lock;
        if (!s_ring.make_room(k_header + length))
            return -1;
        s_ring.put(header, k_header);
        s_ring.put(bytes, length);
    }
    systimer_signal();
    return 0;
}

long sysmidi_haspacket(void)
{
    return s_waiting.load() > 0 ? 1 : 0;
}

long sysmidi_rcvpacket(t_sysmidi_packetheader *header, t_sysmidi_packetdata *data)
{
    if (!header || !data)
        return -1;
    Header fault = Header::good;
    bool taken = false;
    {
        RingLock lock;
        if (s_ring.waiting() < k_header)
            return -1;
        *header = t_sysmidi_packetheader{};
        s_ring.take(header, k_header);
        if (header->h_flags & SYSMIDI_PACKET_STAMP)
            header->h_time = scheduler_now();
        fault = check(*header);
        if (fault == Header::good)
            taken = take_bytes(*header, data);
        else if (header->h_length >= 0)
            s_ring.take(nullptr, static_cast<size_t>(header->h_length));
    }
    if (fault != Header::good) {
        warn_bad(fault, *header);
        return -1;
    }
    if (!taken) {
        error("sysmidi: no memory for a MIDI packet of %ld bytes: it was dropped",
              static_cast<long>(header->h_length));
        return -1;
    }
    s_taken.fetch_add(1);
    if (g_vyl_debug)
        post("got data %ld bytes port %ld", static_cast<long>(header->h_length),
             static_cast<long>(header->h_port->p_id));
    return 0;
}

void sysmidi_forgetport(const t_midiportinfo *port)
{
    RingLock lock;
    s_ring.each_header([port](t_sysmidi_packetheader &h) {
        if (h.h_port == port)
            h.h_port = nullptr;
    });
}

void sysmidi_flushpackets(void)
{
    RingLock lock;
    s_ring.clear();
}

long sysmidi_ringcapacity(void)
{
    RingLock lock;
    return static_cast<long>(s_ring.capacity());
}

long sysmidi_takencount(void)
{
    return s_taken.load();
}

long sysmidi_usingdriver(void)
{
    return s_drivers.load() > 0 ? 1 : 0;
}

long sysmidi_hasdriver(void)
{
    return sysmidi_usingdriver();
}

void sysmidi_driverloaded(long on)
{
    if (on)
        s_drivers.fetch_add(1);
    else if (s_drivers.load() > 0)
        s_drivers.fetch_sub(1);
}
