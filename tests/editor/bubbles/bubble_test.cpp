// Bubbles without a display: where they go beside a target or a point in
// a user area of 1600 by 1200, and the message bubble's text, sizes,
// painting and activity dot.
#include <gtest/gtest.h>

#include "vyl/internal/bubble_component.h"
#include "canvas_fixtures.h"

namespace {

using vyl::editor::BubbleComponent;
using vyl::editor::BubbleMessageComponent;

// A bubble whose content has a set size.
struct FixedBubble : BubbleComponent {
    FixedBubble(int w, int h) : w(w), h(h) {}
    void getContentSize(int &width, int &height) override
    {
        width = w;
        height = h;
    }
    void paintContent(juce::Graphics &g, int, int) override
    {
        g.fillAll(juce::Colours::red);
    }
    // The content rectangle on the screen.
    juce::Rectangle<int> screenContent() const
    {
        // The content rectangle is in the bubble's own coordinates. The bubble has no parent here,
        // so its position is already one on the screen.
        return content + getPosition();
    }
    int w, h;
};

// The user area comes from a static function shared by all bubbles. Each test swaps in a fixed
// area, so the places it expects do not depend on a real display, and puts the old function back
// for the tests that follow.
class Bubbles : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        BubbleComponent::userAreaAt = [](juce::Point<int>) { return juce::Rectangle<int>(0, 0, 1600, 1200); };
    }
    void TearDown() override
    {
        BubbleComponent::userAreaAt = saved;
        CanvasTest::TearDown();
    }
    // Initialized when the fixture is built, which is before SetUp replaces the function.
    decltype(BubbleComponent::userAreaAt) saved = BubbleComponent::userAreaAt;
};

TEST_F(Bubbles, ABubbleGoesWhereThereIsRoom)
{
    // Content 60 x 14 plus margins of 16: w 76, h 30.
    const int w = 76, h = 30;
    // Beside a target the tip is 10 pixels away and the content 16: for a target at x 1400 the tip
    // is at 1390 and the content starts at 1400 - 16 - 76 = 1308. At a point the tip is 5 off in
    // both directions, the content 15 to the side of the point and 8 above or below the area. The
    // point 810, 510 over an area ending at y 520 gives a tip at 815, 515 and content at 825, 528.
    const struct {
        const char *what;
        bool atPoint;
        juce::Rectangle<int> target; // the target, or the area under the point
        juce::Point<int> point;
        int bias;
        juce::Point<int> tip;
        juce::Point<int> content;
    } cases[] = {
        {"most room on the left", false, {1400, 590, 20, 20}, {}, 0, {1390, 600}, {1400 - 16 - w, 600 - h / 2}},
        {"most room on the right", false, {100, 590, 20, 20}, {}, 0, {130, 600}, {136, 600 - h / 2}},
        {"most room above", false, {700, 1000, 200, 150}, {}, 0, {800, 990}, {800 - w / 2, 1000 - 10 - h - 6}},
        {"equal above and below, less at the sides",
         false,
         {200, 500, 1200, 200},
         {},
         0,
         {800, 710},
         {800 - w / 2, 716}},
        {"a point below and right of the area's middle",
         true,
         {780, 480, 40, 40},
         {810, 510},
         0,
         {815, 515},
         {825, 528}},
        {"a point near the bottom goes above its area",
         true,
         {780, 1180, 40, 15},
         {810, 1190},
         0,
         {815, 1185},
         {825, 1180 - h - 8}},
        {"a point left of the middle with room on the left",
         true,
         {780, 480, 40, 40},
         {785, 490},
         0,
         {780, 485},
         {785 - w - 15, 480 - h - 8}},
        {"bias -1 keeps it left without room there",
         true,
         {0, 480, 40, 40},
         {30, 510},
         -1,
         {25, 515},
         {30 - w - 15, 528}},
        {"bias 1 keeps it right of the middle", true, {780, 480, 40, 40}, {785, 510}, 1, {790, 515}, {800, 528}},
        {"no room on the right sends it left",
         true,
         {1550, 480, 40, 40},
         {1580, 510},
         1,
         {1575, 515},
         {1580 - w - 15, 528}},
    };
    for (const auto &k : cases) {
        // A new bubble for each case, so that no bias or place is carried over from the one
        // before.
        FixedBubble b(60, 14);
        // The bias comes before the position, because setPosition is what works out the place.
        b.setBias(k.bias);
        if (k.atPoint)
            b.setPosition(k.point.x, k.point.y, k.target);
        else
            b.setPosition(k.target);
        EXPECT_EQ(k.tip, b.tip) << k.what;
        EXPECT_EQ(juce::Rectangle<int>(k.content.x, k.content.y, w, h), b.screenContent()) << k.what;
    }
}

