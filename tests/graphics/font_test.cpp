// Fonts: the typeface lookup (installed family, stand-in table, fontconfig,
// default), font objects, measuring, the ellipsis, and text drawn at the
// current point.
#include <cstring>
#include <string>

#include "graphics_fixtures.h"
#include "vyl/fontinfo.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jgraphics_textlayout.h"

namespace {

// Owns one reference to a font and gives it back on leaving the scope. Copying is deleted because
// two destructors would release the same reference twice.
struct Font {
    t_jfont *f;
    // Slant and weight are plain integers cast to the enums, which lets a test pass a value
    // outside them, such as slant 2.
    explicit Font(const char *family, int slant = 0, int weight = 0, double size = 12)
        : f(jfont_create(family, static_cast<t_jgraphics_font_slant>(slant), static_cast<t_jgraphics_font_weight>(weight), size))
    {
    }
    ~Font() { jfont_destroy(f); }
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;
    // The face the toolkit really uses, which can differ from the family name the font was asked
    // for.
    juce::Typeface::Ptr typeface() const { return jfont_juce_font(f)->getTypefacePtr(); }
    double width(const char *text) const
    {
        // Only the width is wanted, so the height pointer is null.
        double w = 0;
        jfont_text_measure(f, text, &w, nullptr);
        return w;
    }
};

// One character, U+2026, but three bytes in UTF-8; the buffer tests below count those bytes.
const char *const ellipsis = "\xe2\x80\xa6";

} // namespace

// Compares the name asked for with the face obtained, so the listed families have to be installed
// where the test runs.
TEST(Typeface, FamiliesResolveThroughTheLookup)
{
    struct Case {
        const char *asked;
        int weight;
        const char *family, *style;
    } cases[] = {
        {"Arial", 0, "Liberation Sans", "Regular"},
        {"Helvetica", 1, "Liberation Sans", "Bold"},
        {"Courier", 0, "Liberation Mono", "Regular"},
        {"Courier New", 0, "Liberation Mono", "Regular"},
        {"Times New Roman", 0, "Liberation Serif", "Regular"},
        {"Lucida Grande", 0, "DejaVu Sans", "Book"},
        {"Lato Regular", 0, "Lato", "Regular"},
        {"Lato Bold", 0, "Lato", "Bold"},
        {"Lato Light", 0, "Lato", "Light"},
        {"Lato", 1, "Lato", "Bold"},
        {"Liberation Serif", 0, "Liberation Serif", "Regular"},
        {"DejaVu Sans", 0, "DejaVu Sans", "Book"},
        {"No Such Family At All", 0, "DejaVu Sans", "Book"}, // fontconfig's answer
    };
    // A style can come from the name or from the weight: "Lato Bold" with weight 0 and "Lato" with
    // weight 1 both end at Lato Bold.
    for (const auto &c : cases) {
        const Font font(c.asked, 0, c.weight);
        ASSERT_NE(font.typeface(), nullptr) << c.asked;
        EXPECT_EQ(font.typeface()->getName(), c.family) << c.asked;
        EXPECT_EQ(font.typeface()->getStyle(), c.style) << c.asked;
        EXPECT_STREQ(jfont_get_family(font.f)->s_name, c.asked); // the name given is kept
        EXPECT_GT(font.width("Hello"), 0) << c.asked;
    }
}

TEST(Typeface, SansSerifIsTheToolkitsDefaultSansSerifFace)
{
    const Font font("Sans Serif", 1, 0, 20);
    // The expected face is asked of the toolkit instead of being written out, so the test holds
    // whatever default sans serif the system has.
    juce::Font plain(juce::Font::getDefaultSansSerifFontName(), 20, juce::Font::italic);
    EXPECT_EQ(font.typeface()->getName(), juce::Font::getDefaultTypefaceForFont(plain)->getName());
    EXPECT_TRUE(jfont_juce_font(font.f)->isItalic());
}

TEST(Typeface, UnknownFamilyDrawsVisibleText)
{
    Canvas canvas(100, 30);
    jgraphics_select_font_face(canvas.g, "Zzyzx Unheard Of", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL);
    jgraphics_move_to(canvas.g, 2, 20);
    jgraphics_show_text(canvas.g, "Hello");
    EXPECT_GT(canvas.area(), 20);
}

