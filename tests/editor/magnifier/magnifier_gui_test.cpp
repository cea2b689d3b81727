// The magnifier on a display managed by openbox, over a patcher view whose
// canvas is a window of its own.  The X server's pointer (xdotool) drives
// what the lens follows, its grip and its settings menu; the screen is
// read back with a tolerance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "application.h"
#include "patcher_component.h"
#include "patcher_magnifier_component.h"
#include "press_boxes.h"
#include "temp_home.h"
#include "windowed_view_fixtures.h"
#include "vyl/internal/magnifier.h"
#include "vyl/memory.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

unsigned long web_screen_pixel(int x, int y);

namespace {

using vyl::editor::PatcherComponent;
using vyl::editor::PatcherMagnifierComponent;

int channel_distance(unsigned long a, unsigned long b)
{
    int worst = 0;
    for (int shift : {16, 8, 0})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

bool is_selected(t_object *view, t_object *box)
{
    long count = 0;
    t_atom *atoms = nullptr;
    bool found = false;
    if (object_attr_getvalueof(view, gensym("selectedboxes"), &count, &atoms) == KERNEL_ERR_NONE)
        for (long i = 0; i < count; ++i)
            found = found || atom_getobj(atoms + i) == box;
    if (atoms)
        sysmem_freeptr(atoms);
    return found;
}

class Magnifier : public viewtest::WindowedViewTest {
protected:
    static void SetUpTestSuite()
    {
        WindowedViewTest::SetUpTestSuite();
        magnifier_initclass();
    }
    static void TearDownTestSuite()
    {
        // What the quit task does at the application's end.
        if (t_object *m = magnifier_instance())
            object_free(m);
        EXPECT_EQ(magnifier_instance(), nullptr);
        WindowedViewTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        xdotool("mousemove 5 5");
    }
    void TearDown() override
    {
        if (lens() && lens()->isOnDesktop())
            magnifier_toggle();
        if (lens()) {
            lens()->setMagnifyMode(PatcherMagnifierComponent::underCursor);
            lens()->setTopLeftPosition(0, 0);
        }
        PatcherMagnifierComponent::forgetLastPosition();
        if (canvas)
            canvas->removeFromDesktop();
        if (view)
            object_free(view);
        view = nullptr;
        canvas = nullptr;
        run_for(50);
        ViewTest::TearDown();
    }

    static PatcherMagnifierComponent *lens()
    {
        t_object *m = magnifier_instance();
        void *found = nullptr;
        if (m)
            object_method(m, gensym("getcomponent"), &found);
        return static_cast<PatcherMagnifierComponent *>(found);
    }
    // A view whose canvas is a borderless window at the screen area.
    void make_window(juce::Rectangle<int> at = {60, 80, 400, 300})
    {
        view = bare_view();
        ASSERT_NE(view, nullptr);
        juce::Component *found = nullptr;
        object_method(view, gensym("patchercomponent"), &found);
        canvas = dynamic_cast<PatcherComponent *>(found);
        ASSERT_NE(canvas, nullptr);
        canvas->setBounds(at);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        patcherview_set_visible(view, 1);
        ASSERT_TRUE(run_until([&] { return canvas->isShowing() && canvas->getScreenBounds() == at; }));
    }
    void show_lens()
    {
        ASSERT_EQ(magnifier_toggle(), 0);
        ASSERT_NE(lens(), nullptr);
        ASSERT_TRUE(run_until([] { return lens()->isShowing() && lens()->getPeer(); }));
    }
    juce::Point<int> on_screen(t_object *box, double dx, double dy)
    {
        t_rect r = {};
        jbox_get_patching_rect(box, &r);
        int sx = 0, sy = 0;
        canvas->canvasToScreen(r.x + dx, r.y + dy, sx, sy);
        return {sx, sy};
    }
    juce::Point<int> lens_centre()
    {
        return lens()->getScreenPosition() + juce::Point<int>(lens()->getWidth() / 2, lens()->getHeight() / 2);
    }
    // Moves the pointer onto the point (a pixel on at each try, for a
    // busy server that dropped a move) until done() holds.
    bool hover_until(juce::Point<int> at, const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 20 && !done(); ++attempt) {
            xdotool("mousemove " + std::to_string(at.x + attempt % 2) + " " + std::to_string(at.y));
            run_until(done, 300);
        }
        return done();
    }
    bool targets_the_window()
    {
        return hover_until(on_screen(patcher_box, 30, 15), [&] { return lens()->getTargetView() == view; });
    }
    // A press at a point of the lens window, a drag by the offset and a
    // release, through the X server.
    void drag_lens(juce::Point<int> local, juce::Point<int> by)
    {
        const juce::Point<int> from = lens()->getScreenPosition() + local, to = from + by;
        xdotool("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) + " mousedown 1");
        run_for(50);
        for (int step = 1; step <= 4; ++step) {
            const juce::Point<int> at = from + (to - from) * step / 4;
            xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
            run_for(30);
        }
        xdotool("mouseup 1");
        run_for(100);
    }
    static bool screen_matches(juce::Point<int> a, juce::Point<int> b, int tolerance = 48)
    {
        return run_until([&] { return channel_distance(web_screen_pixel(a.x, a.y), web_screen_pixel(b.x, b.y)) <= tolerance; },
                         3000);
    }

    t_object *view = nullptr;
    t_object *patcher_box = nullptr;
    PatcherComponent *canvas = nullptr;
};

TEST_F(Magnifier, ItFirstShowsCentredAndComesBackWhereItWasHidden)
{
    show_lens();
    const juce::Rectangle<int> display =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    EXPECT_EQ(lens()->getScreenBounds(), juce::Rectangle<int>(200, 200).withCentre(display.getCentre()));
    EXPECT_EQ(lens()->getSettingsButton().getBounds(), juce::Rectangle<int>(171, 171, 14, 14));
    EXPECT_EQ(lens()->getTargetComponent(), nullptr) << "nothing is under the pointer";
    // Hidden at a place, it comes back there; hidden at x or y 0, it is
    // centred again.
    struct Case {
        juce::Point<int> at, back;
    };
    const juce::Point<int> centred = juce::Rectangle<int>(200, 200).withCentre(display.getCentre()).getPosition();
    for (const Case &c : {Case{{50, 70}, {50, 70}}, Case{{0, 70}, centred}, Case{{50, 0}, centred}}) {
        SCOPED_TRACE(c.at.toString().toStdString());
        lens()->setTopLeftPosition(c.at);
        ASSERT_TRUE(run_until([&] { return lens()->getScreenPosition() == c.at; }));
        magnifier_toggle();
        ASSERT_FALSE(lens()->isOnDesktop());
        EXPECT_EQ(lens()->getFloatingView(), nullptr);
        magnifier_toggle();
        ASSERT_TRUE(run_until([&] { return lens()->isShowing(); }));
        EXPECT_EQ(lens()->getScreenPosition(), c.back);
    }
}

TEST_F(Magnifier, OverAPatcherItShowsTheCanvasUnderThePointerAtTwiceTheSize)
{
    patcher_box = box("tui", 100, 80, 60, 30);
    make_window();
    show_lens();
    ASSERT_TRUE(targets_the_window()) << "the lens never took the patcher under the pointer";
    ASSERT_NE(lens()->getFloatingView(), nullptr);
    EXPECT_EQ(object_attr_getobj(magnifier_instance(), gensym("patcherview")), view);
    EXPECT_EQ(object_attr_getobj(magnifier_instance(), gensym("floatingpatcherview")), lens()->getFloatingView());
    // Half the lens's size around the pointer's canvas point: (130, 95).
    t_rect shown = {};
    patcherview_getvisiblecanvasrect(lens()->getFloatingView(), &shown);
    EXPECT_NEAR(shown.width, 100, 2);
    EXPECT_NEAR(shown.x + shown.width / 2, 130, 3);
    EXPECT_NEAR(shown.y + shown.height / 2, 95, 3);
    // On screen: d pixels from the pointer in the window are 2d from the
    // lens centre, inside the box and outside it.
    const juce::Point<int> pointer = on_screen(patcher_box, 30, 15), centre = lens_centre();
    for (int d : {-40, -20, 20, 40}) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(screen_matches(centre + juce::Point<int>(2 * d, 0), pointer + juce::Point<int>(d, 0)));
    }
}

TEST_F(Magnifier, ItsSelectionAndLockAreTheWindowsAndClosingTheWindowDimsIt)
{
    patcher_box = box("tui", 100, 80, 60, 30);
    make_window();
    show_lens();
    ASSERT_TRUE(targets_the_window());
    t_object *floating = lens()->getFloatingView();
    const juce::Point<int> centre = lens_centre();
    // Selecting in the lens selects in the window, and the reverse.
    t_atom selected;
    atom_setobj(&selected, patcher_box);
    object_attr_setvalueof(floating, gensym("selectedboxes"), 1, &selected);
    EXPECT_TRUE(is_selected(view, patcher_box)) << "the box selected in the lens is not selected in the window";
    object_attr_setvalueof(view, gensym("selectedboxes"), 0, nullptr);
    EXPECT_FALSE(is_selected(floating, patcher_box));
    // Locking the window (its Lock command locks the patcher) locks the lens.
    for (long locked : {1L, 0L}) {
        object_attr_setchar(patcher, gensym("locked"), char(locked));
        EXPECT_EQ(object_attr_getlong(view, gensym("locked")), locked);
        EXPECT_EQ(object_attr_getlong(floating, gensym("locked")), locked);
    }
    // Closing the window empties and dims the lens.
    const unsigned long shown = web_screen_pixel(centre.x, centre.y);
    patcherview_set_visible(view, 0);
    canvas->setVisible(false);
    EXPECT_EQ(lens()->getTargetView(), nullptr);
    EXPECT_EQ(lens()->getFloatingView(), nullptr);
    EXPECT_EQ(object_attr_getobj(magnifier_instance(), gensym("patcherview")), nullptr);
    EXPECT_TRUE(run_until([&] { return channel_distance(web_screen_pixel(centre.x, centre.y), shown) > 40; }, 3000))
        << "the lens still shows the box";
}

TEST_F(Magnifier, OnlyItsGripMovesItAndInModeThreeItMagnifiesUnderItsCentre)
{
    patcher_box = box("tui", 100, 80, 60, 30);
    make_window();
    show_lens();
    lens()->setMagnifyMode(PatcherMagnifierComponent::underMagnifier);
    // Outside the circle and the grip a press moves nothing and reaches
    // nothing; the grip (outside the circle at the lower right) moves it.
    struct Case {
        juce::Point<int> local;
        bool moves;
    };
    for (const Case &c : {Case{{195, 6}, false}, Case{{6, 195}, false}, Case{{189, 189}, true}}) {
        SCOPED_TRACE(c.local.toString().toStdString());
        const juce::Point<int> before = lens()->getScreenPosition();
        drag_lens(c.local, {-30, -20});
        if (c.moves)
            EXPECT_TRUE(run_until([&] { return lens()->getScreenPosition() == before + juce::Point<int>(-30, -20); }));
        else
            EXPECT_EQ(lens()->getScreenPosition(), before);
    }
    EXPECT_EQ(lens()->getTargetView(), nullptr);
    // Dragged by the grip until its centre is over the box: the lens shows
    // what is under its centre.
    const juce::Point<int> by = on_screen(patcher_box, 30, 15) - lens_centre();
    drag_lens({189, 189}, by);
    ASSERT_TRUE(run_until([&] { return lens()->getTargetView() == view; })) << "nothing magnified under the lens";
    t_rect shown = {};
    patcherview_getvisiblecanvasrect(lens()->getFloatingView(), &shown);
    EXPECT_NEAR(shown.x + shown.width / 2, 130, 3);
    EXPECT_NEAR(shown.y + shown.height / 2, 95, 3);
    EXPECT_FALSE(is_selected(view, patcher_box)) << "a drag of the lens reached the canvas";
}

TEST_F(Magnifier, ItsSettingsMenuChoosesTheMode)
{
    show_lens();
    const juce::Rectangle<int> button = lens()->getSettingsButton().getScreenBounds();
    auto &desktop = juce::Desktop::getInstance();
    const int windows = desktop.getNumComponents();
    xdotool("mousemove " + std::to_string(button.getCentreX()) + " " + std::to_string(button.getCentreY()) +
            " click 1");
    ASSERT_TRUE(run_until([&] { return desktop.getNumComponents() > windows; })) << "no menu";
    juce::Component *menu = desktop.getComponent(desktop.getNumComponents() - 1);
    ASSERT_TRUE(run_until([&] { return menu->isShowing() && menu->getHeight() > 30; }));
    EXPECT_GE(menu->getScreenBounds().getY(), button.getBottom() - 1) << "the menu is below the button";
    // The third of three items: "Magnify Under Magnifier".
    const juce::Rectangle<int> area = menu->getScreenBounds();
    const juce::Point<int> third(area.getX() + 30, area.getY() + area.getHeight() * 5 / 6);
    xdotool("mousemove " + std::to_string(third.x) + " " + std::to_string(third.y));
    run_for(200);
    xdotool("click 1");
    EXPECT_TRUE(run_until([] { return lens()->getMagnifyMode() == PatcherMagnifierComponent::underMagnifier; }));
}

// A click through the X server on a box the lens shows reaches that box in
// the lens's own view, at the canvas point under the pointer (twice the
// size: 10 pixels right of the lens centre are 5 units right of the point
// magnified).  Unlocked it selects the box in both views; locked the box's
// object hears the press there.
TEST_F(Magnifier, AClickOnABoxInTheLensWorksThatBox)
{
    editorsupport::press_boxes_init();
    t_object *plain = box("tin", 100, 80, 60, 30), *pressed = box("tpress", 250, 80, 60, 30);
    make_window();
    show_lens();
    lens()->setMagnifyMode(PatcherMagnifierComponent::underMagnifier);
    struct Case {
        t_object *box;
        char locked;
    };
    for (const Case &c : {Case{plain, 0}, Case{pressed, 1}}) {
        SCOPED_TRACE(object_classname(jbox_get_object(c.box))->s_name);
        object_attr_setchar(patcher, gensym("locked"), c.locked);
        patcher_box = c.box;
        const juce::Point<int> over = on_screen(c.box, 30, 15);
        lens()->setCentrePosition(over);
        ASSERT_TRUE(run_until([&] { return lens_centre() == over; }));
        lens()->updateWithCurrentPosition();
        ASSERT_TRUE(run_until([&] { return lens()->getTargetView() == view; }));
        editorsupport::press_heard().clear();
        const juce::Point<int> at = over + juce::Point<int>(10, 0);
        xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
        if (!c.locked) {
            EXPECT_TRUE(run_until([&] { return is_selected(view, c.box); })) << "not selected in the window";
            EXPECT_TRUE(is_selected(lens()->getFloatingView(), c.box));
            continue;
        }
        const editorsupport::PressHeard *down = nullptr;
        ASSERT_TRUE(run_until([&] {
            for (const editorsupport::PressHeard &h : editorsupport::press_heard())
                if (h.selector == "mousedown")
                    down = &h;
            return down != nullptr;
        })) << "the box heard no press";
        EXPECT_EQ(down->object, jbox_get_object(c.box));
        EXPECT_NEAR(down->x, 35, 1.5);
        EXPECT_NEAR(down->y, 15, 1.5);
    }
}

} // namespace
