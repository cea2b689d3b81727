/*
 * A table of entries keyed by a pointer, in one open-addressed array (linear
 * probing, deletion by shifting the following run back), so that adding an
 * entry allocates nothing of its own once the array has grown.  An entry is
 * a small movable struct whose first member `key` is the pointer; a null
 * key marks an empty slot, so null is never a key.  Not locked; its owner
 * guards it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vyl {

template <typename Entry>
class OpenTable {
public:
    using Key = decltype(Entry::key);

    /* The entry of key, or null.  An empty table is not probed: a reader
       sizes a table for the entries coming and then asks it about each of
       them before any is in, and every such probe would land on a slot
       nothing else touches. */
    Entry *find(Key key)
    {
        if (count_ == 0 || !key)
            return nullptr;
        Entry &e = slots_[slot_of(key)];
        return e.key ? &e : nullptr;
    }
    const Entry *find(Key key) const { return const_cast<OpenTable *>(this)->find(key); }

    /* The entry of key, made (the rest value-initialised) when it was not
       there; *added says which. */
    Entry &insert(Key key, bool *added)
    {
        // Four fifths full at most: the runs stay short, and tables that
        // index every box of a large document take little more than their
        // entries.
        if ((count_ + 1) * 5 > slots_.size() * 4)
            grow();
        Entry &e = slots_[slot_of(key)];
        *added = !e.key;
        if (*added) {
            e = Entry{};
            e.key = key;
            ++count_;
        }
        return e;
    }

    void erase(Key key)
    {
        if (slots_.empty() || !key)
            return;
        size_t hole = slot_of(key);
        if (!slots_[hole].key)
            return;
        slots_[hole] = Entry{};
        --count_;
        // A later entry of the run moves into the hole unless its home lies
        // between the hole and where it sits.
        const size_t mask = slots_.size() - 1;
        for (size_t j = (hole + 1) & mask; slots_[j].key; j = (j + 1) & mask) {
            size_t home = home_of(slots_[j].key);
            if (((j - home) & mask) >= ((j - hole) & mask)) {
                slots_[hole] = std::move(slots_[j]);
                slots_[j] = Entry{};
                hole = j;
            }
        }
    }

    size_t size() const { return count_; }

    /* Room for `entries` entries without growing again: a reader that
       knows how many are coming makes the one array they need, not the
       run of smaller ones before it. */
    void reserve(size_t entries)
    {
        size_t slots = slots_.empty() ? 16 : slots_.size();
        while (entries * 5 > slots * 4)
            slots *= 2;
        if (slots != slots_.size())
            rehash(slots);
    }

    /* Calls fn with each entry, in no particular order. */
    template <typename Fn>
    void for_each(Fn fn) const
    {
        for (const Entry &e : slots_)
            if (e.key)
                fn(e);
    }

private:
    size_t home_of(Key key) const
    {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 32)) & (slots_.size() - 1);
    }

    /* Where key sits, or the empty slot where it would go. */
    size_t slot_of(Key key) const
    {
        const size_t mask = slots_.size() - 1;
        size_t i = home_of(key);
        while (slots_[i].key && slots_[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }

    void rehash(size_t slots)
    {
        std::vector<Entry> old(slots);
        old.swap(slots_);
        for (Entry &e : old)
            if (e.key)
                slots_[slot_of(e.key)] = std::move(e);
    }

    std::vector<Entry> slots_;
    size_t count_ = 0;
};

} // namespace vyl
