// Popup holders on a real desktop, under a virtual X server with openbox:
// the popup opens beside its owner's toolbar button, stays where most of
// it is on the display, follows the owner's window, closes on a click
// outside while it is modal, grows in, is transient for the owner while
// shown, and its click screen blocks clicks only while asked to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "child_windows.h"
#include "popup_holder_component.h"
#include "popup_views.h"
#include "toolkit_application.h"
#include "vyl/internal/jpopupholder.h"
#include "x11_probe.h"

unsigned long web_screen_pixel(int x, int y);

using editorsupport::PopupTestPatcher;
using editorsupport::PopupTestView;
using vyl::app::JPopupHolderComponent;

namespace {

/* A box on the canvas that counts the clicks it gets. */
class ClickCounter : public juce::Component {
public:
    void mouseDown(const juce::MouseEvent &) override
    {
        ++clicks;
    }
    int clicks = 0;
};

/* A listener counting presses, for what blocks the canvas. */
class PressCounter : public juce::MouseListener {
public:
    void mouseDown(const juce::MouseEvent &) override
    {
        ++presses;
    }
    int presses = 0;
};

/* The canvas in small: its content covers it. */
class TestCanvas : public juce::Component {
public:
    TestCanvas()
    {
        addAndMakeVisible(content);
        content.addAndMakeVisible(box);
        box.setBounds(20, 20, 40, 20);
    }
    void resized() override
    {
        content.setBounds(getLocalBounds());
    }
    juce::Component content;
    ClickCounter box;
};

/* The owner's window: opaque, painted. */
struct OwnerWindow : juce::Component {
    OwnerWindow()
    {
        setOpaque(true);
    }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colours::lightgrey);
    }
};

struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

/* The window's place on the screen, as xwininfo tells it. */
XGeometry xwininfo(void *window)
{
    XGeometry g;
    const std::string command = "xwininfo -id " + std::to_string(reinterpret_cast<uintptr_t>(window)) + " 2>/dev/null";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return g;
    char line[256];
    while (fgets(line, sizeof line, p)) {
        std::sscanf(line, " Absolute upper-left X: %d", &g.x);
        std::sscanf(line, " Absolute upper-left Y: %d", &g.y);
        std::sscanf(line, " Width: %d", &g.width);
        std::sscanf(line, " Height: %d", &g.height);
    }
    pclose(p);
    return g;
}

void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args).c_str())) << args;
}

std::string window_id(juce::Component &c)
{
    return std::to_string(reinterpret_cast<uintptr_t>(c.getPeer()->getNativeHandle()));
}

bool near_colour(unsigned long pixel, juce::Colour c, int tolerance = 12)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return std::abs(r - c.getRed()) <= tolerance && std::abs(g - c.getGreen()) <= tolerance &&
           std::abs(b - c.getBlue()) <= tolerance;
}

class PopupHolders : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        jpopupholder_initclass();
        made_content = std::make_unique<ClickCounter>();
        made_canvas = std::make_unique<TestCanvas>();
        ClickCounter &owner_content = *made_content;
        owner_window = std::make_unique<OwnerWindow>();
        owner_window->setBounds(100, 100, 800, 600);
        owner_window->addAndMakeVisible(owner_content);
        owner_content.setBounds(0, 0, 800, 600);
        // Resizable, as the patcher window it stands for: the tests resize it.
        owner_window->addToDesktop(juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        owner_window->setVisible(true);
        ASSERT_TRUE(dispatch_until([&] { return owner_window->isShowing() && xwininfo(native(*owner_window)).width; }));
        // A click makes the owner the active window, as a user's would.
        owner_window->toFront(true);
        xdotool("mousemove 500 400 click 1");
        const bool heard = dispatch_until([&] { return owner_content.clicks > 0 && owner_window->getPeer()->isFocused(); });
        ASSERT_TRUE(heard) << "the owner never heard a click";
        owner = editorsupport::popup_test_view_new({100, 100, 800, 600});
        owner->component = &owner_content;
        owner->button = {500, 40, 24, 24};
        owner->bar = vyl::windows::bar_top;

        patcher = editorsupport::popup_test_patcher_new({0.2, 0.6, 0.3, 1.0});
        view = editorsupport::popup_test_view_new({0, 0, 194, 94});
        view->patcher = &patcher->ob;
        view->canvas = &canvas();
        view->content = &canvas().content;
    }
    void TearDown() override
    {
        if (holder)
            object_free(holder);
        object_free(view);
        object_free(owner);
        object_free(patcher);
        owner_window.reset();
        made_canvas.reset();
        made_content.reset();
        ToolkitApplication::TearDown();
    }

    /* The holder of the view, opening beside the owner's button, with these
       attributes ("key value" pairs) besides. */
    t_object *make_holder(const char *attributes = "")
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendobject_flags(d, gensym("ownerview"), &owner->ob, OBJ_FLAG_REF);
        dictionary_appendsym(d, gensym("toolbarcmd"), gensym("colors"));
        char key[64];
        double value = 0;
        int used = 0;
        for (const char *at = attributes; std::sscanf(at, "%63s %lf%n", key, &value, &used) == 2; at += used)
            dictionary_appendfloat(d, gensym(key), value);
        t_atom args[2];
        atom_setobj(args, view);
        atom_setobj(args + 1, d);
        holder = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpopupholder"), 2, args));
        object_free(d);
        return holder;
    }
    JPopupHolderComponent &popup()
    {
        return *dynamic_cast<JPopupHolderComponent *>(canvas().getParentComponent());
    }
    static void *native(juce::Component &c)
    {
        return c.getPeer() ? c.getPeer()->getNativeHandle() : nullptr;
    }
    /* Shows the holder and waits until the window manager has mapped it. */
    void show()
    {
        object_method(holder, gensym("vis"));
        ASSERT_TRUE(dispatch_until([&] { return popup().isShowing() && xwininfo(native(popup())).width > 0; }));
    }
    bool xwininfo_at(int x, int y)
    {
        return dispatch_until([&] {
            const XGeometry g = xwininfo(native(popup()));
            return g.x == x && g.y == y;
        });
    }

    std::unique_ptr<juce::Component> owner_window;
    std::unique_ptr<ClickCounter> made_content;
    PopupTestView *owner = nullptr;
    PopupTestView *view = nullptr;
    PopupTestPatcher *patcher = nullptr;
    t_object *holder = nullptr;
    // Made in SetUp, once the application runs: components made before it
    // hear no pointer.
    std::unique_ptr<TestCanvas> made_canvas;
    TestCanvas &canvas() { return *made_canvas; }
    ClickCounter &box() { return made_canvas->box; }
};

