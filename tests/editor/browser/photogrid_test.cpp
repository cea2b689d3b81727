// The thumbnail grid off screen, fed by a recording controller and a test
// image supplier: its layout and the rescaling of pictures (tables), the
// selection by modifier keys, the loader with its cache, the pictures of
// image and snippet files, and what bad files give.
#include <fstream>
#include <string>
#include <vector>

#include "photogrid.h"
#include "result_views_fixtures.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"

namespace {

using editorsupport::ControllerRow;
using resultstest::ResultViewsTest;
using vyl::editor::Photo2Component;
using vyl::editor::PhotoGrid2Component;
using vyl::editor::PhotoGrid2ContentComponent;

// The member box is the one made last: a second showGrid replaces it, and messages then go to the
// new grid. A test that compares two grids keeps the first by the pointer showGrid returned. As
// the box is given the supplier's address, the supplier is freed after the base's teardown.
class PhotoGridTest : public ResultViewsTest {
protected:
    void TearDown() override
    {
        ResultViewsTest::TearDown();
        if (supplier)
            object_free(supplier);
    }
    PhotoGrid2Component *showGrid(int width, int height, const std::string &attributes = "",
                                  bool controlled = true)
    {
        // Joins the controller's name and the further attributes with a comma only when both are
        // there, so either part may be empty.
        std::string all = controlled ? "\"controllername\":\"tctl\"" : "";
        if (!attributes.empty())
            all += (all.empty() ? "" : ",") + attributes;
        box = make_box("photogrid", all);
        if (!box)
            return nullptr;
        return dynamic_cast<PhotoGrid2Component *>(show(box, width, height));
    }
    // Attaches to the current box, so showGrid comes first. What the supplier is told lands in
    // heard.
    void supply()
    {
        supplier = resultstest::image_supplier_new(&heard);
        object_attr_setobj(box, gensym("imagesupplier"), &supplier->ob);
    }
    // n results, PNG files in one folder each, written when asked.
    void results_in(const std::vector<std::pair<std::string, std::string>> &files)
    {
        // Describes results without writing files; a test that wants pictures writes them itself.
        // An empty folder stays empty and is not put under home, which gives a result that cannot
        // be resolved.
        rows.clear();
        for (const auto &[folder, name] : files) {
            ControllerRow r;
            r.filename = name;
            r.folder = folder.empty() ? "" : home.path() + "/" + folder;
            r.text = name;
            rows.push_back(r);
        }
    }
    std::vector<std::string> events()
    {
        // The getitem queries are left out, so the expected lists hold the reports and the
        // loader's questions alone.
        return editorsupport::asked_without(asked, {"getitem"});
    }
    t_object *box = nullptr;
    resultstest::ImageSupplier *supplier = nullptr;
    std::vector<std::string> heard;
};

TEST(PhotoGridLayout, ColumnsAndHeightFollowTheWidthAndTheCellSize)
{
    struct Case {
        int width;
        long itemsize;
        int cells;
        int columns;
        int height;
    };
    // The columns are the width divided by the cell size, rounded down, but at least 2: 250 / 80
    // gives 3. A cell is then a square of the width divided by the columns, and rows are rounded
    // up: 7 cells in 3 columns make 3 rows of 83.33, so 250 high.
    const Case cases[] = {
        {100, 30, 3, 2, 100},  // narrow: 2 columns whatever the size
        {90, 80, 5, 2, 135},   //   3 rows of 45
        {250, 0, 7, 3, 250},   // 0 counts as 80
        {250, 300, 3, 2, 250}, // wider than the grid: 2
        {250, 80, 7, 3, 250},  // 3 rows of 83.33
        {250, 80, 0, 3, 100},  // no cells: 100 high
        {400, 80, 11, 5, 240}, // 3 rows of 80
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + " " + std::to_string(k.itemsize) + " " + std::to_string(k.cells));
        const int columns = vyl::editor::photogrid_columns(k.width, k.itemsize);
        EXPECT_EQ(columns, k.columns);
        // The height is worked out from the columns just found, not from the cell size, because
        // the cells stretch to fill the width.
        EXPECT_EQ(vyl::editor::photogrid_content_height(k.width, columns, k.cells), k.height);
    }
}

