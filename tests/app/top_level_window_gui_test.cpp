// Document windows on a real desktop, under a virtual X server with a
// window manager: where new windows go, their first paint once the display
// shows them, activation, the keyboard focus after a window that held it
// goes, the canvas limits of the bounds constrainer, the title with its
// unsaved mark, rebuilding the native window, the in-window menu bar and
// keeping the title bar on a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "toolkit_application.h"
#include "top_level_window.h"
#include "vyl/internal/frame_geometry.h"
#include "vyl/internal/interface_classes.h"
#include "vyl/internal/jwind.h"
#include "x11_probe.h"

// Drives document windows by kernel messages and attributes and checks what comes of it in the
// toolkit window, in the messages their owner has heard, and at the X server. A test makes an
// owner, may give it a frame to show, and has window() build the jwind from it; top() and
// rect_of() then read the window back. Much of what the window manager does arrives later as
// events, so the tests pump the message loop with dispatch_until before they look at it. The
// fixture owns both windows and owners and frees the windows first, while the frames are locals of
// the tests.
bool x11_window_pixels(unsigned long window, int width, int height, std::vector<unsigned long> &pixels);
bool x11_window_viewable(unsigned long window);

using editorsupport::TestOwner;
using vyl::app::VylTopLevelWindow;

namespace {

// A patcher frame in small: a 30-pixel bar above the canvas, which takes
// the keyboard focus as a canvas does, and keeps the characters typed in it.
class TestFrame : public juce::Component, public vyl::editor::FrameGeometry {
public:
    // A toolkit component does not ask for the keyboard focus by default; without this the waits
    // for hasKeyboardFocus would run out.
    TestFrame()
    {
        setWantsKeyboardFocus(true);
    }
    // Returning true marks the key as used, so it is not offered to the parent components after
    // this one.
    bool keyPressed(const juce::KeyPress &key) override
    {
        typed << juce::String::charToString(key.getTextCharacter());
        return true;
    }
    // The inverse of the conversion below: a frame of {0, 0, 300, 230} holds a canvas of {0, 30,
    // 300, 200}, and that canvas gives the same frame back.
    t_rect getPatcherComponentBoundsForPatcherFrameComponentBounds(t_rect frame) override
    {
        return {frame.x, frame.y + 30, frame.width, frame.height - 30};
    }
    t_rect getBoundsForPatcherComponentBounds(t_rect canvas) override
    {
        return {canvas.x, canvas.y - 30, canvas.width, canvas.height + 30};
    }

