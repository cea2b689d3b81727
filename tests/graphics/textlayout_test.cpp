// Text layouts: arranging in a box, wrapping and cutting, measuring lines,
// glyph queries, outlines and drawing in the layout's own colour.
#include <string>

#include "graphics_fixtures.h"
#include "vyl/internal/jgraphics_path.h"
#include "vyl/internal/jgraphics_textlayout.h"

namespace {

// Each test starts with a new layout and one 12 point font. Tests arrange text with set, then
// query the layout; the outcome depends on the font's real metrics, so expected positions are
// mostly taken from the font itself instead of fixed numbers.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 12);
        layout = jtextlayout_create();
    }
    void TearDown() override
    {
        jtextlayout_destroy(layout);
        jfont_destroy(font);
    }
    // Plain ints are cast to the enums here, so callers can leave out or combine values; the
    // default justification puts the text at the top left of the box.
    void set(const char *text, double x, double y, double w, double h, int justification = 1, int flags = 0)
    {
        jtextlayout_set(layout, text, font, x, y, w, h, static_cast<t_jgraphics_text_justification>(justification),
                        static_cast<t_jgraphics_textlayout_flags>(flags));
    }
    // Starts at -1 so that a measurement that writes nothing cannot pass for zero lines. A count
    // of -1 runs to the end of the text.
    long lines(long first = 0, long count = -1)
    {
        long n = -1;
        jtextlayout_measuretext(layout, first, count, 1, nullptr, nullptr, &n);
        return n;
    }

    t_jfont *font = nullptr;
    t_jtextlayout *layout = nullptr;
};

} // namespace