TEST(PhotoGridLayout, PicturesAreCroppedToFillOrFittedWhole)
{
    using R = juce::Rectangle<int>;
    struct Case {
        int iw, ih;
        bool fit, centred;
        R source, dest;
    };
    // Fitting scales the longer side down to 78: 200x100 is multiplied by 0.39 and becomes 78x39,
    // and 40x300 becomes 10 wide, from 10.4. A picture that is smaller already, such as 40x30, is
    // not enlarged. Cropping takes a square as wide as the shorter side, so centring 200x100
    // starts at (200 - 100) / 2 = 50, and without centring at 0.
    const Case cases[] = {
        {200, 100, true, true, {0, 0, 200, 100}, {0, 0, 78, 39}},
        {100, 200, true, true, {0, 0, 100, 200}, {0, 0, 39, 78}},
        {40, 30, true, true, {0, 0, 40, 30}, {0, 0, 40, 30}},
        {40, 300, true, false, {0, 0, 40, 300}, {0, 0, 10, 78}},  // taller than the cell
        {300, 40, true, false, {0, 0, 300, 40}, {0, 0, 78, 10}},  // wider than the cell
        {200, 100, false, true, {50, 0, 100, 100}, {0, 0, 78, 78}}, // the middle square
        {200, 100, false, false, {0, 0, 100, 100}, {0, 0, 78, 78}},
        {100, 300, false, true, {0, 100, 100, 100}, {0, 0, 78, 78}},
        {0, 100, false, true, {0, 0, 0, 100}, {0, 0, 78, 78}}, // nothing to draw
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.iw) + "x" + std::to_string(k.ih) + (k.fit ? " fit" : " crop"));
        const vyl::editor::PhotoGridRescale r = vyl::editor::photogrid_rescale_geometry(k.iw, k.ih, 78, 78, k.fit,
                                                                                          k.centred);
        EXPECT_EQ(r.source, k.source);
        EXPECT_EQ(r.dest, k.dest);
    }
}

TEST_F(PhotoGridTest, TheGridLaysItsCellsOutAndTellsTheSupplierTheirSize)
{
    PhotoGrid2Component *grid = showGrid(250, 300, "\"itemsize\":80");
    ASSERT_NE(grid, nullptr);
    supply();
    // The supplier was attached after the grid had been laid out, so the layout is run once more
    // with it in place. With no cells there is still nothing to tell it, as heard shows.
    grid->resized();
    EXPECT_EQ(grid->content().getHeight(), 100);
    EXPECT_EQ(heard, std::vector<std::string>{});
    for (int i = 0; i < 7; i++)
        grid->content().addItem(("c" + std::to_string(i) + ".png").c_str(), 0);
    EXPECT_EQ(grid->content().getColumns(), 3);
    EXPECT_EQ(grid->content().getHeight(), 250);
    // Cell 4 is in row 1 and column 1 of three columns. The exact side is 83.33, and position and
    // size are both cut to 83.
    EXPECT_EQ(grid->content().getItem(4)->getBounds(), juce::Rectangle<int>(83, 83, 83, 83));
    // Looks at the last message only, so the grid is free to tell the size more than once while
    // cells are added.
    EXPECT_EQ(heard.back(), "imagedimensions 83 83");
    grid->content().clear();
}