TEST_F(Bubbles, TheBoundsHoldTheOutlineAndItsMargin)
{
    FixedBubble b(60, 14);
    b.setPosition({1400, 590, 20, 20});
    // Without the arrow the outline is the content's rounded rectangle.
    EXPECT_EQ(b.screenContent().expanded(3), b.getBounds());
    b.setShowArrow(true);
    // The place is set again because the bounds are worked out there, and the arrow now has to fit
    // in them.
    b.setPosition({1400, 590, 20, 20});
    // The content ends at x 1384, so without the arrow the right edge would be 1387. The arrow
    // goes on to 1390, and the margin of 3 comes after it.
    EXPECT_EQ(1390 + 3, b.getRight()) << "the arrow reaches the tip";
    // The outline is in the bubble's coordinates, so the tip is moved into them. Half a pixel is
    // taken off because a juce rectangle does not contain its own right edge.
    EXPECT_TRUE(b.outline.getBounds().contains(float(b.tip.x - b.getX()) - 0.5f, float(b.tip.y - b.getY())));
}

TEST_F(Bubbles, CentreModeCentresOverTheArea)
{
    FixedBubble b(60, 14);
    b.centreMode = true;
    // The content is centred on the area (700 to 900, so 800) and not on the point at 810, and
    // lies 8 below the area's bottom at 500. The tip keeps the point's x.
    b.setPosition(810, 500, {700, 400, 200, 100});
    EXPECT_EQ(juce::Rectangle<int>(800 - 38, 508, 76, 30), b.screenContent());
    EXPECT_EQ(juce::Point<int>(810, 500), b.tip);
    // Below the area the content would end at 1195 + 8 + 30 = 1233, past the user area's 1200. It
    // goes above instead, and the tip moves up to the area's top.
    b.setPosition(810, 1150, {700, 1100, 200, 95});
    EXPECT_EQ(juce::Rectangle<int>(800 - 38, 1100 - 30 - 8, 76, 30), b.screenContent());
    EXPECT_EQ(juce::Point<int>(810, 1100), b.tip);
}

// A text of about the given width in the bubble's font, from words.
juce::String text_of_width(const juce::Font &font, int width)
{
    juce::String s;
    // The trailing space is measured too, so the trimmed result is never wider than asked. If not
    // even one word fits, the text is empty.
    while (font.getStringWidth(s + "word ") <= width)
        s += "word ";
    return s.trimEnd();
}

