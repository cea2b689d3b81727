/*
 * Writing and reading the toolkit's message frames.
 */
#include "ipc_frame.h"

namespace vyl::remote {

namespace {

void put_le32(unsigned char *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t get_le32(const unsigned char *at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

} // namespace

std::string ipc_frame(const void *bytes, size_t count)
{
    unsigned char header[8];
    put_le32(header, k_ipc_magic);
    put_le32(header + 4, static_cast<uint32_t>(count));
    std::string frame(reinterpret_cast<const char *>(header), sizeof header);
    frame.append(static_cast<const char *>(bytes), count);
    return frame;
}

FrameResult read_ipc_frame(const ExactReader &read_exact, std::string *message)
{
    unsigned char header[8];
    if (!read_exact(header, sizeof header) || get_le32(header) != k_ipc_magic)
        return FrameResult::ended;
    uint32_t length = get_le32(header + 4);
    if (length > k_ipc_message_limit)
        return FrameResult::ended;
    if (length == 0)
        return FrameResult::empty;
    // Grown as the bytes come, so an announced length costs nothing until sent.
    message->clear();
    constexpr uint32_t step = 64u << 10;
    for (uint32_t done = 0; done < length;) {
        uint32_t part = length - done < step ? length - done : step;
        message->resize(done + part);
        if (!read_exact(&(*message)[done], part))
            return FrameResult::ended;
        done += part;
    }
    return FrameResult::message;
}

} // namespace vyl::remote
