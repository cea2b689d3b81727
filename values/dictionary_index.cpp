/*
 * The index a dictionary keeps of its entries while its table waits for
 * them (see make_contents): an open-address array of (key, entry) pairs,
 * probed linearly from a multiplicative hash of the key's address and at
 * most half full.  Two pointers a slot cost far less than what the table
 * makes for each key (an entry object, its bucket element and most of a
 * bucket), and the key beside the pointer spares a probe the visit to the
 * entry.  It is made once the list holds more entries than a search along
 * it should pass, hangs on the table's source word so that neither record
 * changes its layout, and changes only under the writer's hold of the
 * dictionary.  Once something fills the table, the table answers and the
 * array goes at the next store.
 */
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vyl/internal/memory.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"
#include "vyl/internal/hashtab_buckets.h"

namespace vyl::dictionary_detail {

namespace {

struct IndexPair {
    t_symbol *key;
    t_dictionary_entry *entry;
};

struct EntryIndex {
    t_linklist *source; // first: the table's fill finds its list here
    IndexPair *pairs;   // null once the table was filled
    int bits;           // the array has 2^bits pairs
    t_atom_long used;
};

constexpr int kFewestBits = 6;

EntryIndex *record_of(const t_dictionary *d)
{
    return d->d_table ? static_cast<EntryIndex *>(index_of(d)) : nullptr;
}

uint64_t mask_of(const EntryIndex *ix)
{
    return (uint64_t{1} << ix->bits) - 1;
}

uint64_t home_of(const EntryIndex *ix, const t_symbol *key)
{
    return (reinterpret_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - ix->bits);
}

// The slot holding key, or the empty slot where it would go.
uint64_t slot_of(const EntryIndex *ix, const t_symbol *key)
{
    const uint64_t mask = mask_of(ix);
    uint64_t slot = home_of(ix, key);
    while (ix->pairs[slot].key && ix->pairs[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

void put(EntryIndex *ix, t_dictionary_entry *entry)
{
    ix->pairs[slot_of(ix, entry->e_key)] = {entry->e_key, entry};
    ++ix->used;
}

// A cleared array of 2^bits pairs, or null.  One of 2 MB or more is asked
// to live in huge pages: each store and lookup lands on a random slot,
// and with small pages nearly each would also miss the processor's
// address translation cache and, while the array is fresh, fault a page.
IndexPair *array_new(int bits)
{
    constexpr size_t kHugePage = size_t{2} << 20;
    const size_t bytes = sizeof(IndexPair) << bits;
    if (bytes < kHugePage)
        return static_cast<IndexPair *>(std::calloc(1, bytes));
    void *pairs = std::aligned_alloc(kHugePage, bytes);
    if (pairs) {
        madvise(pairs, bytes, MADV_HUGEPAGE);
        std::memset(pairs, 0, bytes);
    }
    return static_cast<IndexPair *>(pairs);
}

// Gives the index an empty array of 2^bits pairs; false when it cannot be
// allocated (the old array stays).
bool make_array(EntryIndex *ix, int bits)
{
    IndexPair *pairs = array_new(bits);
    if (!pairs)
        return false;
    ix->pairs = pairs;
    ix->bits = bits;
    ix->used = 0;
    return true;
}

// Doubles the array, moving every pair; false when memory ran out.
bool grow(EntryIndex *ix)
{
    IndexPair *old = ix->pairs;
    const uint64_t count = mask_of(ix) + 1;
    if (!make_array(ix, ix->bits + 1))
        return false;
    for (uint64_t i = 0; i < count; ++i)
        if (old[i].key)
            put(ix, old[i].entry);
    std::free(old);
    return true;
}

void drop_array(EntryIndex *ix)
{
    std::free(ix->pairs);
    ix->pairs = nullptr;
}

// A new index of every entry of the waiting dictionary; null when memory
// ran out.
EntryIndex *index_new(t_dictionary *d)
{
    auto *ix = reinterpret_cast<EntryIndex *>(sysmem_newptr(sizeof(EntryIndex)));
    if (!ix)
        return nullptr;
    ix->source = d->d_entries;
    int bits = kFewestBits;
    while ((t_atom_long{1} << bits) < 2 * entry_count(d))
        ++bits;
    if (!make_array(ix, bits)) {
        sysmem_freeptr(ix);
        return nullptr;
    }
    for_each_entry(d, [ix](t_dictionary_entry *entry) { put(ix, entry); });
    return ix;
}

// Takes the pair out of its slot and moves up those after it that would
// otherwise no longer be reached from their home slots.
void take_out(EntryIndex *ix, uint64_t hole)
{
    const uint64_t mask = mask_of(ix);
    for (uint64_t next = (hole + 1) & mask; ix->pairs[next].key; next = (next + 1) & mask) {
        const uint64_t home = home_of(ix, ix->pairs[next].key);
        // Whether home lies cyclically in (hole, next]: then the pair stays.
        const bool stays = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!stays) {
            ix->pairs[hole] = ix->pairs[next];
            hole = next;
        }
    }
    ix->pairs[hole] = {};
    --ix->used;
}

} // namespace

t_dictionary_entry *indexed_entry(const t_dictionary *d, const void *index, const t_symbol *key)
{
    const auto *ix = static_cast<const EntryIndex *>(index);
    return ix->pairs ? ix->pairs[slot_of(ix, key)].entry : listed_entry(d, key);
}

void index_store(t_dictionary *d, t_dictionary_entry *entry)
{
    EntryIndex *ix = record_of(d);
    if (ix && ix->pairs) {
        if (2 * (ix->used + 1) <= static_cast<t_atom_long>(mask_of(ix) + 1) || grow(ix))
            put(ix, entry);
        else
            drop_array(ix); // searched along the list from now on
        return;
    }
    if (!ix && (ix = index_new(d)))
        vyl::hashtab_detail::set_owned_source(d->d_table, ix, d->d_entries);
}

void index_forget(t_dictionary *d, const t_dictionary_entry *entry)
{
    EntryIndex *ix = record_of(d);
    if (!ix || !ix->pairs)
        return;
    const uint64_t slot = slot_of(ix, entry->e_key);
    if (ix->pairs[slot].entry == entry)
        take_out(ix, slot);
}

void index_settle(t_dictionary *d)
{
    EntryIndex *ix = record_of(d);
    if (ix && ix->pairs && !waits(d))
        drop_array(ix);
}

void index_release(t_dictionary *d)
{
    EntryIndex *ix = record_of(d);
    if (!ix)
        return;
    vyl::hashtab_detail::set_owned_source(d->d_table, nullptr, ix->source);
    drop_array(ix);
    sysmem_freeptr(ix);
}

} // namespace vyl::dictionary_detail
