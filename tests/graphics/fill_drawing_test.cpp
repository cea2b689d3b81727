// Drawing with fills: gradients at an angle and between points, the
// middle stop of a proportion, a fill attribute painted into a rectangle,
// and colour transforms of a spec.
#include "graphics_fixtures.h"

#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/types.h"
#include "vyl/symbol.h"
#include "vyl/jgraphics_fill.h"

namespace {

const t_jrgba k_black = {0, 0, 0, 1}, k_white = {1, 1, 1, 1};

int red_at(const Canvas &canvas, int x, int y)
{
    // On a ramp from black to white the three channels are equal, so red alone gives the
    // brightness from 0 to 255.
    return canvas.image().getPixelAt(x, y).getRed();
}

// A gradient of black to white over the whole canvas.
void paint(Canvas &canvas, t_jpattern *p)
{
    // A fatal assertion returns only from this helper; the calling test carries on.
    ASSERT_NE(p, nullptr);
    jgraphics_set_source(canvas.g, p);
    jgraphics_paint(canvas.g);
    // The helper uses up the pattern: callers must not touch their pointer after the call.
    jgraphics_pattern_destroy(p);
}

TEST(FillDrawing, AnglesRunAcrossTheRectangleAndAProportionMovesTheMiddle)
{
    const t_rect rect = {0, 0, 100, 100};
    struct Case {
        double angle;
        int x1, y1, x2, y2; // a dark pixel and a light one
    } cases[] = {{270, 50, 0, 50, 99}, {0, 0, 50, 99, 50}, {90, 50, 99, 50, 0}};
    // Angle 270 runs from top to bottom, 0 from left to right and 90 from bottom to top. The dark
    // and light pixels of each row sit at the two ends of that direction.
    for (const Case &c : cases) {
        Canvas canvas(100, 100);
        t_jpattern *p = nullptr;
        jgraphics_gradient_setup(canvas.g, &k_black, &k_white, &rect, &p, 0.5, c.angle);
        paint(canvas, p);
        EXPECT_LT(red_at(canvas, c.x1, c.y1), 10) << c.angle;
        EXPECT_GT(red_at(canvas, c.x2, c.y2), 245) << c.angle;
        EXPECT_NEAR(red_at(canvas, 50, 50), 128, 4) << c.angle;
    }
    Canvas moved(100, 100);
    t_jpattern *p = nullptr;
    // With the middle at 0.25, half brightness falls on row 25. Row 60 is then 35/75 of the way
    // from there to white, about 187, where an even ramp would give only about 153.
    jgraphics_gradient_setup(moved.g, &k_black, &k_white, &rect, &p, 0.25, 270);
    paint(moved, p);
    EXPECT_NEAR(red_at(moved, 50, 25), 128, 6) << "the middle colour stands at the proportion";
    EXPECT_GT(red_at(moved, 50, 60), 170);
}

// The toolkit's fill of a spec matches what the drawing interface paints:
// the angle's end points over the rectangle, the middle at the proportion.
TEST(FillDrawing, AToolkitFillOfASpecRunsBetweenItsEndPoints)
{
    t_dictionary *d = dictionary_fromjson(
        R"({"type":"gradient","color1":[0.0,0.0,0.0,1.0],"color2":[1.0,1.0,1.0,1.0],"angle":270.0,)"
        R"("proportion":0.25,"width":200.0})");
    juce::FillType fill;
    // The rectangle starts at (10, 20) and measures 100 by 100.
    jgraphics_filltype_from_dictionary(d, 10, 20, 100, 100, fill);
    ASSERT_TRUE(fill.isGradient());
    const juce::ColourGradient &g = *fill.gradient;
    // The middle of a width of 200 puts x at 10 + 100 = 110; the rectangle's own width would give
    // 60. The height is not in the dictionary, so y still ends at 20 + 100 = 120.
    EXPECT_FLOAT_EQ(g.point1.x, 10 + 0.5f * 200) << "the dictionary's width replaces the rectangle's";
    EXPECT_NEAR(g.point1.y, 20, 1e-4);
    EXPECT_NEAR(g.point2.y, 120, 1e-4);
    // The two ends are stops 0 and 2; the proportion adds stop 1 between them.
    ASSERT_EQ(g.getNumColours(), 3);
    EXPECT_DOUBLE_EQ(g.getColourPosition(1), 0.25);
    EXPECT_NEAR(g.getColour(1).getRed(), 128, 2) << "the colour halfway stands at the proportion";

    t_fillspec solid{};
    solid.color = {1, 0, 0, 1};
    // The same fill object is used again, so the call has to replace the gradient left in it with
    // a plain colour.
    jgraphics_filltype_from_fillspec(&solid, 0, 0, 10, 10, fill);
    ASSERT_TRUE(fill.isColour());
    EXPECT_EQ(fill.colour, juce::Colours::red);
    object_free(d);
}

TEST(FillDrawing, AFillAttributeIsPaintedIntoItsRectangle)
{
    style_initclass();
    // The static local makes and registers the class once per process, even if the test is run
    // repeatedly.
    static t_class *c = [] {
        t_class *made = class_new("filldrawer", nullptr, nullptr, sizeof(t_object) + 16, nullptr, 0);
        class_addattr(made, attribute_new("bgfillcolor", gensym("atom"), 0, nullptr, nullptr));
        class_addattr(made, attribute_new("style", gensym("symbol"), 0, nullptr, nullptr));
        class_attr_setfill(made, "bgfillcolor", 0);
        class_attr_setstyle(made, "bgfillcolor");
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<t_object *>(object_alloc(c));
    object_style_init(x);
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    dictionary_appendjrgba(d, gensym("color1"), const_cast<t_jrgba *>(&k_black));
    dictionary_appendjrgba(d, gensym("color2"), const_cast<t_jrgba *>(&k_white));
    dictionary_appendfloat(d, gensym("angle"), 270);
    t_atom fill;
    atom_setobj(&fill, d);
    // The gradient is set through the name of the fill attribute with "_dictionary" added, as an
    // atom that holds the dictionary object.
    object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, &fill);
    // Freed before anything is painted, so the drawing below has to work from what the attribute
    // kept.
    object_free(d);

    Canvas canvas(40, 60);
    // The rectangle covers columns 10 to 29 and rows 10 to 49, so the pixels read below lie on its
    // first and last rows.
    const t_rect rect = {10, 10, 20, 40};
    jgraphics_attr_fillrect(x, canvas.g, gensym("bgfillcolor"), &rect);
    EXPECT_LT(red_at(canvas, 20, 10), 10) << "black on the top row";
    EXPECT_GT(red_at(canvas, 20, 49), 245) << "white on the bottom row";
    EXPECT_EQ(canvas.alpha(5, 5), 0) << "nothing outside the rectangle";

    t_fillspec spec;
    ASSERT_EQ(object_attr_getfillspec(x, gensym("bgfillcolor"), &spec), KERNEL_ERR_NONE);
    t_dictionary *transforms = dictionary_new();
    dictionary_appendfloat(transforms, gensym("withalpha"), 0.5);
    // The solid colour gets a known alpha of 1 first, so that a change to it by the transform
    // would show.
    spec.color = k_white;
    fillspec_transform(&spec, transforms);
    object_free(transforms);
    EXPECT_EQ(spec.color1.alpha, 0.5);
    EXPECT_EQ(spec.color2.alpha, 0.5);
    EXPECT_EQ(spec.color.alpha, 1) << "a gradient's solid colour is left";
    object_free(x);
}

} // namespace
