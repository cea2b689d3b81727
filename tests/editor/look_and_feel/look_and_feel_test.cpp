// The look-and-feel of the application and of the canvas: the canvas's
// scroll bars under each "Show Scroll Bars" choice, and what the
// application's look draws differently from the toolkit's: scroll-bar
// thumbs, popup menu items and their sizes, tab widths, the "Sans Serif"
// face, the inert toolbar overflow button and the one-pixel caret.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/preferences.h"

namespace {

using vyl::editor::PatcherLookAndFeel;
using vyl::editor::VylLookAndFeel;

// Draws with the look into transparent images and then checks which pixels carry ink, so most
// expectations come down to column positions or an empty image. Each test gets a fresh fixture and
// with it its own lf, so a colour set on lf ends with the test. The scroll-bar preference and the
// PatcherLookAndFeel instance are shared instead, so a test that changes the mode has to leave it
// at 2.
class LookAndFeel : public canvastest::CanvasTest {
protected:
    // The image is cleared to alpha 0, which both empty() and inked_columns() rely on to tell
    // drawn pixels from untouched ones.
    static juce::Image blank(int w, int h)
    {
        return juce::Image(juce::Image::ARGB, w, h, true);
    }
    // Stricter than inked_columns(): a single pixel of alpha 1 already counts as drawn.
    static bool empty(const juce::Image &image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0)
                    return false;
        return true;
    }
    // The first and last columns that hold any ink.
    static juce::Range<int> inked_columns(const juce::Image &image)
    {
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y).getAlpha() > 40) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    // The bar only supplies the ranges; the thumb's start (20) and size are handed to the look
    // directly. With thumbSize 60 the thumb spans rows 20 to 79. A range of 100 equals the current
    // range, so there is nothing to scroll.
    juce::Image scrollbar(VylLookAndFeel &lf, int thumbSize, double range = 1000)
    {
        juce::ScrollBar bar(true);
        bar.setRangeLimits(0, range);
        bar.setCurrentRange(0, 100);
        juce::Image image = blank(15, 200);
        juce::Graphics g(image);
        lf.drawScrollbar(g, bar, 0, 0, 15, 200, true, 20, thumbSize, false, false);
        return image;
    }

    VylLookAndFeel lf;
};

TEST_F(LookAndFeel, ShowScrollBarsChoiceGivesWidthAndFading)
{
    struct Case {
        long mode;
        int width, fade;
    } cases[] = {{1, 15, 0}, {0, 11, 700}, {2, 15, 0}};
    PatcherLookAndFeel *canvasLook = PatcherLookAndFeel::getInstance();
    for (const Case &c : cases) {
        preferences_setlong("setscrollbarmode", c.mode);
        EXPECT_EQ(c.mode, preferences_getlong("setscrollbarmode"));
        EXPECT_EQ(c.width, canvasLook->getDefaultScrollbarWidth()) << c.mode;
        EXPECT_EQ(c.fade, canvasLook->getScrollbarFadeOutTime()) << c.mode;
    }
    // The last row of the table leaves mode 2 in force here.
    EXPECT_EQ(1, vyl::editor::cocoa_utils_getscrollbarpreference());
    EXPECT_EQ(canvasLook, PatcherLookAndFeel::getInstance());
    // JUCE deletes such an object at shutdown, so nothing here may delete it.
    EXPECT_NE(nullptr, dynamic_cast<juce::DeletedAtShutdown *>(canvasLook));
    EXPECT_EQ(canvasLook, &canvas->getViewport()->getLookAndFeel());
    EXPECT_EQ(15, lf.getDefaultScrollbarWidth());
}

TEST_F(LookAndFeel, ScrollBarThumbs)
{
    EXPECT_TRUE(empty(scrollbar(lf, 0)));
    EXPECT_TRUE(empty(scrollbar(lf, 60, 100))); // the whole range is visible
    juce::Image standing = scrollbar(lf, 60);
    EXPECT_EQ(juce::Range<int>(4, 11), inked_columns(standing)); // inset 4, thickness 8
    // Row 50 is the middle of the thumb, away from its antialiased edges.
    EXPECT_EQ(juce::Colour(193, 193, 193), standing.getPixelAt(8, 50));
    preferences_setlong("setscrollbarmode", 0);
    // Unlike the plain look above, this one draws a thumb even though the whole range is visible.
    // Inset 2 and thickness 7 fill columns 2 to 8; the outline may tint 1 and 9 enough to count.
    juce::Image fading = scrollbar(*PatcherLookAndFeel::getInstance(), 60, 100);
    juce::Range<int> columns = inked_columns(fading); // inset 2, thickness 7, outline 0.4
    EXPECT_GE(columns.getStart(), 1);
    EXPECT_LE(columns.getStart(), 2);
    EXPECT_GE(columns.getEnd(), 8);
    EXPECT_LE(columns.getEnd(), 9);
    // The preference outlives the fixture, so it is put back for later tests.
    preferences_setlong("setscrollbarmode", 2);
}