TEST_F(PopupHolders, OpensBelowTheButtonAndAboveItFromInsideTheBar)
{
    make_holder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(400, 64, 200, 100));
    EXPECT_EQ(canvas().getBounds(), juce::Rectangle<int>(3, 3, 194, 94)) << "inside the border of 3";
    show();
    EXPECT_TRUE(xwininfo_at(400, 64));
    EXPECT_EQ(x11_transient_for(native(popup())), native(*owner_window)) << "transient for its owner";
    t_rect wanted = {500.5, 300, 99.2, 50};
    object_method(holder, gensym("setrect"), &wanted);
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(497, 297, 106, 56)) << "the canvas's whole pixels, framed";
    object_free(holder);
    holder = nullptr;
    EXPECT_EQ(canvas().getParentComponent(), nullptr) << "the canvas stays the view's";

    make_holder("positioninsidetoolbar 1");
    EXPECT_EQ(popup().getPosition(), juce::Point<int>(400, -60));
    show();
    EXPECT_EQ(popup().getPosition(), juce::Point<int>(400, -60)) << "40 pixels of it lie on the screen";
    object_free(holder);
    holder = nullptr;

    make_holder("drawarrow 1");
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(400, 64, 200, 116)) << "the arrow's room above the canvas";
    t_rect r = {};
    object_method(holder, gensym("getrect"), &r);
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 3 + 16);
    EXPECT_EQ(r.width, 194);
    EXPECT_EQ(r.height, 94);
}

TEST_F(PopupHolders, FollowsTheOwnersEdgesOrStays)
{
    make_holder("followownerview 1 followedges 5");
    show();
    const juce::Rectangle<int> at = popup().getBounds();
    const juce::Point<int> from = owner_window->getPosition();
    xdotool("windowmove " + window_id(*owner_window) + " " + std::to_string(from.x + 135) + " " +
            std::to_string(from.y + 10));
    ASSERT_TRUE(dispatch_until([&] { return owner_window->getPosition() != from; }));
    const juce::Point<int> moved = owner_window->getPosition() - from;
    EXPECT_EQ(moved, juce::Point<int>(135, 10));
    EXPECT_TRUE(xwininfo_at(at.getX() + moved.x, at.getY() + moved.y)) << "moved along";

    object_attr_setlong(holder, gensym("followedges"), 6);
    const juce::Point<int> before = popup().getPosition();
    xdotool("windowsize " + window_id(*owner_window) + " " + std::to_string(owner_window->getWidth() + 50) + " " +
            std::to_string(owner_window->getHeight()));
    ASSERT_TRUE(dispatch_until([&] { return popup().getX() != before.x; }));
    EXPECT_EQ(popup().getPosition(), before + juce::Point<int>(50, 0)) << "50 right with the right edge";

    object_attr_setlong(holder, gensym("followedges"), 0);
    const juce::Point<int> kept = popup().getPosition(), start = owner_window->getPosition();
    xdotool("windowmove " + window_id(*owner_window) + " " + std::to_string(start.x - 60) + " " +
            std::to_string(start.y + 20));
    ASSERT_TRUE(dispatch_until([&] { return owner_window->getPosition() != start; }));
    EXPECT_EQ(popup().getPosition(), kept) << "with no edge the popup keeps its place";
}

