// The sectioned list box, headless: its header rows (title and count, the
// triangle, the show-more link only where it fits) and item rows (icon,
// bold text, second text) painted into an image, clicks and double-clicks
// on headers and items, the selection moved past headers and the ends,
// keys, selection notices and row components routed by section.
#include <gtest/gtest.h>

#include <algorithm>

#include "section_models.h"

namespace {

using namespace liststest;
using vyl::editor::HierarchicalListBox;

// Every test gets a new fixture from gtest, so flags and sections changed in one test never reach
// the next. The model starts with the sections of abc(): row 0 is A's header, rows 1-20 its items,
// 21-23 B's items and 24 the header of the closed C.
class ListBox : public ::testing::Test {
protected:
    void SetUp() override { list.setBounds(0, 0, 300, 400); }

    // Calls the row painter directly on a transparent 20-pixel-high image, so no window is needed.
    // The selected flag is passed in and not read from the list's own selection, so a test can
    // paint any row as selected.
    juce::Image paint(int row, int width = 300, bool selected = false)
    {
        juce::Image image(juce::Image::ARGB, width, 20, true);
        juce::Graphics g(image);
        list.paintListBoxItem(row, g, width, 20, selected);
        return image;
    }
    // Looks for text without depending on a font: a pixel counts as ink when it is more than 0.3
    // darker than the background. On light grey (about 0.83) that means below about 0.53. x1 is
    // excluded and must not pass the image's width, because pixels outside an image read as
    // transparent black and would count as ink.
    static bool inked(const juce::Image &image, int x0, int x1, juce::Colour background)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y).getPerceivedBrightness() < background.getPerceivedBrightness() - 0.3f)
                    return true;
        return false;
    }
    // Compares whole record lines, so a notice sent twice counts twice and a longer line that
    // merely contains the text does not count.
    int count(const std::string &what) const
    {
        return int(std::count(model.log.begin(), model.log.end(), what));
    }
    // The record without the row components the list asks for as it
    // refreshes its rows.
    std::vector<std::string> heard() const
    {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        for (const std::string &line : model.log)
            if (line.rfind("component", 0) != 0)
                out.push_back(line);
        return out;
    }

    // The model is declared before the list that points to it, so it is built first and destroyed
    // last.
    ListModel model;
    HierarchicalListBox list{"list", &model};
};

TEST_F(ListBox, AHeaderShowsItsTitleCountTriangleAndLinkWhereItFits)
{
    // The count in the title is all 25 rows of A, not the 20 that are showing.
    EXPECT_EQ("A (25)", list.sectionHeaderTitle(model.at("A")).toStdString());
    EXPECT_EQ("Show More", model.getSectionHeaderShowMoreText(model.at("A")).toStdString());
    const juce::Image header = paint(0);
    EXPECT_EQ(juce::Colours::darkgrey, header.getPixelAt(13, 8)) << "the open triangle";
    EXPECT_EQ(juce::Colours::lightgrey, header.getPixelAt(13, 15)) << "below its point";
    EXPECT_TRUE(inked(header, 26, 60, juce::Colours::lightgrey)) << "the title";
    EXPECT_TRUE(inked(header, 240, 295, juce::Colours::lightgrey)) << "the link at the right";
    // ListModel::drawMoreOrLess records each call, so this count tells whether the list asked for
    // the link. It must stay at 1 through the narrow header and the closed one painted below.
    EXPECT_EQ(1, count("more or less A 0"));
    paint(0, 90); // too narrow for the link beside the title
    EXPECT_EQ(1, count("more or less A 0"));
    // Row 24 is the header of C, which is closed, so the same painter must draw the other
    // triangle.
    const juce::Image closed = paint(24);
    EXPECT_EQ(juce::Colours::darkgrey, closed.getPixelAt(11, 10)) << "the closed triangle points right";
    EXPECT_EQ(1, count("more or less A 0")) << "a closed section has no link";
    // The model answers orange for a selected header and light grey otherwise. Light grey here,
    // though the row was painted as selected, means the flag was held back for a header that can't
    // be selected.
    EXPECT_EQ(juce::Colours::lightgrey, paint(0, 300, true).getPixelAt(200, 3)) << "an unselectable header";
    model.sections[0].selectable = true;
    EXPECT_EQ(juce::Colours::orange, paint(0, 300, true).getPixelAt(200, 3)) << "a selectable one";
}

