/*
 * The system's quit request (see quit_signals.h).
 */
#include "quit_signals.h"

#include <atomic>
#include <csignal>

#include "vyl/internal/quit_request.h"

namespace vyl::app {

namespace {

std::atomic<bool> s_requested{false};

void on_quit_signal(int signo)
{
    if (quit_request_set()) {
        signal(signo, SIG_DFL);
        raise(signo);
        return;
    }
    s_requested.store(true);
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
