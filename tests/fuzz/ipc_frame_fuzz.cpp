// Fuzzes the reader of the toolkit's message frames: arbitrary bytes read
// as a stream of frames.  Each message it delivers, framed again, must read
// back as the same bytes, and a stream never yields more than it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ipc_frame.h"

namespace {

/* Exact reads from a block of bytes. */
vyl::remote::ExactReader reader_over(const std::string &bytes, size_t *at)
{
    return [&bytes, at](void *buffer, size_t count) {
        if (bytes.size() - *at < count)
            return false;
        std::memcpy(buffer, bytes.data() + *at, count);
        *at += count;
        return true;
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string stream(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    auto read = reader_over(stream, &at);
    size_t delivered = 0;
    for (;;) {
        std::string message;
        vyl::remote::FrameResult got = vyl::remote::read_ipc_frame(read, &message);
        if (got == vyl::remote::FrameResult::ended)
            break;
        if (got == vyl::remote::FrameResult::empty)
            continue;
        delivered += message.size() + 8;
        const std::string again = vyl::remote::ipc_frame(message.data(), message.size());
        size_t back_at = 0;
        std::string back;
        if (vyl::remote::read_ipc_frame(reader_over(again, &back_at), &back) != vyl::remote::FrameResult::message ||
            back != message)
            std::abort();
    }
    if (delivered > size)
        std::abort();
    return 0;
}