// Glyphs are rasterised whole at their device size: text larger than the
// largest surface is not drawn, however it got so large (size or scale).
TEST(Typeface, TextBeyondTheLargestSurfaceIsNotDrawn)
{
    Canvas huge(100, 30);
    // Here the font size alone makes the glyph too large.
    jgraphics_set_font_size(huge.g, 1e6);
    jgraphics_move_to(huge.g, 2, 20);
    jgraphics_show_text(huge.g, "H");
    Canvas scaled(100, 30);
    // Here the font size is left alone and only the horizontal scale is huge.
    jgraphics_scale(scaled.g, 1e5, 1);
    // Starts at x 0 because the position is scaled as well: an x of 2 would land at 200000, far
    // outside the canvas, and nothing would show for the wrong reason.
    jgraphics_move_to(scaled.g, 0, 20);
    jgraphics_show_text(scaled.g, "H");
    EXPECT_EQ(huge.area() + scaled.area(), 0);
}

TEST(Font, SlantWeightSizeAndUnderline)
{
    Font font("Arial", 2, 1, 12);
    EXPECT_EQ(jfont_get_slant(font.f), JGRAPHICS_FONT_SLANT_ITALIC); // any non-zero slant at creation
    EXPECT_EQ(jfont_get_weight(font.f), JGRAPHICS_FONT_WEIGHT_BOLD);
    // The same value 2 that gave italic at creation gives normal through the setter.
    jfont_set_slant(font.f, static_cast<t_jgraphics_font_slant>(2)); // exactly 1 only, afterwards
    EXPECT_EQ(jfont_get_slant(font.f), JGRAPHICS_FONT_SLANT_NORMAL);
    jfont_set_weight(font.f, JGRAPHICS_FONT_WEIGHT_NORMAL);
    EXPECT_EQ(jfont_get_weight(font.f), JGRAPHICS_FONT_WEIGHT_NORMAL);
    EXPECT_NEAR(jfont_get_font_size(font.f), 12, 1e-4);
    jfont_set_font_size(font.f, 20);
    EXPECT_NEAR(jfont_get_font_size(font.f), 20, 1e-4);
    // A size that is not a number is ignored, and the font keeps the 20 set before.
    jfont_set_font_size(font.f, NAN);
    EXPECT_NEAR(jfont_get_font_size(font.f), 20, 1e-4);
    jfont_set_underline(font.f, 1);
    EXPECT_EQ(jfont_get_underline(font.f), 1);
    jfont_set_family(font.f, gensym("Courier"));
    EXPECT_EQ(font.typeface()->getName(), "Liberation Mono");

    // The getters accept a null font and answer with defaults: normal slant, size 0 and the empty
    // symbol. Destroying null is accepted too.
    EXPECT_EQ(jfont_get_slant(nullptr), JGRAPHICS_FONT_SLANT_NORMAL);
    EXPECT_EQ(jfont_get_font_size(nullptr), 0);
    EXPECT_EQ(jfont_get_family(nullptr), gensym(""));
    jfont_destroy(nullptr);
}

// Fonts of old documents come by number: the font table names them, and
// whatever it cannot name still gets a face of that name's family.
TEST(Font, LegacyNumbersNameTheFamily)
{
    t_jfont *courier = jfont_create_from_vylfont(4, 10);
    ASSERT_NE(courier, nullptr);
    EXPECT_STREQ(jfont_get_family(courier)->s_name, "Courier New");
    EXPECT_EQ(jfont_juce_font(courier)->getTypefacePtr()->getName(), "Liberation Mono");
    EXPECT_NEAR(jfont_get_font_size(courier), 10, 1e-4);
    EXPECT_EQ(jfont_get_slant(courier), JGRAPHICS_FONT_SLANT_NORMAL);
    EXPECT_EQ(jfont_get_weight(courier), JGRAPHICS_FONT_WEIGHT_NORMAL);
    jfont_destroy(courier);
    // The expected name is whatever the font table answers for this number, so the test does not
    // depend on its wording. Symbols are unique per name, and comparing pointers is enough.
    t_jfont *unnamed = jfont_create_from_vylfont(31000, 12);
    EXPECT_EQ(jfont_get_family(unnamed), fontinfo_getname(31000));
    jfont_destroy(unnamed);
}

