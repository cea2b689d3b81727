// On a display: a canvas scrolled by the wheel and by its scroll bars, in
// several steps, shows in its window what a repaint of the whole view at
// the same place shows, also with scroll bars lying over the view and when
// another window covered part of it while it scrolled; a step moves the
// pixels the window showed rather than painting them again, except where
// moved pixels would not match.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "canvas_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/preferences.h"

bool x11_window_pixels(unsigned long window, int width, int height, std::vector<unsigned long> &pixels);
void x11_fill_window(unsigned long window, int x, int y, int width, int height, unsigned long rgb);

namespace {

using namespace canvastest;

// A plain window in front, which the window manager leaves where it is put.
class CoverWindow : public juce::Component {
public:
    explicit CoverWindow(juce::Rectangle<int> screenArea)
    {
        setOpaque(true);
        setBounds(screenArea);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~CoverWindow() override
    {
        removeFromDesktop();
    }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::darkorange);
    }
};

class ScrollPixels : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        // The loop first: the display, opened later, hands it its events.
        juce::MessageManager::getInstance();
        CanvasTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        double size[2] = {15, 15};
        object_attr_setdouble_array(patcher, gensym("gridsize"), 2, size);
        object_attr_setfloat(patcher, gensym("devicewidth"), 700);
        object_attr_setfloat(patcher, gensym("deviceheight"), 650);
        view->grid = 1;
        // Boxes over an area several views wide and high, each joined to
        // the next by a cord that crosses the view.
        t_object *last = nullptr;
        for (int k = 0; k < 60; ++k) {
            t_object *b = box("tui", 20 + (k * 137) % 1900, 15 + (k * 211) % 1600);
            if (last)
                connect(last, 0, b, 0);
            last = b;
        }
        canvas->doUpdateBounds();
        // An opaque window, as the patcher's own (a window that is not
        // opaque is translucent on the display).
        window_.setOpaque(true);
        window_.setBounds(canvas->getBounds());
        window_.addAndMakeVisible(*canvas);
        window_.addToDesktop(0);
        window_.setVisible(true);
        ASSERT_TRUE(run_until([this] { return canvas->isShowing() && canvas->getPeer(); }));
        // The pointer rests where the wheel turns.
        canvas->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, wheel_at, {}, 0.0f, 0.0f,
                                            juce::Time::currentTimeMillis());
        settle();
    }
    void TearDown() override
    {
        window_.removeChildComponent(canvas.get());
        window_.removeFromDesktop();
        CanvasTest::TearDown();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    template <class Done>
    static bool run_until(Done done)
    {
        for (int waited = 0; waited < 5000 && !done(); waited += 10)
            run_for(10);
        return done();
    }
    // Everything asked for painted and on the display.
    void settle()
    {
        for (int k = 0; k < 5; ++k) {
            canvas->getPeer()->performAnyPendingRepaintsNow();
            run_for(40);
        }
    }
    void wheel(float dx, float dy)
    {
        juce::MouseWheelDetails details{dx, dy, false, false, false};
        canvas->getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, wheel_at,
                                            juce::Time::currentTimeMillis(), details);
        settle();
    }
    void drag_scroll_bar(bool vertical, double start)
    {
        juce::Viewport *viewport = canvas->getViewport();
        (vertical ? viewport->getVerticalScrollBar() : viewport->getHorizontalScrollBar()).setCurrentRangeStart(start);
        settle();
    }
    unsigned long window() const
    {
        return static_cast<unsigned long>(
            reinterpret_cast<juce::pointer_sized_uint>(canvas->getPeer()->getNativeHandle()));
    }
    std::vector<unsigned long> shown() const
    {
        std::vector<unsigned long> pixels;
        EXPECT_TRUE(x11_window_pixels(window(), canvas->getWidth(), canvas->getHeight(), pixels));
        return pixels;
    }
    // The view as the window shows it now against the same view painted
    // whole (the scroll bars beside it fade and move on their own).
    void expect_as_repainted(const char *after)
    {
        const std::vector<unsigned long> scrolled = shown();
        canvas->repaint();
        settle();
        const std::vector<unsigned long> whole = shown();
        ASSERT_EQ(scrolled.size(), whole.size());
        juce::Viewport *viewport = canvas->getViewport();
        const int width = canvas->getWidth();
        long off = 0, all = 0;
        for (int y = 0; y < viewport->getMaximumVisibleHeight(); ++y)
            for (int x = 0; x < viewport->getMaximumVisibleWidth(); ++x, ++all)
                for (int shift : {0, 8, 16}) {
                    const size_t k = size_t(y * width + x);
                    if (std::abs(long((scrolled[k] >> shift) & 0xff) - long((whole[k] >> shift) & 0xff)) > 8) {
                        ++off;
                        break;
                    }
                }
        // Moved pixels are the pixels a repaint draws: nearly none may differ.
        EXPECT_LE(off, all / 20000) << after << ": " << off << " pixels differ";
    }
    juce::Point<int> view_position() const
    {
        return canvas->getViewport()->getViewPosition();
    }

    static constexpr juce::Point<float> wheel_at{300, 200};
    juce::Component window_;
};