TEST_F(LookAndFeel, PopupMenuItemSizes)
{
    int w = 0, h = 0;
    lf.getIdealPopupMenuItemSize("", true, 0, w, h);
    EXPECT_EQ(50, w);
    EXPECT_EQ(10, h);
    // A separator takes half the standard height, rounded down: 25 gives 12.
    lf.getIdealPopupMenuItemSize("", true, 25, w, h);
    EXPECT_EQ(50, w);
    EXPECT_EQ(12, h);
    lf.getIdealPopupMenuItemSize("Open", false, 0, w, h);
    EXPECT_EQ(juce::roundToInt(lf.getPopupMenuFont().getHeight() * 1.5), h);
    EXPECT_EQ(lf.getPopupMenuFont().getStringWidth("Open") + 2 * h, w);
    lf.getIdealPopupMenuItemSize("Open", false, 18, w, h);
    EXPECT_EQ(18, h);
}

TEST_F(LookAndFeel, PopupMenuItemTextStartsAtItsHeightAndShortcutEndsEightBeforeTheEdge)
{
    lf.setColour(juce::PopupMenu::textColourId, juce::Colours::black);
    juce::Image text = blank(200, 24), shortcut = blank(200, 24);
    {
        juce::Graphics g(text);
        lf.drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, false, false, false, "MW", {}, nullptr, nullptr);
        juce::Graphics s(shortcut);
        lf.drawPopupMenuItem(s, {0, 0, 200, 24}, false, true, false, false, false, {}, "HM", nullptr, nullptr);
    }
    juce::Range<int> t = inked_columns(text), k = inked_columns(shortcut);
    // The two spare pixels leave room for the blank space at a glyph's left side.
    EXPECT_GE(t.getStart(), 24);
    EXPECT_LE(t.getStart(), 26);
    // The right edge is 200 - 8 = 192, so the last column that may hold ink is 191.
    EXPECT_LE(k.getEnd(), 191);
    EXPECT_GE(k.getEnd(), 188);
    juce::Image separator = blank(100, 10);
    juce::Graphics g(separator);
    lf.drawPopupMenuItem(g, {0, 0, 100, 10}, true, true, false, false, false, {}, {}, nullptr, nullptr);
    juce::Range<int> line = inked_columns(separator); // 5.5 to 94.5
    // Columns 5 and 94 are only half covered by the line, so either may fall below the ink
    // threshold.
    EXPECT_GE(line.getStart(), 5);
    EXPECT_LE(line.getStart(), 6);
    EXPECT_GE(line.getEnd(), 93);
    EXPECT_LE(line.getEnd(), 94);
}

TEST_F(LookAndFeel, OneLetterTabsMayBeNarrowerThanSixty)
{
    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.addTab("W", juce::Colours::white, -1);
    bar.addTab("Wi", juce::Colours::white, -1);
    bar.addTab("A much longer title", juce::Colours::white, -1);
    EXPECT_LT(lf.getTabButtonBestWidth(*bar.getTabButton(0), 20), 60);
    // Two letters are enough to bring in the minimum of 60, which the single letter escapes.
    EXPECT_EQ(60, lf.getTabButtonBestWidth(*bar.getTabButton(1), 20));
    EXPECT_GT(lf.getTabButtonBestWidth(*bar.getTabButton(2), 20), 60);
    EXPECT_EQ(0, lf.getTabButtonOverlap(20));
}

TEST_F(LookAndFeel, SansSerifIsTheDefaultSansFace)
{
    juce::Font sans("Sans Serif", 13.0f, juce::Font::bold);
    juce::Font fallback(juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::bold);
    juce::Typeface::Ptr face = lf.getTypefaceForFont(sans);
    // Stops the test before a null face is dereferenced below.
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(jgraphics_typeface_for_font(fallback)->getName(), face->getName());
    // Comparing the style as well shows that bold survives the substitution.
    EXPECT_EQ(jgraphics_typeface_for_font(fallback)->getStyle(), face->getStyle());
}

TEST_F(LookAndFeel, ToolbarOverflowButtonIsInert)
{
    juce::Toolbar toolbar;
    std::unique_ptr<juce::Button> button(lf.createToolbarMissingItemsButton(toolbar));
    EXPECT_EQ(juce::String("DummyToolbarMissingItemsButton"), button->getName());
    EXPECT_FALSE(button->getWantsKeyboardFocus());
    bool clicked = false;
    button->onClick = [&] { clicked = true; };
    // The button needs an area that holds the press at (5, 5) and gives the snapshot pixels to
    // check.
    button->setSize(20, 20);
    button->triggerClick();
    juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {5, 5}, {}, 1.0f, 0, 0, 0, 0,
                           button.get(), button.get(), juce::Time::getCurrentTime(), {5, 5},
                           juce::Time::getCurrentTime(), 1, false);
    juce::Component *asComponent = button.get(); // the handlers are the toolkit's to call
    asComponent->mouseDown(press);
    asComponent->mouseUp(press);
    // triggerClick() only posts a message, so without running the loop clicked would be false
    // whatever the button does.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(empty(button->createComponentSnapshot(button->getLocalBounds(), true, 1.0f)));
}

TEST_F(LookAndFeel, CaretIsOnePixelWide)
{
    juce::Component owner;
    std::unique_ptr<juce::CaretComponent> caret(lf.createCaretComponent(&owner));
    // The width of 3 asked for becomes 1, while position and height are kept.
    caret->setCaretPosition({10, 4, 3, 16});
    EXPECT_EQ(juce::Rectangle<int>(10, 4, 1, 16), caret->getBounds());
}

} // namespace
