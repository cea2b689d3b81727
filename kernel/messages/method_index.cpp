/*
 * The (method list, selector) index.  Readers find a slot by its key with
 * one acquire load and read the rest of it plainly; writers fill a slot and
 * then publish its key with one release store, and never write a slot again
 * except to bury it under the tombstone key.  Every indexed class has one
 * marker slot (selector null) besides its method slots: a valid marker and
 * no method slot means "the class has no such method", which keeps misses
 * off the mutex too.  A selector found missing that way gets a miss slot of
 * its own (entry null), so that the next time one probe answers it, as a
 * hit is answered: "anything" classes meet the same few foreign selectors
 * over and over.  Miss slots are few in all (kMaxMisses); past that, misses
 * take the marker's road.
 *
 * Buried slots are reclaimed only when the table is rebuilt larger or
 * cleaner; tables that readers may still hold are never freed while the
 * process runs.  That memory is bounded by how often classes change after
 * their first lookup, which is rare: class records are finished before
 * they are used.
 */
#include "method_index.h"
#include "answer_cache.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"

namespace vyl {
namespace method_index {
namespace detail {

std::atomic<const Table *> current{nullptr};

Table::Table(unsigned bits) : shift(64 - bits), mask((size_t(1) << bits) - 1), slots(new Slot[mask + 1])
{
    for (size_t i = 0; i <= mask; ++i) {
        slots[i].list.store(nullptr, std::memory_order_relaxed);
        slots[i].sel = nullptr;
        slots[i].entry = nullptr;
        slots[i].count = 0;
        slots[i].methods = nullptr;
        slots[i].fallback = nullptr;
    }
}

namespace {

/* The key of buried slots: an address no method list has. */
const t_messlist buried{};

constexpr unsigned kInitialBits = 10;

constexpr size_t kMaxMisses = 4096;

/* What one slot says, kept beside the table for rebuilding it. */
struct Answer {
    const t_symbol *sel;
    t_messlist *entry;
    t_ptr_int count;
    const void *methods;
    t_messlist *fallback;
};

struct ClassAnswers {
    const t_messlist *key;
    std::vector<Answer> answers; /* the methods, the marker, then the misses */
    size_t misses = 0;
};

/* Everything behind the index; reached through a pointer that is never
   freed, so the tables stay reachable for leak checkers. */
struct State {
    Table *table;
    std::mutex lock;
    size_t used = 0; /* slots holding an answer or buried */
    std::atomic<size_t> misses{0}; /* miss slots of every class */
    std::unordered_map<const t_class *, ClassAnswers> live;
    std::vector<std::unique_ptr<Table>> tables;

