/*
 * The system log: standard error, one write per entry so that entries of
 * different threads never interleave.  Tests may divert it to a sink.
 */
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "vyl/internal/syslog.h"

namespace {

std::atomic<t_syslog_sink> sink{nullptr};

void write_all(int fd, const char *text, size_t len)
{
    while (len > 0) {
        ssize_t n = ::write(fd, text, len);
        if (n <= 0)
            return;
        text += n;
        len -= static_cast<size_t>(n);
    }
}

} // namespace

void cocoa_utils_outputdebugstring(const char *text)
{
    if (!text)
        return;
    if (t_syslog_sink s = sink.load(std::memory_order_acquire)) {
        s(text);
        return;
    }
    write_all(STDERR_FILENO, text, std::strlen(text));
}

void syslog_setsink(t_syslog_sink s)
{
    sink.store(s, std::memory_order_release);
}
