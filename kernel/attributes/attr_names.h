/*
 * Every name an attribute has been filed under, in a class's table or an
 * object's own, as a bit set keyed by the name's symbol.  Each message that
 * no method takes asks whether its selector names an attribute before it
 * falls back to "anything"; most selectors never named one, and the set
 * answers that with one bit instead of two table searches.  Bits are never
 * cleared, so a removed attribute or a shared bit only sends a selector on
 * to the real search.
 */
#ifndef VYL_KERNEL_ATTR_NAMES_H
#define VYL_KERNEL_ATTR_NAMES_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "answer_cache.h"
#include "vyl/internal/types.h"

namespace vyl {
namespace attribute_names {

constexpr unsigned kBits = 16;
constexpr size_t kWords = (size_t(1) << kBits) / 64;

extern std::atomic<uint64_t> g_names[kWords];

inline size_t bit_of(const t_symbol *name)
{
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ULL) >> (64 - kBits));
}

/* Called before an attribute is filed under `name`.  A name new to the set
   may now answer messages that fell back to "anything" before, so the
   threads' remembered answers are given up. */
inline void note(const t_symbol *name)
{
    size_t bit = bit_of(name);
    const uint64_t mask = uint64_t(1) << (bit % 64);
    if (!(g_names[bit / 64].fetch_or(mask, std::memory_order_relaxed) & mask))
        answers::invalidate();
}

/* False when no attribute was ever filed under `name`. */
inline bool maybe(const t_symbol *name)
{
    size_t bit = bit_of(name);
    return (g_names[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1;
}

} // namespace attribute_names
} // namespace vyl

#endif
