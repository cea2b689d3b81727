// Tree items that take the mouse themselves (the toolkit's mouse events
// given to the tree's content, as its peer gives them): an item that
// wants clicks gets the press and the release while the selection stays,
// and only the release when pressed left of its row; a drag below the last
// row goes to the first item that wants drags with its position unchanged;
// a pressed item removed before the release is never reached; moves go to
// an item wanting them relative to its row.  With mutually exclusive
// highlighting a drag into a folder shows the folder alone, between two
// items the line alone.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#if VYL_JUCE_PATCHED

namespace {

struct Heard {
    std::string what;
    juce::Point<float> at;
};

class Item : public juce::TreeViewItem {
public:
    Item(std::string name, std::vector<Heard> &heard, bool folder = false)
        : name(std::move(name)), heard(heard), folder(folder)
    {
    }
    bool mightContainSubItems() override
    {
        return folder;
    }
    int getItemHeight() const override
    {
        return 20;
    }
    juce::String getUniqueName() const override
    {
        return name;
    }
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &) override
    {
        return true;
    }
    juce::var getDragSourceDescription() override
    {
        return name.c_str();
    }
    bool wantsMouseClick(const juce::MouseEvent &) override
    {
        return clicks;
    }
    bool wantsMouseDrag(const juce::MouseEvent &) override
    {
        return drags;
    }
    bool wantsMouseMove(const juce::MouseEvent &) override
    {
        return moves;
    }
    void itemMouseDown(const juce::MouseEvent &e) override
    {
        tell("down", e);
    }
    void itemMouseUp(const juce::MouseEvent &e) override
    {
        tell("up", e);
    }
    void itemDrag(const juce::MouseEvent &e) override
    {
        tell("drag", e);
    }
    void itemMouseMove(const juce::MouseEvent &e) override
    {
        tell("move", e);
    }
    void itemClicked(const juce::MouseEvent &e) override
    {
        tell("clicked", e);
    }

    bool clicks = false, drags = false, moves = false;

private:
    void tell(const char *what, const juce::MouseEvent &e)
    {
        heard.push_back({name + " " + what, e.position});
    }
    std::string name;
    std::vector<Heard> &heard;
    bool folder;
};

class TreeItemsMouse : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        juce::MessageManager::getInstance(); // before the first tree posts its layout
    }
    void SetUp() override
    {
        root = std::make_unique<Item>("root", heard, true);
        for (const char *name : {"a", "b", "folder"}) {
            auto *item = new Item(name, heard, std::string(name) == "folder");
            root->addSubItem(item);
            items.push_back(item);
        }
        tree.setRootItem(root.get());
        tree.setRootItemVisible(false);
        root->setOpen(true);
        tree.setBounds(0, 0, 200, 200);
        tree.setIndentSize(16);
        tree.setVisible(true);
        content = tree.getViewport()->getViewedComponent();
        ASSERT_NE(content, nullptr);
        content->setBounds(0, 0, 200, 60); // as the tree lays it out
        tree.resized();
        for (int waited = 0; waited < 2000 && !tree.getItemAt(45); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        ASSERT_EQ(tree.getItemAt(45), items[2]) << "the rows never laid out";
    }
    void TearDown() override
    {
        tree.setRootItem(nullptr);
    }
    // An event on the content at that point, pressed at `down` (the same
    // point when not given).
    juce::MouseEvent at(juce::Point<int> p, juce::Point<int> down = {-1, -1})
    {
        if (down.x < 0)
            down = p;
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, 0, 0, 0, 0, 0,
                                content, content, now, down.toFloat(), now, 1, p != down);
    }
    std::vector<std::string> said() const
    {
        std::vector<std::string> out;
        for (const Heard &h : heard)
            out.push_back(h.what);
        return out;
    }

    std::vector<Heard> heard;
    std::unique_ptr<Item> root;
    std::vector<Item *> items; // a, b, folder: rows 0, 1, 2, 20 pixels each
    juce::TreeView tree;
    juce::Component *content = nullptr;
};

TEST_F(TreeItemsMouse, AnItemWantingClicksGetsDownAndUpAndTheSelectionStays)
{
    items[0]->clicks = true;
    items[1]->setSelected(true, true);
    const int rowLeft = items[0]->getItemPosition(false).getX();
    content->mouseDown(at({rowLeft + 10, 5}));
    content->mouseUp(at({rowLeft + 10, 5}));
    EXPECT_EQ(said(), (std::vector<std::string>{"a down", "a up"}));
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_TRUE(items[1]->isSelected());
    EXPECT_EQ(heard[0].at, juce::Point<float>(float(rowLeft + 10), 5)) << "in the content's coordinates";

    // Pressed left of its row: the release only.
    heard.clear();
    content->mouseDown(at({rowLeft - 4, 5}));
    content->mouseUp(at({rowLeft - 4, 5}));
    EXPECT_EQ(said(), std::vector<std::string>{"a up"});

    // An item that does not want clicks is the tree's as before.
    heard.clear();
    content->mouseDown(at({rowLeft + 10, 25}));
    content->mouseUp(at({rowLeft + 10, 25}));
    EXPECT_EQ(said(), std::vector<std::string>{"b clicked"});
    EXPECT_TRUE(items[1]->isSelected());
}