TEST_F(ScrollPixels, WheelAndScrollBarStepsLookAsARepaintOfTheWholeView)
{
    struct Scroll {
        const char *name;
        std::function<void()> step;
    };
    const Scroll steps[] = {
        {"the wheel down", [this] { wheel(0, -0.3f); }},
        {"the wheel down again", [this] { wheel(0, -0.25f); }},
        {"the wheel sideways", [this] { wheel(-0.4f, 0); }},
        {"the wheel both ways", [this] { wheel(0.2f, 0.15f); }},
        {"the vertical bar", [this] { drag_scroll_bar(true, 333); }},
        {"the horizontal bar", [this] { drag_scroll_bar(false, 517); }},
        {"the wheel up", [this] { wheel(0, 0.35f); }},
    };
    for (const Scroll &s : steps) {
        const juce::Point<int> before = view_position();
        s.step();
        EXPECT_NE(before, view_position()) << s.name;
        expect_as_repainted(s.name);
    }
}

TEST_F(ScrollPixels, ScrollBarsOverTheViewAreRepaintedWhereTheyAreAndWhereTheyWentWithThePixels)
{
    preferences_setlong("setscrollbarmode", 0); // bars that fade lie over the content
    juce::Viewport *viewport = canvas->getViewport();
    viewport->setScrollBarThickness(viewport->getLookAndFeel().getDefaultScrollbarWidth());
    canvas->doUpdateBounds();
    viewport->resized();
    settle();
    ASSERT_EQ(canvas->getWidth(), viewport->getMaximumVisibleWidth());
    for (float down : {0.3f, 0.25f}) {
        wheel(0, -down);
        expect_as_repainted("under bars that fade");
    }
    preferences_setlong("setscrollbarmode", 2);
}

TEST_F(ScrollPixels, AreaCoveredWhileScrollingIsRepaintedWhereItMovedTo)
{
    const juce::Rectangle<int> screen = canvas->getScreenBounds();
    {
        CoverWindow cover(screen.withTrimmedLeft(150).withTrimmedTop(120).withSize(250, 160));
        ASSERT_TRUE(run_until([&] { return cover.isShowing(); }));
        run_for(200);
        wheel(0, -0.3f);
        drag_scroll_bar(false, 210);
        wheel(0.25f, 0.2f);
    }
    settle();
    expect_as_repainted("scrolled under a window");
}

TEST_F(ScrollPixels, AStepMovesTheShownPixels)
{
    // A mark drawn on the window behind the toolkit's back: a step that
    // repainted the view would paint it away; one that moved the pixels
    // carries it along with the content.
    x11_fill_window(window(), 200, 150, 6, 6, 0xff00ff);
    settle();
    ASSERT_EQ(0xff00ffu, shown()[size_t(153 * canvas->getWidth() + 203)]);
    const juce::Point<int> before = view_position();
    wheel(0, -0.2f);
    const juce::Point<int> by = before - view_position();
    ASSERT_NE(by, juce::Point<int>());
    EXPECT_EQ(0xff00ffu, shown()[size_t((150 + by.y + 3) * canvas->getWidth() + 200 + by.x + 3)]);
}

TEST_F(ScrollPixels, RepaintsTheWholeViewWhereMovedPixelsWouldNotMatch)
{
    struct Fallback {
        const char *name;
        std::function<void()> before; // brings the view to the step
        float wheelDown;
    };
    const Fallback cases[] = {
        // blended with what lies behind
        {"a translucent view", [this] { canvas->getViewport()->setAlpha(0.9f); }, 0.2f},
        // a grid of 22.5 pixels drawn from a tile of 518 that drifts half a
        // pixel from the grid: the step crosses into the next tile
        {"the grid's tile moving on",
         [this] {
             canvas->ZoomTo(1.5, false, {0, 0});
             settle();
             drag_scroll_bar(true, 500);
         },
         0.3f},
    };
    for (const Fallback &c : cases) {
        c.before();
        settle();
        x11_fill_window(window(), 200, 150, 6, 6, 0xff00ff);
        const juce::Point<int> before = view_position();
        wheel(0, -c.wheelDown);
        ASSERT_NE(before, view_position()) << c.name;
        for (unsigned long pixel : shown())
            ASSERT_NE(0xff00ffu, pixel) << c.name;
        expect_as_repainted(c.name);
    }
}

} // namespace
