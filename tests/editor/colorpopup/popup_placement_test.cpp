// Where the colour popup goes under its anchor on a 1024 x 768 display,
// and the texts of its hex menu: what is copied and what a paste reads.
#include <gtest/gtest.h>

#include <string>

#include "vyl/internal/colorpopup.h"

namespace {

struct Placed {
    t_rect anchor;
    long flags;
    t_rect expected;
};

TEST(ColourPopupPlacement, StaysOnTheAnchorsDisplay)
{
    const t_rect display = {0, 0, 1024, 768};
    const Placed cases[] = {
        {{400, 300, 20, 20}, 3, {308, 324, 204, 286}},  // caption mode
        {{400, 300, 20, 20}, 11, {308, 324, 204, 312}}, // and the fill toolbar
        {{400, 300, 20, 20}, 0, {308, 324, 204, 247}},
        {{400, 300, 20, 20}, 6, {308, 324, 204, 247}},  // other bits change nothing
        {{1000, 300, 20, 20}, 3, {820, 324, 204, 286}}, // pulled left
        {{0, 300, 20, 20}, 3, {0, 324, 204, 286}},      // pushed right
        {{400, 700, 20, 20}, 3, {308, 414, 204, 286}},  // above: its bottom at the anchor's top
    };
    for (const Placed &c : cases) {
        const t_rect r = colorpopup_placement(c.anchor, c.flags, 4, display);
        EXPECT_EQ(std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
                      std::to_string(r.height),
                  std::to_string(c.expected.x) + " " + std::to_string(c.expected.y) + " " +
                      std::to_string(c.expected.width) + " " + std::to_string(c.expected.height))
            << c.anchor.x << "," << c.anchor.y << " flags " << c.flags;
    }
    // A second display to the right keeps its own edges.
    const t_rect right = colorpopup_placement({1030, 300, 20, 20}, 0, 4, {1024, 0, 800, 600});
    EXPECT_EQ(right.x, 1024);
}

TEST(ColourPopupTexts, CopiesSixDigitsAndFourNumbers)
{
    const t_jrgba c = {1, 0, 0.2, 0.5};
    char text[64];
    colorpopup_hextext(&c, text);
    EXPECT_STREQ(text, "FF0033");
    colorpopup_floattext(&c, text);
    EXPECT_STREQ(text, "1.000 0.000 0.200 0.500");
}

struct Paste {
    std::string text;
    long read;
    t_jrgba colour;
};

TEST(ColourPopupTexts, APasteReadsOnlyWholeColours)
{
    const Paste cases[] = {
        {"0.1 0.2 0.3", 1, {0.1, 0.2, 0.3, 1}},
        {"0.1 0.2 0.3 0.4", 1, {0.1, 0.2, 0.3, 0.4}},
        {"\n 0.1\t0.2 0.3 0.4 0.9 ", 1, {0.1, 0.2, 0.3, 0.4}},
        {"FF0033", 1, {1, 0, 0.2, 1}},
        {"  #ff0033 \n", 1, {1, 0, 0.2, 1}},
        {"1e999 0 0", 1, {1, 0, 0, 1}},
        {"-4 2 0.5 -1", 1, {0, 1, 0.5, 0}},
        {"nan nan nan", 1, {0, 0, 0, 1}},
        {"bed", 0, {}},
        {"0.5 0.2", 0, {}},
        {"##FF0033", 0, {}},
        {"FF00331", 0, {}},
        {"FF0033 x", 0, {}},
        {"#FF00", 0, {}},
        {"", 0, {}},
        {std::string(1 << 20, '7'), 0, {}},
    };
    for (const Paste &c : cases) {
        t_jrgba got = {-1, -1, -1, -1};
        SCOPED_TRACE(c.text.substr(0, 40));
        ASSERT_EQ(colorpopup_parsecolortext(c.text.c_str(), &got), c.read);
        if (!c.read) {
            EXPECT_EQ(got.red, -1);
            continue;
        }
        EXPECT_NEAR(got.red, c.colour.red, 1e-9);
        EXPECT_NEAR(got.green, c.colour.green, 1e-9);
        EXPECT_NEAR(got.blue, c.colour.blue, 1e-9);
        EXPECT_NEAR(got.alpha, c.colour.alpha, 1e-9);
    }
    // A copied hex text pasted back gives the colour without its alpha.
    const t_jrgba half = {1, 0, 0.2, 0.5};
    char text[64];
    colorpopup_hextext(&half, text);
    t_jrgba back = {};
    ASSERT_EQ(colorpopup_parsecolortext(text, &back), 1);
    EXPECT_EQ(back.alpha, 1);
    EXPECT_NEAR(back.blue, 0.2, 1e-9);
}

} // namespace
