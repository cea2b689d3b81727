/*
 * The hand-off of accepted peers and the line reader of the transports.
 */
#include "transport.h"

#include <atomic>

#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"
#include "vyl/vylremote.h"

namespace vyl::remote {

namespace {

// Passes accepted connections to their owner and builds lines from single bytes. Unless the
// hand-off is immediate, it gets a detached thread that is counted twice: in s_in_flight, which
// caps the whole process, and in the listener's own counter, which tcp_free waits on. Both counts
// rise before the thread starts and fall after the handler returns.
std::atomic<int> s_in_flight{0};

struct HandOff {
    t_object *owner;
    t_object *connection;
    std::atomic<int> *in_flight;
};

void handle(t_object *owner, t_object *connection)
{
    object_method(owner, gensym("handleconnection"), connection);
}

void *handle_thread(void *arg)
{
    auto *hand = static_cast<HandOff *>(arg);
    handle(hand->owner, hand->connection);
    // From here on the listener may be freed together with its counter, so this must follow the
    // handler and be the last use of that pointer.
    hand->in_flight->fetch_sub(1);
    delete hand;
    s_in_flight.fetch_sub(1);
    return nullptr;
}

} // namespace

void hand_to_owner(t_object *owner, t_object *connection, bool immediate, std::atomic<int> *in_flight)
{
    if (immediate) {
        vylremote_cpost(0, "tcpconnection_listenthread: calling handleconnection\n");
        handle(owner, connection);
        return;
    }
    // fetch_add gives the old count: 63 admits the 64th peer, while 64 is refused and the count
    // put back.
    if (s_in_flight.fetch_add(1) >= k_connections_in_flight) {
        s_in_flight.fetch_sub(1);
        object_free(connection);
        return;
    }
    vylremote_cpost(0, "tcpconnection_listenthread: calling systhread_create\n");
    auto *hand = new HandOff{owner, connection, in_flight};
    // Counted before the thread exists, because it may finish and subtract before systhread_create
    // returns.
    in_flight->fetch_add(1);
    t_systhread thread = nullptr;
    long err = systhread_create(handle_thread, hand, 0, 0, 0, &thread);
    if (err) {
        vylremote_cpost(0, "tcpconnection_listenthread: systhread_create returned error %lx\n", err);
        delete hand;
        in_flight->fetch_sub(1);
        s_in_flight.fetch_sub(1);
        object_free(connection);
        return;
    }
    systhread_detach(thread);
}

long read_line(const ByteReader &read_byte, bool zero_ends, char **line, long *length)
{
    long size = 256;
    long used = 0;
    char *buffer = sysmem_newptr(size);
    if (!buffer)
        return -1;
    long result = -1;
    for (;;) {
        char byte = 0;
        long n = read_byte(&byte);
        if (n == 0)
            continue;
        if (n < 0)
            break;
        if (byte == '\n' || (zero_ends && byte == '\0')) {
            result = 0;
            break;
        }
        if (byte == '\r')
            continue;
        // One place is kept for the terminator, so the 256-byte block doubles at 255 characters.
        // The last size is 1048576: 1048575 characters fit, and one more ends the line with -1.
        if (used + 1 >= size) {
            // A peer may not grow the line past the limit.
            char *grown = size * 2 <= k_line_limit + 1 ? sysmem_resizeptr(buffer, size * 2) : nullptr;
            if (!grown)
                break;
            buffer = grown;
            size *= 2;
        }
        buffer[used++] = byte;
    }
    buffer[used] = '\0';
    *line = buffer;
    *length = used;
    return result;
}

} // namespace vyl::remote
