/*
 * A set of pointers in one open-addressed array (linear probing, deletion by
 * shifting the following run back), so that adding a member allocates
 * nothing of its own: the unique-name pool adds one for every object freed.
 * Null is never a member.  Not locked; its owner guards it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vyl {

class PointerSet {
public:
    /* False when p was a member already. */
    bool insert(const void *p)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        size_t i = slot_of(p);
        if (slots_[i])
            return false;
        slots_[i] = p;
        ++count_;
        return true;
    }

    void erase(const void *p)
    {
        if (slots_.empty())
            return;
        size_t hole = slot_of(p);
        if (!slots_[hole])
            return;
        slots_[hole] = nullptr;
        --count_;
        // A later member of the run moves into the hole unless its home
        // lies between the hole and where it sits.
        const size_t mask = slots_.size() - 1;
        for (size_t j = (hole + 1) & mask; slots_[j]; j = (j + 1) & mask) {
            size_t home = home_of(slots_[j]);
            if (((j - home) & mask) >= ((j - hole) & mask)) {
                slots_[hole] = slots_[j];
                slots_[j] = nullptr;
                hole = j;
            }
        }
    }

    bool contains(const void *p) const { return !slots_.empty() && slots_[slot_of(p)] != nullptr; }
    size_t size() const { return count_; }

private:
    size_t home_of(const void *p) const
    {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 32)) & (slots_.size() - 1);
    }

    /* Where p sits, or the empty slot where it would go. */
    size_t slot_of(const void *p) const
    {
        const size_t mask = slots_.size() - 1;
        size_t i = home_of(p);
        while (slots_[i] && slots_[i] != p)
            i = (i + 1) & mask;
        return i;
    }

    void grow()
    {
        std::vector<const void *> old(slots_.empty() ? 16 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        for (const void *p : old)
            if (p)
                slots_[slot_of(p)] = p;
    }

    std::vector<const void *> slots_;
    size_t count_ = 0;
};

} // namespace vyl
