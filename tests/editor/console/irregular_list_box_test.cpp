// The irregular list box: row geometry, its table of row starts against a
// plain walk, the keyboard, clicks on tall rows at the view's edges,
// scrolling to a row and the selection across updates.
#include "list_fixtures.h"

using listtest::ListTest;

namespace {

juce::MouseEvent click(juce::Component *on, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent(mouse, {2, 2}, mods, 1.0f, 0, 0, 0, 0, on, on, t, {2, 2}, t, 1, false);
}

void mouseClick(juce::Component *row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    ASSERT_NE(row, nullptr);
    row->mouseDown(click(row, mods));
    row->mouseUp(click(row, mods));
}

} // namespace

TEST_F(ListTest, RowsStartAtTheSumOfTheHeightsAbove)
{
    make({1, 3, 0, 2}, 10, 200, 30);
    std::vector<int> starts;
    for (int r = 0; r < 4; r++)
        starts.push_back(list->getRowPosition(r, false).getY());
    EXPECT_EQ(starts, (std::vector<int>{0, 10, 40, 40}));
    EXPECT_EQ(list->getRowHeight(2), 0);
    EXPECT_EQ(list->getViewport()->getViewedComponent()->getHeight(), 60);
    EXPECT_EQ(list->getRowContainingPosition(-1, 5), -1);
    EXPECT_EQ(list->getRowContainingPosition(200, 5), -1);
    EXPECT_EQ(list->getRowContainingPosition(199, 5), 0);
    EXPECT_EQ(list->getRowContainingPosition(0, 40), 3); // the empty row takes no room
    EXPECT_EQ(list->getRowContainingPosition(0, 60), -1);

    // At y 10, on the boundary, the first visible row is still row 0.
    list->getViewport()->setViewPosition(0, 10);
    std::vector<juce::Rectangle<int>> bounds = rowBounds();
    ASSERT_FALSE(bounds.empty());
    EXPECT_EQ(bounds.front().getY(), 0);
    EXPECT_EQ(bounds.front().getHeight(), 10);
}

TEST_F(ListTest, AnEmptyListHasOneRowComponentOfNoHeight)
{
    make({}, 10);
    std::vector<juce::Rectangle<int>> bounds = rowBounds();
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(bounds[0].getHeight(), 0);
    EXPECT_EQ(list->getRowContainingPosition(5, 5), -1);
    EXPECT_EQ(list->getViewport()->getViewedComponent()->getHeight(), 0);
    EXPECT_FALSE(press(juce::KeyPress::returnKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey)); // consumed, selects nothing
    EXPECT_EQ(list->getLastRowSelected(), -1);
}

TEST_F(ListTest, TheTableOfStartsAnswersAsAWalkAfterEveryChange)
{
    // Measuring every row at each update, and measuring only from the rows
    // reported changed and the rows appended.
    for (bool reported : {false, true}) {
        SCOPED_TRACE(reported ? "reported" : "every row");
        make({2, 1, 3, 1, 0, 2}, 7, 200, 40);
        list->setRowHeightsReported(reported);
        list->updateContent();
        expectGeometryOfAPlainWalk();
        model.lines.insert(model.lines.end(), {1, 4, 2}); // appended rows
        list->updateContent();
        expectGeometryOfAPlainWalk();
        model.lines.back() = 5; // the last row grew
        list->rowHeightsChanged(int(model.lines.size()) - 1);
        list->updateContent();
        expectGeometryOfAPlainWalk();
        model.lines[3] = 6; // a row in the middle, told at once
        list->rowHeightsChanged(3);
        expectGeometryOfAPlainWalk(false);
        for (int &n : model.lines) // a new width: every row counted again
            n = n % 2 + 1;
        list->rowHeightsChanged(0);
        list->updateContent();
        expectGeometryOfAPlainWalk();
        list->setLineHeight(11); // a new font
        expectGeometryOfAPlainWalk();
        model.lines.erase(model.lines.begin(), model.lines.begin() + 3); // rows removed
        list->rowHeightsChanged(0);
        list->updateContent();
        expectGeometryOfAPlainWalk();
        list->setLineHeight(0); // at least one pixel
        EXPECT_EQ(list->getLineHeight(), 1);
        expectGeometryOfAPlainWalk();
    }
}