TEST_F(Bubbles, AShortMessageStaysOnOneLineAndALongOneWrapsInBalancedLines)
{
    BubbleMessageComponent b;
    // One space becomes a line break, to show that a break in a short message is turned back into
    // a space.
    juce::String shortText = text_of_width(b.font, 200).replaceFirstOccurrenceOf(" ", "\n");
    b.showAt({700, 500, 20, 20}, shortText);
    EXPECT_FALSE(b.text.containsChar('\n'));
    EXPECT_EQ(shortText.replaceCharacter('\n', ' '), b.text);
    EXPECT_LE(b.textWidth, 200);
    int w = 0, h = 0;
    b.getContentSize(w, h);
    // The width is the text's plus 8, the height one line of the font rounded up.
    EXPECT_EQ(b.textWidth + 8, w);
    EXPECT_EQ(int(std::ceil(b.font.getHeight())), h);
    b.setUseActivityIndicator(true, juce::Colours::yellow, juce::Colours::grey, false);
    b.getContentSize(w, h);
    EXPECT_EQ(b.textWidth + 19, w) << "the dot takes 11 pixels more";

    BubbleMessageComponent wrapped;
    // A text of about 300 is past the limit of 250 for one line, so it has to wrap.
    wrapped.showAt({700, 500, 20, 20}, text_of_width(wrapped.font, 300));
    ASSERT_GE(wrapped.layout.getNumLines(), 2);
    float widest = 0, narrowest = 1e9f;
    for (int i = 0; i < wrapped.layout.getNumLines(); ++i) {
        const float lw = wrapped.layout.getLine(i).getLineBoundsX().getLength();
        widest = std::max(widest, lw);
        narrowest = std::min(narrowest, lw);
    }
    EXPECT_LE(widest, 250.5f);
    // Filling the first line up would leave about 250 and 50, a ratio of 0.2. Balanced lines come
    // near 150 each and pass easily.
    EXPECT_GE(narrowest, 0.7f * widest) << "balanced: no short last line";
    wrapped.getContentSize(w, h);
    // A wrapped message takes its width from the layout's lines, not from the text measured as one
    // line.
    EXPECT_EQ(int(std::ceil(wrapped.layout.getWidth())) + 8, w);
}

int painted_pixels(juce::Component &c)
{
    // The image starts out fully transparent, so any pixel with alpha afterwards was painted by
    // the component or its children.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt(x, y).getAlpha() != 0;
    return n;
}

TEST_F(Bubbles, NewTextKeepsThePlaceAndLightsTheDot)
{
    BubbleMessageComponent b;
    b.setUseActivityIndicator(true, juce::Colours::yellow, juce::Colours::grey, false);
    b.showAt({700, 500, 20, 20}, "short");
    const juce::Rectangle<int> where = b.getBounds();
    EXPECT_GT(painted_pixels(b), where.getWidth() * where.getHeight() / 2);
    // The tick is called by hand, so the test needs neither a message loop nor a wait.
    b.getIndicator()->timerCallback();
    EXPECT_EQ(0, b.getIndicator()->phase);
    b.setText("a much longer text than the one before it");
    // New text does not place the bubble again: the bounds stay although the text is far longer.
    // It does set the phase back to 1 and run the timer that ends it after 175 ms.
    EXPECT_EQ(where, b.getBounds());
    EXPECT_EQ(1, b.getIndicator()->phase);
    EXPECT_TRUE(b.getIndicator()->isTimerRunning());
    EXPECT_EQ(175, b.getIndicator()->getTimerInterval());
    b.getIndicator()->timerCallback();
    EXPECT_EQ(0, b.getIndicator()->phase);
    // The component still exists and can be painted, but it draws nothing at all.
    b.setShowBubble(false);
    EXPECT_EQ(0, painted_pixels(b));
}

// The dot's colour is the active one only just after a new text.
TEST_F(Bubbles, TheDotIsLitOnlyAfterNewText)
{
    BubbleMessageComponent b;
    // All three colours are white, so yellow or blue in the pixel read below can come only from
    // the dot.
    b.setColours(juce::Colours::white, juce::Colours::white, juce::Colours::white);
    b.setUseActivityIndicator(true, juce::Colours::yellow, juce::Colours::blue, false);
    b.showAt({700, 500, 20, 20}, "x");
    // Paints afresh at each call and reads one pixel inside the dot, 8 from the content's left and
    // 1 below its middle.
    auto dot = [&b] {
        juce::Image image(juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
        juce::Graphics g(image);
        b.paintEntireComponent(g, false);
        return image.getPixelAt(b.content.getX() + 8, b.content.getY() + b.content.getHeight() / 2 + 1);
    };
    EXPECT_EQ(juce::Colours::yellow, dot());
    // One tick is enough to end the lit state that showing the text began.
    b.getIndicator()->timerCallback();
    EXPECT_EQ(juce::Colours::blue, dot());
}

} // namespace
