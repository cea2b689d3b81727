// Colours: the conversion to 8-bit channels and the colour functions.
#include <cstring>

#include "graphics_fixtures.h"
#include "vyl/internal/jgraphics_juce.h"

namespace {

struct Channels {
    int r, g, b, a;
};

// Widens JUCE's 8-bit channels to int, so a failed comparison prints numbers rather than
// characters.
Channels channels(juce::Colour c)
{
    return {c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()};
}

} // namespace

TEST(Colour, ConversionClampsAndRoundsHalvesUp)
{
    // 0.5 * 255 is 127.5 and becomes 128, and 0.3 * 255 is 76.5 and becomes 77. Values outside 0
    // to 1 stop at the nearer end, infinities included, and NaN counts as 0.
    struct Case {
        t_jrgba in;
        Channels out;
    } cases[] = {
        {{1, 0.5, 0, 1}, {255, 128, 0, 255}},
        {{-0.2, 1.7, -1, 0.5}, {0, 255, 0, 128}},
        {{NAN, INFINITY, -INFINITY, 1}, {0, 255, 0, 255}},
        {{0.3, 0.3, 0.3, 1}, {77, 77, 77, 255}},
    };
    for (const auto &c : cases) {
        const Channels got = channels(juce_color_from_jrgba(&c.in));
        EXPECT_EQ(got.r, c.out.r);
        EXPECT_EQ(got.g, c.out.g);
        EXPECT_EQ(got.b, c.out.b);
        EXPECT_EQ(got.a, c.out.a);
        // The entry point that takes four doubles must agree with the one that takes a struct;
        // green stands for the rest here.
        const Channels same = channels(juce_color_from_doubles(c.in.red, c.in.green, c.in.blue, c.in.alpha));
        EXPECT_EQ(same.g, got.g);
    }
    // The way back divides by 255, so 51 gives exactly 0.2.
    const t_jrgba back = jrgba_from_juce_color(juce::Colour(juce::uint8(255), juce::uint8(128), juce::uint8(0), juce::uint8(51)));
    EXPECT_DOUBLE_EQ(back.green, 128 / 255.0);
    EXPECT_DOUBLE_EQ(back.alpha, 0.2);
}

TEST(Colour, SetCopyCompareAndClip)
{
    t_jrgba a, b = {};
    jrgba_set(&a, 0.1, 0.2, 0.3, 0.4);
    // The result is 1 for equal and 0 for different, the reverse of strcmp.
    EXPECT_EQ(jrgba_compare(&a, &b), 0);
    jrgba_copy(&b, &a);
    EXPECT_EQ(jrgba_compare(&a, &b), 1);
    jrgba_copy(&b, nullptr); // nothing happens
    EXPECT_EQ(jrgba_compare(&a, nullptr), 0);
    // NaN differs from itself, so a colour holding one is unequal even to the very same struct.
    b.red = NAN;
    EXPECT_EQ(jrgba_compare(&b, &b), 0);

    t_jrgba c = {-1, 2, 0.5, 1.0001};
    jgraphics_clip_rgba(&c);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 1);
    EXPECT_EQ(c.blue, 0.5);
    EXPECT_EQ(c.alpha, 1);
}

TEST(Colour, HexStrings)
{
    // The blue 0.5 rounds to 128, which is 80 in hex. A non-zero second argument puts the alpha
    // byte in front.
    const t_jrgba c = {1, 0, 0.5, 1};
    EXPECT_STREQ(jgraphics_jrgba_tohexstring(&c, 0), "FF0080");
    EXPECT_STREQ(jgraphics_jrgba_tohexstring(&c, 1), "FFFF0080");
}

TEST(Colour, OverlayWithClearOverlayKeepsTheBaseExactly)
{
    const t_jrgba base = {0.3, 0.3, 0.3, 1}, clear = {1, 0, 0, 0}, red = {1, 0, 0, 1};
    const t_jrgba same = jgraphics_jrgba_overlay(&base, &clear);
    // A trip through 8 bits would give 77 / 255, about 0.302, so an exact 0.3 shows that a clear
    // overlay skips the conversion.
    EXPECT_EQ(same.red, 0.3);
    const t_jrgba over = jgraphics_jrgba_overlay(&base, &red);
    EXPECT_EQ(over.red, 1);
    EXPECT_EQ(over.green, 0);
}

TEST(Colour, FunctionsComputeInEightBits)
{
    t_jrgba c = {0.3, 0.3, 0.3, 1};
    jgraphics_jrgba_set_brightness(&c, 0); // darker(0): the same 8-bit colour, rounded to it
    EXPECT_DOUBLE_EQ(c.red, 77 / 255.0);
    // Each call works on the result of the one before: 0.5 brightens, then -2 darkens by enough to
    // end below the starting 77 / 255.
    jgraphics_jrgba_set_brightness(&c, 0.5);
    EXPECT_GT(c.red, 77 / 255.0);
    jgraphics_jrgba_set_brightness(&c, -2);
    EXPECT_LT(c.red, 77 / 255.0);

    const t_jrgba black = {0, 0, 0, 1}, white = {1, 1, 1, 1};
    EXPECT_DOUBLE_EQ(jgraphics_jrgba_interpolate(&black, &white, 1).red, 1);
    EXPECT_DOUBLE_EQ(jgraphics_jrgba_interpolate(&black, &white, 0).red, 0);
    // The midpoint falls between two 8-bit values, so one step of error is allowed.
    EXPECT_NEAR(jgraphics_jrgba_interpolate(&black, &white, 0.5).red, 0.5, 1 / 255.0);
    EXPECT_LT(jgraphics_jrgba_darker(&white, 1).red, 1);
    EXPECT_GT(jgraphics_jrgba_brighter(&black, 1).red, 0);
    EXPECT_GT(jgraphics_jrgba_contrasting(&black, 1).red, 0.5);
    const t_jrgba both = jgraphics_jrgba_contrastwith(&black, &white);
    EXPECT_GT(both.red, 0);
    EXPECT_LT(both.red, 1);

    double h, s, v;
    const t_jrgba red = {1, 0, 0, 1};
    jgraphics_jrgba_gethsb(&red, &h, &s, &v);
    EXPECT_NEAR(h, 0, 1e-6);
    EXPECT_NEAR(s, 1, 1e-6);
    EXPECT_NEAR(v, 1, 1e-6);
    // Hue is a fraction of the full circle, so 1/3 is pure green; the alpha 0.5 is rounded to 128
    // like any channel.
    const t_jrgba green = jgraphics_jrgba_fromhsb(1 / 3.0, 1, 1, 0.5);
    EXPECT_DOUBLE_EQ(green.green, 1);
    EXPECT_DOUBLE_EQ(green.red, 0);
    EXPECT_DOUBLE_EQ(green.alpha, 128 / 255.0);
}

TEST(Colour, NonFiniteAmountsAreHarmless)
{
    t_jrgba c = {0.5, 0.5, 0.5, 1};
    jgraphics_jrgba_set_brightness(&c, NAN);
    const t_jrgba a = jgraphics_jrgba_brighter(&c, -INFINITY);
    const t_jrgba b = jgraphics_jrgba_interpolate(&c, &c, NAN);
    const t_jrgba d = jgraphics_jrgba_fromhsb(NAN, INFINITY, NAN, NAN);
    // NaN fails both comparisons, so these bounds also prove that each red is a finite number.
    for (const t_jrgba &x : {c, a, b, d}) {
        EXPECT_GE(x.red, 0);
        EXPECT_LE(x.red, 1);
    }
}
