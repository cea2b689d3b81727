// Measuring a text field: the size its text needs with its margins, the
// line breaks a wrapped measurement leaves out, and the measurement kept
// until the text, the margins or the wrapping change.
#include <functional>

#include "text_fixtures.h"
#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"

namespace {

using textfixtures::measurements;
using textfixtures::TextFieldTest;

// The 8 is the left and right margin together; it is added to the text's width, here one em, and
// not taken out of it.
TEST_F(TextFieldTest, AnEmptyTextNeedsOneEmInsideTheMargins)
{
    auto l = measure(0);
    double emw = em_width();
    EXPECT_GT(emw, 0);
    EXPECT_EQ(l.minwidth, emw + 8);
    EXPECT_EQ(l.width, emw + 8) << "an empty text measures one em wide";
    EXPECT_EQ(l.minheight, l.height) << "and one em high";
    EXPECT_GT(l.minheight, 6);
}

// Each break at either end adds one line height: two before and one after "abc" make 3. In a text
// of breaks alone the same characters are both leading and trailing, so "\n\n" must add 2 and not
// 4.
TEST_F(TextFieldTest, LineBreaksAtTheEndsAddLineHeights)
{
    textfield_settext(field, "abc");
    auto one = measure(1000);
    textfield_settext(field, "\n\nabc\n");
    auto more = measure(1000);
    EXPECT_NEAR(more.height - one.height, 3 * line_height(), 1.0);
    textfield_settext(field, "\n\n");
    auto breaks = measure(1000);
    textfield_settext(field, "");
    auto none = measure(1000);
    EXPECT_NEAR(breaks.height - none.height, 2 * line_height(), 1.0) << "a text of breaks counts each once";
}

TEST_F(TextFieldTest, WithoutWordWrapTheWidthIsTheLongestLine)
{
    const char *text = "one two three four five six seven eight";
    textfield_settext(field, text);
    auto wrapped = measure(80);
    EXPECT_GT(wrapped.lines, 1);
    textfield_set_wordwrap(field, 0);
    auto flat = measure(80);
    EXPECT_EQ(flat.lines, 1);
    // The field makes the font itself, so the expected width comes from the same family, size and
    // face. The caller has to destroy it.
    t_jfont *f = textfield_createfont(field);
    double w = 0, h = 0;
    jfont_text_measure(f, text, &w, &h);
    jfont_destroy(f);
    // Widths round up to whole units, but the small subtraction keeps a hair of floating-point
    // excess from costing one more: 50.00005 gives 50, while 50.2 gives 51. The margins' 8 comes
    // on top.
    EXPECT_EQ(flat.width, std::ceil(w - 0.0001) + 8);
}

// The counter tells a cached answer from a new layout, which equal sizes alone could not. Setting
// the text does not measure by itself; the next query does.
TEST_F(TextFieldTest, ARepeatedMeasurementLaysNothingOut)
{
    textfield_settext(field, "some text");
    auto first = measure(100);
    EXPECT_EQ(measurements(), 1);
    auto again = measure(100);
    EXPECT_EQ(measurements(), 1) << "the cache answers";
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.lines, first.lines);

    textfield_set_textmargins(field, 10, 3, 10, 3);
    auto wider = measure(100);
    EXPECT_EQ(measurements(), 2) << "a margin change measures again";
    // The side margins went from 8 together to 10 + 10, so the width grows by 20 - 8 = 12.
    EXPECT_EQ(wider.width, first.width + 12);

    measure(100);
    EXPECT_EQ(measurements(), 2);
    textfield_getptr(field);
    measure(100);
    EXPECT_EQ(measurements(), 3) << "a handed-out text may have changed";
    measure(101);
    EXPECT_EQ(measurements(), 4) << "another wrap width";
    textfield_settext(field, "other text");
    measure(101);
    EXPECT_EQ(measurements(), 5) << "another text";
}

// A ready field keeps its measurement through an underline change (only
// its views hear of it), and the box's font attributes never tell the
// field: each layout query must notice a changed font itself.
TEST_F(TextFieldTest, AChangedFontMeasuresAgainAndAnUnchangedOneDoesNot)
{
    // A ready field tells its box's views of a change through the patcher, so the underline case
    // needs one.
    auto *patcher = editorsupport::text_patcher_new();
    editorsupport::text_owner_set_patcher(owner, &patcher->ob);
    textfield_setready(field);
    textfield_settext(field, "some text");
    t_object *box = &owner->ob;
    // `measures` asks for exactly one new layout after the change, or for none. `widens` asks for
    // a greater width; when false, the width is simply not compared with the one before.
    struct Case {
        const char *what;
        std::function<void()> change;
        bool measures, widens;
    };
    // The order matters, since each case starts from what the one before left: 18 is "the same
    // size" only because the previous case set it.
    const Case cases[] = {
        {"the same family set again", [&] { object_attr_setsym(box, gensym("fontname"), gensym("DejaVu Sans")); },
         false, false},
        {"a larger size", [&] { object_attr_setfloat(box, gensym("fontsize"), 18); }, true, true},
        {"the same size set again", [&] { object_attr_setfloat(box, gensym("fontsize"), 18); }, false, false},
        {"bold", [&] { object_attr_setlong(box, gensym("fontface"), 1); }, true, true},
        {"another family", [&] { object_attr_setsym(box, gensym("fontname"), gensym("DejaVu Sans Mono")); }, true,
         false},
        {"underlined", [&] { textfield_set_underline(field, 1); }, true, false},
    };
    for (const Case &c : cases) {
        const Layout before = measure(1000);
        // Read after the first query, so a layout made for `before` is not charged to the change.
        const int count = measurements();
        c.change();
        const Layout after = measure(1000);
        EXPECT_EQ(measurements() - count, c.measures ? 1 : 0) << c.what;
        if (c.widens) {
            EXPECT_GT(after.width, before.width) << c.what;
        }
        textfield_getptr(field); // hands the text out: the next query measures afresh
        const Layout fresh = measure(1000);
        // The fresh layout is the reference: a cached answer that survived a change it should not
        // have would differ from it here.
        EXPECT_EQ(after.width, fresh.width) << c.what;
        EXPECT_EQ(after.height, fresh.height) << c.what;
        EXPECT_EQ(after.minwidth, fresh.minwidth) << c.what;
        EXPECT_EQ(after.minheight, fresh.minheight) << c.what;
    }
    // The field goes before the patcher its owner points at, and the null leaves the fixture no
    // dangling pointer.
    object_free(field);
    field = nullptr;
    object_free(patcher);
}

TEST_F(TextFieldTest, MeasuringWithoutFontsGivesNothing)
{
    // Without a way to make a font the query returns early in effect: 55 and 66 stand for whatever
    // the caller had, and must come back untouched.
    g_text_hooks.font_create = nullptr;
    textfield_settext(field, "abc");
    double w = 55, h = 66;
    textfield_getlayoutinfo(field, 1, &w, &h, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, 55);
    EXPECT_EQ(h, 66);
    // The hooks are global, so they are installed again before anything else measures.
    editor_install_text_drawing();
}

} // namespace
