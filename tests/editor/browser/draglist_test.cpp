// The drag list with a recording client, its components shown by test
// views off screen: the play list's background and lines, its row size,
// the mouse, selection, drags out and drops in, and the picture grid's
// layout, pictures, client-painted cells and selection.
#include <string>
#include <vector>

#include "draglist_client.h"
#include "popup_menu.h"
#include "result_views_fixtures.h"
#include "vyl/internal/draglist.h"

namespace {

using editorsupport::DragClient;
using vyl::editor::DoubleHolderComponent;
using vyl::editor::PhotoComponent;
using vyl::editor::PhotoGridComponent;
using vyl::editor::PlaylistComponent;
using vyl::editor::PlaylistItem;
using resultstest::near;

// Drives the play list and the picture grid with made-up mouse events, drags and drops, and
// compares what reaches the client. The client writes each call as a line into heard, and told()
// picks the lines that begin with a given word. A test sets the client's fields first, then shows
// a list through showList() or showGrid(), and reaches the newest list object as lists.back().
// Looks are checked by painting a component into an image and reading single pixels, for which the
// client paints in plain red.
juce::MouseEvent event_at(juce::Component *c, float x, float y, juce::ModifierKeys mods = {})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods, 0, 0, 0, 0, 0, c, c,
                            juce::Time::getCurrentTime(), {x, y}, juce::Time::getCurrentTime(), 1, false);
}

// The drag travels as text in the description, the same form that a draggable row hands out and
// jdrag_fromstring reads back.
juce::DragAndDropTarget::SourceDetails drag_details(t_object *source, juce::Component *from)
{
    t_object *drag = jdrag_new();
    jdrag_addsource(drag, source, 0);
    return {juce::String::fromUTF8(jdrag_tostring(drag)), from, {5, 5}};
}

class DragLists : public resultstest::ResultViewsTest {
protected:
    void SetUp() override
    {
        ResultViewsTest::SetUp();
        draglist_initclass();
        // The client keeps writing into heard, so the vector has to outlive it; both belong to the
        // fixture, and TearDown frees the client first.
        client = editorsupport::drag_client_new(&heard);
        client->coloured = 1;
        // White ground and blue lines are what the pixel checks look for.
        client->bgcolor = {1, 1, 1, 1};
        client->elementcolor = {0, 0, 1, 1};
    }
    void TearDown() override
    {
        ResultViewsTest::TearDown();
        // The lists were created with a pointer to the client, so they are freed before it.
        for (t_object *d : lists)
            object_free(d);
        object_free(client);
    }
    t_object *make_list(bool withgrid)
    {
        auto *d = static_cast<t_object *>(object_new(gensym("nobox"), gensym("draglist"), client,
                                                     reinterpret_cast<void *>(withgrid ? 1 : 0)));
        // Remembered for TearDown, and so that a test can send messages to the newest list.
        lists.push_back(d);
        return d;
    }
    PlaylistComponent *showList(long items, int height = 120)
    {
        // The count is set before the list exists, so its first build already sees it.
        client->items = items;
        t_object *d = make_list(false);
        // Null when the view shown is not a play list, which is why callers assert on the result
        // before using it.
        return dynamic_cast<PlaylistComponent *>(show(d, 100, height));
    }
    std::vector<std::string> told(const std::string &word) { return drag_client_heard(client, word); }
    // The tree places its rows at its next update.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    std::vector<std::string> heard;
    DragClient *client = nullptr;
    std::vector<t_object *> lists;
};

} // namespace

TEST_F(DragLists, WithoutItemsOnlyTheBackgroundAndALineAtEveryRowsBorderShow)
{
    // Lines are expected at multiples of a whole row height: 30.5 becomes 31, giving 31, 62 and
    // 93, where multiplying first would put the second line at 61. A negative count behaves like
    // zero.
    const struct {
        long items;
        double size;
        std::vector<int> lines;
    } cases[] = {{0, 30, {0, 30, 60, 90}}, {-3, 30, {0, 30, 60, 90}}, {0, 30.5, {0, 31, 62, 93}}};
    for (const auto &c : cases) {
        PlaylistComponent *p = showList(c.items);
        ASSERT_NE(p, nullptr);
        object_method(lists.back(), gensym("size"), c.size);
        settle();
        EXPECT_EQ(p->getRoot().getNumSubItems(), 0);
        const juce::Image image = painted(*p);
        // Walks one column over the full height, so a line too many fails as surely as a missing
        // one.
        for (int y = 0; y < 120; ++y) {
            const bool line = std::find(c.lines.begin(), c.lines.end(), y) != c.lines.end();
            EXPECT_TRUE(near(image.getPixelAt(50, y), line ? juce::Colours::blue : juce::Colours::white))
                << "size " << c.size << ", y " << y;
        }
    }
    // Without items the client is not asked to paint, not even for the empty rows.
    EXPECT_EQ(told("paintitem"), std::vector<std::string>{});
}