TEST_F(ListBox, AnItemShowsItsIconTextAndSecondText)
{
    model.itemIcon = juce::Image(juce::Image::ARGB, 8, 8, true);
    // The 8 by 8 icon is one solid colour, so its corners show where it lands: from (16, 4) to
    // (23, 11), with (24, 12) the first pixel outside it on the diagonal.
    model.itemIcon.clear(model.itemIcon.getBounds(), juce::Colours::red);
    const juce::Image plain = paint(1);
    EXPECT_EQ(juce::Colours::red, plain.getPixelAt(16, 4)) << "the icon's top-left";
    EXPECT_EQ(juce::Colours::red, plain.getPixelAt(23, 11));
    EXPECT_EQ(juce::Colours::whitesmoke, plain.getPixelAt(24, 12)) << "even rows";
    EXPECT_TRUE(inked(plain, 36, 60, juce::Colours::whitesmoke)) << "the text from x 36";
    // Taken before the second text is set, this shows that the stretch from x 90 is empty, so the
    // ink found there afterwards must come from the second text.
    EXPECT_FALSE(inked(plain, 90, 300, juce::Colours::whitesmoke));
    model.itemDetail = "and more text after it";
    EXPECT_TRUE(inked(paint(1), 90, 200, juce::Colours::whitesmoke)) << "the second text after it";
    // Row 2 is item 1 of A, so odd and even in these messages are the item's row and not the flat
    // row. The corner pixel lies clear of icon and text.
    EXPECT_EQ(juce::Colours::white, paint(2).getPixelAt(300 - 1, 0)) << "odd rows";
    EXPECT_EQ(juce::Colours::lightblue, paint(2, 300, true).getPixelAt(300 - 1, 0)) << "selected";
}

TEST_F(ListBox, HeaderClicksToggleOpenOrMoreAndItemClicksReachTheModel)
{
    // The cases are steps of one sequence and must keep their order, since the flags of A carry
    // over from one to the next. The fields open and all are what A must hold after the click.
    // Once the third step shows all of A, its header and 25 items take rows 0-25, which is why B's
    // first item is at row 26 in the last step.
    struct Case {
        int row, x, clicks;
        const char *heard;
        bool open, all;
    } cases[] = {
        {0, 17, 1, "opening A 0", false, false},      // on the triangle
        {0, 17, 1, "opening A 0", true, false},       // and back
        {0, 18, 1, "showing all A 0", true, true},    // right of it
        {0, 200, 2, "opening A 0", false, true},      // a double click anywhere
        {0, 200, 2, "opening A 0", true, true},
        {3, 40, 1, "clicked A 2", true, true},
        {3, 40, 2, "double-clicked A 2", true, true},
        {26, 40, 1, "clicked B 0", true, true},
    };
    for (const Case &k : cases) {
        // Cleared for each step, so a count of 1 below belongs to this click alone.
        model.log.clear();
        const juce::MouseEvent e = mouse_at(list, k.x, 5, k.clicks);
        if (k.clicks == 2)
            list.listBoxItemDoubleClicked(k.row, e);
        else
            list.listBoxItemClicked(k.row, e);
        EXPECT_EQ(1, count(k.heard)) << k.row << " at " << k.x;
        EXPECT_EQ(k.open, model.sections[0].open) << k.row << " at " << k.x;
        EXPECT_EQ(k.all, model.sections[0].all) << k.row << " at " << k.x;
    }
    EXPECT_EQ("Show Less", model.getSectionHeaderShowMoreText(model.at("A")).toStdString());
    model.log.clear();
    // A takes 26 rows by now, B 3 and C 1, so the last row is 29, C's header. Its record holds the
    // header click and nothing after it, so neither flag notice was sent.
    list.listBoxItemClicked(list.getNumRows() - 1, mouse_at(list, 40, 5)); // C: no more or less
    EXPECT_EQ((std::vector<std::string>{"header clicked C -1"}), model.log);
    // With this flag the model answers true from sectionHeaderClicked. The click at x 5 would
    // otherwise have closed A.
    model.takesHeaderClicks = true;
    list.listBoxItemClicked(0, mouse_at(list, 5, 5));
    EXPECT_TRUE(model.sections[0].open) << "the model took the click";
    list.listBoxItemClicked(99, mouse_at(list, 5, 5));
    // The two lines are the header clicks on C and A; row 99 added none.
    EXPECT_EQ(2u, model.log.size()) << "a row outside every section";
}

