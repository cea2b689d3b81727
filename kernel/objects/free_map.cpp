/*
 * The free map: each thread lists the objects whose free it is running, in
 * a record of its own that only it writes, so entering and leaving cost no
 * lock and no shared cache line; every object freed does both.  A free
 * nests only a few levels deep (containers release their contents from a
 * worklist), so a record holds a short stack and searches it from the top;
 * deeper nesting spills into a list under the record's own lock.  Asking
 * whether an object is being freed, which registration does once per name,
 * reads every thread's record without a lock: records are only ever added,
 * at the front of a list, so a reader walks what was published when it
 * began.  Records are kept for the process: a thread
 * that ends hands its record to the next thread that needs one, since
 * objects are still freed during process exit and a reader may be inside.
 */
#include "free_map.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace vyl::free_map {
namespace {

constexpr size_t kStackDepth = 32;

struct Record {
    std::atomic<size_t> depth{0};
    std::atomic<const void *> stack[kStackDepth];
    std::atomic<bool> spilled{false};
    std::mutex spill_lock;
    std::vector<const void *> spill;
    std::atomic<bool> in_use{true};
    Record *next = nullptr; // set before the record is published
};

struct Records {
    std::mutex claiming;
    std::atomic<Record *> first{nullptr};
};

Records &records()
{
    // Never destroyed: objects are still freed during process exit.
    static Records *const made = new Records;
    return *made;
}

Record *claim_record()
{
    Records &all = records();
    std::lock_guard<std::mutex> hold(all.claiming);
    for (Record *kept = all.first.load(std::memory_order_acquire); kept; kept = kept->next) {
        bool idle = false;
        if (kept->in_use.compare_exchange_strong(idle, true))
            return kept;
    }
    auto *made = new Record;
    made->next = all.first.load(std::memory_order_relaxed);
    all.first.store(made, std::memory_order_release);
    return made;
}

/* The calling thread's record: a plain thread variable in the program's
   own thread block (the libraries are linked into the program), so that
   finding it takes one load.  The holder, touched once when the record is
   claimed, hands it back when the thread ends; a free run after that claims
   a record of its own, which stays in use. */
__thread Record *t_record __attribute__((tls_model("initial-exec"))) = nullptr;

struct Holder {
    Record *held = nullptr;
    ~Holder()
    {
        if (held)
            held->in_use.store(false);
        t_record = nullptr;
    }
};

thread_local Holder t_holder;

__attribute__((noinline)) Record &claim_for_thread()
{
    Record *r = claim_record();
    t_holder.held = r;
    t_record = r;
    return *r;
}

Record &own_record()
{
    Record *r = t_record;
    return r ? *r : claim_for_thread();
}

bool spill_holds(Record &r, const void *x)
{
    std::lock_guard<std::mutex> hold(r.spill_lock);
    return std::find(r.spill.begin(), r.spill.end(), x) != r.spill.end();
}

bool stack_holds(const Record &r, const void *x)
{
    const size_t depth = std::min(r.depth.load(std::memory_order_acquire), kStackDepth);
    for (size_t k = depth; k-- > 0;)
        if (r.stack[k].load(std::memory_order_relaxed) == x)
            return true;
    return false;
}

bool record_holds(Record &r, const void *x)
{
    return stack_holds(r, x) || (r.spilled.load(std::memory_order_acquire) && spill_holds(r, x));
}

// Out of line, as the spill is rare: marking and unmarking then save no
// registers.
__attribute__((noinline)) void spill(Record &r, const void *x)
{
    std::lock_guard<std::mutex> hold(r.spill_lock);
    r.spill.push_back(x);
    r.spilled.store(true, std::memory_order_release);
}

__attribute__((noinline)) void unspill(Record &r, const void *x)
{
    std::lock_guard<std::mutex> hold(r.spill_lock);
    auto found = std::find(r.spill.rbegin(), r.spill.rend(), x);
    if (found != r.spill.rend())
        r.spill.erase(std::next(found).base());
    r.spilled.store(!r.spill.empty(), std::memory_order_release);
}

} // namespace

/* An object whose free starts again inside its own free is entered twice
   and left twice, so it counts as being freed until the outer free ends. */
void mark(const void *x)
{
    Record &r = own_record();
    const size_t depth = r.depth.load(std::memory_order_relaxed);
    if (depth == kStackDepth) {
        spill(r, x);
        return;
    }
    r.stack[depth].store(x, std::memory_order_relaxed);
    r.depth.store(depth + 1, std::memory_order_release);
}

void unmark(const void *x)
{
    Record &r = own_record();
    const size_t depth = r.depth.load(std::memory_order_relaxed);
    for (size_t k = depth; k-- > 0;) {
        if (r.stack[k].load(std::memory_order_relaxed) != x)
            continue;
        // Frees end in the reverse order they began, so this is nearly
        // always the top; otherwise the top moves into the hole.
        r.stack[k].store(r.stack[depth - 1].load(std::memory_order_relaxed), std::memory_order_relaxed);
        r.depth.store(depth - 1, std::memory_order_release);
        return;
    }
    if (r.spilled.load(std::memory_order_relaxed))
        unspill(r, x);
}

bool contains(const void *x)
{
    for (Record *r = records().first.load(std::memory_order_acquire); r; r = r->next)
        if (record_holds(*r, x))
            return true;
    return false;
}

} // namespace vyl::free_map
