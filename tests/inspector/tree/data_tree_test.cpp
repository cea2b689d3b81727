// The data tree and its demonstration box without a display: a box made
// with the default path at a fixture folder, shown by a test view that
// keeps the component it is handed, as a box component does.  The tree
// built from the folder (hidden names left out, open buttons where a
// folder holds something and its answer posted when it changes, a link
// back up listed but not entered, odd names shown), its items painted in
// their client's colours and styles, the callbacks posted, and every item
// object freed when the view goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_rows.h"
#include "data_tree_component.h"
#include "patcher_fixtures.h"
#include "vyl/internal/jdatatree.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"

namespace {

namespace fs = std::filesystem;
using vyl::inspector::DataTreeComponent;
using vyl::inspector::DataTreeItemComponent;

// A patcher view that shows one box: it keeps the component the box hands
// it, and gives it up as a box component does (the box told first).
juce::Component *s_contained = nullptr;

// Lets go of the component held so far before taking the new one, so a call with null simply
// releases it. The view owns what it holds.
void testview_setcontainedcomponent(t_object *, t_object *, juce::Component *component)
{
    delete s_contained;
    s_contained = component;
}

// Makes a view of a class registered at the first call and kept in a static. The constructor looks
// the class up by name, because it can run without that static at hand.
t_object *new_testview()
{
    static t_class *c = [] {
        t_class *made = class_new("tdatatreeview", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                      return object_alloc(class_findbyname(gensym("nobox"), gensym("tdatatreeview")));
                                  }),
                                  nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
        // ATOMTYPE_CANT marks a method whose arguments are raw pointers, so it can be called from
        // code but not by a typed message.
        class_addmethod(made, as_method(testview_setcontainedcomponent), "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Each test first fills root with files and then calls show(), because the tree is read from the
// folder when the view is given to the box.
class DataTree : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        juce::MessageManager::getInstance(); // before the first tree, whose updates it carries
        jdatatree_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/vyl-tree-XXXXXX";
        top = mkdtemp(pattern);
        // The random name stays one level up, which gives the root item the fixed name "root" that
        // the expected shapes begin with.
        root = top / "root";
        fs::create_directories(root);
        view = new_testview();
        // show() changes the default path for the whole process, so the old one is kept for
        // TearDown.
        previous = path_getdefault();
    }
    // The order matters: closing the view sends a message to the box with the view as its
    // argument, so both must still exist then. The box goes next and the view last.
    void TearDown() override
    {
        closeView();
        if (box)
            object_free(box);
        object_free(view);
        path_setdefault(previous, 0);
        std::error_code ignored;
        // A folder without rights could not be listed and so not removed with its contents. In
        // tests that have no such folder, the error is dropped into ignored.
        fs::permissions(root / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(top, ignored);
        PatcherTest::TearDown();
    }

    // The box made with the default path at the fixture, shown by the view.
    DataTreeComponent *show()
    {
        t_pathid folder = 0;
        char name[MAX_PATH_CHARS];
        EXPECT_EQ(0, path_frompathname((root.string() + "/").c_str(), &folder, name));
        path_setdefault(folder, 0);
        box = make_text("@vylclass jdatatreetest @patching_rect 10 10 300 200");
        EXPECT_NE(nullptr, box);
        vyl::console::clear();
        object_method(box, gensym("newpatcherview"), view);
        auto *tree = dynamic_cast<DataTreeComponent *>(s_contained);
        if (tree) {
            tree->setBounds(0, 0, 300, 200);
            // The children get rows only under an open root, and laidOut waits for the last of
            // them.
            tree->getRootItem()->setOpen(true);
            laidOut(tree);
        }
        return tree;
    }
    // The tree places its items asynchronously: the messages run until the
    // last row has its place across the view.
    static void laidOut(DataTreeComponent *tree)
    {
        juce::TreeViewItem *root = tree->getRootItem();
        juce::TreeViewItem *last = root->getNumSubItems() ? root->getSubItem(root->getNumSubItems() - 1) : root;
        for (int waited = 0; waited < 10000 && last->getItemPosition(false).getRight() < tree->getWidth() - 20;
             waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        ASSERT_GE(last->getItemPosition(false).getRight(), tree->getWidth() - 20) << "the tree placed no items";
    }
    // The box hears that the view goes while the component still exists, and only then is the
    // component deleted. Nulling the pointer lets TearDown call this again after a test has closed
    // the view itself.
    void closeView()
    {
        if (!s_contained)
            return;
        object_method(box, gensym("freepatcherview"), view);
        delete s_contained;
        s_contained = nullptr;
    }
    // Writes one byte; the stream is a temporary, so the file is closed when the call returns.
    static void file(const fs::path &p) { std::ofstream(p) << "x"; }

    // "name[children...]" of an item and everything under it.
    static std::string shape(juce::TreeViewItem *item)
    {
        auto *data = static_cast<DataTreeItemComponent *>(item);
        std::string text = data->name->s_name;
        if (item->getNumSubItems() == 0)
            return text;
        text += "[";
        for (int k = 0; k < item->getNumSubItems(); ++k)
            text += (k ? " " : "") + shape(item->getSubItem(k));
        return text + "]";
    }
    // The index counts the root's direct items in the order shape() writes them, and it must
    // exist, as the cast result is used unchecked.
    static DataTreeItemComponent *child(DataTreeComponent *tree, int index)
    {
        return static_cast<DataTreeItemComponent *>(tree->getRootItem()->getSubItem(index));
    }
    // Compares whole rows, so the text must match exactly, and counts only rows posted since the
    // console was last cleared.
    static int count_of(const std::string &text)
    {
        const std::vector<std::string> rows = console_texts();
        return int(std::count(rows.begin(), rows.end(), text));
    }

    fs::path top, root;
    t_object *box = nullptr;
    t_object *view = nullptr;
    t_pathid previous = 0;
};

TEST_F(DataTree, TheFolderTreeLeavesOutHiddenNamesAndOpensOnlyWhatHoldsSomething)
{
    fs::create_directories(root / "child1" / "inner");
    fs::create_directories(root / "child2");
    fs::create_directories(root / ".hidden");
    fs::create_directories(root / "dots");
    // A folder whose only entry is hidden must answer like an empty one.
    file(root / "dots" / ".only");
    file(root / "child3");
    DataTreeComponent *tree = show();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ("root[child1[inner] child2 child3 dots]", shape(tree->getRootItem()));
    // The indexes follow the sorted names: child1 holds a folder, child2 is empty, child3 is a
    // file and dots holds only a hidden name.
    struct Case {
        int index;
        bool opens;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const Case &k : cases)
        EXPECT_EQ(k.opens, child(tree, k.index)->mightContainSubItems()) << child(tree, k.index)->name->s_name;
    for (int k = 0; k < 5; ++k)
        child(tree, 1)->mightContainSubItems(); // as the tree asks at each move of the pointer
    EXPECT_EQ(1, count_of("jdatatreetest: subitem callback for child2")) << "the answer is told once";
    // The file turns child2's answer from no to yes with no rebuild of the tree, so the answer has
    // to come from the disk at the time of asking.
    file(root / "child2" / "now");
    EXPECT_TRUE(child(tree, 1)->mightContainSubItems());
    EXPECT_EQ(2, count_of("jdatatreetest: subitem callback for child2")) << "and again when it changes";
    child(tree, 0)->setOpen(true);
    // A made-up click at (5, 7); the position comes back in the row that the click callback posts.
    child(tree, 0)->itemClicked(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 7.0f}, {},
                                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, tree, tree, juce::Time(), {5.0f, 7.0f},
                                                 juce::Time(), 1, false));
    child(tree, 0)->setSelected(true, true);
    EXPECT_EQ(1, count_of("jdatatreetest: openclose callback for child1 (1)"));
    EXPECT_EQ(1, count_of("jdatatreetest: click callback for child1 (5 7)"));
    EXPECT_EQ(1, count_of("jdatatreetest: select callback for child1 (1)"));
}

TEST_F(DataTree, ItemsPaintInTheirClientsColoursAndStyles)
{
    fs::create_directories(root / "child1");
    fs::create_directories(root / "child2");
    file(root / "child3");
    DataTreeComponent *tree = show();
    ASSERT_NE(nullptr, tree);
    // 80 pixels hold four rows of 20: the root and its three children.
    juce::Image image(juce::Image::RGB, 300, 80, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        tree->paintEntireComponent(g, true);
    }
    // The text of each 20-pixel row right of its item's left edge: where
    // its ink lies, and its colours.
    struct Ink {
        // The extremes start reversed, so the first inked pixel sets both left and right.
        int left = 300, right = -1, darkest = 255;
        bool red = false, blue = false;
        std::vector<int> rowWidth = std::vector<int>(20, 0);
    };
    // Scans from the item's left edge, which keeps the open button out of the result. Pixels
    // brighter than 0.85 count as background, whether white or banded.
    auto ink = [&](int row, juce::TreeViewItem *item) {
        Ink found;
        for (int y = 0; y < 20; ++y)
            for (int x = item->getItemPosition(false).getX(); x < 300; ++x) {
                const juce::Colour c = image.getPixelAt(x, row * 20 + y);
                if (c.getPerceivedBrightness() > 0.85f)
                    continue;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.darkest = std::min<int>(found.darkest, c.getRed());
                // The blue test allows a good deal of red, because half-transparent blue over
                // white is pale: pure blue gives about (127, 127, 255), which passes here and also
                // meets the darkest >= 100 check below. Opaque blue would have no red and fail
                // that one.
                found.red |= c.getRed() > 200 && c.getGreen() < 90;
                found.blue |= c.getBlue() > 200 && c.getRed() < 200;
                found.rowWidth[size_t(y)]++;
            }
        return found;
    };
    juce::TreeViewItem *rootItem = tree->getRootItem();
    const juce::Rectangle<int> rootRow = rootItem->getItemPosition(false);
    const Ink rootInk = ink(0, rootItem), one = ink(1, child(tree, 0)), two = ink(2, child(tree, 1)),
              three = ink(3, child(tree, 2));
    // The middle of the ink may lie up to 8 pixels from the middle of the row, as glyphs seldom
    // fill their box evenly.
    EXPECT_NEAR(rootRow.getCentreX(), (rootInk.left + rootInk.right) / 2, 8) << "the root centred";
    EXPECT_TRUE(one.red) << "child1 red";
    EXPECT_FALSE(one.blue);
    EXPECT_TRUE(two.blue) << "child2 blue";
    EXPECT_GE(two.darkest, 100) << "at half alpha";
    const juce::Rectangle<int> threeRow = child(tree, 2)->getItemPosition(false);
    // Even the leftmost ink lies in the right half, which centred text could not do.
    EXPECT_GT(three.left, threeRow.getCentreX()) << "child3 right-aligned";
    EXPECT_GE(three.right, threeRow.getRight() - 6);
    // An underline shows as one line of pixels inked over at least 70% of the text's width, so 70
    // pixels for text 100 wide. Letters alone leave too many gaps for that.
    const int widest = *std::max_element(three.rowWidth.begin(), three.rowWidth.end());
    EXPECT_GE(widest, (three.right - three.left) * 7 / 10) << "child3 underlined";
    // Both samples lie near the right edge, one pixel below the top of their rows: y 21 is in row
    // 1 and y 41 in row 2.
    EXPECT_NE(juce::Colours::white, image.getPixelAt(295, 21)) << "odd rows banded";
    EXPECT_EQ(juce::Colours::white, image.getPixelAt(295, 41)) << "even rows not";
}

TEST_F(DataTree, ALinkBackUpIsListedButNotEnteredAndOddNamesShow)
{
    fs::create_directories(root / "a");
    // From inside a, ".." leads to root and "." to a itself, so following either link would never
    // end.
    fs::create_directory_symlink("..", root / "a" / "loop");
    fs::create_directory_symlink(".", root / "a" / "self");
    fs::create_symlink(root / "nowhere", root / "dangling");
    // These two bytes are not valid UTF-8, and the next name has 255 characters, the usual limit
    // for one file name on Linux.
    file(root / "bad\xff\xfe");
    file(root / std::string(255, 'n'));
    DataTreeComponent *tree = show();
    ASSERT_NE(nullptr, tree);
    // The dangling link is missing from the list, while the two links that resolve are in it.
    EXPECT_EQ("root[a[loop self] bad\xff\xfe " + std::string(255, 'n') + "]", shape(tree->getRootItem()));
    auto *a = child(tree, 0);
    a->setOpen(true);
    for (int k = 0; k < 2; ++k)
        EXPECT_FALSE(static_cast<DataTreeItemComponent *>(a->getSubItem(k))->mightContainSubItems()) << k;
    juce::Image image(juce::Image::RGB, 300, 120, true);
    juce::Graphics g(image);
    tree->paintEntireComponent(g, true); // the odd names paint
}

TEST_F(DataTree, AFolderThatCannotBeReadHasNoOpenButton)
{
    fs::create_directories(root / "gone" / "inside");
    fs::create_directories(root / "locked" / "inside");
    DataTreeComponent *tree = show();
    ASSERT_NE(nullptr, tree);
    // Removed only after the tree was built, so the item still exists while its folder does not.
    fs::remove_all(root / "gone");
    EXPECT_FALSE(child(tree, 0)->mightContainSubItems()) << "a folder gone since";
    fs::permissions(root / "locked", fs::perms::none);
    if (geteuid() != 0) { // the superuser reads it all the same
        EXPECT_FALSE(child(tree, 1)->mightContainSubItems()) << "a folder that cannot be read";
    }
}

TEST_F(DataTree, ClosingTheViewFreesEveryItemAndTheRootStaysForTheNext)
{
    fs::create_directories(root / "child1" / "inner");
    fs::create_directories(root / "child2");
    file(root / "child3");
    ASSERT_NE(nullptr, show());
    closeView();
    // Five items are freed: the root and the four below it. The client's free callback is told of
    // those four only, which the two checks that follow pin down.
    EXPECT_EQ(5, count_of("freeing jdatatreeitem (callback from Component)")) << console_joined();
    for (const char *name : {"child1", "inner", "child2", "child3"})
        EXPECT_EQ(1, count_of(std::string("jdatatreetest: free called for ") + name)) << name;
    EXPECT_EQ(0, count_of("jdatatreetest: free called for root"));
    vyl::console::clear();
    // Shows the same box again rather than calling show(), which would make a second box and lose
    // the pointer to the first.
    object_method(box, gensym("newpatcherview"), view);
    auto *again = dynamic_cast<DataTreeComponent *>(s_contained);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("root[child1[inner] child2 child3]", shape(again->getRootItem()));
}

TEST_F(DataTree, ARootSetWithoutAViewChangesNothing)
{
    t_jdatatree *tree = jdatatree_new();
    t_jdatatreeitem *item = jdatatreeitem_new(gensym("alone"), nullptr);
    jdatatree_setrootitem(tree, item);
    // The tree did not take the item, so freeing the tree would not free it; the test has to do
    // that itself.
    EXPECT_EQ(nullptr, tree->root);
    vyl::console::clear();
    delete item->item; // frees the item
    EXPECT_EQ(1, count_of("freeing jdatatreeitem (callback from Component)"));
    object_free(tree);
}

} // namespace
