/*
 * Process watchers: objects of the class "sysprocesswatcher" whose own
 * thread looks every 100 ms whether a process still runs and, once it has
 * ended, calls the watcher's function once on that thread.  Freeing a
 * watcher stops and joins its thread, so no call comes after the free.
 */
#include "vyl/sysprocess.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);

// What the thread and the freeing side share.
struct Watch {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
};

struct t_sysprocesswatcher {
    t_object ob;
    long stop;  /* read and written under watch->mutex */
    long pid;
    t_sysprocesswatcher_fn fn;
    void *arg;
    Watch *watch;
};

t_class *s_class = nullptr;

void watch_process(t_sysprocesswatcher *x)
{
    std::unique_lock<std::mutex> lock(x->watch->mutex);
    while (!x->stop) {
        lock.unlock();
        bool ended = !sysprocess_isrunning(x->pid);
        lock.lock();
        if (ended) {
            if (!x->stop && x->fn) {
                lock.unlock();
                x->fn(x->arg);
            }
            return;
        }
        x->watch->wake.wait_for(lock, kPollInterval, [x] { return x->stop != 0; });
    }
}

void sysprocesswatcher_free(t_sysprocesswatcher *x)
{
    if (!x->watch)
        return;
    {
        std::lock_guard<std::mutex> lock(x->watch->mutex);
        x->stop = 1;
    }
    x->watch->wake.notify_all();
    if (x->watch->thread.joinable()) {
        if (x->watch->thread.get_id() == std::this_thread::get_id())
            x->watch->thread.detach(); // freed from its own callback: the thread ends right after
        else
            x->watch->thread.join();
    }
    delete x->watch;
    x->watch = nullptr;
}

t_class *watcher_class()
{
    static std::once_flag once;
    std::call_once(once, [] {
        t_class *c = class_new("sysprocesswatcher", nullptr, as_method(sysprocesswatcher_free),
                               sizeof(t_sysprocesswatcher), nullptr, 0, 0);
        class_addattr(c, attr_offset_new("pid", _sym_(long), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(t_sysprocesswatcher, pid))));
        class_register(_sym_(nobox), c);
        s_class = c;
    });
    return s_class;
}

} // namespace

extern "C" void *sysprocesswatcher_new(long pid, t_sysprocesswatcher_fn fn, void *arg)
{
    auto *x = static_cast<t_sysprocesswatcher *>(object_alloc(watcher_class()));
    if (!x)
        return nullptr;
    x->pid = pid;
    x->fn = fn;
    x->arg = arg;
    x->watch = new Watch;
    x->watch->thread = std::thread(watch_process, x);
    return x;
}