// Rows: 0 header A (unselectable), 1-20 items of A, 21-23 items of B, 24
// header C; or as the case says.
TEST_F(ListBox, TheSelectionMovesPastHeadersAndTheEnds)
{
    // In from and to, -1 stands for no selection. When the selection moves onto the top, the list
    // has no selected row left and the model is told through topWasSelected. For a wrap, take row
    // 23: row 24 is C's header and row 0 is A's, both unselectable, so the selection lands on row
    // 1.
    struct Case {
        const char *what;
        std::vector<Section> sections;
        bool circular, top, next;
        int from, to;
        bool toldTop;
    } cases[] = {
        {"next past the end onto the top", abc(), true, true, true, 23, -1, true},
        {"next past the end, not circular", abc(), false, false, true, 23, 23, false},
        {"next past the end wraps past the header", abc(), true, false, true, 23, 1, false},
        {"next from nothing", abc(), true, false, true, -1, 1, false},
        {"next onto a selectable header", {{"A", true, true, 2}, {"B", true, true, 2, 20, false, true}}, true,
         false, true, 2, 3, false},
        {"headers only", {{"A", true, false, 2}, {"B", true, false, 2}}, true, false, true, 0, 0, false},
        {"headers only, nothing selected", {{"A", true, false, 2}}, true, false, true, -1, -1, false},
        {"previous above the header onto the top", abc(), false, true, false, 1, -1, true},
        {"previous above the header wraps", abc(), true, false, false, 1, 23, false},
        {"previous above the header, not circular", abc(), false, false, false, 1, 1, false},
        {"previous from nothing", abc(), true, false, false, -1, 23, false},
        {"previous from nothing, not circular", abc(), false, false, false, -1, -1, false},
        {"previous within a section", abc(), true, false, false, 22, 21, false},
        {"previous across sections", abc(), true, false, false, 21, 20, false},
    };
    for (const Case &k : cases) {
        // Each case has its own model and box, so a case that starts from nothing simply selects
        // nothing first.
        ListModel m(k.sections);
        m.circular = k.circular;
        m.topSelectable = k.top;
        HierarchicalListBox box("list", &m);
        box.setBounds(0, 0, 300, 400);
        if (k.from >= 0)
            box.selectRow(k.from);
        // Drops the notices of the starting selection, leaving those of the move.
        m.log.clear();
        if (k.next)
            box.selectNext();
        else
            box.selectPrevious();
        EXPECT_EQ(k.to, box.getSelectedRow()) << k.what;
        EXPECT_EQ(k.toldTop, std::find(m.log.begin(), m.log.end(), "top") != m.log.end()) << k.what;
        // The case that starts on row 0 selects an unselectable header directly and stays there,
        // as there is nowhere else to go. In the others the move must not end on such a header.
        if (k.from != 0) {
            EXPECT_FALSE(box.isRowSelected(0) && !m.sections[0].selectable) << k.what;
        }
    }
}

TEST_F(ListBox, KeysAndSelectionNoticesReachTheModelBySection)
{
    list.returnKeyPressed(3);
    list.deleteKeyPressed(0);
    list.returnKeyPressed(99);
    EXPECT_TRUE(list.otherKeyPressed(juce::KeyPress('x'), 21));
    // Return and Delete arrive with a section and its row: flat row 3 is A's row 2, a header is
    // -1, and a row outside the sections comes as a null section with row 0. Other keys arrive
    // with the flat row.
    EXPECT_EQ((std::vector<std::string>{"return A 2", "delete A -1", "return null 0", "other key X 21"}), heard());
    model.log.clear();
    list.selectRow(5);
    // The model records other keys and claims them all, yet no such line is expected below, so the
    // list must handle the arrows before it asks the model.
    EXPECT_TRUE(list.otherKeyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), 5));
    EXPECT_EQ(6, list.getSelectedRow()) << "Down by its key code, modifiers aside";
    EXPECT_TRUE(list.otherKeyPressed(juce::KeyPress(juce::KeyPress::upKey), 6));
    EXPECT_EQ(5, list.getSelectedRow());
    list.selectRow(24); // C's header
    list.deselectAllRows();
    // Rows 5, 6 and 5 again are A's rows 4, 5 and 4.
    EXPECT_EQ((std::vector<std::string>{"selected A 4", "selected A 5", "selected A 4"}), heard())
        << "headers and a cleared selection send nothing";
}

TEST_F(ListBox, ItemRowsAskTheModelForComponentsAndHeadersHaveNone)
{
    // Ownership passes to the list with the call, so the test must not delete this component
    // itself. The SafePointer turns null when it is deleted, which makes the deletion visible.
    auto *existing = new juce::Component;
    juce::Component::SafePointer<juce::Component> watched(existing);
    EXPECT_EQ(nullptr, list.refreshComponentForRow(0, false, existing));
    EXPECT_EQ(nullptr, watched.getComponent()) << "a header's old component is deleted";
    model.log.clear();
    EXPECT_EQ(nullptr, list.refreshComponentForRow(22, false, nullptr));
    EXPECT_EQ(nullptr, list.refreshComponentForRow(99, false, new juce::Component));
    // Flat row 22 is B's row 1. Row 99 belongs to no section, so the model is not asked about it.
    EXPECT_EQ((std::vector<std::string>{"component B 1"}), model.log);
}

} // namespace
