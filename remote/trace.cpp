/*
 * The remote trace: lines to the system log, off until the application
 * object's "debugipc" switches them on.
 */
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <sys/time.h>

#include "remote_internal.h"
#include "vyl/internal/post.h"
#include "vyl/vylremote.h"

namespace {

std::atomic<bool> s_tracing{false};

} // namespace

void vylremote_settrace(long on)
{
    s_tracing.store(on != 0);
}

void vylremote_cpost(int indent, const char *fmt, ...)
{
    if (!s_tracing.load())
        return;
    timeval now{};
    gettimeofday(&now, nullptr);
    char text[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string blanks(static_cast<size_t>(indent > 0 ? indent * 2 : 0), ' ');
    cpost("VYL (%d.%6d): %s%s", static_cast<int>(now.tv_sec), static_cast<int>(now.tv_usec), blanks.c_str(), text);
}