TEST_F(ListTest, KeysMoveAndExtendTheSelection)
{
    // View of 100 pixels over rows of 30, 10, 50, 20, 10 ... pixels.
    make({3, 1, 5, 2, 1, 1, 4, 1, 1, 1, 2, 1}, 10);
    EXPECT_TRUE(press(juce::KeyPress::homeKey));
    EXPECT_EQ(list->getLastRowSelected(), 0);
    // The rows from row 0 filling 100 pixels are 0..3 (30+10+50+20): four, plus one.
    EXPECT_TRUE(press(juce::KeyPress::pageDownKey));
    EXPECT_EQ(list->getLastRowSelected(), 5);
    EXPECT_TRUE(press(juce::KeyPress::upKey));
    EXPECT_EQ(list->getLastRowSelected(), 4);
    EXPECT_EQ(list->getSelectedRows().size(), 1);

    EXPECT_TRUE(press(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE(press(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(list->getLastRowSelected(), 6);
    EXPECT_EQ(list->getSelectedRows().size(), 3);
    EXPECT_TRUE(list->getSelectedRows().contains(4));

    EXPECT_TRUE(press('a', juce::ModifierKeys::commandModifier));
    EXPECT_EQ(list->getSelectedRows().size(), 12);
    EXPECT_TRUE(press(juce::KeyPress::endKey));
    EXPECT_EQ(list->getLastRowSelected(), 11);
    EXPECT_EQ(list->getSelectedRows().size(), 1);
    EXPECT_TRUE(press(juce::KeyPress::pageDownKey));
    EXPECT_EQ(list->getLastRowSelected(), 11);

    model.heard.clear();
    EXPECT_TRUE(press(juce::KeyPress::returnKey));
    EXPECT_TRUE(press(juce::KeyPress::deleteKey));
    EXPECT_TRUE(press(juce::KeyPress::backspaceKey));
    EXPECT_EQ(model.heard, (std::vector<std::string>{"return 11", "delete 11", "delete 11"}));

    list->flipRowSelection(11); // the last row selected is no longer selected
    model.heard.clear();
    EXPECT_FALSE(press(juce::KeyPress::returnKey));
    EXPECT_FALSE(press(juce::KeyPress::deleteKey));
    EXPECT_FALSE(press('x'));
    EXPECT_FALSE(press(juce::KeyPress::F1Key));
    EXPECT_EQ(model.heard, (std::vector<std::string>{}));
}

TEST_F(ListTest, AClickOnATallRowAtTheEdgeDoesNotScrollButTheKeyboardDoes)
{
    // Rows of 10, 40, 10, 40, 10, 40 pixels in a view of 60.
    make({1, 4, 1, 4, 1, 4}, 10, 200, 60);
    list->getViewport()->setViewPosition(0, 15); // row 1 (10..50) is the first whole row
    ASSERT_EQ(viewRow(15), 1);
    mouseClick(rowComponentAt(20));
    EXPECT_EQ(list->getLastRowSelected(), 1);
    EXPECT_EQ(viewY(), 15);
    EXPECT_EQ(model.heard.back(), "clicked 1");

    list->deselectAllRows();
    list->getViewport()->setViewPosition(0, 15);
    EXPECT_TRUE(press(juce::KeyPress::downKey)); // from nothing: row 1
    EXPECT_EQ(list->getLastRowSelected(), 1);
    EXPECT_EQ(viewY(), 10); // its top at the top of the view

    // Row 3 (60..100) is the last whole row of the view at 40..100.
    list->deselectAllRows();
    list->getViewport()->setViewPosition(0, 40);
    mouseClick(rowComponentAt(70));
    EXPECT_EQ(list->getLastRowSelected(), 3);
    EXPECT_EQ(viewY(), 40);
    list->selectRangeOfRows(3, 3, false);
    list->getViewport()->setViewPosition(0, 30);
    EXPECT_TRUE(press(juce::KeyPress::upKey));   // row 2
    EXPECT_TRUE(press(juce::KeyPress::downKey)); // row 3 again, by keyboard
    EXPECT_EQ(list->getLastRowSelected(), 3);
    EXPECT_EQ(viewY() + 60, 100); // its end at the bottom of the view
}

TEST_F(ListTest, ScrollingToTheRowPastTheEndShowsTheEnd)
{
    make({2, 3, 1, 4, 2}, 10, 200, 50); // 120 pixels
    list->scrollToEnsureRowIsOnscreen(5);
    EXPECT_EQ(viewY(), 70);
    list->scrollToEnsureRowIsOnscreen(0);
    EXPECT_EQ(viewY(), 0);
    list->scrollToEnsureRowIsOnscreen(1); // already whole on screen
    EXPECT_EQ(viewY(), 0);

    make({1, 1}, 10, 200, 50); // everything fits: stays at the top
    list->scrollToEnsureRowIsOnscreen(2);
    EXPECT_EQ(viewY(), 0);
}

TEST_F(ListTest, UpdatingAfterRemovalsDropsSelectedRowsPastTheEnd)
{
    make({1, 1, 1, 1, 1, 1}, 10);
    list->selectRangeOfRows(1, 5, true);
    list->flipRowSelection(2);
    list->selectRangeOfRows(4, 4, true);
    EXPECT_EQ(list->getSelectedRows().size(), 4); // 1, 3, 4, 5
    model.lines.resize(4);
    model.heard.clear();
    list->updateContent();
    EXPECT_EQ(list->getSelectedRows().size(), 2);
    EXPECT_EQ(list->getLastRowSelected(), 1);
    EXPECT_EQ(model.heard, (std::vector<std::string>{"selected 1"}));

    model.heard.clear();
    list->updateContent(); // nothing left to drop: nothing reported
    EXPECT_TRUE(model.heard.empty());
}

TEST_F(ListTest, ShiftAndCommandClicksExtendAndFlip)
{
    make({1, 1, 1, 1, 1}, 10);
    mouseClick(rowComponentAt(5));
    mouseClick(rowComponentAt(35),
               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(list->getSelectedRows().size(), 4);
    mouseClick(rowComponentAt(15),
               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    EXPECT_FALSE(list->getSelectedRows().contains(1));
    EXPECT_EQ(list->getSelectedRows().size(), 3);
    mouseClick(rowComponentAt(45));
    EXPECT_EQ(list->getSelectedRows().size(), 1);
    EXPECT_EQ(list->getSelectedRow(0), 4);
    EXPECT_EQ(list->getSelectedRow(1), -1);
}
