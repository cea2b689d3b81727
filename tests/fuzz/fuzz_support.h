/*
 * What every fuzz target shares: starting the kernel once before the first
 * input, and stopping at the first broken promise so libFuzzer keeps the
 * input that showed it.
 */
#ifndef VYL_FUZZ_SUPPORT_H
#define VYL_FUZZ_SUPPORT_H

#include <cstdlib>

#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace vyl::fuzz {

inline void start_kernel()
{
    startup_kernel();
}

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace vyl::fuzz

#endif
