/*
 * Watched tables.  Some tables have readers that keep a copy of what the
 * table holds and use it without the table's locks: a class's attribute
 * table, whose attribute objects the touched-mark clean walks from a flat
 * list.  Every change to the entries of a watched table counts itself in one
 * process-wide generation, so a copy made at one count is known stale at the
 * next.  A reader checks the count and uses its copy inside a WatchRead; a
 * change counts itself only once every reader inside has let go, after the
 * entry left the table and before its value is released.  A reader that saw
 * the old count has thus finished with the old value before it can be freed,
 * and one that comes later sees the new count and makes its copy again.
 * Classes change their attributes rarely after start-up, so one count for
 * all watched tables is enough.
 */
#include <mutex>
#include <shared_mutex>

#include "vyl/internal/hashtab_buckets.h"

namespace vyl::hashtab_detail {

namespace {

std::shared_mutex s_watch_lock;
std::atomic<uint64_t> s_watch_generation{1};

} // namespace

void watch(t_hashtab *x)
{
    if (!x || is_watched(x))
        return;
    x->flags |= kWatched;
    note_watched_change();
}

void note_watched_change()
{
    std::unique_lock<std::shared_mutex> lock(s_watch_lock);
    s_watch_generation.fetch_add(1, std::memory_order_release);
}

uint64_t watched_generation()
{
    return s_watch_generation.load(std::memory_order_acquire);
}

WatchRead::WatchRead() { s_watch_lock.lock_shared(); }

WatchRead::~WatchRead() { s_watch_lock.unlock_shared(); }

uint64_t WatchRead::generation() const { return s_watch_generation.load(std::memory_order_acquire); }

} // namespace vyl::hashtab_detail