TEST_F(PhotoGridTest, RescalingFillsTheBackgroundAndKeepsTheChosenPart)
{
    // The green is spelled out because juce::Colours::green is a darker one, while the background
    // attribute below asks for full green.
    const juce::Colour red = juce::Colours::red, blue = juce::Colours::blue, green = juce::Colour(0xff00ff00);
    const juce::Image halves = resultstest::solid(200, 100, red, blue);
    struct Case {
        const char *attributes;
        juce::Point<int> at;
        juce::Colour expected;
    };
    // The points are in the finished 78x78 picture. Cropped from the middle, x 68 comes from about
    // 50 + 68 * 100 / 78 = 137, in the blue half; cropped from the left it comes from about 87,
    // still red. Fitted, the picture is 39 high, so y 20 hits it and y 60 falls below it.
    const Case cases[] = {
        {"\"scalingmode\":0", {10, 40}, red},                          // middle square: red left
        {"\"scalingmode\":0", {68, 40}, blue},                         //   and blue right
        {"\"scalingmode\":0,\"centeringmode\":0", {68, 40}, red},      // leftmost square: red only
        {"\"scalingmode\":1", {70, 20}, blue},                         // fitted at the top
        {"\"scalingmode\":1", {40, 60}, green},                        //   background below
        {"\"scalingmode\":1,\"centeringmode\":0", {40, 60}, green},    // centring plays no part
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.attributes);
        PhotoGrid2Component *grid =
            showGrid(200, 200, std::string(k.attributes) + ",\"imagebgcolor\":[0.0,1.0,0.0,1.0]");
        ASSERT_NE(grid, nullptr);
        const juce::Image made = grid->content().rescaleImagePreservingSquareness(halves, 78, 78);
        ASSERT_EQ(made.getWidth(), 78);
        const juce::Colour c = made.getPixelAt(k.at.x, k.at.y);
        // Resampling may shift a channel slightly, hence the tolerance of 8.
        EXPECT_NEAR(c.getRed(), k.expected.getRed(), 8);
        EXPECT_NEAR(c.getGreen(), k.expected.getGreen(), 8);
        EXPECT_NEAR(c.getBlue(), k.expected.getBlue(), 8);
    }
}

TEST_F(PhotoGridTest, SelectionFollowsTheModifierKeysAndTellsTheController)
{
    PhotoGrid2Component *grid = showGrid(400, 400);
    ASSERT_NE(grid, nullptr);
    PhotoGrid2ContentComponent &c = grid->content();
    for (int i = 0; i < 10; i++)
        c.addItem(("c" + std::to_string(i) + ".png").c_str(), 0);
    const juce::ModifierKeys none, shift(juce::ModifierKeys::shiftModifier),
        command(juce::ModifierKeys::commandModifier);
    // Forgets what was asked while the grid was shown, so the list compared below starts with the
    // first press.
    asked.clear();
    c.handleMouse(4, 1, shift, true); // no anchor: only the item
    EXPECT_EQ(selected(box), std::vector<long>{4});
    // Command flips one item. Flipping away the last selected one also takes the anchor back to
    // -1.
    c.handleMouse(4, 1, command, true); // the only one, flipped away
    EXPECT_EQ(selected(box), std::vector<long>{});
    EXPECT_EQ(c.getAnchor(), -1);
    c.handleMouse(2, 1, none, true);
    // Shift selects from the anchor to the pressed item, here 2 to 6, and then moves the anchor to
    // 6.
    c.handleMouse(6, 1, shift, true);
    EXPECT_EQ(selected(box), (std::vector<long>{2, 3, 4, 5, 6}));
    EXPECT_EQ(c.getAnchor(), 6);
    // A plain press on a selected item leaves the group whole, so a drag can start with all five,
    // and the release does not reduce it either. The press at 8 is outside the group and selects
    // that item alone.
    c.handleMouse(4, 1, none, true); // a member: the group stays
    c.handleMouse(4, 0, none, false);
    EXPECT_EQ(selected(box), (std::vector<long>{2, 3, 4, 5, 6}));
    c.handleMouse(8, 1, none, true);
    c.handleMouse(8, 2, none, true);
    // Each single press reports its item once, also the Command press that took item 4 out. The
    // release at 4 adds nothing, and a press with a click count of 2 is reported as a double click
    // instead of a selection.
    EXPECT_EQ(events(), (std::vector<std::string>{"results_itemselected 4", "results_itemselected 4",
                                                  "results_itemselected 2", "results_itemselected 6",
                                                  "results_itemselected 4", "results_itemselected 8",
                                                  "results_itemdblclick 8"}));
    // There are ten cells, so 99 and -3 name none and are dropped, while the valid numbers around
    // them still count. The anchor goes to 2.
    send(box, "selected 2 5 99 -3");
    EXPECT_EQ(selected(box), (std::vector<long>{2, 5}));
    EXPECT_EQ(c.getAnchor(), 2);
    c.clear();
}

