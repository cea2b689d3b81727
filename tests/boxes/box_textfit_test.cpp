// Text boxes kept in step with their text, measured by a stand-in layout
// (characters 10 wide, lines 15 high, wrapped at spaces) within the text
// field's margins: re-lining to one
// line within 20 % plus 100, stepping the width toward a line count,
// widening that stops past 4,800, long texts that only grow, fitting the
// width within 600 without a view, measuring before a font change, and
// scaling the font with a new height.
#include "patcher_fixtures.h"

#include <algorithm>
#include <sstream>

#include "vyl/internal/jbox.h"
#include "vyl/internal/text_hooks.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace patchertest;

// The text field's margins around the text it measures, across and down.
constexpr double kSides = 8;
constexpr double kTopAndBottom = 6;

// The stand-in's font: one record for every font asked for.
struct StandInFont {
} s_font;

t_jfont *stand_in_font(const char *, long, long, double)
{
    return reinterpret_cast<t_jfont *>(&s_font);
}

void stand_in_wrap(t_jfont *, const char *text, double wrapwidth, long, double *width, double *height, long *numlines)
{
    std::istringstream words(text);
    std::string word;
    long lines = 0;
    double line = -1, most = 0;
    while (words >> word) {
        double w = 10.0 * static_cast<double>(word.size());
        if (line >= 0 && line + 10 + w <= wrapwidth) {
            line += 10 + w;
        } else {
            line = w;
            ++lines;
        }
        most = std::max(most, line);
    }
    *width = most;
    *height = 15.0 * static_cast<double>(lines);
    *numlines = lines;
}

void no_font(t_jfont *) {}
long same_font(t_jfont *, t_jfont *)
{
    return 1;
}
void no_underline(t_jfont *, char) {}
void no_em(t_jfont *, double *w, double *h)
{
    *w = *h = 0;
}
double line_height(t_jfont *)
{
    return 15.0;
}

// Fills the text layer's font entries with the stand-in, or empties them.
void use_stand_in(bool on)
{
    g_text_hooks.font_create = on ? stand_in_font : nullptr;
    g_text_hooks.font_destroy = on ? no_font : nullptr;
    g_text_hooks.font_isequalto = on ? same_font : nullptr;
    g_text_hooks.font_set_underline = on ? no_underline : nullptr;
    g_text_hooks.font_get_em_dimensions = on ? no_em : nullptr;
    g_text_hooks.font_lineheight = on ? line_height : nullptr;
    g_text_hooks.font_measuretext_wrapped = on ? stand_in_wrap : nullptr;
}

std::string repeated(const char *word, int n)
{
    std::string text;
    for (int k = 0; k < n; ++k)
        text += std::string(k ? " " : "") + word;
    return text;
}

class BoxTextFit : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        textfield_initclass();
        box_class("fittingbox", {BOXFLAG_TEXTFIELD | BOXFLAG_FIXWIDTH});
        use_stand_in(true);
    }
    void TearDown() override
    {
        use_stand_in(false);
        PatcherTest::TearDown();
    }
    t_jbox *text_box(const std::string &text, double width, double height = 30)
    {
        std::string made =
            "@vylclass fittingbox @patching_rect 0 0 " + std::to_string(width) + " " + std::to_string(height);
        t_jbox *b = rec(make_text(made.c_str()));
        jbox_settext(b, text.c_str());
        return b;
    }
    static t_symbol *patching()
    {
        return gensym("patching_rect");
    }
};

TEST_F(BoxTextFit, RelineFitsTheLineCount)
{
    struct Case {
        const char *what;
        std::string text;
        double width;
        long count;
        double expected_width, expected_height;
        bool ellipsis = false;
    } cases[] = {
        {"one line within 20 % plus 100", "aaaaa bbbbb", 100, 0, 110 + kSides, 30},
        {"300 on one line stays wrapped", "aaaaaaaaa bbbbbbbbb cccccccccc", 100, 0, 100, 30},
        {"more lines wanted: narrower in steps of 2", "aaaa bbbb cccc", 100, 3, 88 + kSides, 45 + kTopAndBottom},
        {"widening stops past 4,800", repeated("aaaa", 100), 400, 1, 4790 + kSides, 30 + kTopAndBottom},
        {"over 30 lines only grows", repeated("aaaa", 100), 100, 1, 100, 750 + kTopAndBottom},
        {"the count it has", "aaaa bbbb", 100, 1, 100, 30},
        {"an ellipsis is never re-lined", "aaaaa bbbbb", 100, 0, 100, 30, true},
        {"nor narrowed", "aaaa bbbb cccc", 100, 3, 100, 30, true},
    };
    for (const Case &c : cases) {
        t_jbox *b = text_box(c.text, c.width);
        textfield_set_useellipsis(b->b_textfield, c.ellipsis);
        jbox_reline(b, patching(), c.count);
        EXPECT_EQ(b->b_patching_rect.width, c.expected_width) << c.what;
        EXPECT_EQ(b->b_patching_rect.height, c.expected_height) << c.what;
    }
}

TEST_F(BoxTextFit, FixedWidthStaysWithin600WithoutAView)
{
    t_jbox *wide = text_box(repeated("aaaa", 40), 100);
    object_method_typed(&wide->b_ob, gensym("bfixwidth"), 0, nullptr, nullptr);
    EXPECT_EQ(wide->b_patching_rect.width, 590 + kSides) << "the widest line that fits in 600";
    t_jbox *narrow = text_box("aaaaa bbbbb", 300);
    jbox_bfixwidth(narrow, nullptr, 0, nullptr);
    EXPECT_EQ(narrow->b_patching_rect.width, 110 + kSides);
}

