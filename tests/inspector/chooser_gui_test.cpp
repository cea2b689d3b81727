// The list box shown by the real data view component in a window of its
// own, on a display with a window manager, with the server's pointer
// (xdotool): a click reports on outlets 1 then 0, a double click on 3
// then 2; a row dragged out carries its file's full name and kind; rows
// paint their two background colours and the item's text.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

#include "chooser_fixtures.h"
#include "data_view_component.h"
#include "vyl/internal/jdrag.h"
#include "vyl/jdrag.h"

namespace {

using namespace choosertest;
using Lines = std::vector<std::string>;
using vyl::inspector::DataViewComponent;

// Runs the message loop in slices of 10 ms until `done` holds or the slices add up to `ms`; time
// spent inside `done` is not counted. `done` is called once more for the result, even after it has
// held, so it must bear repeated calls.
bool run_until(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

// Returns nothing because ASSERT_EQ needs a void function; a failure leaves this helper, not the
// calling test. The pointer events wait until the message loop next runs.
void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args).c_str())) << args;
}

// JUCE looks for a DragAndDropContainer among a component's parents when a drag starts, so the
// window has to be one.
struct DragWindow : juce::Component, juce::DragAndDropContainer {
    DragWindow() : juce::Component("chooser window") {}
};

// `shown` puts a chooser's real component in a desktop window, xdotool acts on it from outside,
// and `run_until` lets JUCE handle the events. Reports are still collected by the recorders of
// ChooserTest.
class ChooserGui : public ChooserTest {
protected:
    static void SetUpTestSuite()
    {
        ChooserTest::SetUpTestSuite();
        juce::MessageManager::getInstance();
    }
    void SetUp() override
    {
        ChooserTest::SetUp();
        // Makes views get the real component in place of the recording peer, so these tests reach
        // the data view through `component` and not through `view()`.
        jdataview_setpeermaker(vyl::inspector::dataview_defaultpeermaker());
    }
    void TearDown() override
    {
        // The component is taken out of its window before the window goes. It is deleted last,
        // after the base has taken the patcher's views down.
        if (window && component)
            window->removeChildComponent(component);
        window.reset();
        ChooserTest::TearDown();
        delete component;
        component = nullptr;
    }
    // The chooser's component in a focused window at 200, 200.
    t_object *shown(const std::string &attributes = "")
    {
        // Cleared so that a component found afterwards was made for this box; without one the
        // result is null.
        contained() = nullptr;
        t_object *box = chooser(attributes);
        component = static_cast<DataViewComponent *>(static_cast<juce::Component *>(contained()));
        if (!component)
            return nullptr;
        window = std::make_unique<DragWindow>();
        window->setBounds(200, 200, 300, 200);
        component->setBounds(0, 0, 300, 200);
        window->addAndMakeVisible(*component);
        window->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window->setVisible(true);
        window->toFront(true);
        run_until([&] { return window->getPeer() && window->getPeer()->isFocused(); });
        return box;
    }
    void settle()
    {
        flush();
        // The condition never holds, so this runs the loop for the full 50 ms, between two
        // flushes.
        run_until([] { return false; }, 50);
        flush();
    }
    // The screen point in the middle of row r (1-based), at x within it.
    juce::Point<int> rowPoint(long r, int x = 60)
    {
        const long h = jdataview_getheight(component->getDataView());
        const juce::Point<int> origin = component->getScreenPosition();
        // With rows 20 high, row 2 gives 20 + 10 = 30 below the component's top. No header height
        // is added, so the rows must start at the top edge.
        return {origin.x + x, origin.y + int((r - 1) * h + h / 2)};
    }
    std::string at(juce::Point<int> p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    // `outputs` empties the record at each reading, so the lines are gathered here across rounds.
    // When time runs out, the lines heard so far are returned, and there can be more than `count`.
    Lines outputsUntil(size_t count)
    {
        Lines all;
        run_until([&] {
            flush();
            for (const std::string &line : outputs())
                all.push_back(line);
            return all.size() >= count;
        });
        return all;
    }
    std::unique_ptr<DragWindow> window;
    DataViewComponent *component = nullptr;
};

TEST_F(ChooserGui, AClickAndADoubleClickReportOnTheirOutlets)
{
    t_object *box = shown();
    ASSERT_NE(nullptr, box);
    for (const char *item : {"append alpha", "append beta", "append foo bar"})
        send(box, item);
    settle();
    xdotool("mousemove " + at(rowPoint(2)) + " click 1");
    // Rows count from 1 and reported indices from 0, so row 2 is item 1.
    EXPECT_EQ((Lines{"1: beta", "0: int 1"}), outputsUntil(2));
    // Away from the last click, so that the next two make a double click
    // of their own.
    xdotool("mousemove " + at(rowPoint(3)) + " sleep 0.6 click --repeat 2 --delay 80 1");
    const Lines heard = outputsUntil(4);
    ASSERT_EQ(4u, heard.size());
    // The first press reports as a single click and the second as a double click alone, which
    // makes four lines and not six.
    EXPECT_EQ((Lines{"1: foo bar", "0: int 2", "3: foo bar", "2: int 2"}), heard);
}

TEST_F(ChooserGui, ADraggedRowNamesItsFile)
{
    Folder folder({"a.txt", "b.txt"});
    t_object *box = shown("@prefix " + folder.root());
    ASSERT_NE(nullptr, box);
    set_attr(box, "autopopulate", "1");
    settle();
    const juce::Point<int> from = rowPoint(1);
    xdotool("mousemove " + at(from) + " mousedown 1");
    // Moves in eight steps to 48 right and 40 down, since JUCE takes a press for a drag only after
    // the pointer has travelled some way.
    for (int step = 1; step <= 8; step++)
        xdotool("mousemove " + std::to_string(from.x + 6 * step) + " " + std::to_string(from.y + 5 * step));
    t_object *drag = nullptr;
    run_until([&] {
        // The current drag counts only while the window reports one under way, and the wait goes
        // on until it has an item.
        drag = window->isDragAndDropActive() ? jdrag_current() : nullptr;
        return drag && jdrag_itemcount(drag) > 0;
    });
    // Released before the assertions, so that a failing test does not leave the button held down.
    // The message loop does not run again in this test, so the drop is not handled while `drag` is
    // being read.
    xdotool("mouseup 1");
    ASSERT_NE(nullptr, drag) << "no drag started";
    EXPECT_EQ(folder.root() + "/a.txt", std::string(jdrag_getitemstring(drag, 0, 0, 2048)));
    t_object *item = jdrag_getobject(drag, 0);
    ASSERT_NE(nullptr, item);
    t_symbol *role = object_attr_getsym(item, gensym("dragrole"));
    ASSERT_NE(nullptr, role);
    EXPECT_NE(gensym(""), role);
    EXPECT_EQ(1, jdrag_matchdragrole(drag, role, 0));
}

TEST_F(ChooserGui, RowsPaintTheirStripesAndText)
{
    t_object *box = shown("@bgcolor 0. 0. 1. 1. @stripecolor 0. 1. 0. 1. @textcolor 1. 0. 0. 1.");
    ASSERT_NE(nullptr, box);
    for (const char *item : {"append WWWWWW", "append WWWWWW", "append WWWWWW"})
        send(box, item);
    settle();
    const long h = jdataview_getheight(component->getDataView());
    ASSERT_GT(h, 4);
    juce::Image shot;
    auto close = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 24 && std::abs(a.getGreen() - b.getGreen()) < 24 &&
               std::abs(a.getBlue() - b.getBlue()) < 24;
    };
    // The snapshot is retaken until row 1 has its colour, and the last one serves the checks
    // below. Column 280 lies near the right edge, clear of the short text.
    ASSERT_TRUE(run_until([&] {
        shot = component->createComponentSnapshot(component->getLocalBounds());
        return close(shot.getPixelAt(280, int(h / 2)), juce::Colours::lime);
    })) << "row 1 is not in the second background colour";
    EXPECT_TRUE(close(shot.getPixelAt(280, int(h + h / 2)), juce::Colours::blue)) << "row 2";
    EXPECT_TRUE(close(shot.getPixelAt(280, int(2 * h + h / 2)), juce::Colours::lime)) << "row 3";
    int reddish = 0;
    // Counts pixels of row 1 that are more red than green. The lime background has no red, so it
    // adds nothing, while partly blended edges of the letters may count.
    for (int x = 0; x < 120; x++)
        for (int y = 0; y < h; y++)
            reddish += shot.getPixelAt(x, y).getRed() > 160 && shot.getPixelAt(x, y).getGreen() < 120;
    EXPECT_GT(reddish, 20) << "the item's text in the text colour";
}

} // namespace
