// The snapshot list of a snapshots window in a window of its own on a
// display managed by openbox, with the server's pointer and keyboard
// (xdotool): the rows as painted (stripes, the current marker in its three
// colours, filled and hollow embed marks, the header), clicks by where they
// land, the keyboard stopping before "New...", the rename in place committed by Return and kept by Escape, "New...",
// Delete, and a row dragged below another with the line where it lands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "snapshot_window_fixtures.h"

#include "vyl/internal/locatefile.h"
#include "vyl/internal/pathlist.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

unsigned long web_screen_pixel(int x, int y); // x11_screen.cpp

using namespace inspectortest;

namespace {

// The row height must match the list's, since the points clicked and sampled are computed from it.
// The header, three snapshots and "New..." take 5 * 24 = 120 of the 200 pixels, so nothing has to
// be scrolled.
constexpr int k_left = 200, k_top = 150, k_width = 300, k_height = 200, k_row = 24;

// Waiting is done by running the message loop, since the list paints and receives its input there.
// A condition that is false throughout makes this a plain pause of ms milliseconds.
bool run_until(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

// The assertion leaves this helper but not the test that called it. The call returns when xdotool
// is done, which is before the list has handled the event, so callers go on to wait with
// run_until.
void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args + " 2>/dev/null").c_str())) << args;
}

// Adding 0.5 rounds to the nearest step: 0.95 * 255 = 242.25 gives 242. The result is packed with
// red on top, the layout in which near() takes pixels apart.
unsigned long rgb(double r, double g, double b)
{
    return (unsigned long)(r * 255 + 0.5) << 16 | (unsigned long)(g * 255 + 0.5) << 8 | (unsigned long)(b * 255 + 0.5);
}

// The channels are compared one by one. The two stripe colours differ by 38 in red (242 and 204),
// so the default tolerance of 14 keeps them apart.
bool near(unsigned long pixel, unsigned long want, int tolerance = 14)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xff) - int((want >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

// The window the list is shown in, standing in for the patcher view.
struct ListWindow : juce::Component {
    ListWindow() : juce::Component("snapshot list window")
    {
        setOpaque(true);
        setBounds(k_left, k_top, k_width, k_height);
        // With a title bar the window manager puts a frame around the window and may place it
        // elsewhere than asked, so the tests read the real position through origin().
        addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        setVisible(true);
    }
    ~ListWindow() override { removeFromDesktop(); }
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::white); }
    void resized() override
    {
        if (shown)
            shown->setBounds(getLocalBounds());
    }
    // Not owned by the window. The fixture deletes it before the window goes.
    juce::Component *shown = nullptr;
};

// The view's method below is a plain function pointer and finds the window through this, so it
// must be set before the list view is told of a new view.
ListWindow *s_window = nullptr;

