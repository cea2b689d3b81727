// With the X server's own pointer, moved and pressed by xdotool over a
// canvas shown on a desktop managed by openbox: a click on a shown box
// reaches its object, and a drag from one box's outlet to another box's
// inlet connects them in one undo step; a box clicked in a locked view
// holds the keyboard and takes the Edit menu's commands itself.  The application is set up as the
// program sets it up (the server's pointer events reach the toolkit's
// windows only then), and this program never sends the mouse through a
// peer itself: once a process has, the toolkit no longer takes the
// server's pointer events for its later windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "application.h"
#include "mouse_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/systemclip.h"

namespace {

using namespace canvastest;

class RealPointer : public MouseTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        MouseTest::SetUpTestSuite();
        home = std::make_unique<TempHome>();
        juce::MessageManager::getInstance();
        app = std::make_unique<VylApplication>(StartupPhases{[] {}, [] { return 0L; }, [] {}});
        app->moreThanOneInstanceAllowed();
        app->initialise("");
    }
    static void TearDownTestSuite()
    {
        app->shutdown();
        app.reset();
        home.reset();
        MouseTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        MouseTest::SetUp();
        canvas->setTopLeftPosition(60, 60);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        canvas->toFront(true);
        run_until([this] { return canvas->isShowing() && canvas->getPeer() != nullptr; });
        run_for(200);
        ASSERT_TRUE(pointerReachesCanvas()) << "the server never gave the canvas the pointer";
    }
    void TearDown() override
    {
        std::system("xdotool mouseup 1 2>/dev/null");
        run_for(50);
        canvas->removeFromDesktop();
        MouseTest::TearDown();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    template <typename Done>
    static bool run_until(Done done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 20)
            run_for(20);
        return done();
    }
    // Moves the pointer over a canvas point, then does the action there,
    // letting the toolkit take the events before the next step.
    void pointer(t_pt at, const std::string &action = "")
    {
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(canvas.get(), at.x, at.y, x, y);
        juce::Point<int> s = canvas->localPointToGlobal(juce::Point<int>(x, y));
        std::string command = "xdotool mousemove " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + action;
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        run_for(60);
    }

    // A busy server maps the window late: the pointer goes over the canvas
    // until the toolkit finds it there.
    bool pointerReachesCanvas()
    {
        auto over = [this] {
            juce::Component *under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            return under && (under == canvas.get() || canvas->isParentOf(under));
        };
        for (int k = 0; k < 50 && !over(); ++k) {
            pointer({20.0 + k % 5, 20});
            run_for(100);
        }
        return over();
    }

    static inline std::unique_ptr<TempHome> home;
    static inline std::unique_ptr<VylApplication> app;
};

TEST_F(RealPointer, AClickOnAShownBoxReachesItsObject)
{
    t_object *b = box("tpress", 200, 150, 80, 40);
    set_mode(true, false);
    // A busy server may map the window only after the first events: click
    // again until the object has heard one.
    for (int attempt = 0; attempt < 5 && heard_of(b, "mouseup") == 0; ++attempt) {
        pointer({230, 165});
        pointer({240, 170}, "click 1");
        run_until([&] { return heard_of(b, "mouseup") > 0; }, 1000);
    }
    EXPECT_EQ(heard_of(b, "mousedown"), heard_of(b, "mouseup"));
    EXPECT_GE(heard_of(b, "mousedown"), 1);
}

TEST_F(RealPointer, ADragFromAnOutletToAnInletConnectsTheBoxesInOneUndoStep)
{
    t_object *source = box("tout", 100, 100, 60, 20), *target = box("tin", 100, 240, 60, 20);
    auto connected = [&] { return jpatcher_getpatchline(patcher, source, 0, target, 0) != nullptr; };
    for (int attempt = 0; attempt < 3 && !connected(); ++attempt) {
        canvas->getGestures().cordMaking.abandon(true);
        pointer({104, 110});
        pointer({104, 118}, "mousedown 1");
        for (double y = 130; y <= 230; y += 20)
            pointer({106, y});
        pointer({104, 242});
        pointer({104, 243}, "mouseup 1");
        run_until(connected, 1000);
    }
    ASSERT_TRUE(connected());
    EXPECT_TRUE(canvas->getGestures().cordMaking.getCords().empty());
    EXPECT_FALSE(transaction_open());
    jpatchercontroller_undo(jpatcher_get_controller(patcher));
    EXPECT_FALSE(connected());
    EXPECT_FALSE(jpatchercontroller_canundo(jpatcher_get_controller(patcher)));
}

// In a locked view a clicked box that can take the keyboard keeps it, and
// Cut, Copy, Paste and Clear go to its object with the view instead of
// acting on the selection: the clipboard does not change.
TEST_F(RealPointer, AFocusedBoxInALockedViewTakesTheEditCommands)
{
    t_object *b = box("tpressedit", 200, 150, 80, 40);
    t_object *other = box("tpress", 60, 150, 60, 20);
    set_mode(true, false);
    BoxComponent *c = component(b);
    ASSERT_NE(c, nullptr);
    auto focused = [c] { return c->hasKeyboardFocus(true); };
    for (int attempt = 0; attempt < 5 && !focused(); ++attempt) {
        pointer({230, 165});
        pointer({240, 170}, "click 1");
        run_until(focused, 1000);
    }
    ASSERT_TRUE(focused()) << "the click gave the box the keyboard";
    t_atom both[2];
    atom_setobj(both, b);
    atom_setobj(both + 1, other);
    canvas->setSelectedBoxes(2, both);
    ASSERT_EQ(canvas->getSelectedBoxSet().getNumSelected(), 2);
    struct Case {
        void (*command)(PatcherComponent *);
        const char *heard;
    };
    const Case cases[] = {
        {[](PatcherComponent *p) { p->menu_cut(); }, "bcut"},
        {[](PatcherComponent *p) { p->menu_copy(false); }, "bcopy"},
        {[](PatcherComponent *p) { p->menu_paste(false); }, "bpaste"},
        {[](PatcherComponent *p) { p->menu_clear(); }, "bclear"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.heard);
        editorsupport::press_edit_view() = nullptr;
        const long changes = systemclip_changenumber();
        k.command(canvas.get());
        EXPECT_EQ(heard_of(b, k.heard), 1);
        EXPECT_EQ(editorsupport::press_edit_view(), &view->ob);
        EXPECT_EQ(systemclip_changenumber(), changes);
        long boxes = 0;
        for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
            ++boxes;
        EXPECT_EQ(boxes, 2) << "the selection was left alone";
    }
}

} // namespace
