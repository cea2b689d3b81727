// What the watcher tests share: running the main thread's clocks and queues
// until a condition holds or a generous bound passes, as the application's
// event loop would.
#ifndef VYL_TESTS_WATCH_FIXTURES_H
#define VYL_TESTS_WATCH_FIXTURES_H

#include <chrono>
#include <functional>
#include <thread>

#include "vyl/vyl.h"
#include "vyl/internal/sched.h"

namespace watchtest {

inline void pump(const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < end) {
        sched_poll(1);
        sched_dequeue();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace watchtest

#endif
