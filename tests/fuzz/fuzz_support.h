/*
 * What every fuzz target shares: starting the kernel once before the first
 * input, and stopping at the first broken promise so libFuzzer keeps the
 * input that showed it.
 */
#ifndef VYL_FUZZ_SUPPORT_H
#define VYL_FUZZ_SUPPORT_H

#include <cstdlib>
#include <string>

#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace vyl::fuzz {

inline void start_kernel()
{
    startup_kernel();
}

/* Makes a new home folder under /tmp (HOME and the XDG folders point into
   it) and starts the kernel; answers the home's path. */
inline std::string start_in_temp_home(const char *stem)
{
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    std::string home = mkdtemp(pattern.data());
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    start_kernel();
    return home;
}

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace vyl::fuzz

#endif
