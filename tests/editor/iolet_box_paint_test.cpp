// The look of a subpatcher's inlet and outlet boxes: the patcher's object
// background, the triangle where each kind puts it, in "tricolor" (else
// the object colour) or, for a cold inlet, in the named colour; the label ("i", "o" or the box's number) only in boxes at least
// 14 wide.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "box_paint_fixtures.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/textfield.h"
#include "vyl/jpatcher.h"

namespace {

using namespace patchertest;
using boxpainttest::near;
using boxpainttest::paint;

const t_jrgba k_cool = {0.1, 0.2, 0.9, 1};
const t_jrgba k_tri = {0.9, 0.1, 0.1, 1};
const t_jrgba k_ink = {0.1, 0.9, 0.1, 1};

class IoletBoxLook : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass();
        jnewobj_initclass();
        jinlet_initclass();
        joutlet_initclass();
        jcolor_initclass();
        if (!jcolor_lookup(gensym("patcher_cool_inlet")))
            jcolor_new(gensym("patcher_cool_inlet"), &k_cool, &k_cool, 0, "patcher_cool_inlet", "Patcher");
        editor_init();
    }
    t_object *box(const char *cls, double x, double width, const char *more = "", t_object *in = nullptr)
    {
        char text[256];
        std::snprintf(text, sizeof text, "@vylclass %s @patching_rect %g 20 %g 30 @tricolor 0.9 0.1 0.1 1 %s", cls, x,
                      width, more);
        return make_text(text, in);
    }
    // The label's green ink, also where it is blended into the background
    // at a glyph's edge.
    static bool inked(juce::Colour px)
    {
        return px.getGreen() - px.getRed() > 60;
    }
    // Pixels of the label's ink in the rows [y0, y1).
    static int ink(const Canvas &c, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < c.image().getWidth(); x++)
                n += inked(c.image().getPixelAt(x, y));
        return n;
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        object_attr_setjrgba(patcher, gensym("textcolor_inverse"), &k_ink);
    }
};

TEST_F(IoletBoxLook, TriangleAndLabelSitWhereEachKindPutsThem)
{
    struct Case {
        const char *cls;
        double width;
        const char *more;
        double tri_y;              // a point inside the triangle, in units of the height
        const t_jrgba *tri_colour; // its colour
        bool labelled;
        int label_y0, label_y1; // rows the label's ink lies in (30 px high box)
    } cases[] = {
        {"inlet", 30, "", 0.7, &k_tri, true, 1, 17},   {"inlet", 30, "@cool 1", 0.7, &k_cool, true, 1, 17},
        {"outlet", 30, "", 0.2, &k_tri, true, 13, 29}, {"inlet", 12, "", 0.7, &k_tri, false, 0, 30},
        {"outlet", 13, "", 0.2, &k_tri, false, 0, 30},
    };
    t_jrgba bg = {0, 0, 0, 0};
    object_attr_getjrgba(patcher, gensym("bgcolor"), &bg); // the patcher's object background
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.width) + " " + c.more);
        t_object *b = box(c.cls, 20, c.width, c.more);
        ASSERT_NE(b, nullptr);
        int w = int(c.width);
        Canvas canvas(w, 30);
        paint(b, canvas);
        EXPECT_TRUE(near(canvas.image().getPixelAt(w / 2, int(c.tri_y * 30)), *c.tri_colour));
        EXPECT_TRUE(near(canvas.image().getPixelAt(1, 1), bg)) << "the corner shows the patcher's object background";
        EXPECT_TRUE(near(canvas.image().getPixelAt(w - 2, 28), bg));
        if (c.labelled) {
            EXPECT_GT(ink(canvas, c.label_y0, c.label_y1), 5);
            EXPECT_EQ(ink(canvas, 0, c.label_y0) + ink(canvas, c.label_y1, 30), 0) << "the label's place";
        } else {
            EXPECT_EQ(ink(canvas, 0, 30), 0) << "too narrow for a label";
        }
        object_free(b);
    }
}

TEST_F(IoletBoxLook, ASubpatchersBoxShowsItsNumberOnceItHasOne)
{
    t_object *holder = make_text("@vylclass newobj @text p @patching_rect 100 100 60 22");
    ASSERT_NE(holder, nullptr);
    t_object *sub = jbox_get_object(holder);
    object_attr_setjrgba(sub, gensym("textcolor_inverse"), &k_ink);
    t_object *left = box("inlet", 20, 30, "", sub);
    Canvas unnumbered(30, 30);
    paint(box("inlet", 20, 30), unnumbered); // a top-level box paints "i"
    Canvas first(30, 30);
    paint(left, first);
    EXPECT_EQ(jinoutlet_paintindex(left), 1);
    t_object *further_left = box("inlet", 5, 30, "", sub);
    EXPECT_EQ(jinoutlet_paintindex(further_left), 1);
    Canvas second(30, 30);
    paint(left, second);
    auto label = [](const Canvas &c) {
        std::string s;
        for (int y = 0; y < 17; y++)
            for (int x = 0; x < 30; x++)
                s += inked(c.image().getPixelAt(x, y)) ? '#' : '.';
        return s;
    };
    EXPECT_NE(label(first), label(unnumbered)) << "\"1\" is not \"i\"";
    EXPECT_NE(label(first), label(second)) << "\"2\" is not \"1\"";
}

// Without a colour of its own the triangle takes the patcher's object
// colour, and the box stands out from the patcher's own background.
TEST_F(IoletBoxLook, AnUncolouredTriangleTakesTheObjectColour)
{
    const t_jrgba object = {0.2, 0.8, 0.9, 1};
    object_attr_setjrgba(patcher, gensym("color"), &object);
    t_object *b = make_text("@vylclass inlet @patching_rect 20 20 30 30", nullptr);
    ASSERT_NE(b, nullptr);
    Canvas canvas(30, 30);
    paint(b, canvas);
    EXPECT_TRUE(near(canvas.image().getPixelAt(15, 21), object));
    t_jrgba own = {0, 0, 0, 0};
    jpatcher_get_bgcolor(patcher, &own);
    EXPECT_FALSE(near(canvas.image().getPixelAt(1, 1), own)) << "the box does not vanish into the patcher";
    object_free(b);
}

} // namespace