TEST_F(PhotoGridTest, LoadingSkipsUnresolvedResultsReusesCellsAndKeysByTheFullName)
{
    // Both files have the same short name but different colours, so a cache keyed by the short
    // name would show one picture twice.
    resultstest::write_png(home.path() + "/a/kick.png", resultstest::solid(40, 40, juce::Colours::red,
                                                                           juce::Colours::red));
    resultstest::write_png(home.path() + "/b/kick.png", resultstest::solid(40, 40, juce::Colours::blue,
                                                                           juce::Colours::blue));
    results_in({{"a", "kick.png"}, {"", "lost.png"}, {"b", "kick.png"}});
    PhotoGrid2Component *grid = showGrid(200, 200, "\"kind\":\"imagefile\"");
    ASSERT_NE(grid, nullptr);
    asked.clear();
    send(box, "refresh");
    run_queue();
    // Loading asks for the count, reports an empty selection and then asks for each result in
    // turn. The unresolved one is asked for too, but gets no cell, so cell 1 stands for result 2.
    EXPECT_EQ(events(), (std::vector<std::string>{"results_count", "results_itemselected -1", "getnthresult 0",
                                                  "getnthresult 1", "getnthresult 2"}));
    EXPECT_EQ(noticed(), (std::vector<std::string>{"results_refreshed"}));
    PhotoGrid2ContentComponent &c = grid->content();
    ASSERT_EQ(c.getNumItems(), 2);
    Photo2Component *first = c.getItem(0), *second = c.getItem(1);
    ASSERT_NE(first, second);
    // Painting brings up each cell's own picture; the red and the blue show that the two did not
    // get mixed up.
    const juce::Image a = painted(*first), b = painted(*second);
    EXPECT_GT(a.getPixelAt(20, 20).getRed(), 200);
    EXPECT_GT(b.getPixelAt(20, 20).getBlue(), 200);

    // With the same results the second refresh must give back the very same components, which the
    // pointers below check. The notices add up over both loads, hence two at the end.
    send(box, "refresh");
    run_queue();
    ASSERT_EQ(c.getNumItems(), 2);
    EXPECT_EQ(c.getItem(0), first);
    EXPECT_EQ(c.getItem(1), second);
    EXPECT_EQ(noticed(), (std::vector<std::string>{"results_refreshed", "results_refreshed"}));
}