TEST(Font, EqualityAndReferences)
{
    // The first two are separate objects with equal properties; the third differs in weight only.
    Font a("Arial", 0, 0, 12), b("Arial", 0, 0, 12), c("Arial", 0, 1, 12);
    EXPECT_EQ(jfont_isequalto(a.f, b.f), 1);
    EXPECT_EQ(jfont_isequalto(a.f, c.f), 0);
    EXPECT_EQ(jfont_isequalto(a.f, nullptr), 0);
    // Taking a reference returns the same handle, not a copy, so it needs a destroy of its own
    // besides the one in the wrapper's destructor.
    EXPECT_EQ(jfont_reference(a.f), a.f);
    jfont_destroy(a.f); // the fixture's reference remains
    EXPECT_EQ(jfont_isequalto(a.f, b.f), 1);
}

// Fonts of one making are copies of a kept one: changing one after it was
// made changes neither the others nor those made later.
TEST(Font, AFontChangedAfterItWasMadeChangesOnlyItself)
{
    // One unchanged font is made before the changes and another after them, because a change could
    // leak into either.
    Font changed("Arial", 0, 0, 12), other("Arial", 0, 0, 12);
    jfont_set_font_size(changed.f, 30);
    jfont_set_underline(changed.f, 1);
    jfont_set_weight(changed.f, JGRAPHICS_FONT_WEIGHT_BOLD);
    jfont_set_family(changed.f, gensym("Courier"));
    Font later("Arial", 0, 0, 12);
    for (t_jfont *f : {other.f, later.f}) {
        EXPECT_NEAR(jfont_get_font_size(f), 12, 1e-4);
        EXPECT_EQ(jfont_get_underline(f), 0);
        EXPECT_EQ(jfont_get_weight(f), JGRAPHICS_FONT_WEIGHT_NORMAL);
        EXPECT_EQ(jfont_juce_font(f)->getTypefacePtr()->getName(), "Liberation Sans");
    }
    EXPECT_EQ(jfont_isequalto(other.f, later.f), 1);
    // A request that differs only in size must get its own size, not that of the font kept for 12.
    Font larger("Arial", 0, 0, 13);
    EXPECT_NEAR(jfont_get_font_size(larger.f), 13, 1e-4);
}

TEST(Font, Measurements)
{
    const Font font("Arial", 0, 0, 24);
    // Filled with -1 so that a field the call leaves unwritten fails the checks, above all the two
    // that expect 0.
    t_jgraphics_font_extents e = {-1, -1, -1, -1, -1};
    jfont_extents(font.f, &e);
    EXPECT_NEAR(e.ascent + e.descent, e.height, 1e-3);
    EXPECT_EQ(e.max_x_advance, 0);
    EXPECT_EQ(e.max_y_advance, 0);
    double w = -1, h = -1;
    jfont_text_measure(font.f, "Hello", &w, &h);
    // The height of measured text is the font's line height and does not depend on the letters.
    EXPECT_EQ(h, e.height);
    EXPECT_GT(font.width("Hello Hello"), w);
    // Null text is accepted here.
    jfont_text_measure(font.f, nullptr, &w, &h); // the height only
    EXPECT_GT(jfont_get_heighttocharheightratio(font.f), 0.5);
    EXPECT_EQ(jfont_get_heighttocharheightratio(nullptr), 1);
    double mw = 0, mh = 0;
    jfont_get_em_dimensions(font.f, &mw, &mh);
    EXPECT_EQ(mh, e.height);
    // The em width is that of a capital M, with half a unit allowed for rounding.
    EXPECT_NEAR(mw, font.width("M"), 0.5);
    EXPECT_EQ(jgraphics_getfontscale(), 1);
}

TEST(Font, DefaultAndPlatformNames)
{
    char name[64] = "x", platform[64] = "x", tiny[4];
    jfont_copy_juce_default_fontname(name, sizeof name);
    EXPECT_EQ(juce::String(name), juce::Font::getDefaultSansSerifFontName());
    // A null buffer of size 0 must be accepted without a write.
    jfont_copy_juce_platform_fontname(nullptr, 0);
    jfont_copy_juce_platform_fontname(platform, sizeof platform);
    EXPECT_STREQ(platform, name);
    // Four bytes hold three characters and the terminating zero, so a longer name is cut and still
    // terminated.
    jfont_copy_juce_default_fontname(tiny, sizeof tiny);
    EXPECT_EQ(std::strlen(tiny), 3u);
}

