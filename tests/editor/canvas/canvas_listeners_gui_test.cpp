// On a display, through the toolkit's own event dispatch and timers: the
// assistance bubble comes up on the screen beside the inlet the mouse
// rests on, a box dragged with Snap to Grid lands on the grid with the
// layout bubble reading the snapped move (or the clue window, with layout
// bubbles off), and a cord under the mouse highlights until the mouse
// moves onto an inlet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "listeners/assistance_patcher_component_listener.h"
#include "listeners/sizing_patcher_component_listener.h"
#include "listener_fixtures.h"
#include "mouse_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/bubble_component.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jcolor.h"
#include "vyl/jbox.h"
#include "vyl/preferences.h"

// Sends mouse events through the canvas window's peer, lets the message loop run, and checks the
// bubbles, highlights and box positions that result. The tests give positions in canvas
// coordinates; send converts them and stamps each event with a later time, so the calls to send
// form the mouse's path in order. What depends on timers or on painting is awaited with
// wait_until, and the function declared here reads a pixel back from the screen to show that a
// bubble was really drawn.
unsigned long web_screen_pixel(int x, int y);

namespace {

using namespace canvastest;
using vyl::editor::AssistancePatcherComponentListener;
using vyl::editor::BubbleMessageComponent;
using vyl::editor::SizingPatcherComponentListener;

const auto pointer_kind = juce::MouseInputSource::InputSourceType::mouse;
// Red F0, green E0 and blue 60, the same as the colour SetUp registers; the two must be changed
// together.
constexpr unsigned long assistance_background = 0xF0E060;

class CanvasListenersGui : public MouseOnDesktopTest {
protected:
    void SetUp() override
    {
        MouseOnDesktopTest::SetUp();
        define_frame_colors();
        const t_jrgba background = {0xF0 / 255.0, 0xE0 / 255.0, 0x60 / 255.0, 1};
        // A registered colour outlasts the test, so it is made only if an earlier test hasn't done
        // so.
        if (!jcolor_lookup(gensym("assistance_background")))
            jcolor_new(gensym("assistance_background"), &background, &background, 0, "assistance_background",
                       "Patcher");
        preferences_setlong("assistance", 1);
        preferences_setlong("layoutbubbles", 1);
        view->visiblecanvasrect = {0, 0, 600, 400};
        // Raises the window without asking for keyboard focus; the loop then runs so the window is
        // up before the first event.
        canvas->toFront(false);
        run_for(300);
    }
    void TearDown() override
    {
        preferences_setlong("layoutbubbles", 0);
        MouseOnDesktopTest::TearDown();
    }
    template <typename L>
    L *listener()
    {
        return listener_of<L>(*canvas);
    }
    // The canvas is itself the window's component, so a position within it is also a position
    // within the peer. It is rounded to whole pixels by the conversion.
    juce::Point<float> in_peer(t_pt p)
    {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(canvas.get(), p.x, p.y, x, y);
        return {float(x), float(y)};
    }
    // The flags are the buttons held at that moment: a first call with LEFT is the press, further
    // ones drag, and the next without it is the release.
    void send(t_pt p, int flags = 0)
    {
        time += 20;
        canvas->getPeer()->handleMouseEvent(pointer_kind, in_peer(p), juce::ModifierKeys(flags), 1.0f, 0.0f, time);
    }
    // Runs the message loop until the check holds or 5 s have passed.
    static bool wait_until(const std::function<bool()> &check)
    {
        // 100 rounds of 50 ms make the 5 s. The check after the loop covers the last round.
        for (int k = 0; k < 100; ++k) {
            if (check())
                return true;
            run_for(50);
        }
        return check();
    }
    // Compares blue, green and red one by one: with a tolerance of 24, a wanted F0 (240) accepts
    // 216 and up. This allows for the display's own rendering of the colour.
    static bool near_colour(unsigned long pixel, unsigned long want, int tolerance = 24)
    {
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance)
                return false;
        }
        return true;
    }
    static std::string clue_headline() { return clue_part(true); }
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F(CanvasListenersGui, AssistanceComesUpBesideTheInletAfterItsDelay)
{
    t_object *b = box("tcold", 100, 100, 60, 20);
    // Starts off the box, so that the next event is a move onto the inlet near the box's top left
    // corner.
    send({130, 60});
    send({104, 101});
    ASSERT_EQ(HITTEST_INLET, canvas->getMouseNearHit());
    auto *assistance = listener<AssistancePatcherComponentListener>();
    // The bubble if it is on the screen, else null. The component and its bubble may each be
    // missing until the delay is over, so both are tested first.
    auto shown = [&] {
        auto *c = assistance->getAssistanceComponent();
        BubbleMessageComponent *bubble = c ? c->getBubble() : nullptr;
        return bubble && bubble->isOnDesktop() && bubble->isVisible() ? bubble : nullptr;
    };
    run_for(300); // a timer never fires early: the 750 ms are not up
    EXPECT_EQ(nullptr, shown());
    ASSERT_TRUE(wait_until([&] { return shown() != nullptr; }));
    BubbleMessageComponent *bubble = shown();
    EXPECT_TRUE(bubble->text.contains("inlet or outlet 0")) << bubble->text;
    EXPECT_EQ(0, component(b)->highlightedInlet);
    // On the screen: the bubble's face in the assistance background, off
    // the box.
    const juce::Rectangle<int> face = bubble->getScreenBounds();
    // The box is taken in by 2 pixels, so touching its edge is allowed.
    EXPECT_FALSE(face.intersects(component(b)->getScreenBounds().reduced(2)));
    int matching = 0, sampled = 0;
    // A visible window may not be painted yet, so the sampling is repeated until it succeeds or
    // time runs out.
    ASSERT_TRUE(wait_until([&] {
        matching = sampled = 0;
        // Reads every third pixel of one row near the top of the content, 4 pixels in from the
        // sides. A third of them must match: of 60 samples, 20.
        for (int x = face.getX() + 4; x < face.getRight() - 4; x += 3, ++sampled)
            matching += near_colour(web_screen_pixel(x, face.getY() + bubble->content.getY() + 2),
                                    assistance_background);
        return sampled > 0 && matching * 3 >= sampled;
    })) << matching << " of " << sampled << " pixels in the bubble's colour";
    // Leaving the inlet takes it away.
    send({130, 60});
    // Checked without running the loop: the bubble goes with the mouse move itself, not after a
    // delay.
    EXPECT_EQ(nullptr, assistance->getAssistanceComponent());
    EXPECT_EQ(-1, component(b)->highlightedInlet);
}

