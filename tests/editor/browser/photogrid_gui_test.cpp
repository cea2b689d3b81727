// The thumbnail grid in a window, with the server's pointer: the hover
// overlay fading in and out, the play button's hot area in an 80-pixel
// cell and the preview passed from cell to cell, the cells' presses
// (selection, Ctrl adding a cell, double click, right click, every release
// reopening the controller's clicks), and a cell whose picture cannot be made.
#include <string>
#include <vector>

#include "photogrid.h"
#include "result_views_window.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

namespace {

using editorsupport::ControllerRow;
using resultstest::run_until;
using resultstest::screen_near;
using resultstest::xdotool;
using vyl::editor::Photo2Component;
using vyl::editor::PhotoGrid2Component;

// The supplier is given the addresses of heard and frame, and the box the address of the supplier.
// Hence the order of teardown: the base's part runs while the supplier still exists, then the
// supplier is freed, and the two members go last, with the fixture itself.
class PhotoGridWindow : public resultstest::ViewsWindowTest {
protected:
    void TearDown() override
    {
        ViewsWindowTest::TearDown();
        if (supplier)
            object_free(supplier);
    }
    // A grid 160 wide (two columns of 80) of n results, shown and loaded.
    PhotoGrid2Component *showGrid(int n, const std::string &attributes)
    {
        // Results and their files must be in place before the refresh below, since loading asks
        // the controller for each row. Each picture is a real PNG, so the cells get thumbnails and
        // not the no sign.
        rows.clear();
        for (int i = 0; i < n; i++) {
            ControllerRow r;
            r.filename = "p" + std::to_string(i) + ".png";
            r.folder = home.path() + "/pics";
            r.text = "Pic " + std::to_string(i);
            rows.push_back(r);
            resultstest::write_png(r.folder + "/" + r.filename,
                                   resultstest::solid(60, 60, juce::Colours::orange, juce::Colours::orange));
        }
        // The attributes are spliced into the box's description after a comma, so callers pass
        // name and value pairs without a leading one.
        box = make_box("photogrid", "\"controllername\":\"tctl\",\"itemsize\":80," + attributes);
        auto *grid = box ? dynamic_cast<PhotoGrid2Component *>(show(box, 160, 240)) : nullptr;
        if (!grid || !showInWindow(grid, 160, 240))
            return nullptr;
        // Loading runs from the scheduler's queue, not within the message, so each poll drains the
        // queue before it counts the cells.
        send(box, "refresh");
        run_until([&] {
            sched_dequeue();
            return grid->content().getNumItems() == n;
        });
        return grid;
    }
    // Needs the box, so it comes after showGrid. The supplier reads the frame through a pointer,
    // which lets a test take the frame away later by setting that pointer to null.
    void supplyFrames()
    {
        supplier = resultstest::image_supplier_new(&heard);
        supplier->frame = &frame;
        object_attr_setobj(box, gensym("imagesupplier"), &supplier->ob);
    }
    std::vector<std::string> told(const std::string &start)
    {
        // Matches by prefix and keeps the order of arrival: "results_item" finds both
        // results_itemselected and results_itemdblclick.
        std::vector<std::string> out;
        for (const std::string &a : asked)
            if (a.rfind(start, 0) == 0)
                out.push_back(a);
        return out;
    }
    // Presses at the cell's point and waits for the release to be seen.
    bool clickAt(Photo2Component *cell, juce::Point<int> p, const std::string &button = "1")
    {
        // Counted before the press, so that a release already recorded is not taken for this one.
        // With one earlier release the wait ends at the second.
        const size_t releases = told("enableclickscreen 1").size();
        if (!pointAt(cell, p, "click " + button))
            return false;
        return run_until([&] { return told("enableclickscreen 1").size() > releases; });
    }
    t_object *box = nullptr;
    resultstest::ImageSupplier *supplier = nullptr;
    std::vector<std::string> heard;
    juce::Image frame = resultstest::solid(60, 60, juce::Colours::purple, juce::Colours::purple);
};

TEST_F(PhotoGridWindow, TheOverlayFadesInWhileHoveredAndOutAfterwards)
{
    PhotoGrid2Component *grid = showGrid(2, "\"kind\":\"imagefile\"");
    ASSERT_NE(grid, nullptr);
    Photo2Component *cell = grid->content().getItem(0);
    ASSERT_TRUE(pointAt(cell, {40, 60}));
    ASSERT_TRUE(run_until([&] { return cell->getOverlayAlpha() > 0; }));
    // The alpha goes up by 0.2 to 0.4, and a poll may catch either step; the bounds 0.41 and 0.39
    // leave room for rounding around the end value.
    EXPECT_LE(cell->getOverlayAlpha(), 0.41f);
    EXPECT_TRUE(run_until([&] { return cell->getOverlayAlpha() > 0.39f; }));
    EXPECT_TRUE(told("results_displayinfo 0").size() >= 1);
    // A screen position, not one within the cell: the pointer has to leave for the fade out to
    // begin.
    xdotool("mousemove 5 5");
    EXPECT_TRUE(run_until([&] { return cell->getOverlayAlpha() < 0.01f; }));
}

TEST_F(PhotoGridWindow, ThePlayButtonsHotAreaAndThePreviewPassedOn)
{
    PhotoGrid2Component *grid = showGrid(2, "\"playpreview\":1");
    ASSERT_NE(grid, nullptr);
    supplyFrames();
    Photo2Component *first = grid->content().getItem(0), *second = grid->content().getItem(1);
    // The points pressed below are meant for a cell of exactly this width; another size would move
    // the button's hot area away from them.
    ASSERT_EQ(first->getWidth(), 80);
    // Same x as the press at {45, 20} further down, which does hit the button, so here the height
    // alone puts the press outside.
    ASSERT_TRUE(clickAt(first, {45, 44}));
    ASSERT_TRUE(clickAt(first, {52, 30}));
    // The -1 was sent by the refresh in showGrid, as asked is not cleared here. Each press then
    // reports cell 0, even the second one, when that cell is already selected.
    EXPECT_EQ(told("results_itemselected"), (std::vector<std::string>{"results_itemselected -1",
                                                                       "results_itemselected 0",
                                                                       "results_itemselected 0"}));
    std::vector<std::string> plays;
    // The supplier also hears other messages, such as the cells' size, so the play messages are
    // picked out before comparing.
    for (const std::string &h : heard)
        if (h.rfind("playpreview", 0) == 0)
            plays.push_back(h);
    EXPECT_EQ(plays, std::vector<std::string>{}) << "outside the button";

    ASSERT_TRUE(clickAt(first, {45, 20}));
    EXPECT_TRUE(first->isPreviewActive());
    EXPECT_TRUE(first->isPlaying());
    // The grid has one preview index, so starting the second cell ends the preview in the first.
    ASSERT_TRUE(clickAt(second, {45, 20}));
    EXPECT_FALSE(first->isPreviewActive()) << "the first shows the triangle again";
    EXPECT_TRUE(second->isPreviewActive());
    EXPECT_EQ(grid->content().getPreviewIndex(), 1);
    plays.clear();
    for (const std::string &h : heard)
        if (h.rfind("playpreview", 0) == 0)
            plays.push_back(h);
    // Both lines come from the two hits on the button, since heard keeps growing. Passing the
    // preview on adds no further play message for the first cell.
    EXPECT_EQ(plays, (std::vector<std::string>{"playpreview 0 1", "playpreview 1 1"}));

    // No frame while no read is pending: the thumbnail and the triangle.
    supplier->frame = nullptr;
    // The supplier's frame is null by now, so asking again yields nothing to show and the second
    // cell stops counting as playing.
    send(box, "refreshpreview");
    EXPECT_TRUE(run_until([&] { return !second->isPlaying(); }));
}

TEST_F(PhotoGridWindow, PressesSelectReportAndEveryReleaseReopensClicks)
{
    PhotoGrid2Component *grid = showGrid(4, "\"kind\":\"imagefile\"");
    ASSERT_NE(grid, nullptr);
    Photo2Component *first = grid->content().getItem(0), *third = grid->content().getItem(2);
    // Drops what loading reported, so that the releases counted below start at zero.
    asked.clear();
    ASSERT_TRUE(clickAt(first, {40, 60}));
    EXPECT_EQ(selected(box), std::vector<long>{0});
    ASSERT_TRUE(pointAt(third, {40, 60}, "click 3"));
    // The left click gave the first release and the right click gives the second, hence two.
    run_until([&] { return told("enableclickscreen 1").size() >= 2; });
    EXPECT_EQ(selected(box), std::vector<long>{0}) << "a right click keeps the selection";
    // Closes a menu the right click may have opened, which would otherwise take the next press.
    xdotool("key Escape");
    xdotool("keydown ctrl"); // Ctrl is Command: it adds the cell, no menu
    ASSERT_TRUE(clickAt(third, {12, 12})); // away from the double click below
    xdotool("keyup ctrl");
    EXPECT_EQ(selected(box), (std::vector<long>{0, 2}));
    asked.clear();
    // Two presses 60 milliseconds apart on a cell that is already selected. The first is reported
    // as a selection and the second as a double click, with no second selection message between
    // them.
    ASSERT_TRUE(pointAt(third, {40, 60}, "click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(run_until([&] { return !told("results_itemdblclick").empty(); }));
    ASSERT_TRUE(run_until([&] { return told("enableclickscreen 1").size() >= 2; }));
    EXPECT_EQ(told("results_item"), (std::vector<std::string>{"results_itemselected 2", "results_itemdblclick 2"}));
    EXPECT_EQ(told("enableclickscreen"), (std::vector<std::string>{"enableclickscreen 1", "enableclickscreen 1"}));
}

TEST_F(PhotoGridWindow, AnUnreadablePictureShowsTheNoSignAndItsTitleAndDragsNothing)
{
    char name[MAX_PATH_CHARS];
    t_pathid interfaces = 0;
    ASSERT_EQ(path_frompathname(VYL_INTERFACES_DIR, &interfaces, name), 0);
    // The folder joins the search path first and the file cache is rebuilt after it; a cache built
    // earlier would not know the folder's files.
    path_build(path_listhead(PATHLIST_SEARCH), interfaces, 0);
    path_freecache();
    path_buildcache();
    // The file exists, so the result resolves and gets a cell; it is the decoding that fails. The
    // row is made by hand because showGrid would write a good PNG over this file.
    home.file("pics/p0.png", "not a picture at all");
    rows.clear();
    ControllerRow r;
    r.filename = "p0.png";
    r.folder = home.path() + "/pics";
    r.text = "Broken";
    r.drag = patcher; // a drag would have an object
    rows.push_back(r);
    // On a black background any light pixel found below must come from the sign or the title.
    box = make_box("photogrid", "\"controllername\":\"tctl\",\"kind\":\"imagefile\",\"bgcolor\":[0.0,0.0,0.0,1.0]");
    auto *grid = box ? dynamic_cast<PhotoGrid2Component *>(show(box, 160, 240)) : nullptr;
    ASSERT_TRUE(grid && showInWindow(grid, 160, 240));
    send(box, "refresh");
    ASSERT_TRUE(run_until([&] {
        sched_dequeue();
        return grid->content().getNumItems() == 1;
    }));
    Photo2Component *cell = grid->content().getItem(0);
    ASSERT_TRUE(run_until([&] { return cell->isPlaceholder(); }));
    // The sign in the light row colour within the middle, the title in
    // white below the middle, unhovered.
    const juce::Point<int> ring = cell->localPointToGlobal(juce::Point<int>(40, 19));
    // Looks down eight pixels, from (40, 19) to (40, 26), and is content with one light one, so
    // the sign's exact edge does not matter. It polls because painting follows later than the
    // state of the cell.
    EXPECT_TRUE(run_until([&] {
        for (int dy = 0; dy < 8; dy++)
            if (web_screen_pixel(ring.x, ring.y + dy) > 0x808080)
                return true;
        return false;
    })) << "the no sign";
    bool titled = false; // pure white: the sign is a shade darker
    for (int x = 10; x < 70 && !titled; x++)
        for (int y = 45; y < 70 && !titled; y++) {
            const juce::Point<int> s = cell->localPointToGlobal(juce::Point<int>(x, y));
            const unsigned long p = web_screen_pixel(s.x, s.y);
            titled = (p & 0xff) > 252 && ((p >> 8) & 0xff) > 252 && ((p >> 16) & 0xff) > 252;
        }
    EXPECT_TRUE(titled) << "the title";

    // The range is half open, so {0, 1} selects cell 0 alone. With the cell selected and an object
    // in its row, the empty drag description can come only from the bad picture.
    juce::SparseSet<int> only;
    only.addRange({0, 1});
    grid->content().setSelectedItems(only);
    EXPECT_TRUE(cell->getDragSourceDescription().isEmpty());
    ASSERT_TRUE(pointAt(cell, {40, 40}, "mousedown 1"));
    bool dragging = false;
    // The button stays down while the pointer goes right in steps of 5, from x 45 to at most 70,
    // which is still inside the 80-pixel cell. Small steps with a short wait after each give a
    // drag the chance to start.
    for (int step = 1; step <= 6 && !dragging; step++) {
        const juce::Point<int> s = cell->localPointToGlobal(juce::Point<int>(40 + 5 * step, 40));
        xdotool("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y));
        dragging = run_until([&] { return window->isDragAndDropActive(); }, 80);
    }
    EXPECT_FALSE(dragging);
    // The button belongs to the server's pointer and would stay pressed for whatever runs next.
    xdotool("mouseup 1");
}

} // namespace
