/*
 * The modifier keys held and the keys they stand for.  The toolkit layer
 * sets the held keys from its events; readers anywhere ask through the
 * names the system uses, so the mapping below is the only one.
 */
#include <atomic>

#include "vyl/internal/modifierkeys.h"

namespace {

std::atomic<long> s_held{0};

/* Command is the Control key on Linux. */
constexpr long kCommandKey = MODIFIERKEYS_CONTROL;
constexpr long kShiftKey = MODIFIERKEYS_SHIFT;

} // namespace

void modifierkeys_setheld(long flags)
{
    s_held.store(flags, std::memory_order_relaxed);
}

long modifierkeys_getheld(void)
{
    return s_held.load(std::memory_order_relaxed);
}

long CmdKeyDown(void)
{
    return (s_held.load(std::memory_order_relaxed) & kCommandKey) != 0;
}

long ShiftKeyDown(void)
{
    return (s_held.load(std::memory_order_relaxed) & kShiftKey) != 0;
}
