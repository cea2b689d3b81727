/*
 * The one word a send tests for every process-wide switch that takes it
 * off its short frame: tracing (the byte g_vyl_trace), recording into the
 * outlets' message caches (the byte g_outlet_cache), connection records
 * that tell a monitor (while there is one, every send takes
 * the whole frame, which tells monitors, so the short frames never look
 * at a record's flags) and the overflow state (the count
 * s_outlet_insideoverflow).  Those keep their own names and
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
/* Whether some record tells a monitor; the overflow count is kept above
   the three flags, one unit per count. */
constexpr uint32_t kSwitchMonitor = 4;
constexpr uint32_t kSwitchOverflowUnit = 8;

extern std::atomic<uint32_t> g_send_switches __attribute__((visibility("hidden")));

/* Whether no switch is on: the test of the short frame.  One compare of
   the word in memory (a relaxed load, which the compiler would not fold
   into the compare of an atomic). */
inline bool send_switches_off()
{
#if defined(__x86_64__)
    bool off;
    asm("cmpl $0, %1" : "=@ccz"(off) : "m"(g_send_switches));
    return off;
#else
    return g_send_switches.load(std::memory_order_relaxed) == 0;
#endif
}

/* Whether an overflow is pending somewhere (the count is non-zero), in
   one compare as above. */
inline bool overflow_pending()
{
#if defined(__x86_64__)
    bool pending;
    asm("cmpl %2, %1" : "=@ccae"(pending) : "m"(g_send_switches), "i"(kSwitchOverflowUnit));
    return __builtin_expect(pending, 0);
#else
    return __builtin_expect(g_send_switches.load(std::memory_order_relaxed) >= kSwitchOverflowUnit, 0);
#endif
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
