/*
 * The system's quit request (see quit_signals.h).  The handler does only
 * what is safe in one: atomic stores, the monotonic clock and a semaphore
 * post, which wakes the watchdog.  The watchdog then waits for the main
 * thread to take the request, on a second semaphore, until a second after
 * the signal.  Files being saved at that moment stay whole: every saver
 * writes beside its file and renames over it.
 */
#include "quit_signals.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <thread>

#include "console_echo.h"
#include "vyl/post.h"
#include "vyl/internal/quit_request.h"

namespace vyl::app {

namespace {

std::atomic<bool> s_requested{false};
std::atomic<int> s_signal{SIGTERM};

/* When the first request came, in monotonic nanoseconds. */
std::atomic<int64_t> s_first_at{0};

/* Posted by the handler at the first request, and by the main thread when
   it takes one. */
sem_t s_signalled;
sem_t s_taken;

constexpr int64_t k_second_ns = 1000000000;

/* "timeout" and a terminal's Ctrl-C may send one request twice at once
   (to the process and to its group): a second signal ends the process
   only when it comes later than that. */
constexpr int64_t k_one_request_ns = k_second_ns / 2;

/* How long the main thread has to reach a quit point. */
constexpr int64_t k_grace_ns = k_second_ns;

int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t); // safe in a signal handler
    return int64_t(t.tv_sec) * k_second_ns + t.tv_nsec;
}

void on_quit_signal(int signo)
{
    if (!quit_request_set()) {
        s_signal.store(signo);
        s_first_at.store(now_ns());
        s_requested.store(true);
        sem_post(&s_signalled);
        return;
    }
    if (now_ns() - s_first_at.load() < k_one_request_ns)
        return;
    signal(signo, SIG_DFL);
    raise(signo);
}

void wait_on(sem_t *semaphore)
{
    while (sem_wait(semaphore) != 0 && errno == EINTR) {
    }
}

/* True when the main thread took the request before the deadline. */
bool taken_by(int64_t deadline_ns)
{
    const timespec deadline = {time_t(deadline_ns / k_second_ns), long(deadline_ns % k_second_ns)};
    int result;
    while ((result = sem_clockwait(&s_taken, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

/* The last words may meet a reader that never reads (a full pipe): they
   get a second, then the process ends without them. */
void on_last_words_timeout(int)
{
    _exit(128 + s_signal.load());
}

void watch()
{
    wait_on(&s_signalled);
    if (!taken_by(s_first_at.load() + k_grace_ns))
        end_for_quit_signal();
}

} // namespace

void catch_quit_signals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    sem_init(&s_signalled, 0, 0);
    sem_init(&s_taken, 0, 0);
    // Blocked in a wait for the whole run, it never holds the exit up.
    std::thread(watch).detach();
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool take_quit_request()
{
    if (!s_requested.exchange(false))
        return false;
    sem_post(&s_taken);
    return true;
}

void end_for_quit_signal()
{
    signal(SIGALRM, on_last_words_timeout);
    alarm(1);
    cpost("Vyl is quitting\n");
    flush_echo_for_exit();
    _exit(128 + s_signal.load());
}

} // namespace vyl::app
