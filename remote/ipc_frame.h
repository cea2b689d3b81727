/*
 * The framing of the toolkit's inter-process connections: a 4-byte magic
 * number and a 4-byte length, both little-endian, then the message's bytes.
 * The reader never takes a peer's word for how much memory to give it.
 */
#ifndef VYL_REMOTE_IPC_FRAME_H
#define VYL_REMOTE_IPC_FRAME_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vyl::remote {

constexpr uint32_t k_ipc_magic = 0xf2b49e2cu;
/* The longest message a peer may send; a longer one ends the connection. */
constexpr uint32_t k_ipc_message_limit = 64u << 20;

/* The header and bytes of one message. */
std::string ipc_frame(const void *bytes, size_t count);

/* Fills buffer with exactly count bytes: false when the stream ended. */
using ExactReader = std::function<bool(void *buffer, size_t count)>;

enum class FrameResult {
    message, /* *message holds the next message's bytes */
    empty,   /* a message of no bytes: nothing to deliver */
    ended,   /* the stream ended, or a wrong magic or a length past the limit: close */
};
FrameResult read_ipc_frame(const ExactReader &read_exact, std::string *message);

} // namespace vyl::remote

#endif