TEST_F(DragLists, ANewSizeChangesTheRowsAtOnceAndTheSameSizeNothing)
{
    // At a height of 45 three rows need 135, which fits into 200; in the usual 120 a scroll bar
    // would take some of the 100 units of width checked below.
    PlaylistComponent *p = showList(3, 200); // no scroll bar
    ASSERT_NE(p, nullptr);
    settle();
    // Rows start out 30 high, so row 2 begins at 60.
    EXPECT_EQ(p->rowItem(2)->getItemPosition(false).getY(), 60);
    object_method(lists.back(), gensym("size"), 30.0);
    EXPECT_EQ(p->getItemHeight(), 30.0);
    object_method(lists.back(), gensym("size"), 45.0);
    settle();
    EXPECT_EQ(p->rowItem(2)->getItemPosition(false), juce::Rectangle<int>(0, 90, 100, 45));
    const juce::Image image = painted(*p);
    // Row 2 now covers 90 to 134, so y 100 lies inside it.
    EXPECT_TRUE(near(image.getPixelAt(50, 100), juce::Colours::red)) << "the client paints the row";
    EXPECT_EQ(told("paintitem 2"), std::vector<std::string>{"paintitem 2 100 45"});
}

#if VYL_JUCE_PATCHED
TEST_F(DragLists, MousePointsAreInTheRowAndClicksAndDoubleClicksAsTheTreeHasThem)
{
    PlaylistComponent *p = showList(4);
    ASSERT_NE(p, nullptr);
    PlaylistItem *row = p->rowItem(2);
    // Row 2 begins at 60, so presses and releases at 70 and 71 arrive as 10 and 11 within the row,
    // while the double click and the click pass on their y of 70 and 64 unchanged.
    row->itemMouseDown(event_at(p, 12, 70));
    row->itemMouseUp(event_at(p, 12, 71));
    row->itemDoubleClicked(event_at(p, 12, 70));
    row->itemClicked(event_at(p, 3, 64));
    EXPECT_EQ(heard, (std::vector<std::string>{"itemmousedown 2 12 10", "itemmouseup 2 12 11",
                                               "itemdoubleclicked 2 12 70", "itemclicked 2 3 64"}));
    client->wants = 1;
    EXPECT_TRUE(row->wantsMouseClick(event_at(p, 12, 70)));
    EXPECT_TRUE(row->wantsMouseMove(event_at(p, 12, 70)));
}
#endif

// Lives outside the fixture because the popup hook is a plain function and cannot reach a test's
// members.
std::vector<std::string> s_menu;

// Takes the place of the real menu: it notes each entry as text=id, then answers 2, as if the
// second entry had been picked. Clearing first means that s_menu holds just the latest menu.
int choose_second(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    s_menu.clear();
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        s_menu.push_back(it.getItem().text.toStdString() + "=" + std::to_string(it.getItem().itemID));
    return 2;
}

