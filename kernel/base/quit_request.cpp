/*
 * The quit request (see vyl/internal/quit_request.h): one lock-free flag.
 */
#include "vyl/internal/quit_request.h"

#include <atomic>

namespace {

std::atomic<int> s_requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

} // namespace

int quit_request_set(void)
{
    return s_requested.exchange(1);
}

int quit_request_pending(void)
{
    return s_requested.load(std::memory_order_relaxed);
}
