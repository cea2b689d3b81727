/*
 * The free map's storage.  A free nests only a few levels deep on a thread
 * (containers release their contents from a worklist), so each thread
 * keeps the objects it is freeing in a short stack of its own: marking and
 * unmarking, once per freed object, take no lock and touch no shared line.
 * The stacks of all threads are listed under one mutex, which only the
 * rare question "is this object being freed?" takes, to search every
 * stack.  Deeper nesting than a stack holds goes to a shared overflow
 * list under that mutex.
 */
#include "free_map.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace vyl::free_map {
namespace {

constexpr size_t kDepth = 32;

struct ThreadStack;

struct Registry {
    std::mutex lock;
    std::vector<ThreadStack *> stacks;
    std::vector<const void *> overflow;
};

Registry &registry()
{
    // Never destroyed: objects are still freed during process exit.
    static Registry *const r = new Registry;
    return *r;
}

// Written only by its own thread; read by others under the registry lock.
struct ThreadStack {
    std::atomic<const void *> objects[kDepth] = {};
    std::atomic<size_t> count{0};

    ThreadStack()
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> hold(r.lock);
        r.stacks.push_back(this);
    }
    ~ThreadStack()
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> hold(r.lock);
        r.stacks.erase(std::find(r.stacks.begin(), r.stacks.end(), this));
    }
    bool holds(const void *x) const
    {
        const size_t n = count.load(std::memory_order_acquire);
        for (size_t i = 0; i < n; ++i)
            if (objects[i].load(std::memory_order_relaxed) == x)
                return true;
        return false;
    }
};

thread_local ThreadStack *t_stack = nullptr;
thread_local bool t_ended = false;

ThreadStack *make_own_stack()
{
    struct Owner {
        ThreadStack stack;
        ~Owner()
        {
            t_stack = nullptr;
            t_ended = true;
        }
    };
    static thread_local Owner owner;
    t_stack = &owner.stack;
    return t_stack;
}

// Null once the thread's stack is gone (frees from late destructors).
inline ThreadStack *own_stack()
{
    if (ThreadStack *s = t_stack)
        return s;
    return t_ended ? nullptr : make_own_stack();
}

bool overflow_holds(Registry &r, const void *x)
{
    return std::find(r.overflow.begin(), r.overflow.end(), x) != r.overflow.end();
}

} // namespace

void mark(const void *x)
{
    ThreadStack *s = own_stack();
    const size_t n = s ? s->count.load(std::memory_order_relaxed) : kDepth;
    if (s && s->holds(x))
        return;
    if (n < kDepth) {
        s->objects[n].store(x, std::memory_order_relaxed);
        s->count.store(n + 1, std::memory_order_release);
        return;
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (!overflow_holds(r, x))
        r.overflow.push_back(x);
}

void unmark(const void *x)
{
    if (ThreadStack *s = own_stack()) {
        const size_t n = s->count.load(std::memory_order_relaxed);
        for (size_t i = n; i-- > 0;) {
            if (s->objects[i].load(std::memory_order_relaxed) != x)
                continue;
            s->objects[i].store(s->objects[n - 1].load(std::memory_order_relaxed), std::memory_order_relaxed);
            s->count.store(n - 1, std::memory_order_release);
            return;
        }
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto found = std::find(r.overflow.rbegin(), r.overflow.rend(), x);
    if (found == r.overflow.rend())
        return;
    *found = r.overflow.back();
    r.overflow.pop_back();
}

bool contains(const void *x)
{
    if (ThreadStack *s = own_stack(); s && s->holds(x))
        return true;
    Registry &r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return overflow_holds(r, x) ||
           std::any_of(r.stacks.begin(), r.stacks.end(), [x](const ThreadStack *t) { return t->holds(x); });
}

} // namespace vyl::free_map