// A fixed-width box without text goes back to its class's default size;
// an empty default presentation size falls back to the patching one.
TEST_F(BoxTextFit, AFixedWidthBoxWithoutTextTakesItsClassDefaultSize)
{
    BoxKind kind;
    kind.flags = BOXFLAG_FIXWIDTH;
    t_class *c = box_class("tdefaultsize", kind);
    t_dictionary *prototype = dictionary_prototypefromclass(c);
    ASSERT_NE(prototype, nullptr);
    t_atom rect[4], empty[4];
    for (int k = 0; k < 4; ++k) {
        atom_setlong(rect + k, k < 2 ? 0 : 40 * (k - 1));
        atom_setlong(empty + k, 0);
    }
    dictionary_appendatoms(prototype, gensym("patching_rect"), 4, rect);
    dictionary_appendatoms(prototype, gensym("presentation_rect"), 4, empty);
    t_jbox *b = rec(make_text("@vylclass tdefaultsize @patching_rect 10 20 300 200 @presentation_rect 5 5 300 200"));
    ASSERT_NE(b, nullptr);
    object_method_typed(&b->b_ob, gensym("bfixwidth"), 0, nullptr, nullptr);
    EXPECT_EQ(b->b_patching_rect.x, 10);
    EXPECT_EQ(b->b_patching_rect.width, 40);
    EXPECT_EQ(b->b_patching_rect.height, 80);
    t_atom which;
    atom_setsym(&which, gensym("presentation_rect"));
    object_method_typed(&b->b_ob, gensym("bfixwidth"), 1, &which, nullptr);
    EXPECT_EQ(b->b_presentation_rect.width, 40);
    EXPECT_EQ(b->b_presentation_rect.height, 80);
}

TEST_F(BoxTextFit, MeasuringAndFittingAroundAFontChange)
{
    t_jbox *b = text_box("aaaaa bbbbb", 100);
    long lines = 0;
    double ratio = 0;
    jbox_measuretext(b, patching(), &lines, &ratio);
    EXPECT_EQ(lines, 2);
    EXPECT_DOUBLE_EQ(ratio, (50.0 + kSides) / 100.0);
    jbox_fontfixwidth(b, patching(), 2, 0.25);
    EXPECT_EQ(b->b_patching_rect.width, (50 + kSides) / 0.25) << "the text's width over the ratio";
    use_stand_in(false);
    jbox_reline(b, patching(), 0);
    EXPECT_EQ(b->b_patching_rect.width, (50 + kSides) / 0.25) << "nothing measured: the size stays";
}

TEST_F(BoxTextFit, ScalingTheFontFollowsTheHeightAndKeepsTheLines)
{
    struct Case {
        const char *what;
        bool growboth;
        double old_height, new_height, font_scale;
    } cases[] = {
        {"twice as high: twice the size", false, 30, 60, 2},
        {"\"growboth\": the size stays", true, 30, 60, 1},
        {"no height to scale by: only set", false, 0, 60, 1},
        {"a new height of nothing: only set", false, 30, 0, 1},
    };
    for (const Case &c : cases) {
        t_jbox *b = text_box("aaaaa bbbbb", 100);
        b->b_growboth = c.growboth ? 1 : 0;
        b->b_patching_rect.height = c.old_height;
        const double size = jbox_get_fontsize(&b->b_ob);
        t_rect wanted = {5, 6, 100, c.new_height};
        EXPECT_EQ(jbox_setrect_scalefontsize(&b->b_ob, patching(), &wanted), KERNEL_ERR_NONE) << c.what;
        EXPECT_DOUBLE_EQ(jbox_get_fontsize(&b->b_ob), size * c.font_scale) << c.what;
        EXPECT_EQ(b->b_patching_rect.x, 5) << c.what;
        if (c.new_height > 0) {
            EXPECT_EQ(b->b_patching_rect.width, 100) << c.what << ": still the two lines it had";
            EXPECT_EQ(b->b_patching_rect.height, c.new_height) << c.what;
        }
    }
}

// New text asks for a repaint exactly when the box paints through an image
// buffer, as its attribute says now: the box's default, and the attribute
// set by name either way after the making.
TEST_F(BoxTextFit, NewTextRedrawsOnlyABoxThatPaintsThroughAnImageBuffer)
{
    box_class("imagedbox", {BOXFLAG_TEXTFIELD});
    struct Case {
        const char *made;
        int set; // set by name after the making, or -1
        long buffered;
    };
    const Case cases[] = {
        {"@vylclass imagedbox", -1, 1},
        {"@vylclass imagedbox", 0, 0},
        {"@vylclass imagedbox @patching_rect 0 0 80 20", 1, 1},
    };
    for (const Case &c : cases) {
        t_object *box = make_text(c.made);
        ASSERT_NE(box, nullptr) << c.made;
        if (c.set >= 0)
            object_attr_setchar(box, gensym("useimagebuffer"), static_cast<char>(c.set));
        jbox_takeredrawmark(rec(box));
        jbox_settext(rec(box), "new text");
        EXPECT_EQ(jbox_takeredrawmark(rec(box)) != 0, c.buffered != 0) << c.made << " set " << c.set;
        EXPECT_EQ(object_attr_getchar(box, gensym("useimagebuffer")), c.buffered) << c.made;
        object_free(box);
    }
}

} // namespace
