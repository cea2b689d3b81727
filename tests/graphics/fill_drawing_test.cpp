// Drawing with fills: gradients at an angle and between points, the
// middle stop of a proportion, a fill attribute painted into a rectangle,
// colour transforms of a spec, and the style menu built from the tables.
#include "graphics_fixtures.h"

#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/style_menu.h"
#include "vyl/internal/types.h"
#include "vyl/symbol.h"
#include "vyl/jgraphics_fill.h"

namespace {

const t_jrgba k_black = {0, 0, 0, 1}, k_white = {1, 1, 1, 1};

int red_at(const Canvas &canvas, int x, int y)
{
    return canvas.image().getPixelAt(x, y).getRed();
}

// A gradient of black to white over the whole canvas.
void paint(Canvas &canvas, t_jpattern *p)
{
    ASSERT_NE(p, nullptr);
    jgraphics_set_source(canvas.g, p);
    jgraphics_paint(canvas.g);
    jgraphics_pattern_destroy(p);
}

TEST(FillDrawing, AnglesRunAcrossTheRectangleAndAProportionMovesTheMiddle)
{
    const t_rect rect = {0, 0, 100, 100};
    struct Case {
        double angle;
        int x1, y1, x2, y2; // a dark pixel and a light one
    } cases[] = {{270, 50, 0, 50, 99}, {0, 0, 50, 99, 50}, {90, 50, 99, 50, 0}};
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
    jgraphics_gradient_setup(moved.g, &k_black, &k_white, &rect, &p, 0.25, 270);
    paint(moved, p);
    EXPECT_NEAR(red_at(moved, 50, 25), 128, 6) << "the middle colour stands at the proportion";
    EXPECT_GT(red_at(moved, 50, 60), 170);
}

TEST(FillDrawing, AFillAttributeIsPaintedIntoItsRectangle)
{
    style_initclass();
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
    object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, &fill);
    object_free(d);

    Canvas canvas(40, 60);
    const t_rect rect = {10, 10, 20, 40};
    jgraphics_attr_fillrect(x, canvas.g, gensym("bgfillcolor"), &rect);
    EXPECT_LT(red_at(canvas, 20, 10), 10) << "black on the top row";
    EXPECT_GT(red_at(canvas, 20, 49), 245) << "white on the bottom row";
    EXPECT_EQ(canvas.alpha(5, 5), 0) << "nothing outside the rectangle";

    t_fillspec spec;
    ASSERT_EQ(object_attr_getfillspec(x, gensym("bgfillcolor"), &spec), KERNEL_ERR_NONE);
    t_dictionary *transforms = dictionary_new();
    dictionary_appendfloat(transforms, gensym("withalpha"), 0.5);
    spec.color = k_white;
    fillspec_transform(&spec, transforms);
    object_free(transforms);
    EXPECT_EQ(spec.color1.alpha, 0.5);
    EXPECT_EQ(spec.color2.alpha, 0.5);
    EXPECT_EQ(spec.color.alpha, 1) << "a gradient's solid colour is left";
    object_free(x);
}

std::vector<std::string> texts(const t_jpopupmenu *menu)
{
    std::vector<std::string> out;
    for (const vyl::popupmenu::Item &item : vyl::popupmenu::items(menu))
        out.push_back(item.kind == vyl::popupmenu::Kind::separator ? "-" : item.text);
    return out;
}

// The patcher the asking object is in: an object without a style table.
t_object *s_stand_in = nullptr;
t_object *stand_in_patcher(t_object *)
{
    return s_stand_in;
}

TEST(StyleMenu, SectionsPositionsAndIdsMapBack)
{
    style_initclass();
    t_class *plain = class_new("menuasker", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("nobox"), plain);
    t_object *x = static_cast<t_object *>(object_alloc(plain));
    s_stand_in = static_cast<t_object *>(object_alloc(plain));
    style_set_box_patcher_hook(stand_in_patcher);
    long selected = 0, section = 0;
    // Factory styles alone.
    style_storefactory(style_new(gensym("fa")), 0);
    style_storefactory(style_new(gensym("fb")), 0);
    style_storefactory(style_new(gensym("hidden")), 1);
    t_jpopupmenu *menu = style_getmenu(x, gensym("fb"), 0, &selected, &section);
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"No Style", "-", "Factory Styles:", "fa", "fb"}))
        << "greenroom styles never reach the menu";
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(vyl::popupmenu::standard_style(menu), 1);
    jpopupmenu_destroy(menu);

    // A library style too.
    style_store(nullptr, gensym("lib"), style_new(gensym("lib")));
    menu = style_getmenu(x, gensym(""), 100, &selected, &section);
    EXPECT_EQ(texts(menu),
              (std::vector<std::string>{"No Style", "-", "Library Styles:", "lib", "Factory Styles:", "fa", "fb"}));
    EXPECT_EQ(selected, 0) << "no style: the first item";
    EXPECT_EQ(vyl::popupmenu::items(menu)[3].id, 100 | 4000);
    EXPECT_EQ(vyl::popupmenu::items(menu)[6].id, 100 | 6001);
    jpopupmenu_destroy(menu);

    t_symbol *chosen = nullptr;
    style_handlemenu(x, 6001, &chosen);
    EXPECT_EQ(chosen, gensym("fb"));
    style_handlemenu(x, 1, &chosen);
    EXPECT_EQ(chosen, gensym(""));
    style_handlemenu(x, -1, &chosen);
    EXPECT_EQ(chosen, nullptr);
    style_handlemenu(x, 6099, &chosen);
    EXPECT_EQ(chosen, nullptr) << "an id past the table";
    t_object *library = style_lookup(nullptr, gensym("lib"));
    style_remove(nullptr, gensym("lib"), 0);
    object_free(library);
    style_set_box_patcher_hook(nullptr);
    object_free(x);
    object_free(s_stand_in);
}

} // namespace