    State()
    {
        tables.push_back(std::make_unique<Table>(kInitialBits));
        table = tables.back().get();
        current.store(table, std::memory_order_release);
    }
};

State &state()
{
    static State *s = new State;
    return *s;
}

/* ---- Filling (under the mutex) ---- */

using Entries = std::vector<std::pair<t_symbol *, t_messlist *>>;

void add_list_entries(const t_class *c, Entries &out, std::unordered_set<const t_symbol *> &seen)
{
    const t_messlist *end = c->c_messlist + c->c_messcount;
    for (t_messlist *e = c->c_messlist + 1; e < end && e->m_sym; ++e)
        if (seen.insert(e->m_sym).second)
            out.emplace_back(e->m_sym, e);
}

/* A method-list entry equal to the method object's, which stays valid when
   the method object is replaced. */
t_messlist *matching_list_entry(const t_class *c, const t_messlist *mo_entry)
{
    const t_messlist *end = c->c_messlist + c->c_messcount;
    for (t_messlist *e = c->c_messlist + 1; e < end && e->m_sym; ++e)
        if (e->m_sym == mo_entry->m_sym)
            return e->m_fun == mo_entry->m_fun && !std::memcmp(e->m_type, mo_entry->m_type, sizeof e->m_type)
                       ? e
                       : nullptr;
    return nullptr;
}

void add_method_objects(const t_class *c, Entries &out, std::unordered_set<const t_symbol *> &seen)
{
    auto *methods = static_cast<t_hashtab *>(c->c_methods);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(methods, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *mo = nullptr;
        if (hashtab_lookup(methods, keys[i], &mo) != KERNEL_ERR_NONE || !mo)
            continue;
        t_messlist *entry = &reinterpret_cast<t_method_object *>(mo)->mo_entry;
        if (entry->m_sym != keys[i] || !seen.insert(keys[i]).second)
            continue;
        t_messlist *stable = matching_list_entry(c, entry);
        out.emplace_back(keys[i], stable ? stable : entry);
    }
    if (keys)
        sysmem_freeptr(keys);
}

/* What class_fastmess answers for each selector of the class.  A large
   registered class answers from its method-object table; the list fills in
   what the table lacks (the "classname" entry), so no method of the list
   becomes unreachable when a class grows past the threshold. */
Entries entries_of(const t_class *c)
{
    Entries out;
    /* "free" is never answered from the class: it always frees. */
    std::unordered_set<const t_symbol *> seen{_sym_(free)};
    if (!c->c_messlist)
        return out;
    if (c->c_methods && c->c_messcount >= kTableLookupMinCount)
        add_method_objects(c, out, seen);
    add_list_entries(c, out, seen);
    return out;
}

void place(State &st, Table &t, const t_messlist *key, const Answer &a)
{
    size_t i = home_slot(t, key, a.sel);
    while (t.slots[i].list.load(std::memory_order_relaxed))
        i = (i + 1) & t.mask;
    Slot &slot = t.slots[i];
    slot.sel = a.sel;
    slot.entry = a.entry;
    slot.count = a.count;
    slot.methods = a.methods;
    slot.fallback = a.fallback;
    slot.list.store(key, std::memory_order_release);
    ++st.used;
}

void grow_if_needed(State &st, size_t adding)
{
    if ((st.used + adding) * 2 <= st.table->mask + 1)
        return;
    size_t live = adding;
    for (auto &cls : st.live)
        live += cls.second.answers.size();
    unsigned bits = kInitialBits;
    while (live * 4 > (size_t(1) << bits))
        ++bits;
    st.tables.push_back(std::make_unique<Table>(bits));
    Table &bigger = *st.tables.back();
    st.used = 0;
    for (auto &cls : st.live)
        for (const Answer &a : cls.second.answers)
            place(st, bigger, cls.second.key, a);
    st.table = &bigger;
    current.store(st.table, std::memory_order_release);
}

void bury(Table &t, const t_messlist *key, const t_symbol *sel)
{
    for (size_t i = home_slot(t, key, sel);; i = (i + 1) & t.mask) {
        const t_messlist *k = t.slots[i].list.load(std::memory_order_relaxed);
        if (!k)
            return;
        if (k == key && t.slots[i].sel == sel) {
            t.slots[i].list.store(&buried, std::memory_order_release);
            return;
        }
    }
}

void remove_answers(State &st, const t_class *c)
{
    auto found = st.live.find(c);
    if (found == st.live.end())
        return;
    /* The marker goes before the methods, so a reader that misses a method
       slot cannot take the miss for an answer while the rest are being
       buried. */
    const std::vector<Answer> &answers = found->second.answers;
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        bury(*st.table, found->second.key, it->sel);
    st.misses.fetch_sub(found->second.misses, std::memory_order_relaxed);
    st.live.erase(found);
}

void fill(State &st, t_class *c)
{
    remove_answers(st, c);
    Entries entries = entries_of(c);
    grow_if_needed(st, entries.size() + 1);
    ClassAnswers &mine = st.live[c];
    mine.key = c->c_messlist;
    /* Method slots before the marker: once the marker is visible, every
       method of the class is. */
    for (auto &e : entries)
        mine.answers.push_back({e.first, e.second, c->c_messcount, c->c_methods, nullptr});
    mine.answers.push_back({nullptr, nullptr, c->c_messcount, c->c_methods, nullptr});
    for (const Answer &a : mine.answers)
        place(st, *st.table, mine.key, a);
}

bool current_answer(const Slot *slot, const t_class *c, const t_symbol *s)
{
    return slot->holds_for(c, c->c_messlist) && (!s || !slot->entry || slot->entry->m_sym == s);
}

/* Files a miss slot for a selector the class's current answers lack. */
void add_miss(State &st, t_class *c, t_symbol *s)
{
    auto found = st.live.find(c);
    if (found == st.live.end() || st.misses.load(std::memory_order_relaxed) >= kMaxMisses)
        return;
    grow_if_needed(st, 1);
    ClassAnswers &mine = found->second;
    t_messlist *fallback = nullptr;
    for (const Answer &a : mine.answers)
        if (a.sel == ps_anything && a.entry)
            fallback = a.entry;
    mine.answers.push_back({s, nullptr, c->c_messcount, c->c_methods, fallback});
    ++mine.misses;
    st.misses.fetch_add(1, std::memory_order_relaxed);
    place(st, *st.table, mine.key, mine.answers.back());
}

t_messlist *find_locked(t_class *c, t_symbol *s)
{
    State &st = state();
    std::lock_guard<std::mutex> hold(st.lock);
    const Slot *marker = probe(*st.table, c->c_messlist, nullptr);
    const Slot *answer = probe(*st.table, c->c_messlist, s);
    if (!marker || !current_answer(marker, c, nullptr) || (answer && !current_answer(answer, c, s))) {
        fill(st, c);
        answer = probe(*st.table, c->c_messlist, s);
    }
    if (!answer)
        add_miss(st, c, s);
    return answer ? answer->entry : nullptr;
}

bool misses_full()
{
    return state().misses.load(std::memory_order_relaxed) >= kMaxMisses;
}

} // namespace

t_messlist *find_slow(t_class *c, t_symbol *s)
{
    if (const Table *t = current.load(std::memory_order_acquire)) {
        const Slot *marker = probe(*t, c->c_messlist, nullptr);
        if (marker && current_answer(marker, c, nullptr)) {
            const Slot *answer = probe(*t, c->c_messlist, s);
            if (answer && !answer->entry && current_answer(answer, c, s))
                return nullptr;
            if (!answer && misses_full())
                return nullptr;
        }
    }
    return find_locked(c, s);
}

} // namespace detail

void forget(t_class *c)
{
    detail::State &st = detail::state();
    std::lock_guard<std::mutex> hold(st.lock);
    detail::remove_answers(st, c);
    answers::invalidate();
}

} // namespace method_index
} // namespace vyl
