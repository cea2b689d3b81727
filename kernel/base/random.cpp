/*
 * The kernel's pseudo-random generator: Park and Miller's minimal standard
 * generator behind a shuffle table of 32 entries.  The kernel keeps one
 * generator shared by all threads (under a lock); the random object class
 * keeps its own state, table and previous result and calls ran1s.  Also the
 * platform's tick count, the default seed.
 */
#include "vyl/internal/strings.h"


#include "vyl/internal/systhread.h"
#include "vyl/systime.h"

namespace {

constexpr int32_t kMultiplier = 16807;
constexpr int32_t kModulus = 2147483647; // 2^31 - 1
constexpr int32_t kQuotient = kModulus / kMultiplier;  // 127,773
constexpr int32_t kRemainder = kModulus % kMultiplier; // 2,836
constexpr int kTableSize = 32;
constexpr int kWarmUpSteps = 8;
constexpr int kIndexShift = 26; // entries below 2^31 give indices 0 to 31

struct Generator {
    int32_t state = 1;
    int32_t table[kTableSize] = {};
    int32_t previous = 0;
};

Generator g_kernel_generator;
t_systhread_mutex g_kernel_generator_lock;

// Schrage's method: 16,807 * s mod (2^31 - 1) without overflow.
int32_t next_state(int32_t s)
{
    int32_t high = s / kQuotient;
    int32_t next = kMultiplier * (s - high * kQuotient) - kRemainder * high;
    return next < 0 ? next + kModulus : next;
}

// A usable state lies in 1 to 2^31 - 2.  Folding the magnitude into that
// range also covers the two words that would break the generator: the most
// negative one, which cannot be negated, and 2^31 - 1, which steps to 0.
int32_t starting_state(int32_t s)
{
    int64_t magnitude = s < 0 ? -static_cast<int64_t>(s) : s;
    int32_t folded = static_cast<int32_t>(magnitude % kModulus);
    return folded == 0 ? 1 : folded;
}

void fill_table(int32_t *state, int32_t *table)
{
    int32_t s = starting_state(*state);
    for (int step = 0; step < kWarmUpSteps; ++step)
        s = next_state(s);
    for (int entry = kTableSize - 1; entry >= 0; --entry) {
        s = next_state(s);
        table[entry] = s;
    }
    *state = s;
}

// A table handed in by a caller is trusted only as far as the mask: its
// first entry picks the slot, and no value may reach outside the table.
int table_index(const int32_t *table)
{
    return static_cast<int>((static_cast<uint32_t>(table[0]) >> kIndexShift) & (kTableSize - 1));
}

long kernel_step(int32_t *state)
{
    return ran1s(state, g_kernel_generator.table, &g_kernel_generator.previous);
}

} // namespace

long ran1s(int32_t *state, int32_t *table, int32_t *previous)
{
    if (*state <= 0 || *previous == 0)
        fill_table(state, table);
    *state = next_state(*state);
    int slot = table_index(table);
    int32_t result = table[slot];
    table[slot] = *state;
    *previous = result;
    return result;
}

long ran1(int32_t *state)
{
    vyl::SysMutexLock lock(&g_kernel_generator_lock, 0);
    return kernel_step(state);
}

long rerand(void)
{
    vyl::SysMutexLock lock(&g_kernel_generator_lock, 0);
    return kernel_step(&g_kernel_generator.state);
}

void rand_setseed(uint64_t seed)
{
    int32_t state = seed == 0 ? static_cast<int32_t>(TickCount()) : static_cast<int32_t>(static_cast<uint32_t>(seed));
    vyl::SysMutexLock lock(&g_kernel_generator_lock, 0);
    g_kernel_generator.state = state;
}

uint32_t TickCount(void)
{
    return systime_ticks();
}
