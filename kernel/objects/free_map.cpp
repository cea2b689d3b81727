/*
 * The free map's shards: a mutex and a short vector of addresses each.
 */
#include "free_map.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vyl::free_map {
namespace {

constexpr size_t kShards = 64;

struct alignas(64) Shard {
    std::mutex lock;
    std::vector<const void *> objects;
};

Shard &shard_of(const void *x)
{
    // Never destroyed: objects are still freed during process exit.
    static Shard *const shards = new Shard[kShards];
    const auto bits = reinterpret_cast<uintptr_t>(x);
    return shards[(bits >> 4 ^ bits >> 12) % kShards];
}

} // namespace

void mark(const void *x)
{
    Shard &s = shard_of(x);
    std::lock_guard<std::mutex> hold(s.lock);
    if (std::find(s.objects.begin(), s.objects.end(), x) == s.objects.end())
        s.objects.push_back(x);
}

void unmark(const void *x)
{
    Shard &s = shard_of(x);
    std::lock_guard<std::mutex> hold(s.lock);
    auto found = std::find(s.objects.rbegin(), s.objects.rend(), x);
    if (found == s.objects.rend())
        return;
    *found = s.objects.back();
    s.objects.pop_back();
}

bool contains(const void *x)
{
    Shard &s = shard_of(x);
    std::lock_guard<std::mutex> hold(s.lock);
    return std::find(s.objects.begin(), s.objects.end(), x) != s.objects.end();
}

} // namespace vyl::free_map