    juce::String typed;
};

// A frame that fills itself with one colour and notes, at each paint,
// whether the display showed its window then.
class PaintedFrame : public TestFrame {
public:
    void paint(juce::Graphics &g) override
    {
        g.fillAll(colour);
        ++paints;
        // Asked of the X server during the paint itself, as the window may well be viewable by the
        // time the test looks.
        if (!x11_window_viewable(reinterpret_cast<unsigned long>(getWindowHandle())))
            ++unseen;
    }
    // Opaque, so the fill replaces whatever was there and the pixels read back can be compared
    // with it exactly.
    const juce::Colour colour{0xff3366cc};
    int paints = 0, unseen = 0;
};

class TestMenus : public juce::MenuBarModel {
public:
    juce::StringArray getMenuBarNames() override
    {
        return {"File", "Edit"};
    }
    juce::PopupMenu getMenuForIndex(int, const juce::String &) override
    {
        return {};
    }
    void menuItemSelected(int, int) override {}
};

class TopLevelWindows : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        jwind_initclass();
    }
    void TearDown() override
    {
        // Windows go newest first and before the owners, since each was built with its owner as
        // argument.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            object_free(*it);
        for (TestOwner *o : owners)
            object_free(o);
        // A test may call TearDown itself and the framework calls it again at the end; without
        // clearing, the second call would free the same objects twice.
        made.clear();
        owners.clear();
        ToolkitApplication::TearDown();
    }

    // The fixture frees the owner. With x and y left at 0 the window has no place of its own and
    // takes one from the cascade; any other place used here, such as 200, 150, is kept.
    TestOwner *owner(double x = 0, double y = 0, double w = 300, double h = 200)
    {
        TestOwner *o = editorsupport::test_owner_new();
        const double r[] = {x, y, w, h};
        std::copy(r, r + 4, o->windowrect);
        o->title = gensym("Untitled1");
        owners.push_back(o);
        return o;
    }
    // The owner travels as the single atom of the argument list. The window is recorded in made
    // and freed by TearDown, so a test hides it but does not free it.
    t_object *window(TestOwner *o)
    {
        t_atom a;
        atom_setobj(&a, o);
        auto *w = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        made.push_back(w);
        return w;
    }
    // The cast is unchecked: it holds as long as the window behind a jwind is a VylTopLevelWindow.
    static VylTopLevelWindow &top(t_object *w)
    {
        return *static_cast<VylTopLevelWindow *>(vyl::windows::window_of(vyl::windows::jwind_of(w)));
    }
    // The rectangle is that of the content, without the menu bar, as the menu bar test shows. It
    // starts zeroed, so a message that fills nothing in reads as zeros.
    static t_rect rect_of(t_object *w)
    {
        t_rect r = {};
        object_method(w, gensym("getrect"), &r);
        return r;
    }
    // Compares whole entries, so "activate 0" and "activate -1" are counted apart.
    static long count(const TestOwner *o, const std::string &what)
    {
        return std::count(o->heard->begin(), o->heard->end(), what);
    }
    // The part of the display that panels leave free. Expected positions are offsets from it, so
    // they hold wherever it begins.
    static juce::Rectangle<int> userArea()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    std::vector<t_object *> made;
    std::vector<TestOwner *> owners;
};

TEST_F(TopLevelWindows, NewWindowsCascadeAndAMoveFreesTheSlot)
{
    const juce::Rectangle<int> area = userArea();
    std::vector<t_object *> windows;
    for (int k = 0; k < 7; ++k) {
        windows.push_back(window(owner()));
        // There are six slots, 25 pixels apart: the sixth window is at x offset 25 + 25 * 5 = 150,
        // and the seventh is back at 25 on top of the first.
        const int slot = k < 6 ? k : 0;
        const t_rect r = rect_of(windows.back());
        EXPECT_EQ(r.x, area.getX() + 25 + 25 * slot) << k;
        EXPECT_EQ(r.y, area.getY() + 47 + 25 * slot) << k;
        EXPECT_EQ(r.width, 300);
    }
    // Shown, a window keeps its slot while the window manager frames it:
    // the next window takes slot 1, not the first window's slot 0.
    TestFrame frame;
    owners[0]->component = &frame;
    object_method(windows[0], gensym("vis"));
    const juce::Point<int> placed_at = top(windows[0]).getPosition();
    // The position read just after "vis" changes once the window manager adds its frame. That move
    // is not the user's and must not count as giving up the slot.
    dispatch_until([&] { return top(windows[0]).getPosition() != placed_at; });
    // Slot 0 still holds the first and the seventh window, so the eighth goes to slot 1, at 25 +
    // 25 * 1 = 50.
    EXPECT_EQ(rect_of(window(owner())).x, area.getX() + 50);
    top(windows[0]).setTopLeftPosition(400, 400);
    EXPECT_EQ(rect_of(window(owner())).x, area.getX() + 25) << "slot 0 was given up by the move";
    t_object *placed = window(owner(200, 150));
    EXPECT_EQ(rect_of(placed).x, 200) << "a window with a place keeps it";
}