TEST(Ellipsis, CutsToTheWidthWithAnEllipsis)
{
    const Font font("Arial", 0, 0, 12);
    char text[32] = "ABCDEF";
    const double full = font.width("ABCDEF");
    // The text is edited in place, within the given buffer size. The extra unit of width keeps
    // rounding from forcing a cut.
    jfont_ellipsifytext(font.f, text, sizeof text, full + 1);
    EXPECT_STREQ(text, "ABCDEF"); // fits: unchanged

    const std::string a_dots = std::string("A") + ellipsis;
    // The limit is exactly the width of "A" with the ellipsis, so one letter is all that can stay.
    jfont_ellipsifytext(font.f, text, sizeof text, font.width(a_dots.c_str()));
    EXPECT_EQ(std::string(text), a_dots);

    char narrow[32] = "ABCDEF";
    // Half a unit less than the ellipsis alone needs.
    jfont_ellipsifytext(font.f, narrow, sizeof narrow, font.width(ellipsis) - 0.5);
    EXPECT_STREQ(narrow, "ABCDEF"); // not even the ellipsis fits: unchanged
}

// Mended: the shortened text is cut to its buffer on a character boundary.
TEST(Ellipsis, NeverCutsInsideACharacter)
{
    const Font font("Arial", 0, 0, 12);
    // Each e-acute takes two bytes, so the word is 12 bytes long and a cut at an odd offset would
    // split a character.
    const std::string e_acute = "\xc3\xa9", word = e_acute + e_acute + e_acute + e_acute + e_acute + e_acute;
    // Three letters of two bytes and an ellipsis of three make 9 bytes, and the terminating zero
    // brings the need to 10.
    const std::string fits = e_acute + e_acute + e_acute + ellipsis; // 9 bytes
    // Sizes 32 and 10 hold the whole shortened text, smaller ones force a cut by bytes, and size 1
    // leaves room only for the terminating zero.
    for (long size : {32L, 10L, 9L, 8L, 7L, 6L, 5L, 4L, 3L, 2L, 1L}) {
        // The real array stays at 32 bytes in every round; only the size passed to the call
        // shrinks.
        char text[32];
        std::strcpy(text, word.c_str());
        jfont_ellipsifytext(font.f, text, size, font.width(fits.c_str()));
        const std::string got = text;
        // Strictly less, because the terminating zero needs one byte of the size.
        EXPECT_LT(static_cast<long>(got.size()), size);
        // Whole characters only: e-acutes, then possibly the ellipsis.
        std::string rest = got;
        // Whole letters are stripped from the front. Half a letter or part of an ellipsis would
        // stay behind and fail the check after the loop. An empty rest compares unequal, which
        // ends the loop.
        while (rest.compare(0, 2, e_acute) == 0)
            rest.erase(0, 2);
        EXPECT_TRUE(rest.empty() || rest == ellipsis) << "size " << size << ": " << got;
    }
}

TEST(Text, SecondShowTextStartsWhereTheFirstEnded)
{
    Canvas canvas(200, 40);
    t_jgraphics *g = canvas.g;
    jgraphics_select_font_face(g, "Arial", JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL);
    jgraphics_set_font_size(g, 20);
    jgraphics_move_to(g, 10, 30);
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_show_text(g, "HH");
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    double w = 0;
    jgraphics_text_measure(g, "HH", &w, nullptr);
    // The current point moves by the measured width, with one unit allowed for rounding, while y
    // stays on the baseline.
    EXPECT_NEAR(x, 10 + w, 1);
    EXPECT_EQ(y, 30);
    jgraphics_set_source_rgba(g, 0, 0, 1, 1);
    // No move in between: the blue text starts at the point the red text left behind.
    jgraphics_show_text(g, "HH");

    // The starting values lie outside the canvas, so the first matching pixel replaces them. If
    // one colour were missing, the comparisons below would fail.
    int red_right = -1, blue_left = 1000, red_bottom = -1, blue_bottom = -1;
    for (int py = 0; py < 40; py++)
        for (int px = 0; px < 200; px++) {
            const juce::Colour c = canvas.image().getPixelAt(px, py);
            // Faint pixels at the smoothed edges of the glyphs are skipped, so that only solid
            // ones set the limits.
            if (c.getAlpha() < 200)
                continue;
            if (c.getRed() > 200) {
                red_right = std::max(red_right, px);
                red_bottom = std::max(red_bottom, py);
            } else if (c.getBlue() > 200) {
                blue_left = std::min(blue_left, px);
                blue_bottom = std::max(blue_bottom, py);
            }
        }
    EXPECT_GT(blue_left, red_right); // the blue text starts after the red one
    // A small gap is normal, since glyphs have blank space at their sides; 8 pixels would be too
    // much for that.
    EXPECT_LT(blue_left - red_right, 8);
    EXPECT_EQ(blue_bottom, red_bottom); // on one baseline
    // With the baseline at y 30, the last row of pixels above it is 29.
    EXPECT_EQ(red_bottom, 29);
}

