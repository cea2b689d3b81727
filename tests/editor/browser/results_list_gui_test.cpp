// The result list in a window, with the server's pointer: its rows on the
// screen (backgrounds, a frame, the submenu arrows), a press at the left
// edge of a row with a submenu, plain and double clicks, a one-item
// context menu chosen or dismissed, and drags of the selected rows.
#include <string>
#include <vector>

#include "result_views_window.h"
#include "vyl/jdrag.h"

namespace {

using resultstest::run_until;
using resultstest::screen_near;
using resultstest::xdotool;
using vyl::editor::ResultsComponent;

// Each test calls showList first, clears the record, moves the real pointer and then waits with
// run_until for the controller's message. Input travels through the window system and the message
// loop, so a record read straight after a click could still be empty.
class ResultsListWindow : public resultstest::ViewsWindowTest {
protected:
    // Four rows of 22: red, green with a blue frame and a submenu, yellow,
    // yellow.
    ResultsComponent *showList(const std::string &attributes = "")
    {
        // The rows must exist before they are indexed below. They are coloured before the box is
        // made, so the list's first paint already finds these colours.
        fill_rows(4, "Row");
        rows[0].background = {1, 0, 0, 1};
        rows[1].background = {0, 1, 0, 1};
        rows[1].frame = {0, 0, 1, 1};
        rows[1].submenus = 2;
        rows[2].background = rows[3].background = {1, 1, 0, 1};
        // The comma is added only with something behind it: "multiselect":1 gives
        // "controllername":"tctl","multiselect":1, while an empty string leaves no dangling comma.
        std::string all = "\"controllername\":\"tctl\"" + (attributes.empty() ? "" : "," + attributes);
        t_object *b = make_box("results", all);
        box = b;
        // 88 is 4 times 22, so row n covers y from 22n to 22n + 21 and nothing scrolls. Every
        // pointer position below relies on that. A box that was not made, or a view of another
        // type, ends as null.
        auto *c = b ? dynamic_cast<ResultsComponent *>(show(b, 200, 88)) : nullptr;
        if (!c || !showInWindow(c, 200, 88))
            return nullptr;
        c->list().updateContent();
        return c;
    }
    bool asked_for_prefix(const std::string &start)
    {
        // With a start position of 0, rfind can match only at the beginning, which makes it a
        // prefix test.
        for (const std::string &a : asked)
            if (a.rfind(start, 0) == 0)
                return true;
        return false;
    }
    // The word must follow "results_" directly, so "contextmenu" does not pick up
    // "results_getcontextmenu 2". Whole messages come back in the order they were sent, which lets
    // a test check their arguments and that there was just one.
    std::vector<std::string> told(const std::string &word)
    {
        std::vector<std::string> out;
        for (const std::string &a : asked)
            if (a.rfind("results_" + word, 0) == 0)
                out.push_back(a);
        return out;
    }
    juce::Point<int> at(juce::Component *c, int x, int y)
    {
        // The pointer tool and the screen checks work in screen coordinates, while the tests think
        // in the component's own.
        return c->localPointToGlobal(juce::Point<int>(x, y));
    }
    t_object *box = nullptr;
};

TEST_F(ResultsListWindow, RowsShowTheirColoursAndTheLeftEdgeOpensTheSubmenu)
{
    ResultsComponent *c = showList();
    ASSERT_NE(c, nullptr);
    // The window is drawn some time after it is shown. Waiting for row 0's red lets the pixel
    // checks that follow read the screen at once.
    ASSERT_TRUE(run_until([&] { return screen_near(at(c, 150, 11), juce::Colours::red); }));
    // y 33 is the middle of row 1 (22 to 43). The frame is two pixels wide: x 0 and 1 are blue, x
    // 3 is the row's green again.
    EXPECT_TRUE(screen_near(at(c, 0, 33), juce::Colours::blue)) << "frame";
    EXPECT_TRUE(screen_near(at(c, 1, 33), juce::Colours::blue));
    EXPECT_TRUE(screen_near(at(c, 3, 33), juce::Colour(0xff00ff00)));
    EXPECT_TRUE(screen_near(at(c, 10, 30), juce::Colours::black)) << "the up arrow";
    EXPECT_TRUE(screen_near(at(c, 10, 36), juce::Colours::black)) << "the down arrow";
    EXPECT_TRUE(screen_near(at(c, 10, 6), juce::Colours::red)) << "no arrows without a submenu";

    asked.clear();
    ASSERT_TRUE(c->list().getViewport() != nullptr);
    ASSERT_TRUE(pointAt(c, {8, 33}, "click 1"));
    ASSERT_TRUE(run_until([&] { return asked_for_prefix("results_itemsubmenupopup"); }));
    // The message carries the row's top left corner on the screen and its size. Row 1 starts at y
    // 22 of the list and is 200 by 22.
    const juce::Point<int> origin = at(c, 0, 22);
    EXPECT_EQ(told("itemsubmenupopup"), (std::vector<std::string>{"results_itemsubmenupopup 1 " +
                                                                   std::to_string(origin.x) + " " +
                                                                   std::to_string(origin.y) + " 200 22"}));
    // The press at the edge selects row 1, but the controller hears only of the submenu, not of a
    // selection.
    EXPECT_EQ(selected(box), std::vector<long>{1});
    EXPECT_EQ(told("itemselected"), std::vector<std::string>{});

    // y 55 lies in row 2 (44 to 65), and x 100 is far from the left edge, so this is a plain
    // selecting click.
    ASSERT_TRUE(pointAt(c, {100, 55}, "click 1"));
    EXPECT_TRUE(run_until([&] { return !told("itemselected").empty(); }));
    EXPECT_EQ(told("itemselected"), std::vector<std::string>{"results_itemselected 2"});
}

TEST_F(ResultsListWindow, ADoubleClickIsToldOnceAndKeepsTheFirstClicksSelection)
{
    ResultsComponent *c = showList();
    ASSERT_NE(c, nullptr);
    asked.clear();
    ASSERT_TRUE(pointAt(c, {100, 77}, "click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(run_until([&] { return !told("itemdblclick").empty(); }));
    // The condition is never true, so the full 200 ms pass. A second message for either click
    // would be in the record by then.
    run_until([] { return false; }, 200); // nothing more comes
    EXPECT_EQ(told("itemdblclick"), std::vector<std::string>{"results_itemdblclick 3"});
    EXPECT_EQ(told("itemselected"), std::vector<std::string>{"results_itemselected 3"});
    EXPECT_EQ(selected(box), std::vector<long>{3});
}

TEST_F(ResultsListWindow, AOneItemMenuSendsItsChoiceFromOneAndNothingWhenDismissed)
{
    ResultsComponent *c = showList();
    ASSERT_NE(c, nullptr);
    // The menu can be set after the list is shown, because the controller is asked for it at the
    // press.
    rows[2].menu = {"Reveal"};
    asked.clear();
    ASSERT_TRUE(pointAt(c, {100, 55}, "click 3"));
    ASSERT_TRUE(clickFirstMenuItem());
    ASSERT_TRUE(run_until([&] { return !told("contextmenu").empty(); }));
    // Rows count from 0 and choices from 1: the third row's first item is "2 1".
    EXPECT_EQ(told("contextmenu"), std::vector<std::string>{"results_contextmenu 2 1"});
    EXPECT_EQ(told("itemselected"), std::vector<std::string>{}) << "a menu press selects nothing";

    // The first menu's window has to be gone first, or the wait for the second menu would be met
    // by the old one.
    ASSERT_TRUE(run_until([&] { return otherWindow() == nullptr; }));
    asked.clear();
    ASSERT_TRUE(pointAt(c, {100, 55}, "click 3"));
    ASSERT_TRUE(run_until([&] { return otherWindow() != nullptr; }));
    xdotool("key Escape");
    EXPECT_TRUE(run_until([&] { return otherWindow() == nullptr; }));
    EXPECT_EQ(told("getcontextmenu"), std::vector<std::string>{"results_getcontextmenu 2"});
    EXPECT_EQ(told("contextmenu"), std::vector<std::string>{});
}

TEST_F(ResultsListWindow, DraggedRowsCarryOnlyTheObjectsTheControllerGives)
{
    ResultsComponent *c = showList("\"multiselect\":1");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(pointAt(c, {100, 33}, "click 1"));
    ASSERT_TRUE(run_until([&] { return selected(box) == std::vector<long>{1}; }));
    xdotool("keydown ctrl"); // Ctrl adds a row: no menu
    ASSERT_TRUE(pointAt(c, {100, 55}, "click 1"));
    // Ctrl is let go here because the drags below must be plain presses.
    xdotool("keyup ctrl");
    ASSERT_TRUE(run_until([&] { return selected(box) == (std::vector<long>{1, 2}); }));

    // No objects: no drag.
    auto pressAndDrag = [&] {
        bool dragging = false;
        // An EXPECT, since ASSERT returns without a value and this lambda returns a bool.
        EXPECT_TRUE(pointAt(c, {100, 33}, "mousedown 1"));
        // The pointer moves in steps of 5 pixels (4 across, 3 down), at most 40 in all, and stops
        // at the first step that starts a drag. The button stays down on return, so the caller can
        // look at the drag and must then release it.
        for (int step = 1; step <= 8 && !dragging; step++) {
            const juce::Point<int> s = at(c, 100 + 4 * step, 33 + 3 * step);
            xdotool("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y));
            dragging = run_until([&] { return window->isDragAndDropActive(); }, 80);
        }
        return dragging;
    };
    EXPECT_FALSE(pressAndDrag());
    xdotool("mouseup 1");
    // The rows are children of the list, hence the true. The next press must not come before this
    // release has arrived.
    ASSERT_TRUE(run_until([&] { return !c->isMouseButtonDown(true); }));
    EXPECT_EQ(selected(box), (std::vector<long>{1, 2})) << "a press on a selected row keeps the group";

    // Rows 1 and 2 are both selected, but only row 1 gives an object, so the drag holds one item
    // and not two.
    rows[1].drag = patcher;
    ASSERT_TRUE(pressAndDrag());
    // Read while the button is still down: the description goes with the end of the drag.
    t_object *drag = jdrag_fromstring(window->getCurrentDragDescription().toString().toRawUTF8());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(jdrag_itemcount(drag), 1);
    xdotool("mouseup 1");
    EXPECT_TRUE(run_until([&] { return !window->isDragAndDropActive(); }));
}

} // namespace