TEST_F(PhotoGridTest, BadPicturesGiveThePlaceholderAndSnippetsShowTheirImage)
{
    const std::string png = resultstest::base64_of_png(resultstest::solid(30, 30, juce::Colours::red,
                                                                          juce::Colours::red));
    struct File {
        std::string name, contents, kind;
        bool picture;
    };
    // The bad snippets fail at different points: no image given, a good image outside the patcher
    // entry, an image that does not decode, and text that is not JSON. The third reuses the good
    // image, so its place in the file is the one thing wrong with it.
    const File files[] = {
        {"good.vylsnip", "{\"patcher\":{\"snippetinfo\":{\"image\":\"" + png + "\"}}}", "snippetfile", true},
        {"noinfo.vylsnip", "{\"patcher\":{}}", "snippetfile", false},
        {"nopatcher.vylsnip", "{\"snippetinfo\":{\"image\":\"" + png + "\"}}", "snippetfile", false},
        {"broken.vylsnip", "{\"patcher\":{\"snippetinfo\":{\"image\":\"@@@not base64\"}}}", "snippetfile", false},
        {"notjson.vylsnip", "{{{", "snippetfile", false},
        {"truncated.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "imagefile", false},
        {"empty.png", "", "imagefile", false},
        {"text.png", "just some text", "otherkind", false},
    };
    for (const File &f : files) {
        SCOPED_TRACE(f.name);
        home.file("pics/" + f.name, f.contents);
        rows.clear();
        results_in({{"pics", f.name}});
        PhotoGrid2Component *grid = showGrid(200, 200, "\"kind\":\"" + f.kind + "\"");
        ASSERT_NE(grid, nullptr);
        send(box, "refresh");
        run_queue();
        // Bad contents still give a cell, unlike a result that cannot be resolved; the failure
        // shows in the cell itself.
        ASSERT_EQ(grid->content().getNumItems(), 1);
        Photo2Component *cell = grid->content().getItem(0);
        // The cell is painted before it is asked about its placeholder, so the answer comes after
        // an attempt to show the picture. Keep this order.
        const juce::Image shown = painted(*cell);
        EXPECT_EQ(cell->isPlaceholder(), !f.picture);
        if (f.picture) {
            EXPECT_GT(shown.getPixelAt(cell->getWidth() / 2, cell->getHeight() / 2).getRed(), 200);
        }
        EXPECT_EQ(cell->getDragSourceDescription().isEmpty(), true); // the controller gives no objects
    }
}

TEST_F(PhotoGridTest, AFreedControllerStopsLoadingAndAClosedViewIsForgotten)
{
    results_in({{"a", "x.png"}, {"a", "y.png"}, {"a", "z.png"}});
    PhotoGrid2Component *grid = showGrid(200, 200, "\"kind\":\"imagefile\"");
    ASSERT_NE(grid, nullptr);
    send(box, "refresh");
    // One pass of the queue begins the work, and the controller is freed before the rest of it
    // runs. The loader must then stop quietly and not announce results_refreshed.
    sched_dequeue();
    free_controller();
    run_queue();
    EXPECT_EQ(noticed(), std::vector<std::string>{});
    grid->content().handleMouse(0, 1, {}, true); // nothing to tell
    // The box outlives its view, so each message below has to cope with having no grid to act on,
    // and the selection reads as empty.
    close(grid);
    send(box, "refresh");
    send(box, "refreshpreview");
    send(box, "selected 1");
    send(box, "additem x.png");
    EXPECT_EQ(selected(box), std::vector<long>{});
}

} // namespace

namespace {

using editorsupport::ControllerRow;
using resultstest::ResultViewsTest;
using vyl::editor::Photo2Component;
using vyl::editor::PhotoGrid2Component;
using vyl::editor::PhotoGrid2ContentComponent;

// Makes an event for calling a component's mouse methods directly, without a window or a real
// pointer. The component is both the receiver and the origin, and the event counts as one click
// without dragging.
juce::MouseEvent event_on(juce::Component *c)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {40.0f, 60.0f}, {}, 0, 0, 0, 0, 0, c,
                            c, juce::Time::getCurrentTime(), {40.0f, 60.0f}, juce::Time::getCurrentTime(), 1, false);
}

