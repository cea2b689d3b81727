// The shared "Colors" panel on a display, with the real pointer (xdotool):
// a drag across its colour field is one gesture for the proxy that has it
// (phase 1, a run of 2, then 3 once the button is up), a second proxy
// enabled mid-gesture ends the first one's (3 and 4), colours set from
// code are not echoed, closing the window detaches the proxy (4), and
// nothing opens while dialogs are suppressed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"
#include "panel_window.h"
#include "temp_home.h"
#include "vyl/internal/colorpanel.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

using coloursgui::run_until;
using coloursgui::xdotool;

std::string at(juce::Point<int> p)
{
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

struct Phases {
    std::vector<long> seen;
    std::chrono::steady_clock::time_point ended;
    long count(long phase) const
    {
        long n = 0;
        for (long p : seen)
            n += p == phase;
        return n;
    }
};

void record(void *arg, long phase, const t_jrgba *)
{
    auto *phases = static_cast<Phases *>(arg);
    phases->seen.push_back(phase);
    if (phase == 3)
        phases->ended = std::chrono::steady_clock::now();
}



class ColourPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        colorpanel_initclass();
    }
    void TearDown() override
    {
        for (t_object *proxy : proxies_)
            object_free(proxy);
        dialog_setsuppress(0);
    }
    t_object *proxy(Phases &phases)
    {
        proxies_.push_back(colorproxy_new(record, &phases));
        return proxies_.back();
    }
    /* The panel shown for the proxy and its colour field on screen. */
    juce::Rectangle<int> show(t_object *p, const t_jrgba &colour)
    {
        colorproxy_enable(p, &colour, 1);
        EXPECT_TRUE(run_until([] {
            juce::Component *w = colors_window();
            return w && w->isShowing() && w->getPeer() && panel_selector()->getColourSpace()->isShowing();
        }));
        run_until([] { return false; }, 300); // the window manager places it
        return panel_selector()->getColourSpace()->getScreenBounds();
    }
    TempHome home_;
    std::vector<t_object *> proxies_;
};

TEST_F(ColourPanel, NothingOpensWhileDialogsAreSuppressed)
{
    Phases phases;
    t_object *p = proxy(phases);
    dialog_setsuppress(1);
    const t_jrgba red = {1, 0, 0, 1};
    colorproxy_enable(p, &red, 1);
    run_until([] { return false; }, 200);
    EXPECT_EQ(colors_window(), nullptr);
    EXPECT_TRUE(phases.seen.empty());
}

TEST_F(ColourPanel, ADragAcrossTheFieldIsOneGesture)
{
    Phases phases;
    t_object *p = proxy(phases);
    const juce::Rectangle<int> field = show(p, {1, 0, 0, 1});
    ASSERT_FALSE(field.isEmpty());
    EXPECT_TRUE(phases.seen.empty()) << "showing the panel is no pick";

    const juce::Point<int> start = field.getCentre().translated(-field.getWidth() / 3, 0);
    xdotool("mousemove " + at(start) + " mousedown 1");
    for (int k = 1; k <= 8; k++) {
        xdotool("mousemove " + at(start.translated(k * field.getWidth() / 12, k)));
        run_until([] { return false; }, 40);
    }
    ASSERT_TRUE(run_until([&] { return phases.count(2) >= 3; })) << phases.seen.size();
    const auto released = std::chrono::steady_clock::now();
    xdotool("mouseup 1");
    ASSERT_TRUE(run_until([&] { return phases.count(3) == 1; }));
    EXPECT_EQ(phases.seen.front(), 1);
    EXPECT_EQ(phases.count(1), 1);
    EXPECT_EQ(phases.seen.back(), 3);
    // The timer looks at the button every 100 ms; a loaded machine may
    // run it late, so the bound here is generous.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(phases.ended - released).count(), 1500);

    // Set from code: shown, not echoed.
    const size_t before = phases.seen.size();
    const t_jrgba green = {0, 1, 0, 1};
    colorproxy_setcolor(p, &green);
    run_until([] { return false; }, 200);
    EXPECT_EQ(phases.seen.size(), before);
    EXPECT_EQ(panel_selector()->getCurrentColour(), juce::Colours::lime);

    // Closing the window leaves the proxy.
    colorpanel_window_close();
    EXPECT_EQ(phases.seen.back(), 4);
    EXPECT_EQ(phases.count(4), 1);
}

TEST_F(ColourPanel, ASecondProxyEndsTheFirstOnesGesture)
{
    Phases first, second;
    t_object *a = proxy(first);
    t_object *b = proxy(second);
    const juce::Rectangle<int> field = show(a, {0, 0, 1, 1});
    xdotool("mousemove " + at(field.getCentre()) + " mousedown 1");
    xdotool("mousemove " + at(field.getCentre().translated(10, 10)));
    ASSERT_TRUE(run_until([&] { return first.count(1) == 1; }));
    const t_jrgba grey = {0.5, 0.5, 0.5, 1};
    colorproxy_enable(b, &grey, 1);
    xdotool("mouseup 1");
    run_until([] { return false; }, 300);
    ASSERT_GE(first.seen.size(), 3u);
    EXPECT_EQ(first.seen[first.seen.size() - 2], 3);
    EXPECT_EQ(first.seen.back(), 4);
    EXPECT_EQ(first.count(3), 1);
    EXPECT_EQ(second.count(1) + second.count(2), 0) << "the second starts idle";
    colorpanel_window_close();
}

} // namespace
