// The look of the object box: its background with two bars of its border
// colour as tall as the text's top and bottom margins (a margin above 4
// one shorter), and the interface's colour for a box whose object could
// not be made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "box_paint_fixtures.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/textfield.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/textfield.h"

namespace {

using namespace patchertest;
using boxpainttest::near;
using boxpainttest::paint;

const t_jrgba k_bogus_back = {0.9, 0.8, 0.1, 1};
const t_jrgba k_bogus_bars = {0.1, 0.1, 0.8, 1};
const t_jrgba k_back = {0.2, 0.7, 0.3, 1};
const t_jrgba k_bars = {0.8, 0.2, 0.2, 1};

class ObjectBoxLook : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass();
        jnewobj_initclass();
        jcolor_initclass();
        if (!jcolor_lookup(gensym("object_bogus_color")))
            jcolor_new(gensym("object_bogus_color"), &k_bogus_back, &k_bogus_bars, 0, "object_bogus_color", "Patcher");
        editor_init();
        // An object class of the test's own, so that a box can hold an object.
        t_class *plain =
            class_new("tplainobj", as_method(plain_new), nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
        class_register(_sym_(box), plain);
    }
    static void *plain_new(t_symbol *, long, t_atom *)
    {
        return object_alloc(class_findbyname(_sym_(box), gensym("tplainobj")));
    }
};

TEST_F(ObjectBoxLook, BarsAsTallAsTheMarginsOverTheBackground)
{
    struct Case {
        const char *text;
        double top, bottom;      // the text field's margins
        int top_bar, bottom_bar; // the bars' heights in pixels
        const t_jrgba *back, *bars;
    } cases[] = {
        {"tplainobj", 3, 3, 3, 3, &k_back, &k_bars},
        {"tplainobj", 6, 6, 5, 5, &k_back, &k_bars}, // a margin above 4 gives a bar one shorter
        {"tplainobj", 5, 2, 4, 2, &k_back, &k_bars},
        {"no_such_class_here 1", 4, 4, 4, 4, &k_bogus_back, &k_bogus_bars},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.top) + " " + std::to_string(c.bottom));
        std::string text = std::string("@vylclass newobj @text \"") + c.text +
                           "\" @patching_rect 10 10 60 30 @bgcolor 0.2 0.7 0.3 1 @color 0.8 0.2 0.2 1";
        t_object *b = make_text(text.c_str());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<t_jbox *>(b)->b_bogus != 0, c.back == &k_bogus_back);
        textfield_set_textmargins(jbox_get_textfield(b), 4, c.top, 4, c.bottom);
        Canvas canvas(60, 30);
        paint(b, canvas);
        const juce::Image &img = canvas.image();
        EXPECT_TRUE(near(img.getPixelAt(30, 0), *c.bars));
        EXPECT_TRUE(near(img.getPixelAt(30, c.top_bar - 1), *c.bars));
        EXPECT_TRUE(near(img.getPixelAt(30, c.top_bar), *c.back)) << "the background starts below the top bar";
        EXPECT_TRUE(near(img.getPixelAt(2, 15), *c.back));
        EXPECT_TRUE(near(img.getPixelAt(30, 29 - c.bottom_bar), *c.back));
        EXPECT_TRUE(near(img.getPixelAt(30, 30 - c.bottom_bar), *c.bars)) << "the bottom bar";
        EXPECT_TRUE(near(img.getPixelAt(59, 29), *c.bars));
        object_free(b);
    }
}

} // namespace