// A window painted before the window manager had mapped it lost those
// pixels, and the map's exposure had it painted again: shown, rebuilt or
// shown again, a window paints only once the display shows it, and the
// display shows what it painted.
TEST_F(TopLevelWindows, AWindowPaintsOnlyOnceTheDisplayShowsIt)
{
    TestOwner *o = owner(100, 100);
    PaintedFrame frame;
    o->component = &frame;
    t_object *w = window(o);
    // Runs one way of showing the window and checks its paints and pixels. A failed ASSERT leaves
    // just this lambda, so the remaining ways are still tried.
    auto shown = [&](const char *how, const std::function<void()> &show) {
        // Read before show(), so that a paint made inside that call counts as well.
        const int before = frame.paints;
        show();
        ASSERT_TRUE(dispatch_until([&] { return frame.paints > before; })) << how;
        // Gives late repaints time to come in, so that one made too early or over the right pixels
        // is still caught.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
        EXPECT_EQ(frame.unseen, 0) << how;
        // The frame's area in window coordinates, less 4 pixels on every side to keep its borders
        // out of the comparison.
        const juce::Rectangle<int> inside = top(w).getLocalArea(&frame, frame.getLocalBounds()).reduced(4);
        std::vector<unsigned long> pixels;
        ASSERT_TRUE(x11_window_pixels(reinterpret_cast<unsigned long>(top(w).getWindowHandle()), inside.getRight(),
                                      inside.getBottom(), pixels))
            << how;
        long other = 0;
        // The pixels were read from the window's corner up to inside's right and bottom, so a row
        // is inside.getRight() long: with a right of 296, pixel (4, 30) is at 30 * 296 + 4 = 8884.
        // The mask drops the alpha, which leaves 0x3366cc to compare.
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                other += pixels[size_t(y * inside.getRight() + x)] != (frame.colour.getARGB() & 0xFFFFFF);
        EXPECT_EQ(other, 0) << how;
    };
    shown("shown", [&] { object_method(w, gensym("vis")); });
    shown("rebuilt", [&] { object_attr_setlong(w, gensym("floating"), 1); });
    // Hidden outside the lambda, which waits for a paint that hiding would not bring.
    object_method(w, gensym("invis"));
    shown("shown again", [&] { object_method(w, gensym("vis")); });
}

TEST_F(TopLevelWindows, ActivationReachesTheApplicationAndTheCommandTargets)
{
    TestOwner *a_owner = owner(100, 100), *b_owner = owner(500, 100);
    TestFrame a_frame, b_frame;
    a_owner->component = &a_frame;
    b_owner->component = &b_frame;
    t_object *a = window(a_owner);
    t_object *b = window(b_owner);
    object_method(a, gensym("vis"));
    // The first window must be active before the second is shown, or there would be no
    // deactivation to observe.
    ASSERT_TRUE(dispatch_until([&] { return object_attr_getlong(a, gensym("active")) == 1; }));
    object_method(b, gensym("vis"));
    ASSERT_TRUE(dispatch_until([&] { return object_attr_getlong(b, gensym("active")) == 1; }));
    // The two windows' states change by separate events, so the first one's loss is awaited too
    // before the application object is read.
    ASSERT_TRUE(dispatch_until([&] { return object_attr_getlong(a, gensym("active")) == 0; }));
    t_object *app = gensym("vyl")->s_thing;
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), b);
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), b);
    EXPECT_EQ(jwind_getactive(), b);
    // At least one, as the window system may report an activation more than once.
    EXPECT_GE(count(b_owner, "activate -1"), 1);
    EXPECT_GE(count(a_owner, "activate 0"), 1);
    EXPECT_NE(object_method(b, gensym("getsyswind")), nullptr) << "the X11 window";

    object_attr_setlong(a, gensym("floating"), 1);
    object_method(a, gensym("bringtofront"));
    ASSERT_TRUE(dispatch_until([&] { return object_attr_getobj(app, gensym("activewindow")) == a; }));
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), b) << "a floating window never is";
    EXPECT_TRUE(vyl::app::jwind_isactivenonfloatingwindow(&top(b)));
    EXPECT_FALSE(vyl::app::jwind_isactivenonfloatingwindow(&top(a)));
    EXPECT_TRUE(vyl::app::jwind_isfloating(&top(a)));
    EXPECT_FALSE(vyl::app::jwind_isfloating(&top(b)));
    // The native windows are asked for anew at each comparison, since a change of "floating"
    // rebuilds them and an earlier handle may be stale.
    EXPECT_EQ(x11_transient_for(object_method(a, gensym("getsyswind"))), object_method(b, gensym("getsyswind")))
        << "it floats over the active window";
    object_attr_setlong(a, gensym("floating"), 0);
    EXPECT_EQ(x11_transient_for(object_method(a, gensym("getsyswind"))), nullptr);
    object_method(a, gensym("invis"));
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), nullptr) << "hiding clears it";
}