TEST_F(TreeItemsMouse, APressedItemRemovedBeforeTheReleaseIsNeverReached)
{
    items[1]->clicks = true;
    const int rowLeft = items[1]->getItemPosition(false).getX();
    content->mouseDown(at({rowLeft + 10, 25}));
    root->removeSubItem(1, true); // deletes it
    items.erase(items.begin() + 1);
    content->mouseUp(at({rowLeft + 10, 25}));
    EXPECT_EQ(said(), std::vector<std::string>{"b down"});
}

TEST_F(TreeItemsMouse, DragsGoToTheItemsThatWantThem)
{
    const int rowLeft = items[0]->getItemPosition(false).getX();
    // Below the last row: the first item wanting drags, position unchanged.
    items[1]->drags = true;
    items[2]->drags = true;
    content->mouseDown(at({rowLeft + 10, 100}));
    content->mouseDrag(at({rowLeft + 30, 110}, {rowLeft + 10, 100}));
    ASSERT_EQ(said(), std::vector<std::string>{"b drag"});
    EXPECT_EQ(heard[0].at, juce::Point<float>(float(rowLeft + 30), 110));
    // Over a row that wants drags: relative to that row.
    heard.clear();
    content->mouseDrag(at({rowLeft + 30, 45}, {rowLeft + 10, 100}));
    ASSERT_EQ(said(), std::vector<std::string>{"folder drag"});
    EXPECT_EQ(heard[0].at, juce::Point<float>(30, 5));
    // A pressed item that wants clicks and drags keeps them wherever the mouse goes.
    heard.clear();
    items[0]->clicks = items[0]->drags = true;
    content->mouseDown(at({rowLeft + 10, 5}));
    content->mouseDrag(at({rowLeft + 12, 47}, {rowLeft + 10, 5}));
    content->mouseUp(at({rowLeft + 12, 47}, {rowLeft + 10, 5}));
    EXPECT_EQ(said(), (std::vector<std::string>{"a down", "a drag", "a up"}));
    EXPECT_EQ(heard[1].at, juce::Point<float>(12, 47)) << "relative to its own row";
}

TEST_F(TreeItemsMouse, MovesGoRelativeToTheRowOfAnItemWantingThem)
{
    items[1]->moves = true;
    const int rowLeft = items[1]->getItemPosition(false).getX();
    content->mouseMove(at({rowLeft + 7, 26}));
    content->mouseMove(at({rowLeft - 3, 26})); // left of its row: nothing
    content->mouseMove(at({rowLeft + 7, 6}));  // an item not wanting moves
    ASSERT_EQ(said(), std::vector<std::string>{"b move"});
    EXPECT_EQ(heard[0].at, juce::Point<float>(7, 6));
}

// The highlights shown over the tree while something is dragged over it:
// the line (12 pixels high) and the item's outline (its row's height).
struct Highlights {
    bool line = false, item = false;
};

Highlights shown(juce::TreeView &tree)
{
    Highlights h;
    for (int i = 0; i < tree.getNumChildComponents(); i++) {
        juce::Component *c = tree.getChildComponent(i);
        if (c == tree.getViewport() || !c->isVisible())
            continue;
        if (c->getHeight() == 12)
            h.line = true;
        else if (c->getHeight() == 20)
            h.item = true;
    }
    return h;
}

TEST_F(TreeItemsMouse, ExclusiveHighlightingShowsTheFolderOrTheLine)
{
    juce::Component source;
    auto dragOver = [&](int y) {
        juce::DragAndDropTarget::SourceDetails details("x", &source, {50, y});
        tree.itemDragMove(details);
    };
    struct Case {
        bool exclusive;
        int y;
        bool line, item;
    } cases[] = {
        {false, 50, true, true}, // into the folder: both
        {true, 50, false, true}, // into the folder: the folder alone
        {true, 19, true, false}, // between a and b: the line alone
        {false, 19, true, true},
    };
    for (const Case &c : cases) {
        tree.setMutuallyExclusiveDragHighlighting(c.exclusive);
        tree.itemDragExit({"x", &source, {0, 0}});
        dragOver(c.y);
        const Highlights h = shown(tree);
        EXPECT_EQ(h.line, c.line) << "exclusive " << c.exclusive << " y " << c.y;
        EXPECT_EQ(h.item, c.item) << "exclusive " << c.exclusive << " y " << c.y;
    }
    tree.itemDragExit({"x", &source, {0, 0}});
}

} // namespace

#endif
