// The event viewer component: how a console row is painted (name column,
// badge, hover colours), the stripes below the rows, hovering reports,
// scrolling to the end and the line height of tiny fonts.
#include "event_viewer_component.h"
#include "viewer_fixtures.h"

using viewertest::Source;
using viewertest::ViewerTest;

namespace {

// The tests post rows to a store, build the model and the viewer over it, and call the viewer's
// painting and mouse methods directly with off-screen images and hand-made events. Painted output
// is judged by searching pixel rows for the colours the test owner supplies, and reports are read
// from the list the owner keeps. Rows posted once the viewer exists have to be taken in by the
// model first and then by the viewer's refresh, in that order.
juce::MouseEvent moveAt(juce::Component *on, int x, int y)
{
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto t = juce::Time::getCurrentTime();
    juce::Point<float> at{float(x), float(y)};
    // Event and mouse-down share one place and time, with no buttons held and no clicks, so this
    // reads as a plain move and not as a drag.
    return juce::MouseEvent(mouse, at, {}, 1.0f, 0, 0, 0, 0, on, on, t, at, t, 0, false);
}

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is left out of the comparison, so a caller that cares about transparent pixels has to
    // test for them itself.
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// The first and last column of a row of pixels that is close to a colour;
// {-1, -1} when none is.
std::pair<int, int> extent(const juce::Image &image, int y, juce::Colour colour, int tolerance)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); x++) {
        // The alpha test comes first because an untouched pixel reads as black and would pass for
        // a dark colour; it also drops the faint edges of smoothed shapes.
        if (image.getPixelAt(x, y).getAlpha() > 200 && near(image.getPixelAt(x, y), colour, tolerance)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// The first column, over every line of pixels, holding a colour.
int firstColumnOf(const juce::Image &image, juce::Colour colour, int tolerance)
{
    int first = -1;
    for (int y = 0; y < image.getHeight(); y++) {
        int x = extent(image, y, colour, tolerance).first;
        // The leftmost hit over all lines counts, since a letter's first column may be inked on a
        // few lines only.
        if (x >= 0 && (first < 0 || x < first))
            first = x;
    }
    return first;
}

} // namespace

class EventViewerTest : public ViewerTest {
protected:
    EventViewerComponent &makeViewer(int width = 300, int height = 200)
    {
        makeModel();
        viewer = std::make_unique<EventViewerComponent>(model.get());
        viewer->setVisible(true);
        viewer->setSize(width, height);
        viewer->refresh();
        return *viewer;
    }
    void TearDown() override
    {
        // The viewer was built on a bare pointer to the model, so it has to go before the base
        // class tears the model down.
        viewer.reset();
        ViewerTest::TearDown();
    }

    juce::Image paintRow(int row, bool selected = false)
    {
        // The image takes the row's own height, so a row of several lines is painted whole.
        int height = viewer->getListBox().getRowHeight(row);
        juce::Image image(juce::Image::ARGB, 300, height, true);
        juce::Graphics g(image);
        viewer->paintListBoxItem(row, g, 300, height, selected);
        return image;
    }

    std::unique_ptr<EventViewerComponent> viewer;
};

TEST_F(EventViewerTest, TheNameStartsAtTenAndLightsUpWhileHoveredOnlyWhenItsObjectLives)
{
    // Both sources have the same name, so the two rows put it in the same column and differ only
    // in whether the object still exists.
    Source *live = source("osc"), *gone = source("osc");
    post(live, "text");
    post(gone, "text");
    freeSource(gone);
    makeViewer();
    int L = viewer->getLineHeightForFontHeight();
    EXPECT_EQ(viewer->getListBox().getLineHeight(), L);
    // The wide tolerance accepts smoothed letter edges, and the range of 10 to 12 leaves room for
    // the blank space in front of the first letter.
    int x = firstColumnOf(paintRow(0), juce::Colours::blue, 60);
    EXPECT_GE(x, 10);
    EXPECT_LE(x, 12);

    juce::Component &list = viewer->getListBox();
    viewer->listBoxItemMouseMoved(0, moveAt(&list, 5, 5));
    // The hovered name must turn wholly red, with no blue left, and must not shift sideways.
    EXPECT_EQ(firstColumnOf(paintRow(0), juce::Colours::red, 60), x);
    EXPECT_EQ(firstColumnOf(paintRow(0), juce::Colours::blue, 60), -1);
    // The second row begins one line down, hence L added to the height. Its object was freed, so
    // hovering leaves the name blue.
    viewer->listBoxItemMouseMoved(1, moveAt(&list, 5, 5 + L));
    EXPECT_EQ(firstColumnOf(paintRow(1), juce::Colours::red, 60), -1);
    EXPECT_EQ(firstColumnOf(paintRow(1), juce::Colours::blue, 60), x);
}

TEST_F(EventViewerTest, ABadgeIsAnEllipseOfSevenTenthsOfALine)
{
    post(source("osc"), "text");
    storeRow(0)->extra = 7;
    makeViewer();
    int L = viewer->getLineHeightForFontHeight();
    // Halfway down the line the ellipse is at its widest, so the extent there is its full width.
    // The number drawn inside does no harm, as only the outermost columns count.
    auto [first, last] = extent(paintRow(0), L / 2, juce::Colour(95, 173, 210), 8);
    EXPECT_NEAR(first, 8, 1);
    EXPECT_NEAR(last - first + 1, 0.7 * L, 1.5);
    // The name follows the badge and its gap.
    EXPECT_GE(firstColumnOf(paintRow(0), juce::Colours::blue, 60), int(8 + 0.7 * L + 5) - 1);
}

TEST_F(EventViewerTest, StripesContinueTheRowColoursBelowTheLastRow)
{
    owner->even[0] = 1, owner->even[1] = 1, owner->even[2] = 0.5; // pale yellow
    post(nullptr, "one");
    post(nullptr, "two");
    makeViewer(300, 200);
    int L = viewer->getLineHeightForFontHeight();
    juce::Image image(juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g(image);
        viewer->paintBackground(g, 0, 0, 300, 200);
    }
    EXPECT_TRUE(image.getPixelAt(5, 1).isTransparent()); // the rows' own area
    // Two rows of one line each end at 2 * L. The next stripe would be row 2 and takes the even
    // colour, the one after it row 3 and the odd grey, so the pattern goes on without a break.
    EXPECT_TRUE(near(image.getPixelAt(5, 2 * L + 1), juce::Colour::fromFloatRGBA(1, 1, 0.5f, 1), 2));
    EXPECT_TRUE(near(image.getPixelAt(5, 3 * L + 1), juce::Colour::fromFloatRGBA(0.9f, 0.9f, 0.9f, 1), 2));

    for (int i = 0; i < 30; i++) // the rows fill the view: no stripes
        post(nullptr, "more");
    // The model takes in the new rows first; refresh then lets the list lay them out.
    model->updateData();
    viewer->refresh();
    juce::Image full(juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g(full);
        viewer->paintBackground(g, 0, 0, 300, 200);
    }
    for (int y = 0; y < 200; y += 7)
        EXPECT_TRUE(full.getPixelAt(5, y).isTransparent()) << y;
}

TEST_F(EventViewerTest, TheListsRowsFollowTheModelAfterFiltersAndWidths)
{
    Source *a = source("a"), *b = source("b");
    // Heights are mixed on purpose: even rows have two lines at any width, odd rows one long line
    // that wraps as the width shrinks.
    for (int i = 0; i < 12; i++)
        post(i % 3 ? a : b, i % 2 ? "one two three four five six seven eight nine ten eleven twelve" : "x\ny");
    makeViewer(300, 100);
    juce::IrregularListBox &list = viewer->getListBox();
    // Each row must start where the lines of the rows above it end. Rows of 2, 3 and 2 lines at a
    // line height of 15 would start at 0, 30 and 75.
    auto expectWalk = [&](const char *when) {
        int y = 0, n = 0;
        model->getNumRows(n);
        for (int r = 0; r < n; r++) {
            EXPECT_EQ(list.getRowPosition(r, false).getY(), y) << when << " row " << r;
            y += model->getLinesForRow(r) * list.getLineHeight();
        }
    };
    expectWalk("made");
    // Only the six long rows contain "one", so the positions must close up over the hidden rows.
    model->setTextFilter("one");
    viewer->refresh();
    expectWalk("filtered");
    model->setTextFilter("");
    viewer->refresh();
    // No refresh follows: the change of size alone must make the list count the wrapped lines
    // again.
    viewer->setSize(180, 100);
    expectWalk("narrower");
    post(a, "appended\nrow");
    model->applyFilter(model->storeRowsSeen, int(vylwindow_getsize(store)));
    viewer->refresh();
    expectWalk("appended");
    model->setFont(juce::Font("Arial", 20, juce::Font::plain));
    // The list keeps its own line height, so after a change of the model's font it has to be
    // handed the new one.
    list.setLineHeight(viewer->getLineHeightForFontHeight());
    expectWalk("new font");
}

TEST_F(EventViewerTest, ARepeatedHoverReportDoesNothing)
{
    Source *a = source("a");
    post(a, "one");
    post(a, "two");
    makeViewer();
    juce::Component &list = viewer->getListBox();
    // Four reports give three events: the second is the same as the first and is dropped, the
    // third has moved by two pixels, and row -1, below the rows, ends the hover with a null
    // object.
    viewer->listBoxItemMouseMoved(0, moveAt(&list, 4, 4));
    viewer->listBoxItemMouseMoved(0, moveAt(&list, 4, 4));
    viewer->listBoxItemMouseMoved(0, moveAt(&list, 6, 4));
    viewer->listBoxItemMouseMoved(-1, moveAt(&list, 6, 400));
    EXPECT_EQ(*owner->heard, (std::vector<std::string>{"tinge object", "tinge object", "tinge null"}));
}

TEST_F(EventViewerTest, ScrollingToTheEnd)
{
    makeViewer(300, 100);
    juce::Viewport &view = *viewer->getListBox().getViewport();
    viewer->scrollToEnd(true); // no rows: nothing
    EXPECT_EQ(view.getViewPositionY(), 0);
    for (int i = 0; i < 20; i++)
        post(nullptr, "row");
    model->applyFilter(model->storeRowsSeen, int(vylwindow_getsize(store)));
    viewer->refresh();
    viewer->scrollToEnd(true);
    int L = viewer->getLineHeightForFontHeight();
    // Each row is a single line, so the bottom edge of the visible part must lie exactly at 20
    // lines.
    EXPECT_EQ(view.getViewPositionY() + view.getMaximumVisibleHeight(), 20 * L);
}

TEST_F(EventViewerTest, ATinyFontStillHasLinesOfAPixel)
{
    post(nullptr, "row");
    makeViewer();
    // Half a pixel would round down to a line height of 0, and stripes that advance by 0 would
    // never reach the bottom. The check of the last pixel line shows that they did.
    model->setFont(juce::Font(0.5f));
    EXPECT_EQ(viewer->getLineHeightForFontHeight(), 1);
    viewer->getListBox().setLineHeight(viewer->getLineHeightForFontHeight());
    juce::Image image(juce::Image::ARGB, 300, 50, true);
    juce::Graphics g(image);
    viewer->paintBackground(g, 0, 0, 300, 50); // ends
    EXPECT_FALSE(image.getPixelAt(5, 49).isTransparent());
}

TEST_F(EventViewerTest, ClicksAndSelectionReachTheModel)
{
    Source *a = source("a");
    post(a, "one");
    post(a, "two");
    makeViewer();
    // Reports made while the viewer was being set up are not part of what is checked.
    owner->heard->clear();
    viewer->getListBox().selectRangeOfRows(1, 1, false);
    viewer->listBoxItemDoubleClicked(1, moveAt(&viewer->getListBox(), 1, 1));
    EXPECT_EQ(*owner->heard, (std::vector<std::string>{"selectionchanged", "rowdoubleclicked 1"}));
    // Interest is shown for a path that need not exist; whether it resolves matters only when
    // files are opened.
    EXPECT_TRUE(viewer->isInterestedInFileDrag({"/any"}));
}