TEST_F(Layout, ZeroSizedBoxIsEmpty)
{
    set("Hello", 0, 0, 0, 20);
    EXPECT_EQ(jtextlayout_getnumchars(layout), 0);
    set("Hello", 0, 0, 50, 0);
    // One side of zero is enough to leave the layout empty, and this second arrangement replaces
    // the first.
    EXPECT_EQ(jtextlayout_getnumchars(layout), 0);
    double w = -1, h = -1;
    jtextlayout_measuretext(layout, 0, -1, 1, &w, &h, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(lines(), 0);
}

TEST_F(Layout, WrappedTextCountsItsLinesWhateverIsMeasured)
{
    double three = 0;
    jfont_text_measure(font, "alpha beta gamma", &three, nullptr);
    // Deriving the width from the measured text keeps the break in the same place whatever face
    // the font name resolves to: two words fit, three do not.
    const double one = three * 0.8; // "alpha beta", then "gamma delta"
    set("alpha beta gamma delta", 0, 0, one, 100);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(lines(0, 3), 2);
    // Character 12 lies in "gamma", on the second line, and 0 to 3 on the first. Both ranges still
    // report 2, because the count is for the whole layout.
    EXPECT_EQ(lines(12, -1), 2);
    // All 22 characters remain, including the space at which the line breaks.
    EXPECT_EQ(jtextlayout_getnumchars(layout), 22);

    double w = 0, h = 0;
    long n = 0;
    jfont_text_measuretext_wrapped(font, "alpha beta gamma delta", one, 0, &w, &h, &n);
    EXPECT_EQ(n, 2);
    EXPECT_LE(w, one);
    jfont_text_measuretext_wrapped(font, "alpha beta gamma delta", 0, 1, &w, &h, &n);
    // The earlier call left n at 2, so the zeros show that a width of zero writes all three
    // outputs.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(n, 0);

    // Measuring needs a context and a selected font, but no surface.
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_select_jfont(g, font);
    jgraphics_text_measuretext_wrapped(g, "alpha beta gamma delta", one, 1, &w, &h, &n);
    EXPECT_EQ(n, 2);
    jgraphics_destroy(g);
}

TEST_F(Layout, TopLeftTextHasItsBaselineOneAscentDown)
{
    set("Hi", 10.4, 20.4, 100, 50);
    t_rect box;
    ASSERT_EQ(jtextlayout_getcharbox(layout, 0, &box), 0);
    t_jgraphics_font_extents e;
    jfont_extents(font, &e);
    EXPECT_EQ(box.x, 10);
    // The baseline is what lands on a whole pixel, not the top of the box. With an ascent of 10.9,
    // say, 31.3 rounds to 31 and the box starts at 20.1.
    EXPECT_NEAR(box.y + e.ascent, jgraphics_round(20.4 + e.ascent), 1e-4);
    EXPECT_NEAR(box.height, e.height, 1e-4);
    EXPECT_GT(box.width, 0);
    t_atom_long c = 0;
    ASSERT_EQ(jtextlayout_getchar(layout, 1, &c), 0);
    EXPECT_EQ(c, 'i');
    // Indexes start at 0, so 2 is one past the end of "Hi" and is refused.
    EXPECT_EQ(jtextlayout_getchar(layout, 2, &c), -1);
    EXPECT_EQ(jtextlayout_getcharbox(layout, -1, &box), -1);
    EXPECT_EQ(jtextlayout_getcharbox(layout, 0, nullptr), -1);
    EXPECT_EQ(jtextlayout_getchar(nullptr, 0, &c), -1);
}

TEST_F(Layout, CentredCutLineSitsInTheMiddleOfTheBox)
{
    set("Hello", 0, 0, 200, 100, JGRAPHICS_TEXT_JUSTIFICATION_CENTERED, JGRAPHICS_TEXTLAYOUT_NOWRAP);
    t_rect first, last;
    jtextlayout_getcharbox(layout, 0, &first);
    jtextlayout_getcharbox(layout, jtextlayout_getnumchars(layout) - 1, &last);
    // Half of the 200 wide box; the tolerance leaves room for placing glyphs on whole pixels.
    EXPECT_NEAR((first.x + last.x + last.width) / 2, 100, 1.5);
    EXPECT_NEAR(first.y + first.height / 2, 50, 1.5);
    EXPECT_EQ(lines(), 1);
}

TEST_F(Layout, CutLineEndsWithAnEllipsis)
{
    set("a rather long text that cannot fit", 0, 0, 60, 20, 1, JGRAPHICS_TEXTLAYOUT_USEELLIPSIS);
    const long n = jtextlayout_getnumchars(layout);
    // The count is taken after the cut and includes the dots; stopping here keeps the loop from
    // starting at a negative index.
    ASSERT_GT(n, 3);
    t_atom_long c = 0;
    for (long i = n - 3; i < n; i++) { // the toolkit's ellipsis: three full stops
        jtextlayout_getchar(layout, i, &c);
        EXPECT_EQ(c, '.');
    }
    double w = 0;
    jtextlayout_measuretext(layout, 0, -1, 1, &w, nullptr, nullptr);
    EXPECT_LE(w, 60.5);
    set("a rather long text that cannot fit", 0, 0, 60, 20, 1, JGRAPHICS_TEXTLAYOUT_NOWRAP);
    jtextlayout_getchar(layout, jtextlayout_getnumchars(layout) - 1, &c);
    // The text itself has no full stop, so a dot at the end could come from nothing but an
    // ellipsis.
    EXPECT_NE(c, '.');
}

TEST_F(Layout, DrawsInItsColourAndLeavesTheSourceAlone)
{
    Canvas canvas(100, 40);
    t_jgraphics *g = canvas.g;
    jgraphics_set_source_rgba(g, 0, 1, 0, 1);
    t_jtextlayout *bg = jtextlayout_withbgcolor(g, nullptr);
    const t_jrgba blue = {0, 0, 1, 1};
    jtextlayout_settextcolor(bg, &blue);
    jtextlayout_set(bg, "HHH", font, 5, 5, 90, 30, JGRAPHICS_TEXT_JUSTIFICATION_LEFT, static_cast<t_jgraphics_textlayout_flags>(0));
    jtextlayout_draw(bg, g);
    jtextlayout_destroy(bg);
    bool blue_seen = false;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 100; x++) {
            const juce::Colour c = canvas.image().getPixelAt(x, y);
            // Glyph edges are blended with the empty canvas, so one nearly solid blue pixel is
            // enough.
            blue_seen = blue_seen || (c.getBlue() > 200 && c.getAlpha() > 200);
            EXPECT_EQ(c.getGreen(), 0) << x << "," << y; // no background, no green text
        }
    EXPECT_TRUE(blue_seen);
    EXPECT_EQ(canvas.alpha(1, 1), 0);
    jgraphics_rectangle(g, 0, 0, 2, 2);
    jgraphics_fill(g);
    // The rectangle is filled without setting a source again, so opaque green proves that drawing
    // the layout restored the context's colour.
    EXPECT_EQ(canvas.raw(1, 1), 0xff00ff00u); // the source is green again
}

TEST_F(Layout, OneLineTextAndItsOutlines)
{
    jtextlayout_settext(layout, "Ab", font);
    EXPECT_EQ(jtextlayout_getnumchars(layout), 2);
    t_rect box;
    jtextlayout_getcharbox(layout, 0, &box);
    EXPECT_EQ(box.x, 0);
    // Text set without a box has its baseline at y 0, so the glyphs rise into negative y.
    EXPECT_LT(box.y, 0); // above the baseline at 0
    t_jpath *outlines = jtextlayout_createpath(layout);
    EXPECT_GT(jgraphics_path_getlength(outlines), 10);
    jgraphics_path_destroy(outlines);
    // A null layout still gives a path, an empty one, which the caller must destroy like any
    // other.
    t_jpath *empty = jtextlayout_createpath(nullptr);
    EXPECT_EQ(jgraphics_path_getlength(empty), 0);
    jgraphics_path_destroy(empty);
    jtextlayout_destroy(nullptr);
}
