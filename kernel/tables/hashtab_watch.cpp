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
 * all watched tables is enough.  The same count lets a thread keep the
 * answers of its last look-ups in such tables (a class's attributes and
 * the classes of a name space, which every box made asks for by name).
 */
#include <array>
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

namespace {

/* What a watched table answered for a key, and at which count. */
struct Answer {
    const t_hashtab *table = nullptr;
    const t_symbol *key = nullptr;
    t_object *value = nullptr;
    uint64_t generation = 0;
};

constexpr unsigned kAnswerBits = 7;
thread_local std::array<Answer, size_t(1) << kAnswerBits> t_answers;

/* The top bits of the product, which depend on every bit of both. */
Answer &answer_place(const t_hashtab *table, const t_symbol *key)
{
    const uint64_t h = (reinterpret_cast<uintptr_t>(table) ^ reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return t_answers[h >> (64 - kAnswerBits)];
}

} // namespace

t_object *remembered_lookup(t_hashtab *x, t_symbol *key)
{
    t_object *value = nullptr;
    if (!x || !is_watched(x)) {
        hashtab_lookup(x, key, &value);
        return value;
    }
    // The count is read before the table: a change meanwhile leaves the
    // answer kept under an older count, which is not taken again.
    const uint64_t generation = watched_generation();
    Answer &kept = answer_place(x, key);
    if (kept.table == x && kept.key == key && kept.generation == generation)
        return kept.value;
    hashtab_lookup(x, key, &value);
    kept = {x, key, value, generation};
    return value;
}

WatchRead::WatchRead() { s_watch_lock.lock_shared(); }

WatchRead::~WatchRead() { s_watch_lock.unlock_shared(); }

uint64_t WatchRead::generation() const { return s_watch_generation.load(std::memory_order_acquire); }

} // namespace vyl::hashtab_detail
