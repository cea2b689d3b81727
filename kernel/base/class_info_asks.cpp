/*
 * The asks for the reference pages of newly registered classes, served in
 * batches.  Each registration used to queue a call of its own at the end of
 * the main queue, and reading the pages of a few hundred classes there held
 * back everything queued behind them, a quit among them, for seconds.  The
 * names now wait in one list; one queued pass serves them for a few
 * milliseconds and queues itself again behind whatever came meanwhile.
 */
#include <chrono>
#include <deque>
#include <mutex>

#include "hook_calls.h"

namespace vyl::hooks {

namespace {

constexpr auto kBatch = std::chrono::milliseconds(5);

std::mutex s_mutex;
std::deque<t_symbol *> s_pending;
bool s_queued = false;
t_symbol *s_selector = nullptr;

void *serve_asks(void *, t_symbol *, short, t_atom *);

void queue_pass(t_symbol *s)
{
    call_deferred(g_kernel_hooks.defer_low, nullptr, reinterpret_cast<method>(serve_asks), s, 0, nullptr);
}

/* The next name, or null once the list is empty (and no pass queued). */
t_symbol *next_name()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_pending.empty()) {
        s_queued = false;
        return nullptr;
    }
    t_symbol *name = s_pending.front();
    s_pending.pop_front();
    return name;
}

void *serve_asks(void *, t_symbol *, short, t_atom *)
{
    const auto start = std::chrono::steady_clock::now();
    while (t_symbol *name = next_name()) {
        if (g_kernel_hooks.class_info)
            g_kernel_hooks.class_info(name);
        if (std::chrono::steady_clock::now() - start > kBatch) {
            queue_pass(s_selector);
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

void ask_class_info(t_symbol *name, t_symbol *s)
{
    if (!g_kernel_hooks.class_info || !name)
        return;
    bool first;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_pending.push_back(name);
        first = !s_queued;
        s_queued = true;
        s_selector = s;
    }
    if (first)
        queue_pass(s);
}

} // namespace vyl::hooks
