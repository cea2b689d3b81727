// What the tests on a display share: running the toolkit's loop until
// something holds (never a fixed wait before a check), the server's own
// pointer and keys through xdotool, and colours compared with a tolerance.
#ifndef VYL_TESTS_EDITOR_SUPPORT_DISPLAY_WAITS_H
#define VYL_TESTS_EDITOR_SUPPORT_DISPLAY_WAITS_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <juce_events/juce_events.h>

namespace editorsupport {

/* Runs the loop until done() holds or ms pass; whether it held. */
inline bool run_until(const std::function<bool()> &done, int ms = 4000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

inline void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args + " 2>/dev/null").c_str())) << args;
}

/* Each of the three channels of 0xRRGGBB within the tolerance. */
inline bool pixel_near(unsigned long pixel, unsigned long rgb, int tolerance = 12)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xff) - int((rgb >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

} // namespace editorsupport

#endif
