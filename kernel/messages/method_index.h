/*
 * The selector index behind class_fastmess: one process-wide open-addressing
 * table keyed by (method list, selector) that answers a class's method entry
 * in one probe, whatever the size of the class.  The method list is the key
 * because an object's header points into it: the probe can start as soon as
 * the header is read, while the class record is fetched beside it.
 *
 * The index is a cache of the class records, which stay the truth: it is
 * filled for a class on its first lookup and every hit is checked against
 * the class record's method list, method count and method-object table and
 * against the entry's own selector, so any growth of a class is noticed and
 * the class is indexed again.  A change that leaves all of these alone (a
 * method object replaced in place, a class record freed) needs an explicit
 * forget.  Reads take no lock and may run on any thread; filling and
 * forgetting take one mutex.
 */
#ifndef VYL_KERNEL_METHOD_INDEX_H
#define VYL_KERNEL_METHOD_INDEX_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vyl/internal/types.h"

namespace vyl {
namespace method_index {

/* A class's method-list entries are looked up in its method-object table
   once it has this many. */
constexpr t_ptr_int kTableLookupMinCount = 21;

namespace detail {

/* One answer: a selector's entry, or null for a selector the class was
   found not to have.  A slot is written once, before its key is published,
   and afterwards only its key may change, to the tombstone; so a reader
   that saw the key reads the rest unchanged. */
struct Slot {
    std::atomic<const t_messlist *> list; /* null: empty */
    const t_symbol *sel;                  /* null in a class's marker */
    t_messlist *entry;
    t_ptr_int count;      /* the class's method count when filled */
    const void *methods;  /* the class's method-object table when filled */
    t_messlist *fallback; /* in a miss: the class's "anything" entry, or null */

    bool holds_for(const t_class *c, const t_messlist *key) const
    {
        return c->c_messlist == key && c->c_messcount == count && c->c_methods == methods;
    }
};

/* Read by object_method's main road in assembly too (method_call.cpp,
   which checks the layout). */
struct Table {
    explicit Table(unsigned bits);
    ~Table() { delete[] slots; }
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;
    unsigned shift; /* 64 less the bits of the slot count */
    size_t mask;    /* slot count minus one */
    Slot *const slots;
};

/* The table readers use; null until the first class is indexed.  The
   assembler name lets the assembly reach it. */
extern std::atomic<const Table *> current asm("vyl_method_index_current") __attribute__((visibility("hidden")));

constexpr uint64_t kListFactor = 0x9E3779B97F4A7C15ULL;
constexpr uint64_t kSelectorFactor = 0xC2B2AE3D27D4EB4FULL;

/* The top bits of the product sum, which depend on every bit of both. */
inline size_t home_slot(const Table &t, const t_messlist *list, const t_symbol *s)
{
    uint64_t h = reinterpret_cast<uintptr_t>(list) * kListFactor + reinterpret_cast<uintptr_t>(s) * kSelectorFactor;
    return static_cast<size_t>(h >> t.shift);
}

/* The slot of (list, s), or null.  Safe without the mutex. */
inline const Slot *probe(const Table &t, const t_messlist *list, const t_symbol *s)
{
    for (size_t i = home_slot(t, list, s);; i = (i + 1) & t.mask) {
        const Slot &slot = t.slots[i];
        const t_messlist *key = slot.list.load(std::memory_order_acquire);
        if (!key)
            return nullptr;
        if (key == list && slot.sel == s)
            return &slot;
    }
}

/* Everything but a current hit: misses, stale answers, first lookups. */
t_messlist *find_slow(t_class *c, t_symbol *s);

} // namespace detail

/* Whether `slot`, found in table `t`, answers (list, s) still: the table is
   the current one, the slot is not buried and the class has not changed.
   Lets a caller that met the same selector and class just before skip the
   probe. */
inline bool still_answers(const detail::Table *t, const detail::Slot *slot, const t_messlist *list,
                          const t_class *c, const t_symbol *s)
{
    return t == detail::current.load(std::memory_order_acquire) &&
           slot->list.load(std::memory_order_acquire) == list && slot->sel == s && slot->holds_for(c, list) &&
           (!slot->entry || slot->entry->m_sym == s);
}

/* The slot of the current table holding a current answer for the
   selector, or null; *table is the table probed. */
inline const detail::Slot *find_known_slot(const t_messlist *list, const t_class *c, const t_symbol *s,
                                           const detail::Table **table)
{
    const detail::Table *t = detail::current.load(std::memory_order_acquire);
    *table = t;
    if (!t)
        return nullptr;
    const detail::Slot *slot = detail::probe(*t, list, s);
    return slot && slot->holds_for(c, list) && (!slot->entry || slot->entry->m_sym == s) ? slot : nullptr;
}

/* Whether the index holds a current answer for the selector: then *entry
   is the class's entry for it, or null for a selector the class was found
   not to have, and then *fallback is the class's "anything" entry (or
   null).  `list` is where the class's method list begins; the class and
   selector are not null. */
inline bool find_known(const t_messlist *list, const t_class *c, const t_symbol *s, t_messlist **entry,
                       t_messlist **fallback)
{
    if (const detail::Table *t = detail::current.load(std::memory_order_acquire)) {
        const detail::Slot *slot = detail::probe(*t, list, s);
        if (slot && slot->holds_for(c, list) && (!slot->entry || slot->entry->m_sym == s)) {
            *entry = slot->entry;
            *fallback = slot->fallback;
            return true;
        }
    }
    return false;
}

inline bool find_known(const t_messlist *list, const t_class *c, const t_symbol *s, t_messlist **entry)
{
    t_messlist *fallback = nullptr;
    return find_known(list, c, s, entry, &fallback);
}

/* The entry for the selector when the index holds a current answer for
   it, else null (which then means nothing). */
inline t_messlist *find_current(const t_messlist *list, const t_class *c, const t_symbol *s)
{
    t_messlist *entry = nullptr;
    return find_known(list, c, s, &entry) ? entry : nullptr;
}

/* The entry for the selector, or null.  The class and selector are not null. */
inline t_messlist *find(t_class *c, t_symbol *s)
{
    t_messlist *entry = nullptr;
    if (find_known(c->c_messlist, c, s, &entry))
        return entry;
    return detail::find_slow(c, s);
}

/* Drops what the index holds for the class. */
void forget(t_class *c);

} // namespace method_index
} // namespace vyl

#endif
