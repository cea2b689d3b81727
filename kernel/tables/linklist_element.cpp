/*
 * Elements of a list: making, finding, linking and unlinking them, the
 * release of items by the ownership flags, and the deferred removal that
 * keeps elements in place while walks run and sweeps them afterwards.
 *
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

#include "vyl/internal/linklist_elements.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"

namespace vyl::linklist_detail {

namespace {

void sweep_marked(t_linklist *x)
{
    for (t_llelem *e = x->l_head, *next = nullptr; e; e = next) {
        next = e->l_next;
        if (e->l_marked) {
            unlink_element(x, e);
            element_free(e);
        }
    }
}

} // namespace

t_llelem *element_new(void *item)
{
    // Lists hold an element for every box and cord of a patcher: a bare
    // block spares each one the 16-byte block header.
    auto *e = static_cast<t_llelem *>(sysmem_newrecord(sizeof(t_llelem)));
    if (!e)
        return nullptr;
    e->l_thing = item;
    e->l_next = e->l_prev = nullptr;
    e->l_flags = 0;
    e->l_marked = 0;
    return e;
}

void element_free(t_llelem *e)
{
    sysmem_freerecord(e);
}

t_llelem *element_holding_from_head(const t_linklist *x, void *item)
{
    if (!item)
        return nullptr;
    for (t_llelem *e = x->l_head; e; e = e->l_next)
        if (e->l_thing == item)
            return e;
    return nullptr;
}

t_llelem *element_holding(const t_linklist *x, void *item)
{
    if (!item)
        return nullptr;
    t_llelem *c = cursor_of(x);
    if (c && c->l_thing == item)
        return c;
    return element_holding_from_head(x, item);
}

bool element_belongs(const t_linklist *x, const t_llelem *e)
{
    for (const t_llelem *p = x->l_head; p; p = p->l_next)
        if (p == e)
            return true;
    return false;
}

void link_before(t_linklist *x, t_llelem *e, t_llelem *before)
{
    t_llelem *after = before ? before->l_prev : x->l_tail;
    e->l_next = before;
    e->l_prev = after;
    (after ? after->l_next : x->l_head) = e;
    (before ? before->l_prev : x->l_tail) = e;
    set_count(x, count_of(x) + 1);
}

void unlink_element(t_linklist *x, t_llelem *e)
{
    (e->l_prev ? e->l_prev->l_next : x->l_head) = e->l_next;
    (e->l_next ? e->l_next->l_prev : x->l_tail) = e->l_prev;
    e->l_next = e->l_prev = nullptr;
    if (cursor_of(x) == e)
        set_cursor(x, nullptr);
    set_count(x, count_of(x) - 1);
}

t_atom_long append_nolock(t_linklist *x, t_llelem *e)
{
    link_before(x, e, nullptr);
    return count_of(x);
}

bool remove_element(t_linklist *x, t_llelem *e, bool keep_item, Release &out, const WalkRecord *self)
{
    out = take_item(x, e, keep_item);
    bool free_now = walks_of(x) == 0;
    if (!free_now) {
        Holders h = holders_of(x, e, self);
        if (out.item && h.visited_elsewhere) {
            defer_release(x, out);
            out = Release{};
        }
        free_now = h.visited && !h.needed;
    }
    if (free_now) {
        unlink_element(x, e);
        element_free(e);
        return true;
    }
    e->l_marked = 1;
    x->l_pending |= kPendingMarked;
    return false;
}

void sweep(t_linklist *x)
{
    Leftovers left;
    {
        Guard guard(x, Mode::write);
        if (!x->l_pending || walks_of(x) != 0)
            return;
        if (x->l_pending & kPendingMarked)
            sweep_marked(x);
        if (x->l_pending & kPendingDeferred)
            left = take_leftovers(x);
        x->l_pending = 0;
    }
    for (t_llelem *head : left.chains)
        free_chain(head);
    for (const Release &r : left.releases)
        release_item(r);
}

void free_chain(t_llelem *head)
{
    for (t_llelem *e = head, *next = nullptr; e; e = next) {
        next = e->l_next;
        element_free(e);
    }
}

} // namespace vyl::linklist_detail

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

constexpr size_t kShards = 32;

Shard &shard_of(const t_linklist *x)
{
    static Shard shards[kShards];
    // Lists are at least 16-byte aligned: the low bits carry nothing.
    return shards[(reinterpret_cast<uintptr_t>(x) >> 4) % kShards];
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
    x->l_pending |= kPendingDeferred;
}

void bury_chain(t_linklist *x, t_llelem *head)
{
    if (!head)
        return;
    with_side(x, [head](Side &side) { side.buried.push_back(head); });
    x->l_pending |= kPendingDeferred;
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
