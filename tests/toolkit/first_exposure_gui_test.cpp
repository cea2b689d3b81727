// Under a display: a window shown paints once, when the display exposes it,
// and what it painted is what the display shows; hidden and shown again, it
// paints once more.  (A paint before the window is mapped is lost, and the
// exposure after the map asks for the whole window again.)
#include <gtest/gtest.h>

#include <vector>

#include "test_window.h"
#include "toolkit_application.h"

bool x11_window_pixels(unsigned long window, int width, int height, std::vector<unsigned long> &pixels);

namespace {

using vyl::tests::TestWindow;

class FirstExposure : public vyl::tests::ToolkitApplication {
protected:
    /* The loop run until the window has painted and then a fifth of a second
       more, for a paint that would follow. */
    static void settle(const TestWindow &window)
    {
        dispatch_until([&] { return !window.paint_times.empty(); });
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    }
    /* How many of the window's pixels on the display are not its grey. */
    static long pixels_not_painted(TestWindow &window)
    {
        std::vector<unsigned long> pixels;
        const auto handle = reinterpret_cast<unsigned long>(window.getWindowHandle());
        if (!x11_window_pixels(handle, window.getWidth(), window.getHeight(), pixels))
            return -1;
        const unsigned long grey = juce::Colours::lightgrey.getARGB() & 0xFFFFFF;
        long other = 0;
        for (unsigned long p : pixels)
            other += p != grey;
        return other;
    }
};

TEST_F(FirstExposure, AWindowShownIsPaintedOnceAndShowsIt)
{
    TestWindow window(30, 30, 120, 80);
    settle(window);
    EXPECT_EQ(window.paint_times.size(), 1u);
    EXPECT_EQ(pixels_not_painted(window), 0);

    window.setVisible(false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    window.setVisible(true);
    dispatch_until([&] { return window.paint_times.size() > 1; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(window.paint_times.size(), 2u) << "shown again, painted once more";
    EXPECT_EQ(pixels_not_painted(window), 0);
}

} // namespace