TEST_F(PopupHolders, AClickOutsideClosesAModalPopupAndKeepsItsPlace)
{
    make_holder("autodismiss 1");
    show();
    ASSERT_TRUE(popup().isCurrentlyModal(false));
    const juce::Rectangle<int> at = popup().getBounds();
    xdotool("mousemove 300 500 click 1");
    ASSERT_TRUE(dispatch_until([&] { return !popup().isVisible(); }));
    EXPECT_FALSE(popup().isOnDesktop());
    EXPECT_EQ(view->visible, 0);
    EXPECT_EQ(juce::Rectangle<double>(patcher->defrect[0], patcher->defrect[1], patcher->defrect[2],
                                      patcher->defrect[3]),
              at.toDouble());
}

TEST_F(PopupHolders, GrowsFromAStripOrShowsAtOnce)
{
    make_holder("animationtime 500 animationgrowpos 1");
    object_method(holder, gensym("vis"));
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(400, 64, 200, 1)) << "a strip at the top";
    ASSERT_TRUE(dispatch_until([&] { return popup().getHeight() == 100; }));
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(400, 64, 200, 100));
    // Painted: the border's colour on its left side, the patcher's
    // background inside.
    const juce::Colour border = juce::Colour::fromFloatRGBA(0.25f, 0.25f, 0.25f, 1.0f);
    const juce::Colour background = juce::Colour::fromFloatRGBA(0.2f, 0.6f, 0.3f, 1.0f);
    EXPECT_TRUE(dispatch_until([&] { return near_colour(web_screen_pixel(401, 114), border); }));
    EXPECT_TRUE(dispatch_until([&] { return near_colour(web_screen_pixel(500, 114), background); }));
    object_method(holder, gensym("invis"));
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(400, 64, 200, 100)) << "hidden at its full size";
    EXPECT_FALSE(popup().isOnDesktop());
    EXPECT_TRUE(dispatch_until([] { return juce::Desktop::getInstance().getNumComponents() == 1; }))
        << "its image shrinks away and goes";

    object_attr_setlong(holder, gensym("animationtime"), 0);
    object_method(holder, gensym("vis"));
    EXPECT_EQ(popup().getBounds(), juce::Rectangle<int>(400, 64, 200, 100)) << "at once";
    EXPECT_TRUE(popup().isVisible());
}

TEST_F(PopupHolders, TransientOnlyWhileShownAndTheOwnerTakesTheKeysBack)
{
    make_holder();
    show();
    ASSERT_EQ(x11_transient_for(native(popup())), native(*owner_window));
    vyl::app::DisassociateFromParent(popup());
    EXPECT_EQ(x11_transient_for(native(popup())), nullptr);
    vyl::app::AssociateWithParent(popup(), *owner_window);
    EXPECT_EQ(x11_transient_for(native(popup())), native(*owner_window));

    OwnerWindow other;
    other.setBounds(300, 300, 200, 200);
    other.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    other.setVisible(true);
    other.toFront(true);
    ASSERT_TRUE(dispatch_until([&] { return other.getPeer()->isFocused(); }));
    vyl::app::MakeParentKeyWindow(popup());
    EXPECT_TRUE(dispatch_until([&] { return owner_window->getPeer()->isFocused(); }));

    object_method(holder, gensym("invis"));
    EXPECT_FALSE(popup().isOnDesktop()) << "off the desktop";
    EXPECT_FALSE(popup().isVisible());
}

TEST_F(PopupHolders, TheClickScreenBlocksTheCanvasOnlyWhileAsked)
{
    make_holder("clickscreenshouldblockmouse 1");
    show();
    ASSERT_NE(popup().clickScreen(), nullptr);
    PressCounter screen;
    popup().clickScreen()->addMouseListener(&screen, false);
    const juce::Point<int> at = box().getScreenBounds().getCentre();
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
    xdotool("mousemove " + where + " click 1");
    ASSERT_TRUE(dispatch_until([&] { return screen.presses == 1; }));
    EXPECT_EQ(box().clicks, 0) << "blocked";

    object_attr_setlong(holder, gensym("clickscreenshouldblockmouse"), 0);
    ASSERT_NE(popup().clickScreen(), nullptr) << "the screen stays";
    xdotool("mousemove " + where + " click 1");
    EXPECT_TRUE(dispatch_until([&] { return box().clicks == 1; })) << "the click reaches the box";
    EXPECT_EQ(screen.presses, 1);
    popup().clickScreen()->removeMouseListener(&screen);
}

TEST_F(PopupHolders, DraggedByItsBackgroundAndDeafToKeysWhenAsked)
{
    make_holder("candragbackground 1 ignorekeypresses 1");
    show();
    EXPECT_NE(popup().getPeer()->getStyleFlags() & juce::ComponentPeer::windowIgnoresKeyPresses, 0);
    const juce::Point<int> from = popup().getPosition();
    const juce::Point<int> at = popup().getScreenBounds().getCentre() + juce::Point<int>(30, 20);
    const auto to = [](juce::Point<int> p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    xdotool("mousemove " + to(at) + " mousedown 1");
    xdotool("mousemove " + to(at + juce::Point<int>(20, 15)));
    xdotool("mousemove " + to(at + juce::Point<int>(40, 30)));
    xdotool("mouseup 1");
    EXPECT_TRUE(dispatch_until([&] { return popup().getPosition() == from + juce::Point<int>(40, 30); }))
        << popup().getPosition().toString();
}

} // namespace

