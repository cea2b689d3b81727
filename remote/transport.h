/*
 * What the two connection classes share: their registration, the hand-off
 * of an accepted peer to the listener's owner, the line reader, and the
 * limits that keep a peer from choosing this process's memory or threads.
 */
#ifndef VYL_REMOTE_TRANSPORT_H
#define VYL_REMOTE_TRANSPORT_H

#include <atomic>
#include <functional>

#include "vyl/types.h"

namespace vyl::remote {

/* The longest header line a peer may send. */
constexpr long k_line_limit = 1L << 20;
/* The most content bytes one message may carry. */
constexpr long k_content_limit = 64L << 20;
/* Accepted peers served at once; more are closed at once. */
constexpr int k_connections_in_flight = 64;
/* How long the server waits for a peer's next byte, and a client for its answer. */
constexpr int k_server_read_ms = 10000;
constexpr int k_client_read_ms = 30000;

void tcpconnection_register();
void namedpipe_register();

/* Hands a new connection to owner's "handleconnection": on this thread, or
   on a detached thread of its own, counted in in_flight until it returns
   (the listener waits for its count to fall to 0 before it is freed, so
   the owner outlives every call); past the limit of peers in flight in
   this process the connection is freed at once. */
void hand_to_owner(t_object *owner, t_object *connection, bool immediate, std::atomic<int> *in_flight);

/* Reads one byte into *byte: 1, 0 when nothing came in time (tried again),
   below 0 on failure. */
using ByteReader = std::function<long(char *byte)>;
/* Reads a line up to LF (CR dropped; with zero_ends, a zero byte also ends
   it) into a new zero-terminated block: 0 when the line ended, else -1 with
   the partial line still handed back. */
long read_line(const ByteReader &read_byte, bool zero_ends, char **line, long *length);

} // namespace vyl::remote

#endif