// A window goes while it holds the keyboard focus, which it was given
// back just after the window system had focused another; that other's peer
// counts itself focused already and hears no focus of its own.  It takes
// the focus at the next report of a focus change or, before that, at its
// first key, which reaches what it shows.
TEST_F(TopLevelWindows, TheFocusedWindowTakesTheFocusAWindowGoingWithItLeaves)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "at a key" : "at the focus report");
        TestOwner *a_owner = owner(100, 100), *b_owner = owner(500, 100);
        TestFrame a_frame, b_frame;
        a_owner->component = &a_frame;
        b_owner->component = &b_frame;
        t_object *a = window(a_owner);
        t_object *b = window(b_owner);
        object_method(a, gensym("vis"));
        ASSERT_TRUE(dispatch_until([&] { return a_frame.hasKeyboardFocus(false); }));
        object_method(b, gensym("vis"));
        // Two different focuses: hasKeyboardFocus tells which component the toolkit sends keys to,
        // isFocused whether the native window believes it has the system's focus. The case needs
        // them to disagree later, so both must first be settled on b.
        ASSERT_TRUE(dispatch_until([&] { return b_frame.hasKeyboardFocus(false) && top(b).getPeer()->isFocused(); }));
        // The focus given back to a, and the system's focus moved on to b
        // before either window reads its focus events.
        a_frame.grabKeyboardFocus();
        // No messages are dispatched between these two calls, which leaves the toolkit's focus in
        // a and the peer of b focused, as the two assertions below confirm.
        top(b).getPeer()->grabFocus();
        ASSERT_TRUE(a_frame.hasKeyboardFocus(false));
        ASSERT_TRUE(top(b).getPeer()->isFocused());

        object_method(a, gensym("invis"));
        // With a hidden no component has the focus, and b's peer, focused already, will not report
        // gaining it.
        ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
        if (byKey) {
            juce::ComponentPeer *peer = top(b).getPeer();
            // The key is handed straight to the peer, key state first and then the press, without
            // waiting for the message loop. The "x" must therefore arrive through the focus taken
            // at that very key, not at a later report.
            peer->handleKeyUpOrDown(true);
            peer->handleKeyPress(juce::KeyPress('x', {}, 'x'));
            EXPECT_EQ(b_frame.typed.toStdString(), "x");
        }
        EXPECT_TRUE(dispatch_until([&] { return b_frame.hasKeyboardFocus(false); }));
        TearDown(); // the windows go before their frames
        // Prepares the next pass, and after the last one leaves a live toolkit for the fixture's
        // own TearDown.
        SetUp();
    }
}

