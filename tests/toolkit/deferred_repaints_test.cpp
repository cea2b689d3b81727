// The gathering of a window's repaints (the toolkit's DeferredRepaints),
// without a display: with the millisecond counter, the limit of areas and
// the depth of open events in the test's hands, one hand-over per
// outermost event, at most one every 33 ms however often events come
// (across the counter's wrap-around too), no area lost, areas merged
// beyond the limit, and a repaint inside a timer callback held until the
// callback's end.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "toolkit_events.h"

namespace {

struct Gatherer {
    juce::uint32 now = 1000;
    int depth = 0;
    int limit = 10;
    std::vector<juce::RectangleList<int>> handed;
    std::vector<juce::uint32> handed_at;
    juce::DeferredRepaints repaints{[this](const juce::RectangleList<int> &areas) {
                                        handed.push_back(areas);
                                        handed_at.push_back(now);
                                    },
                                    {[this] { return now; }, [this] { return limit; }, [this] { return depth; }}};

    /* One event that repaints an area, then the end of the outermost one. */
    void event(juce::Rectangle<int> area)
    {
        ++depth;
        repaints.repaint(area);
        --depth;
        repaints.repaint({});
    }

    /* Time passes; the waiting timer hands over when its time comes. */
    void advance(juce::uint32 ms)
    {
        for (juce::uint32 k = 0; k < ms; ++k) {
            ++now;
            if (repaints.isWaiting() && now == repaints.getHandOverTime())
                repaints.handOverNow();
        }
    }
};

juce::Rectangle<int> cell(int k)
{
    return {k * 20, 0, 10, 10}; // apart from each other, so none merge
}

// The gathering's timer is a toolkit timer, which wants the message
// manager to exist (it only fires while the last test runs the loop).
class DeferredRepaints : public ::testing::Test {
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
    }
    static void TearDownTestSuite()
    {
        juce::DeletedAtShutdown::deleteAll(); // the timer thread too
        juce::MessageManager::deleteInstance();
    }
};

TEST_F(DeferredRepaints, TenRepaintsInOneEventAreOneHandOverAtTheOutermostEnd)
{
    Gatherer g;
    g.depth = 1;
    for (int k = 0; k < 10; ++k) {
        ++g.depth; // nested events gather too
        g.repaints.repaint(cell(k));
        --g.depth;
        g.repaints.repaint({});
    }
    EXPECT_TRUE(g.handed.empty()) << "nothing while the outer event is open";
    g.depth = 0;
    g.repaints.repaint({});
    ASSERT_EQ(g.handed.size(), 1u);
    EXPECT_EQ(g.handed[0].getNumRectangles(), 10);
    EXPECT_TRUE(g.repaints.getGatheredAreas().isEmpty());
    g.repaints.repaint({});
    EXPECT_EQ(g.handed.size(), 1u) << "an empty repaint with nothing held hands nothing over";
}

TEST_F(DeferredRepaints, EventsEvery5MsAreHandedOverAtMostEvery33MsAndNothingIsLost)
{
    for (juce::uint32 start : {1000u, 0xffffffc0u}) { // the second run crosses the counter's wrap-around
        Gatherer g;
        g.now = start;
        juce::RectangleList<int> asked;
        for (int k = 0; k <= 20; ++k) { // 100 ms
            g.event(cell(k));
            asked.add(cell(k));
            g.advance(5);
        }
        g.advance(40);
        ASSERT_GE(g.handed.size(), 3u) << start;
        EXPECT_EQ(g.handed_at.front(), start) << "the first hand-over is at once";
        for (size_t k = 1; k < g.handed_at.size(); ++k)
            EXPECT_GE(g.handed_at[k] - g.handed_at[k - 1], 33u) << start << ", hand-over " << k;
        juce::RectangleList<int> handed;
        for (const auto &areas : g.handed)
            handed.add(areas);
        for (const auto &area : asked)
            EXPECT_TRUE(handed.containsRectangle(area)) << start << ": " << area.toString();
        EXPECT_FALSE(g.repaints.isWaiting());
    }
}

TEST_F(DeferredRepaints, AreasBeyondTheLimitMergeIntoTheirBounds)
{
    Gatherer g;
    g.limit = 3;
    g.depth = 1;
    for (int k = 0; k < 4; ++k)
        g.repaints.repaint(cell(k));
    EXPECT_EQ(g.repaints.getGatheredAreas().getNumRectangles(), 4);
    g.repaints.repaint({0, 100, 10, 10}); // the fifth
    const auto &held = g.repaints.getGatheredAreas();
    ASSERT_EQ(held.getNumRectangles(), 2);
    EXPECT_TRUE(held.containsRectangle(cell(0).getUnion(cell(3)))) << "the four held, as their bounds";
    EXPECT_TRUE(held.containsRectangle({0, 100, 10, 10}));
}

// With the toolkit's own depth of open events: a timer callback is an
// event, so its repaint waits for the callback's end, which the window's
// peer hears and passes on as an empty repaint.
TEST_F(DeferredRepaints, ARepaintInATimerCallbackWaitsForItsEnd)
{
    int handed = 0, handed_inside = -1;
    juce::DeferredRepaints repaints([&](const juce::RectangleList<int> &) { ++handed; },
                                    {nullptr, [] { return 10; }, nullptr});
    struct PeerLike : vyl::toolkit::EventContextListener {
        explicit PeerLike(juce::DeferredRepaints &r) : repaints(r) {}
        void eventContextBegin(EventContextType, void *, int) override {}
        void eventContextEnd(int depth) override
        {
            if (depth == 0)
                repaints.repaint({});
        }
        juce::DeferredRepaints &repaints;
    } peer(repaints);
    vyl::toolkit::add_event_context_listener(&peer);
    bool fired = false;
    juce::Timer::callAfterDelay(1, [&] {
        repaints.repaint({0, 0, 10, 10});
        handed_inside = handed;
        fired = true;
    });
    for (int k = 0; k < 100 && !(fired && handed > 0); ++k)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    vyl::toolkit::remove_event_context_listener(&peer);
    EXPECT_TRUE(fired);
    EXPECT_EQ(handed_inside, 0) << "held while the callback runs";
    EXPECT_EQ(handed, 1) << "handed over once the callback is over";
}

} // namespace
