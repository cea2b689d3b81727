/*
 * The objects made while their class was marked as having no leftmost
 * inlet.  Few classes carry the mark, so the set stays small and an object
 * of any other class costs one atomic read when it is freed.
 */
#include <atomic>
#include <mutex>

#include "inlet_first.h"
#include "pointer_set.h"
#include "vyl/internal/inlet.h"

namespace {

struct Marked {
    std::mutex lock;
    vyl::PointerSet objects;
    std::atomic<size_t> count{0};
};

/* Objects may be freed while the process ends, so the set is never taken down. */
Marked &marked()
{
    static Marked &m = *new Marked;
    return m;
}

} // namespace

namespace vyl::inlets {

void first_inlet_made(t_object *x, const t_class *c)
{
    if (!c->c_noinlet)
        return;
    Marked &m = marked();
    std::lock_guard<std::mutex> guard(m.lock);
    if (m.objects.insert(x))
        m.count.fetch_add(1, std::memory_order_relaxed);
}

void first_inlet_forget(t_object *x)
{
    Marked &m = marked();
    if (m.count.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> guard(m.lock);
    if (m.objects.contains(x)) {
        m.objects.erase(x);
        m.count.fetch_sub(1, std::memory_order_relaxed);
    }
}

} // namespace vyl::inlets

extern "C" long inlet_hasleftmost(t_object *owner)
{
    if (!owner)
        return 0;
    Marked &m = marked();
    if (m.count.load(std::memory_order_relaxed) == 0)
        return 1;
    std::lock_guard<std::mutex> guard(m.lock);
    return m.objects.contains(owner) ? 0 : 1;
}
