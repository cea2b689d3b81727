/*
 * The records of the walks running over each list, and what removals made
 * during those walks left for the sweep (items to release, chains cut out
 * by a clear).  The list record has no room for them, so they live in a
 * table keyed by list, split in shards to keep unrelated lists apart.  A
 * shard's lock is only ever taken with the list's lock already held.
 */
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "linklist_internal.h"

namespace vyl::linklist_detail {

namespace {

struct Side {
    std::vector<WalkRecord *> walks;
    std::vector<t_llelem *> buried;
    std::vector<Release> releases;

    bool empty() const { return walks.empty() && buried.empty() && releases.empty(); }
};

struct Shard {
    std::mutex mutex;
    std::unordered_map<const t_linklist *, Side> sides;
};

constexpr size_t k_shards = 32;

Shard &shard_of(const t_linklist *x)
{
    static Shard shards[k_shards];
    // Lists are at least 16-byte aligned: the low bits carry nothing.
    return shards[(reinterpret_cast<uintptr_t>(x) >> 4) % k_shards];
}

template <class Fn>
void with_side(const t_linklist *x, Fn &&fn)
{
    Shard &shard = shard_of(x);
    std::lock_guard<std::mutex> lock(shard.mutex);
    Side &side = shard.sides[x];
    fn(side);
    if (side.empty())
        shard.sides.erase(x);
}

} // namespace

void walk_begin(const t_linklist *x, WalkRecord *record)
{
    with_side(x, [record](Side &side) { side.walks.push_back(record); });
}

void walk_end(const t_linklist *x, WalkRecord *record)
{
    with_side(x, [record](Side &side) {
        side.walks.erase(std::remove(side.walks.begin(), side.walks.end(), record), side.walks.end());
    });
}

Holders holders_of(const t_linklist *x, const t_llelem *e, const WalkRecord *self)
{
    Holders h;
    std::thread::id me = std::this_thread::get_id();
    with_side(x, [&](Side &side) {
        for (const WalkRecord *r : side.walks) {
            bool visits = r->visiting == e;
            h.visited |= visits;
            h.visited_elsewhere |= visits && r->thread != me;
            if (r != self)
                h.needed |= r->next == e || (visits && r->needs_visited);
        }
    });
    return h;
}

void defer_release(t_linklist *x, const Release &r)
{
    with_side(x, [&r](Side &side) { side.releases.push_back(r); });
    x->l_pending |= k_pending_deferred;
}

void bury_chain(t_linklist *x, t_llelem *head)
{
    if (!head)
        return;
    with_side(x, [head](Side &side) { side.buried.push_back(head); });
    x->l_pending |= k_pending_deferred;
}

Leftovers take_leftovers(const t_linklist *x)
{
    Leftovers left;
    with_side(x, [&left](Side &side) {
        left.chains.swap(side.buried);
        left.releases.swap(side.releases);
    });
    return left;
}

} // namespace vyl::linklist_detail