TEST_F(PhotoGridTest, TheOverlayStepsUpOnceAndDownTwiceATickApart)
{
    PhotoGrid2Component *grid = showGrid(160, 160);
    ASSERT_NE(grid, nullptr);
    Photo2Component *cell = grid->content().addItem("a.png", 0);
    const juce::MouseEvent e = event_on(cell);
    // Entering sets the first step at once and starts the timer. The ticks are then called by
    // hand, so the steps can be checked without waiting: the next goes to 0.4, and one more finds
    // nothing left to do and stops the timer.
    cell->mouseEnter(e);
    EXPECT_FLOAT_EQ(cell->getOverlayAlpha(), 0.2f);
    EXPECT_TRUE(cell->isTimerRunning());
    EXPECT_EQ(asked.back(), "results_displayinfo 0");
    cell->timerCallback();
    EXPECT_FLOAT_EQ(cell->getOverlayAlpha(), 0.4f);
    cell->timerCallback();
    EXPECT_FLOAT_EQ(cell->getOverlayAlpha(), 0.4f);
    EXPECT_FALSE(cell->isTimerRunning());
    cell->mouseExit(e);
    EXPECT_FLOAT_EQ(cell->getOverlayAlpha(), 0.4f) << "leaving keeps the alpha until the tick";
    // Two ticks bring the alpha from 0.4 to 0, and the third finds it there and stops the timer.
    // The comparison is a near one because repeated subtraction need not land exactly on zero.
    const float expected[] = {0.2f, 0.0f, 0.0f};
    for (float alpha : expected) {
        cell->timerCallback();
        EXPECT_NEAR(cell->getOverlayAlpha(), alpha, 1e-6);
    }
    EXPECT_FALSE(cell->isTimerRunning());
}

TEST_F(PhotoGridTest, TheDragImageOfManyCellsStaysWithinItsLimitAroundThePressedCell)
{
    PhotoGrid2Component *grid = showGrid(400, 400, "\"itemsize\":40");
    ASSERT_NE(grid, nullptr);
    PhotoGrid2ContentComponent &c = grid->content();
    // With ten columns of 40 pixels, 3000 cells make 300 rows, or 12000 pixels in height, so an
    // image of the whole selection would be far over the limit of 1024.
    for (int i = 0; i < 3000; i++)
        c.addItem("many.png", 0);
    ASSERT_EQ(c.getColumns(), 10);
    juce::SparseSet<int> chosen;
    chosen.addRange({0, 3000});
    c.setSelectedItems(chosen);
    juce::Point<int> grab;
    // The pressed cell starts 150 * 40 = 6000 pixels down, so the image has to be cut around it
    // and not at the top. The grab point is filled in by the call and gives the cell's corner
    // within the image; the width of 400 fits and is kept whole.
    const juce::Image image = c.getDragImageForSelectedItems(1505, grab);
    EXPECT_LE(image.getWidth(), 1024);
    EXPECT_LE(image.getHeight(), 1024);
    EXPECT_EQ(image.getWidth(), 400);
    // The pressed cell (row 150, column 5) lies within the image.
    EXPECT_GE(grab.y, 0);
    EXPECT_LT(grab.y, image.getHeight());
    EXPECT_EQ(grab.x, 5 * 40);

    // Cells 3 and 14 are at row 0, column 3 and row 1, column 4. The image spans both, two cells
    // each way, and cell 14 starts one cell in from the left and one down. A single cell gives an
    // image of its own size, with the grab point at zero.
    juce::SparseSet<int> two;
    two.addRange({3, 4});
    two.addRange({14, 15});
    c.setSelectedItems(two);
    const juce::Image pair = c.getDragImageForSelectedItems(14, grab);
    EXPECT_EQ(pair.getWidth(), 2 * 40);
    EXPECT_EQ(pair.getHeight(), 2 * 40);
    EXPECT_EQ(grab, juce::Point<int>(40, 40));
    c.setSelectedItems(juce::SparseSet<int>());
    juce::SparseSet<int> one;
    one.addRange({7, 8});
    c.setSelectedItems(one);
    EXPECT_EQ(c.getDragImageForSelectedItems(7, grab).getWidth(), 40);
    EXPECT_EQ(grab, juce::Point<int>(0, 0));
}