TEST(Text, SelectFontFaceKeepsTheSize)
{
    // A context without a surface is enough for measuring and for building paths.
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_set_font_size(g, 31);
    jgraphics_select_font_face(g, "Courier", JGRAPHICS_FONT_SLANT_ITALIC, JGRAPHICS_FONT_WEIGHT_BOLD);
    t_jgraphics_font_extents e;
    jgraphics_font_extents(g, &e);
    // A font object made directly with the same family, slant, weight and size serves as the
    // reference for the context's own font.
    Font same("Courier", 1, 1, 31);
    t_jgraphics_font_extents want;
    jfont_extents(same.f, &want);
    EXPECT_NEAR(e.height, want.height, 1e-4);

    jgraphics_select_jfont(g, same.f);
    jgraphics_set_underline(g, 1);
    double w = 0, h = 0;
    jgraphics_text_measure(g, "abc", &w, &h);
    // Underlining does not change the measured width.
    EXPECT_NEAR(w, same.width("abc"), 1e-4);
    jgraphics_destroy(g);
}

TEST(Text, TextPathAddsOutlinesAndAdvances)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_translate(g, 100, 0);
    jgraphics_move_to(g, 0, 20);
    // The outlines go into the current path instead of being painted, so the extents of a fill can
    // measure them.
    jgraphics_text_path(g, "Ab");
    double x1, y1, x2, y2;
    jgraphics_fill_extents(g, &x1, &y1, &x2, &y2);
    EXPECT_GE(x1, -1);
    // The letters rise above the baseline at 20, so the top of the path has a smaller y.
    EXPECT_LT(y1, 20);
    EXPECT_GT(x2, 5);
    double x = 0, y = 0;
    jgraphics_get_current_point(g, &x, &y);
    EXPECT_GT(x, 5);
    EXPECT_EQ(y, 20);
    // Null text must be accepted here as well.
    jgraphics_show_text(g, nullptr);
    jgraphics_destroy(g);
}

// Mended: broken UTF-8 (a sequence cut short by the end of the text, stray
// continuation bytes) once made the toolkit read past the text; each such
// byte now stands for U+FFFD.
TEST(Text, BrokenUtf8IsReplacedNotOverread)
{
    const Font font("Arial", 0, 0, 12);
    // In order: a four-byte lead with nothing after it, a three-byte sequence short of its last
    // byte, stray continuation bytes, an overlong form, an encoded surrogate, and a value above
    // U+10FFFF.
    const char *broken[] = {"A\xf0", "\xe2\x80", "\x80\x80x", "\xc0\xaf", "ok\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const char *text : broken) {
        EXPECT_GT(font.width(text), 0) << text;
        char buffer[16];
        std::strcpy(buffer, text);
        // A width of 1 is too small for the text, so the shortening code has to walk through the
        // broken bytes.
        jfont_ellipsifytext(font.f, buffer, sizeof buffer, 1);
        t_jtextlayout *layout = jtextlayout_create();
        jtextlayout_set(layout, text, font.f, 0, 0, 100, 20, JGRAPHICS_TEXT_JUSTIFICATION_LEFT, static_cast<t_jgraphics_textlayout_flags>(0));
        EXPECT_GT(jtextlayout_getnumchars(layout), 0);
        jtextlayout_destroy(layout);
        Canvas canvas(40, 20);
        jgraphics_move_to(canvas.g, 1, 15);
        jgraphics_show_text(canvas.g, text);
    }
    t_jtextlayout *layout = jtextlayout_create();
    jtextlayout_settext(layout, "A\xf0", font.f);
    t_atom_long c = 0;
    // Character 0 is the "A", so index 1 is the lone lead byte, which has to read back as the
    // replacement character. A result of 0 means success.
    ASSERT_EQ(jtextlayout_getchar(layout, 1, &c), 0);
    EXPECT_EQ(c, 0xfffd);
    jtextlayout_destroy(layout);
}
