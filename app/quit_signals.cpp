/*
 * The system's quit request (see quit_signals.h).
 */
#include "quit_signals.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

#include "vyl/internal/quit_request.h"

namespace vyl::app {

namespace {

std::atomic<bool> s_requested{false};

/* When the first request came, in monotonic nanoseconds. */
std::atomic<int64_t> s_first_at{0};

int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t); // safe in a signal handler
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

/* "timeout" and a terminal's Ctrl-C may send one request twice at once
   (to the process and to its group): a second signal ends the process
   only when it comes later than that. */
constexpr int64_t k_one_request_ns = 500000000;

void on_quit_signal(int signo)
{
    if (!quit_request_set()) {
        s_first_at.store(now_ns());
        s_requested.store(true);
        return;
    }
    if (now_ns() - s_first_at.load() < k_one_request_ns)
        return;
    signal(signo, SIG_DFL);
    raise(signo);
}

} // namespace

void catch_quit_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool take_quit_request()
{
    return s_requested.exchange(false);
}

} // namespace vyl::app