TEST_F(DragLists, ARightClickOffersTheClientsMenuAndTellsTheChoiceFromZero)
{
    PlaylistComponent *p = showList(3);
    ASSERT_NE(p, nullptr);
    std::vector<std::string> menu{"Reveal", "Remove"};
    client->menu = &menu;
    vyl::editor::set_popup_show_function(choose_second);
    // With rows of 30, y 40 falls in row 1. The right button and the ctrl key both open the menu,
    // so the result is told twice.
    p->rowItem(1)->itemClicked(event_at(p, 10, 40, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    p->rowItem(1)->itemClicked(event_at(p, 10, 40, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)));
    // The hook is global and would otherwise keep answering for later tests.
    vyl::editor::set_popup_show_function(nullptr);
    EXPECT_EQ(s_menu, (std::vector<std::string>{"Reveal=1", "Remove=2"}));
    // Menu ids begin at 1, since a popup menu answers 0 when nothing is chosen; the client hears
    // the index instead, so id 2 arrives as 1.
    EXPECT_EQ(told("contextualmenuresult"),
              (std::vector<std::string>{"contextualmenuresult 1 1", "contextualmenuresult 1 1"}));
    EXPECT_EQ(told("itemclicked"), std::vector<std::string>{}) << "a menu click is no plain click";
}

TEST_F(DragLists, SelectingAndDeselectingARowTellsTheClient)
{
    PlaylistComponent *p = showList(3);
    ASSERT_NE(p, nullptr);
    p->rowItem(1)->setSelected(true, true);
    p->rowItem(1)->setSelected(false, true);
    // The number is the new state, not the row: 1 for selected, 0 for deselected.
    EXPECT_EQ(told("itemselected"), (std::vector<std::string>{"itemselected 1", "itemselected 0"}));
    EXPECT_EQ(p->rowItem(1)->getTooltip(), "a hint");
}

TEST_F(DragLists, ADraggableRowNamesItselfAndDragsTheClient)
{
    PlaylistComponent *p = showList(3);
    ASSERT_NE(p, nullptr);
    // The tree starts no drag for an item whose description is empty, so this is how a row
    // refuses.
    EXPECT_TRUE(p->rowItem(1)->getDragSourceDescription().toString().isEmpty()) << "not draggable";
    client->draggable = 1;
    const juce::String text = p->rowItem(1)->getDragSourceDescription().toString();
    // Reading the text back shows that it names a live object: its one item must be the client
    // itself, not the row.
    t_object *drag = jdrag_fromstring(text.toRawUTF8());
    ASSERT_NE(drag, nullptr);
    auto *items = reinterpret_cast<t_jdrag *>(drag)->d_items;
    ASSERT_EQ(linklist_getsize(items), 1);
    EXPECT_EQ(static_cast<t_dragitem *>(linklist_getindex(items, 0))->i_object, &client->ob);
    EXPECT_EQ(client->dragrole, gensym("audiofile"));
    // The drag also gives the client the name of the row it began on.
    EXPECT_EQ(told("setname"), std::vector<std::string>{"setname item1"});
}

TEST_F(DragLists, DropsOnARowOrBetweenRowsAndDroppedFilesReachTheClient)
{
    PlaylistComponent *p = showList(3);
    ASSERT_NE(p, nullptr);
    const auto details = drag_details(&client->ob, p);
    client->dropanswer = 1;
    EXPECT_TRUE(p->getRoot().isInterestedInDragSource(details));
    // The first number tells a drop on a row from one between rows, the second is the position:
    // between rows at 2 gives 0 2, on row 1 gives 1 1.
    p->getRoot().itemDropped(details, 2);
    EXPECT_TRUE(p->rowItem(1)->isInterestedInDragSource(details));
    p->rowItem(1)->itemDropped(details, 0);
    EXPECT_EQ(told("item_dragdrop"), (std::vector<std::string>{"item_dragdrop 0 2", "item_dragdrop 1 1"}));

    // Now the client takes drops as a whole, so it hears dragdrop and the count of item_dragdrop
    // stays at the two from above.
    client->takesdrops = 1;
    EXPECT_TRUE(p->rowItem(0)->isInterestedInDragSource(details));
    p->rowItem(0)->itemDropped(details, 0);
    EXPECT_EQ(told("dragdrop"), std::vector<std::string>{"dragdrop"});
    EXPECT_EQ(told("item_dragdrop").size(), 2u) << "the client took the whole drop";

    // The space in the first name checks that a path is not split on its way to the client.
    const juce::StringArray files{"/tmp/a b.wav", "c.aif"};
    EXPECT_TRUE(p->rowItem(2)->isInterestedInFileDrag(files));
    // Raising the count makes the rebuild visible. The three rows must stay while filesDropped
    // runs on one of them, since deleting that row would pull it away under its own call; the five
    // appear once the message loop has turned.
    client->items = 5;
    p->getRoot().filesDropped(files, 3);
    p->rowItem(0)->filesDropped(files, 0);
    EXPECT_EQ(told("candropfiles"), std::vector<std::string>{"candropfiles 2 /tmp/a b.wav c.aif"});
    // Here the position comes first and the on-a-row flag second, the reverse of item_dragdrop.
    EXPECT_EQ(told("dropfiles"),
              (std::vector<std::string>{"dropfiles 3 0 /tmp/a b.wav c.aif", "dropfiles 0 1 /tmp/a b.wav c.aif"}));
    EXPECT_EQ(p->getRoot().getNumSubItems(), 3) << "rebuilt after the drop has returned";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(p->getRoot().getNumSubItems(), 5);
}

TEST_F(DragLists, AfterItsViewClosedTheDragListTouchesNothingOfIt)
{
    PlaylistComponent *p = showList(3);
    ASSERT_NE(p, nullptr);
    // Nothing is compared after this: the test passes when none of the messages reaches into the
    // closed view.
    close(p);
    object_method(lists.back(), gensym("size"), 40.0);
    object_method(lists.back(), gensym("refresh"));
    object_method(lists.back(), gensym("repaintitem"), reinterpret_cast<void *>(1));
    object_method(lists.back(), gensym("showview"), reinterpret_cast<void *>(1));
    // A list with a grid is shown inside a holder with both views, so its closing is tried
    // separately.
    t_object *d = make_list(true);
    auto *holder = dynamic_cast<DoubleHolderComponent *>(show(d, 160, 200));
    ASSERT_NE(holder, nullptr);
    close(holder);
    object_method(d, gensym("refresh"));
    object_method(d, gensym("showview"), reinterpret_cast<void *>(1));
}

/* ---- The grid ---- */

class DragListGrids : public DragLists {
protected:
    // The holder of a list with the grid, its grid shown.
    PhotoGridComponent *showGrid(int width)
    {
        t_object *d = make_list(true);
        auto *holder = dynamic_cast<DoubleHolderComponent *>(show(d, width, 200));
        if (!holder)
            return nullptr;
        // Lays out the children at the holder's width before the grid is brought to the front.
        holder->resized();
        object_method(d, gensym("showview"), reinterpret_cast<void *>(1));
        // The grid is found by its type among the holder's children; one that exists but is hidden
        // counts as a failure and gives null.
        for (int i = 0; i < holder->getNumChildComponents(); ++i)
            if (auto *g = dynamic_cast<PhotoGridComponent *>(holder->getChildComponent(i)))
                return g->isVisible() ? g : nullptr;
        return nullptr;
    }
    // Writes a plain green picture of the given size into the temporary home and returns its path,
    // ready for the client's sources.
    std::string picture(const std::string &name, int w, int h)
    {
        const std::string file = home.path() + "/pics/" + name;
        resultstest::write_png(file, resultstest::solid(w, h, juce::Colours::green, juce::Colours::green));
        return file;
    }
};

TEST_F(DragListGrids, ColumnsAreEightyWideOrTwoAndPicturesAreStretchedToTheCell)
{
    std::vector<std::string> sources{picture("wide.png", 300, 100), picture("other.png", 20, 20)};
    client->sources = &sources;
    client->items = 2;
    // The width divided by 80 gives the columns, with at least two, and the cell is the whole part
    // of width by columns: 100 would give one column, so it takes two of 50, and 250 gives three
    // of 83.
    const struct {
        int width, columns, cell;
    } cases[] = {{160, 2, 80}, {100, 2, 50}, {250, 3, 83}};
    for (const auto &c : cases) {
        PhotoGridComponent *g = showGrid(c.width);
        ASSERT_NE(g, nullptr) << c.width;
        EXPECT_EQ(g->getContent().getColumns(), c.columns) << c.width;
        ASSERT_EQ(g->getContent().getNumCells(), 2);
        EXPECT_EQ(g->getContent().getCell(1)->getBounds(), juce::Rectangle<int>(c.cell, 0, c.cell, c.cell));
    }
    PhotoGridComponent *g = showGrid(160);
    ASSERT_NE(g, nullptr);
    PhotoComponent *wide = g->getContent().getCell(0);
    painted(*wide);
    // A picture of 300 x 100 becomes a square, two units smaller than its cell of 80 each way, so
    // its proportions are not kept.
    EXPECT_EQ(wide->getImage().getBounds(), juce::Rectangle<int>(0, 0, 78, 78));
    EXPECT_EQ(wide->getTooltip(), "wide.png");
}

TEST_F(DragListGrids, ACellsTipIsCentredHalfItsHeightBelowItAndKeptInsideTheArea)
{
    std::vector<std::string> sources{picture("a.png", 20, 20), picture("b.png", 20, 20)};
    client->sources = &sources;
    client->items = 2;
    PhotoGridComponent *g = showGrid(160);
    ASSERT_NE(g, nullptr);
    PhotoComponent *cell = g->getContent().getCell(1);
    const juce::Rectangle<int> c = cell->getScreenBounds(); // 80 x 80
    const juce::Rectangle<int> tip(0, 0, 60, 20);
    // Half of the tip's width of 60 left of the cell's centre, and half of its height of 20 below
    // the cell's lower edge.
    const int x = c.getCentreX() - 30, y = c.getBottom() + 10;
    const struct {
        const char *what;
        juce::Rectangle<int> area;
        juce::Point<int> at;
    } cases[] = {
        {"room enough", c.expanded(1000), {x, y}},
        {"the area ends right of the cell's centre", c.expanded(1000).withRight(c.getCentreX() + 10),
         {c.getCentreX() + 10 - 60, y}},
        {"the area ends below the cell", c.expanded(1000).withBottom(c.getBottom() + 15), {x, c.getBottom() + 15 - 20}},
    };
    for (const auto &k : cases) {
        // Starts far from every expected place, so bounds left untouched cannot pass.
        juce::Rectangle<int> bounds = tip.withPosition(c.getX() - 500, c.getY() - 500); // where the toolkit put it
        EXPECT_TRUE(cell->updateTooltipBounds("b.png", c.getCentre(), k.area, bounds)) << k.what;
        EXPECT_EQ(bounds, tip.withPosition(k.at)) << k.what << ": " << bounds.toString();
    }
}

TEST_F(DragListGrids, AClientThatManagesTheContentPaintsEveryCellAndRefreshesKeepTheCount)
{
    // These are no picture files: the client paints the cells itself.
    std::vector<std::string> sources{"a", "b", "c"};
    client->sources = &sources;
    client->items = 3;
    client->managed = 1;
    PhotoGridComponent *g = showGrid(240);
    ASSERT_NE(g, nullptr);
    // Two refreshes in a row show that cells are replaced rather than added to the three already
    // there.
    object_method(lists.back(), gensym("refresh"));
    object_method(lists.back(), gensym("refresh"));
    ASSERT_EQ(g->getContent().getNumCells(), 3);
    // Drops what was heard during showing and refreshing, so the lines below come from this one
    // painting.
    heard.clear();
    const juce::Image image = painted(*g);
    EXPECT_EQ(told("paintphoto"), (std::vector<std::string>{"paintphoto 0", "paintphoto 1", "paintphoto 2"}));
    // At a width of 240 the three cells are 80 wide, so x 200 is the middle of the last one.
    EXPECT_TRUE(near(image.getPixelAt(200, 40), juce::Colours::red));
    EXPECT_EQ(g->getContent().getCell(2)->getTooltip(), "") << "a managed cell has no name";
}

TEST_F(DragListGrids, OnlyTheLastPressedCellIsFramedAndPressesReachTheClient)
{
    std::vector<std::string> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(picture("p" + std::to_string(i) + ".png", 40, 40));
    client->sources = &sources;
    client->items = 6;
    PhotoGridComponent *g = showGrid(160);
    ASSERT_NE(g, nullptr);
    // Cell 3 is pressed first so that the later press on 5 has a frame to take away.
    for (int i : {3, 5}) {
        PhotoComponent *cell = g->getContent().getCell(i);
        cell->mouseDown(event_at(cell, 10, 12));
        cell->mouseUp(event_at(cell, 10, 12));
    }
    EXPECT_EQ(g->getContent().getSelected(), 5);
    for (int i : {3, 5}) {
        const juce::Image cell = painted(*g->getContent().getCell(i));
        // The pixel lies at the left edge, where the frame darkens the green picture with black at
        // 0.4; cell 3 must not show that mix.
        EXPECT_EQ(near(cell.getPixelAt(1, 40), juce::Colours::green.overlaidWith(juce::Colours::black.withAlpha(0.4f))),
                  i == 5)
            << i;
    }
    // The second number is 1 for the press and 0 for the release; photomousedown carries the point
    // within the cell.
    EXPECT_EQ(told("mouse"), (std::vector<std::string>{"mouse 3 1", "mouse 3 0", "mouse 5 1", "mouse 5 0"}));
    EXPECT_EQ(told("photomousedown"), (std::vector<std::string>{"photomousedown 3 10 12", "photomousedown 5 10 12"}));
}

TEST_F(DragListGrids, ShowingTheGridOfAListWithoutOneDoesNothing)
{
    PlaylistComponent *p = showList(2);
    ASSERT_NE(p, nullptr);
    // The list was made without a grid, so the request must leave the play list showing.
    object_method(lists.back(), gensym("showview"), reinterpret_cast<void *>(1));
    EXPECT_TRUE(p->isVisible());
}