TEST_F(TopLevelWindows, DraggingTheBottomEdgeStopsTheCanvasAtItsLimit)
{
    TestFrame frame;
    TestOwner *o = owner(100, 100, 300, 300);
    // The constrainer needs the frame's geometry to turn window bounds into canvas bounds; the
    // component alone is enough for the tests that set no limits.
    o->frame = &frame;
    o->component = &frame;
    t_object *w = window(o);
    t_atom limits[4];
    const long values[] = {50, 50, 800, 400};
    for (int k = 0; k < 4; ++k)
        atom_setlong(limits + k, values[k]);
    object_method(w, gensym("jw_constrain"), nullptr, 4L, limits);
    object_method(w, gensym("vis"));
    VylTopLevelWindow &window = top(w);
    ASSERT_EQ(frame.getParentComponent(), &window);
    ASSERT_TRUE(dispatch_until([&] { return frame.getPeer() != nullptr; }));
    // Asks for 600 pixels more than the window has, well past the limit: a canvas of 400 makes a
    // frame of 430.
    juce::Rectangle<int> proposed = window.getBounds().withHeight(window.getHeight() + 600);
    // The four flags name the edges being dragged: top, left, bottom, right. Here it is the bottom
    // one.
    window.getConstrainer()->setBoundsForComponent(&window, proposed, false, false, true, false);
    EXPECT_EQ(frame.getHeight() - 30, 400) << "the canvas, not the window, stops at 400";
    EXPECT_EQ(window.getY(), proposed.getY()) << "the top edge stays";
    // A move without stretching applies no limit.
    const int height = window.getHeight();
    window.getConstrainer()->setBoundsForComponent(&window, window.getBounds().translated(5, 5), false, false, false,
                                                   false);
    EXPECT_EQ(window.getHeight(), height);
}

TEST_F(TopLevelWindows, TheUnsavedMarkPrefixesTheNativeTitleOnly)
{
    TestOwner *o = owner(100, 100);
    t_object *w = window(o);
    EXPECT_EQ(top(w).getName(), "Untitled1");
    object_attr_setlong(o, gensym("dirty"), 1);
    EXPECT_EQ(top(w).getName(), "*Untitled1");
    // The kernel's title stays free of the mark, so code reading the attribute gets the plain
    // name. No messages are dispatched in this test: the native title has to follow within the
    // attribute call.
    EXPECT_EQ(object_attr_getsym(w, gensym("title")), gensym("Untitled1"));
    object_attr_setsym(o, gensym("title"), gensym("Other"));
    EXPECT_EQ(top(w).getName(), "*Other");
    object_attr_setlong(o, gensym("dirty"), 0);
    EXPECT_EQ(top(w).getName(), "Other");
}

TEST_F(TopLevelWindows, OnlyAChangeOfLookRebuildsAndExecBatchesTheRebuilds)
{
    TestOwner *o = owner(100, 100);
    t_object *w = window(o);
    object_method(w, gensym("vis"));
    object_attr_setlong(w, gensym("floating"), 0);
    object_attr_setlong(w, gensym("hastitlebar"), 1);
    // The window has to be visible for this to mean anything, hence "vis" first; both values are
    // the ones a new window starts with.
    EXPECT_EQ(count(o, "recreate_invis"), 0) << "setting a value it has rebuilds nothing";
    object_attr_setlong(w, gensym("floating"), 1);
    EXPECT_EQ(count(o, "recreate_invis"), 1);
    EXPECT_EQ(count(o, "recreate_vis"), 1);
    EXPECT_TRUE(top(w).isAlwaysOnTop()) << "a floating window stays on top";
    EXPECT_TRUE(top(w).isVisible());

    // Forgets the rebuild above, so the counts below concern the batch alone.
    o->heard->clear();
    t_atom size[4];
    const long corners[] = {10, 20, 110, 220};
    for (int k = 0; k < 4; ++k)
        atom_setlong(size + k, corners[k]);
    // The corners are left, top, right and bottom, while the owner's rect holds a size: 110 - 10 =
    // 100 wide and 220 - 20 = 200 high.
    object_method(w, gensym("jw_size"), nullptr, 4L, size);
    t_atom flags[4];
    const char *words[] = {"nofloat", "nozoom", "noclose", "hud"};
    for (int k = 0; k < 4; ++k)
        atom_setsym(flags + k, gensym(words[k]));
    object_method(w, gensym("jw_flags"), nullptr, 4L, flags);
    object_method(w, gensym("jw_exec"), nullptr, 0L, nullptr);
    // Several looks change at once, yet "jw_exec" may rebuild once at most, and a rebuild must
    // bring the window back as often as it took it away.
    EXPECT_LE(count(o, "recreate_invis"), 1);
    EXPECT_EQ(count(o, "recreate_invis"), count(o, "recreate_vis"));
    EXPECT_EQ(std::vector<double>(o->rect, o->rect + 4), (std::vector<double>{10, 20, 100, 200}));
    EXPECT_EQ(object_attr_getlong(w, gensym("hasclose")), 0);
    EXPECT_EQ(reinterpret_cast<long>(object_method(w, gensym("canclose"))), 0);
    // The "nofloat" of the batch undoes the floating set earlier in the test.
    EXPECT_FALSE(top(w).isAlwaysOnTop());
}

