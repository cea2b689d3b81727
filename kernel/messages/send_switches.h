/*
 * The one word a send tests for every process-wide switch that takes it
 * off its short frame: tracing (the byte g_vyl_trace), recording into the
 * outlets' message caches (the byte g_outlet_cache) and the overflow state
 * (the count s_outlet_insideoverflow).  Those keep their own names and
 * types for their readers; whatever changes one of them changes the word
 * through the calls below, so that the word is non-zero exactly while one
 * of them is.
 */
#ifndef VYL_KERNEL_SEND_SWITCHES_H
#define VYL_KERNEL_SEND_SWITCHES_H

#include <atomic>
#include <cstdint>

namespace vyl::outlets {

constexpr uint32_t kSwitchTrace = 1;
constexpr uint32_t kSwitchCache = 2;
/* The overflow count is kept above the two flags, one unit per count. */
constexpr uint32_t kSwitchOverflowUnit = 4;

extern std::atomic<uint32_t> g_send_switches __attribute__((visibility("hidden")));

/* Whether no switch is on: the test of the short frame. */
inline bool send_switches_off()
{
    return g_send_switches.load(std::memory_order_relaxed) == 0;
}

/* Whether an overflow is pending somewhere (the count is non-zero). */
inline bool overflow_pending()
{
    return __builtin_expect(g_send_switches.load(std::memory_order_relaxed) >= kSwitchOverflowUnit, 0);
}

inline void set_send_switch(uint32_t bit, bool on)
{
    if (on)
        g_send_switches.fetch_or(bit, std::memory_order_relaxed);
    else
        g_send_switches.fetch_and(~bit, std::memory_order_relaxed);
}

} // namespace vyl::outlets

#endif