t_object *new_listwindow_view()
{
    static t_class *c = [] {
        t_class *made = class_new("tsnaplistview", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(+[](t_object *, t_object *, juce::Component *component) {
                            s_window->shown = component;
                            s_window->addAndMakeVisible(component);
                            component->setBounds(s_window->getLocalBounds());
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

const struct {
    const char *id;
    double r, g, b;
} k_colours[] = {
    {"refbar_stripe2", 0.95, 0.95, 0.80},          {"inspector_background", 0.80, 0.90, 0.95},
    {"inspector_selectedrow", 0.20, 0.40, 0.90},   {"vylwindow_posttext", 0.10, 0.10, 0.10},
    {"toolbar_enabled_modified", 0.90, 0.50, 0.10}, {"toolbar_disabled_inactive", 0.60, 0.60, 0.60},
    {"inspector_header_background", 0.30, 0.70, 0.30}, {"inspector_headerline", 0.0, 0.0, 0.0},
    {"inspector_texteditor_background", 1.0, 1.0, 1.0}, {"inspector_selection", 0.70, 0.80, 1.0},
};

unsigned long colour(const char *id)
{
    // An id that is not in the table gives 0, which reads as black.
    for (const auto &c : k_colours)
        if (std::string(c.id) == id)
            return rgb(c.r, c.g, c.b);
    return 0;
}

class SnapshotListGui : public SnapshotWindowTest {
protected:
    void SetUp() override
    {
        SnapshotWindowTest::SetUp();
        if (!fake_views())
            GTEST_SKIP() << "this program has patcher views of its own";
        jcolor_initclass();
        // The colours are set before the list is shown, so its first painting already uses the
        // values that the pixels are compared with.
        for (const auto &c : k_colours)
            named_colour(c.id, c.r, c.g, c.b);
        juce::MessageManager::getInstance();
        // The icons come from the interface folder, on the search path as
        // the application's is.
        char name[MAX_PATH_CHARS];
        t_pathid interfaces = 0;
        ASSERT_EQ(path_frompathname(VYL_INTERFACES_DIR "/", &interfaces, name), 0);
        path_build(path_listhead(PATHLIST_SEARCH), interfaces, 0);
        locatefile_setcompletesearching(1);
        o = object({"Pad", "Lead", "Bass"}, 1);
        w = showing(o);
        window = std::make_unique<ListWindow>();
        s_window = window.get();
        view = new_listwindow_view();
        // The component is made and handed over during this call, which is why shown can be
        // checked on the next line without running the message loop.
        object_method(list_view(w), gensym("newpatcherview"), view);
        ASSERT_NE(window->shown, nullptr) << "no component for the view";
        window->toFront(true);
        // The point (280, 12) is halfway down the header and far right of its title, so it has the
        // plain background colour once the list has been painted. On failure the message also
        // prints the component drawn off screen, which tells a list that paints wrongly from a
        // window that never appeared.
        ASSERT_TRUE(run_until([&] { return near(pixel(280, 12), colour("inspector_header_background")); }))
            << "the list never reached the screen: " << std::hex << pixel(280, 12) << " " << pixel(150, 100) << " "
            << pixel(-10, -10) << " at " << origin().toString() << " showing " << window->isShowing() << " "
            << window->shown->getBounds().toString() << " drawn "
            << window->shown->createComponentSnapshot(window->shown->getLocalBounds()).getPixelAt(280, 12).toString()
            << " " << window->shown->createComponentSnapshot(window->shown->getLocalBounds()).getPixelAt(280, 36).toString();
    }
    void TearDown() override
    {
        // A test that stops in the middle of a drag would leave the button held down for the next
        // one. The pointer is also taken off the window.
        xdotool("mouseup 1 mousemove 10 10");
        // The component goes first, while its window and view still exist, then the window, then
        // the view, and the fixture's own objects last. The checks for null cover a SetUp that
        // ended early.
        if (window)
            delete window->shown; // as the view does with the box's component
        window.reset();
        s_window = nullptr;
        if (view)
            object_free(view);
        SnapshotWindowTest::TearDown();
    }
    // The screen's pixel at a point of the list (where the window manager
    // placed the window).
    juce::Point<int> origin() const { return window->getScreenPosition(); }
    // The position is asked for each time, so a window moved after it was opened does not throw
    // the points off.
    unsigned long pixel(int x, int y) const { return web_screen_pixel(origin().x + x, origin().y + y); }
    // The top of a snapshot row in the list (the header is the first row).
    static int row_top(int row) { return k_row * (row + 1); }
    void mouse(int x, int y, const std::string &then = "")
    {
        // The action is part of the same xdotool call as the move, so the click or press happens
        // at the point just reached.
        xdotool("mousemove " + std::to_string(origin().x + x) + " " + std::to_string(origin().y + y) + " " + then);
    }
    // The message is looked for anywhere in the record, so one from an earlier step would also
    // satisfy this. Tests clear the record where that matters.
    bool heard(const std::string &text)
    {
        return run_until([&] { return std::find(o->heard->begin(), o->heard->end(), text) != o->heard->end(); });
    }
    void repaint()
    {
        window->shown->repaint();
        // There is no state to wait for after a repaint, so the loop just runs for 150 ms.
        run_until([] { return false; }, 150);
    }

    SnapObject *o = nullptr;
    t_object *w = nullptr, *view = nullptr;
    std::unique_ptr<ListWindow> window;
};

TEST_F(SnapshotListGui, RowsShowStripesTheCurrentMarkerAndTheEmbedMarks)
{
    (*o->embed)[2] = 0;
    repaint();
    // The header, then the rows striped; "New..." last.
    EXPECT_TRUE(near(pixel(5, 12), colour("inspector_header_background")));
    EXPECT_TRUE(near(pixel(280, row_top(0) + 12), colour("refbar_stripe2")));
    EXPECT_TRUE(near(pixel(280, row_top(1) + 12), colour("inspector_background")));
    EXPECT_TRUE(near(pixel(280, row_top(3) + 12), colour("inspector_background"))) << "no New... row";
    // The marker's triangle (its middle 11 right and 8 down of the row's
    // corner), and the embed mark's middle: ink when embedded, the stripe
    // when not.
    const struct {
        int row;
        const char *marker, *embed;
    } rows[] = {
        {0, "toolbar_disabled_inactive", "vylwindow_posttext"},
        {1, "vylwindow_posttext", "vylwindow_posttext"},
        {2, "toolbar_disabled_inactive", "refbar_stripe2"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_TRUE(near(pixel(14 + 10, row_top(r.row) + 8), colour(r.marker), 30));
        EXPECT_TRUE(near(pixel(36 + 12, row_top(r.row) + 8), colour(r.embed), 30));
    }
    o->valid = 0;
    repaint();
    EXPECT_TRUE(near(pixel(14 + 10, row_top(1) + 8), colour("toolbar_enabled_modified"), 30))
        << "the current marker after a change";
    // The row text is drawn right of the marks, the header's title from 26
    // pixels in.
    auto inked = [&](int left, int right, int top) {
        for (int x = left; x < right; ++x)
            for (int y = top + 6; y < top + 18; ++y)
                if (near(pixel(x, y), colour("vylwindow_posttext"), 60))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(58, 90, row_top(0))) << "no name in the first row";
    EXPECT_TRUE(inked(26, 60, 0)) << "no header title";
    EXPECT_FALSE(inked(2, 25, 0)) << "the header title starts left of 26";
}

TEST_F(SnapshotListGui, AClickRestoresFlipsTheEmbedMarkOrSelectsByWhereItLands)
{
    // The three clicks fall in the three zones of a row: 20 on the current marker, 48 on the embed
    // mark and 150 on the name. The last sends the object nothing and just selects.
    mouse(20, row_top(1) + 12, "click 1");
    EXPECT_TRUE(heard("restore 1"));
    mouse(48, row_top(0) + 12, "click 1");
    EXPECT_TRUE(heard("setembedsnapshot 0 0"));
    o->heard->clear();
    mouse(150, row_top(2) + 12, "click 1");
    EXPECT_TRUE(run_until([&] { return selected(w) == 2; }));
    EXPECT_TRUE(o->heard->empty());
    EXPECT_TRUE(run_until([&] { return near(pixel(280, row_top(2) + 12), colour("inspector_selectedrow"), 70); }))
        << "the selected row is not drawn selected";
    // The keyboard moves the selection up, and down no farther than the last
    // snapshot.
    xdotool("key Down");
    // That nothing happens cannot be waited for, so the key gets 200 ms to take effect. The Up
    // that follows shows that keys do reach the list and that Down was not simply lost.
    run_until([] { return false; }, 200);
    EXPECT_EQ(selected(w), 2) << "Down selected New...";
    xdotool("key Up");
    EXPECT_TRUE(run_until([&] { return selected(w) == 1; }));
    xdotool("key Down");
    ASSERT_TRUE(run_until([&] { return selected(w) == 2; }));
    // Delete with the list focused: one undoable deletion.
    xdotool("key Delete");
    EXPECT_TRUE(heard("deletesnapshot 2 [undoable]"));
    // With two snapshots left, row 2 has become "New...", so the selection has to step back to 1.
    EXPECT_TRUE(run_until([&] { return selected(w) == 1; })) << "New... stayed selected";
}

TEST_F(SnapshotListGui, NewAddsTheProposedNameAndSelectsIt)
{
    mouse(150, row_top(0) + 12, "click 1");
    ASSERT_TRUE(run_until([&] { return selected(w) == 0; }));
    mouse(150, row_top(3) + 12, "click 1");
    EXPECT_TRUE(heard("addsnapshot 3 P0 [undoable]"));
    // The selected row 3 is the new snapshot, since "New..." has moved down to row 4. The P0 in
    // its name comes from row 0, selected before the click.
    EXPECT_TRUE(run_until([&] { return selected(w) == 3; }));
}

TEST_F(SnapshotListGui, ADoubleClickRenamesInPlaceReturnCommitsAndEscapeKeeps)
{
    // Escape goes first so that row 1 is still called Lead when the second round begins. The name
    // checked after the loop is then the work of Return alone.
    for (const char *ending : {"Escape", "Return"}) {
        SCOPED_TRACE(ending);
        o->heard->clear();
        mouse(150, row_top(1) + 12, "click --repeat 2 --delay 80 1");
        ASSERT_TRUE(run_until([&] { return object_attr_getlong(list_view(w), gensym("rowtoedit")) == 1; }));
        // The row is marked for editing before the editor has the keyboard, and keys sent too
        // early would go to the list, so the focus is waited for as well.
        ASSERT_TRUE(run_until([&] { return juce::Component::getCurrentlyFocusedComponent() != nullptr &&
                                           dynamic_cast<juce::TextEditor *>(
                                               juce::Component::getCurrentlyFocusedComponent()); }))
            << "the label opened no editor";
        juce::Component *label = juce::Component::getCurrentlyFocusedComponent()->getParentComponent();
        ASSERT_NE(label, nullptr);
        // The label starts at 54, where the embed mark's zone ends, and is 244 wide, which leaves
        // 2 pixels free at the right as at the top and bottom.
        EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(54, 2, k_width - 56, k_row - 4)) << "the label's place";
        xdotool("key ctrl+a type Keys");
        xdotool(std::string("key ") + ending);
        ASSERT_TRUE(run_until([&] { return object_attr_getlong(list_view(w), gensym("rowtoedit")) == -1; }));
        // A stray message could still arrive after the editor has closed. The pause lets it in, so
        // that the comparison proves exactly one message, or none.
        run_until([] { return false; }, 200);
        if (std::string(ending) == "Return")
            EXPECT_EQ(*o->heard, std::vector<std::string>{"setsnapshotname 1 Keys [undoable]"});
        else
            EXPECT_TRUE(o->heard->empty()) << "Escape renamed";
    }
    EXPECT_EQ((*o->names)[1], "Keys");
}

TEST_F(SnapshotListGui, DraggingTheFirstRowBelowTheThirdDrawsTheLineAndMovesIt)
{
    mouse(150, row_top(0) + 12, "mousedown 1");
    // The pointer goes down in steps of 6 pixels, from 40 to 88, as a hand would move it. It ends
    // in the lower half of the third row, which spans 72 to 95, and so the insertion index is 3,
    // the gap below that row.
    for (int y = row_top(0) + 16; y <= row_top(2) + 20; y += 6)
        mouse(150, y);
    ASSERT_TRUE(run_until([&] { return object_attr_getlong(list_view(w), gensym("insertionindex")) == 3; }))
        << "insertion index " << object_attr_getlong(list_view(w), gensym("insertionindex"));
    EXPECT_TRUE(run_until([&] {
        // The line is looked for at y = 95 and 94, the last two pixels of the third row, as either
        // may carry it.
        const int y = row_top(3) - 1;
        return near(pixel(250, y), rgb(70 / 255.0, 130 / 255.0, 180 / 255.0), 30) ||
               near(pixel(250, y - 1), rgb(70 / 255.0, 130 / 255.0, 180 / 255.0), 30);
    })) << "no steel-blue line under the third row";
    xdotool("mouseup 1");
    // The drop at gap 3 arrives as index 2, because the dragged row no longer counts once it is
    // taken out. Afterwards draggedrow must return to -1, or the list would still take itself to
    // be dragging.
    EXPECT_TRUE(heard("movesnapshot 0 2 [undoable]"));
    EXPECT_TRUE(run_until([&] { return object_attr_getlong(list_view(w), gensym("draggedrow")) == -1; }));
}

} // namespace