TEST_F(TopLevelWindows, TheMenuBarIsInTheWindowUnlessItIsNotWanted)
{
    TestMenus menus;
    // The model is static, shared by every window, and set before the window is made.
    VylTopLevelWindow::setMenuBarModel(&menus);
    TestOwner *o = owner(100, 100, 300, 200);
    TestFrame frame;
    o->component = &frame;
    t_object *w = window(o);
    object_method(w, gensym("vis"));
    EXPECT_NE(top(w).getMenuBarComponent(), nullptr);
    const t_rect with_bar = rect_of(w);
    // The rectangle is still the owner's 100 and 200: the bar is added outside the content and
    // takes nothing from it.
    EXPECT_EQ(with_bar.y, 100) << "the content starts below the bar";
    EXPECT_EQ(with_bar.height, 200);
    object_attr_setlong(w, gensym("hasmenu"), 0);
    EXPECT_EQ(top(w).getMenuBarComponent(), nullptr);
    // The menu is wanted again, so that floating is the one reason left for the bar to be missing.
    object_attr_setlong(w, gensym("hasmenu"), 1);
    object_attr_setlong(w, gensym("floating"), 1);
    object_method(w, gensym("updatecomponent"));
    top(w).updateUserWantsMenu();
    EXPECT_EQ(top(w).getMenuBarComponent(), nullptr) << "a floating window has none";
    // The model is a local of this test and must not stay behind in the static pointer.
    VylTopLevelWindow::setMenuBarModel(nullptr);
}

TEST_F(TopLevelWindows, ATitleStripAboveTheDisplayMovesDownToItsTop)
{
    t_object *w = window(owner(100, 100));
    object_method(w, gensym("vis"));
    VylTopLevelWindow &window = top(w);
    ASSERT_TRUE(dispatch_until([&] { return window.isShowing(); }));
    const juce::Rectangle<int> area = userArea();
    window.setTopLeftPosition(area.getX() + 100, area.getY() - 400);
    object_method(w, gensym("moveifoffdisplay"));
    const vyl::windows::Frame frame = window.frame();
    // Where the window manager reports no top border, 20 pixels are taken for the strip; the
    // window then ends up 20 below the area's top, with the strip exactly at it.
    const int strip = frame.top ? frame.top : 20;
    EXPECT_EQ(window.getY() - strip, area.getY());
    EXPECT_EQ(window.getX(), area.getX() + 100);
}

TEST_F(TopLevelWindows, TheWindowedApplicationFillsTheWindowSlots)
{
    vyl::app::fill_window_slots();
    const char *names[] = {"jwind_initclass",        "jpopupholder_initclass",   "sornwind_initclass",
                           "playcircle_initclass",   "colorwell_initclass",      "closebutton_initclass",
                           "calendargrid_initclass", "calendarstream_initclass", "caption_initclass"};
    for (const char *name : names) {
        // Stays -1 if no class has the name, which tells a missing class apart from one whose slot
        // is not filled.
        long index = -1;
        for (long k = 0; k < interface_classes_count(); ++k)
            if (std::string(interface_classes_name(k)) == name)
                index = k;
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(interface_classes_filled(index)) << name;
    }
}

} // namespace
