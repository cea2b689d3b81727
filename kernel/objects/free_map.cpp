/*
 * The free map's shards: a few address slots each, behind a spin lock.
 * Every object freed enters and leaves its shard once and a hold lasts a
 * search of a handful of pointers, so a system mutex would cost more than
 * the work it guards; a waiter spins on a plain load before it tries again.
 * The shards are plain static storage with nothing to destroy, since
 * objects are still freed during process exit; a shard whose slots are all
 * taken (frees nested deeply at colliding addresses) spills into a list
 * made on first need and kept.
 */
#include "free_map.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace vyl::free_map {
namespace {

constexpr size_t kShards = 64;
constexpr size_t kSlots = 6;
constexpr int kSpinsBeforeYield = 64;

struct alignas(64) Shard {
    std::atomic<bool> held;
    unsigned count;                    /* slots in use, from the first */
    const void *slots[kSlots];
    std::vector<const void *> *spill; /* past the slots; never freed */
};

Shard g_shards[kShards];

class Hold {
public:
    explicit Hold(Shard &s) : shard_(s)
    {
        while (shard_.held.exchange(true, std::memory_order_acquire))
            wait_until_free();
    }
    ~Hold() { shard_.held.store(false, std::memory_order_release); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

private:
    void wait_until_free()
    {
        for (int spins = 0; shard_.held.load(std::memory_order_relaxed); ++spins)
            if (spins >= kSpinsBeforeYield)
                std::this_thread::yield();
    }

    Shard &shard_;
};

Shard &shard_of(const void *x)
{
    const auto bits = reinterpret_cast<uintptr_t>(x);
    return g_shards[(bits >> 4 ^ bits >> 12) % kShards];
}

bool in_slots(const Shard &s, const void *x)
{
    return std::find(s.slots, s.slots + s.count, x) != s.slots + s.count;
}

bool in_spill(const Shard &s, const void *x)
{
    return s.spill && std::find(s.spill->begin(), s.spill->end(), x) != s.spill->end();
}

} // namespace

void mark(const void *x)
{
    Shard &s = shard_of(x);
    Hold hold(s);
    if (in_slots(s, x) || in_spill(s, x))
        return;
    if (s.count < kSlots) {
        s.slots[s.count++] = x;
        return;
    }
    if (!s.spill)
        s.spill = new std::vector<const void *>();
    s.spill->push_back(x);
}

void unmark(const void *x)
{
    Shard &s = shard_of(x);
    Hold hold(s);
    const void **found = std::find(s.slots, s.slots + s.count, x);
    if (found != s.slots + s.count) {
        *found = s.slots[--s.count];
        return;
    }
    if (!s.spill)
        return;
    auto spilled = std::find(s.spill->begin(), s.spill->end(), x);
    if (spilled == s.spill->end())
        return;
    *spilled = s.spill->back();
    s.spill->pop_back();
}

bool contains(const void *x)
{
    Shard &s = shard_of(x);
    Hold hold(s);
    return in_slots(s, x) || in_spill(s, x);
}

} // namespace vyl::free_map