TEST_F(CanvasListenersGui, ABoxDraggedWithSnapToGridLandsOnTheGridAndTheBubbleReadsIt)
{
    double grid[2] = {15, 15};
    object_attr_setdouble_array(patcher, gensym("gridsize"), 2, grid);
    view->gridsnap = 1;
    struct Row {
        bool bubbles;
        // First row: 100 + 143 = 243 snaps to 240 and 100 + 22 = 122 to 120, so the bubble reads
        // 140 and 20, not 143 and 22. Second row: 383 snaps to 390 and 142 to 135. Its start is
        // the first row's landing, as the same box is dragged twice.
        t_pt start, landing; // 143 and 22 further, to the nearest grid point
        const char *bubbleText;
    } rows[] = {
        {true, {100, 100}, {240, 120}, "tin \xce\x94x: 140 \xce\x94y: 20, x: 240 y: 120"},
        {false, {240, 120}, {390, 135}, nullptr},
    };
    t_object *b = box("tin", 100, 100, 40, 20);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bubbles);
        preferences_setlong("layoutbubbles", row.bubbles);
        // The middle of the 40 by 20 box, clear of the inlets and outlets at its edges, so the
        // drag moves the box.
        const t_pt grip = {row.start.x + 20, row.start.y + 10};
        send(grip);
        send(grip, LEFT);
        // Eleven steps of 13 and 2, none a multiple of the grid, so the snapping has to come from
        // the canvas.
        for (int k = 1; k <= 11; ++k)
            send({grip.x + 143 * k / 11.0, grip.y + 22 * k / 11.0}, LEFT);
        run_for(50);
        auto *sizing = listener<SizingPatcherComponentListener>();
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &r);
        // Still in mid-drag: the box keeps to the grid during the move, not just after the
        // release.
        EXPECT_DOUBLE_EQ(0, std::fmod(r.x, 15));
        EXPECT_DOUBLE_EQ(0, std::fmod(r.y, 15));
        if (row.bubbles) {
            ASSERT_NE(nullptr, sizing->getBubble());
            EXPECT_TRUE(sizing->getBubble()->isOnDesktop());
            EXPECT_EQ(juce::String::fromUTF8(row.bubbleText), sizing->getBubble()->text);
        } else {
            EXPECT_EQ(nullptr, sizing->getBubble());
            EXPECT_EQ("Move Object", clue_headline());
        }
        // The same point without the button, which releases the box where it is.
        send({grip.x + 143, grip.y + 22});
        run_for(50);
        EXPECT_EQ(nullptr, sizing->getBubble());
        EXPECT_NE("Move Object", clue_headline()); // cleared (the pointer may rest on an inlet now)
        jbox_get_patching_rect(b, &r);
        // Compared as one pair, so a failure prints both coordinates.
        EXPECT_EQ(std::vector<double>({row.landing.x, row.landing.y}), std::vector<double>({r.x, r.y}));
    }
}

TEST_F(CanvasListenersGui, ACordUnderTheMouseHighlightsUntilTheMouseReachesAnInlet)
{
    t_object *from = box("tin", 100, 50, 40, 20);
    t_object *to = box("tin", 100, 250, 40, 20);
    t_object *line = connect(from, 0, to, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, cord);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(line, &sx, &sy);
    jpatchline_getendpoint(line, &ex, &ey);
    send({300, 150});
    // Halfway between the cord's ends and far from both boxes, so the cord is what lies under the
    // mouse.
    send({(sx + ex) / 2, (sy + ey) / 2});
    EXPECT_TRUE(cord->getMouseIsOver());
    // Just past the cord's end, within the lower box's inlet. The cord ends here too, but the
    // inlet wins and the cord's highlight goes.
    send({ex + 1, ey + 1});
    EXPECT_FALSE(cord->getMouseIsOver());
    EXPECT_EQ(0, component(to)->highlightedInlet);
    send({300, 150});
}

} // namespace