TEST_F(PhotoGridTest, FilesAreAddedByNameOrDropOnlyWithoutAController)
{
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    home.file("drop/found.png", "x");
    ASSERT_EQ(path_frompathname((home.path() + "/drop").c_str(), &folder, name), 0);
    // The folder is put on the search path before the cache is rebuilt; otherwise found.png could
    // not be found by its short name.
    path_build(path_listhead(PATHLIST_SEARCH), folder, 0);
    path_freecache();
    path_buildcache();

    t_object *free_box = make_box("photogrid");
    ASSERT_NE(free_box, nullptr);
    send(free_box, "additem found.png"); // no view yet: dropped
    auto *grid = dynamic_cast<PhotoGrid2Component *>(show(free_box, 160, 160));
    ASSERT_NE(grid, nullptr);
    send(free_box, "additem found.png");
    send(free_box, "additem missing.png");
    // A name longer than a path may be has to be refused like the missing one: of the names sent
    // since the grid was shown, found.png alone gives a cell.
    object_method(free_box, gensym("additem"), gensym(std::string(MAX_PATH_CHARS + 10, 'n').c_str()));
    EXPECT_EQ(grid->content().getNumItems(), 1);
    EXPECT_EQ(grid->content().getItem(0)->getName(), "found.png");
    EXPECT_NE(object_method(free_box, gensym("acceptsdrag"), nullptr, nullptr), nullptr);

    home.file("elsewhere/outside.png", "x"); // a full name off the search path
    const std::string outside = home.path() + "/elsewhere/outside.png";
    const char *names[] = {outside.c_str()};
    long isnew = 0;
    t_object *drag = jdrag_filedrag(1, names, &isnew);
    // A dropped file comes with its full name, so it is added although its folder is not on the
    // search path. The cell is named by the last part of that name.
    object_method(free_box, gensym("dragdrop"), drag);
    ASSERT_EQ(grid->content().getNumItems(), 2);
    EXPECT_EQ(grid->content().getItem(1)->getName(), "outside.png");

    PhotoGrid2Component *controlled = showGrid(160, 160);
    ASSERT_NE(controlled, nullptr);
    EXPECT_EQ(object_method(box, gensym("acceptsdrag"), nullptr, nullptr), nullptr);
    // The same drag is dropped here without heeding the refusal above: a grid with a controller
    // must ignore the drop itself, not rely on acceptsdrag being asked first.
    object_method(box, gensym("dragdrop"), drag);
    EXPECT_EQ(controlled->content().getNumItems(), 0);
}

TEST_F(PhotoGridTest, ACachedCellTakenByAnotherGridLeavesTheFirst)
{
    resultstest::write_png(home.path() + "/a/one.png", resultstest::solid(20, 20, juce::Colours::red,
                                                                          juce::Colours::red));
    results_in({{"a", "one.png"}});
    PhotoGrid2Component *first = showGrid(160, 160, "\"kind\":\"imagefile\"");
    ASSERT_NE(first, nullptr);
    send(box, "refresh");
    run_queue();
    ASSERT_EQ(first->content().getNumItems(), 1);
    Photo2Component *cell = first->content().getItem(0);

    PhotoGrid2Component *second = showGrid(160, 160, "\"kind\":\"imagefile\"");
    ASSERT_NE(second, nullptr);
    // The results have not changed, so the second grid finds the first one's cell in the cache and
    // takes it. A JUCE component has one parent at a time, so the first grid must also strike the
    // cell from its own list; otherwise it would go on counting a cell that now belongs elsewhere.
    send(box, "refresh");
    run_queue();
    ASSERT_EQ(second->content().getNumItems(), 1);
    EXPECT_EQ(second->content().getItem(0), cell);
    EXPECT_EQ(cell->getParentComponent(), &second->content());
    EXPECT_EQ(first->content().getNumItems(), 0);
}

} // namespace
