// The host palette's current colours and the class attributes bound to
// them.
#include "parameter_fixtures.h"
#include "param_global.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/jstyle.h"

namespace paramtest {
namespace {

// Exercises the process-wide palette object found through the symbol "param_global_instance":
// names and indexes map to each other, a dictionary sent as "colors_changed" overrides single
// colours, and a class's colour registration lands in a style. The tests share that one object, so
// TearDown initialises its colours again before the base fixture ends; otherwise a recoloured
// "selection" would reach later tests.
class Colours : public ParameterTest {
protected:
    void TearDown() override
    {
        param_global_initializecolors();
        ParameterTest::TearDown();
    }
    static t_object *global() { return gensym("param_global_instance")->s_thing; }
};

TEST_F(Colours, NamesAndIndexes)
{
    EXPECT_EQ(object_method(global(), gensym("index_to_colorname"), reinterpret_cast<void *>(52)),
              gensym("display_scale_text"));
    // The last name sits at index 52, so 53 is the first index past the palette: it has no name,
    // and its RGBA string below is empty.
    EXPECT_EQ(object_method(global(), gensym("index_to_colorname"), reinterpret_cast<void *>(53)), nullptr);
    EXPECT_EQ(t_atom_long(object_method(global(), gensym("colorname_to_index"), gensym("surface_bg"))), 0);
    EXPECT_EQ(t_atom_long(object_method(global(), gensym("colorname_to_index"), gensym("nosuch"))), -1);
    EXPECT_STREQ(sorn_default_color_rgbastring(0), "0.529412 0.529412 0.529412 1.000000");
    EXPECT_STREQ(sorn_default_color_rgbastring(46), "0.000000 0.000000 0.000000 0.000000");
    EXPECT_STREQ(sorn_default_color_rgbastring(53), "");
}

TEST_F(Colours, TheHostsColoursReplaceTheDefaults)
{
    t_jrgba rgba;
    sorn_default_color_rgba(&rgba, 22);
    EXPECT_DOUBLE_EQ(rgba.red, 199 / 255.0);

    t_dictionary *d = dictionary_new();
    t_jrgba red = {1, 0, 0, 1}, odd = {0.5, 0.5, 0.5, 1};
    dictionary_appendjrgba(d, gensym("selection"), &red);
    dictionary_appendjrgba(d, gensym("not_in_palette"), &odd);
    object_method(global(), gensym("colors_changed"), d);
    // Freed before the colours are read back, so the checks below hold only if the palette has
    // taken its own copy of them.
    object_free(d);

    sorn_default_color_rgba(&rgba, 22);
    EXPECT_EQ(rgba.red, 1.0);
    EXPECT_EQ(rgba.green, 0.0);
    EXPECT_EQ(rgba.alpha, 1.0);
    t_jrgba kept = {0, 0, 0, 0};
    EXPECT_EQ(object_parameter_color_get(nullptr, gensym("not_in_palette"), &kept), KERNEL_ERR_NONE)
        << "a colour outside the palette is kept";
    EXPECT_EQ(kept.red, 0.5);
    t_jrgba none = {0, 0, 0, 0};
    EXPECT_EQ(object_parameter_color_get(nullptr, gensym("nosuch"), &none), KERNEL_ERR_GENERIC);
}

TEST_F(Colours, AGlobalRegistrationWritesTheStyleNotTheClassDefault)
{
    t_class *c = patchertest::box_class("ptest_coloured");
    class_parameter_register_default_color_flags(c, gensym("ptestcolour"), gensym("control_fg_on"), 1);
    t_object *style = parameter_palette_style();
    ASSERT_NE(style, nullptr);
    t_atom four[4];
    // The count goes in as the room in the test's own buffer and comes back as the number of atoms
    // filled, one for each colour component.
    long count = 4;
    t_atom *atoms = four;
    ASSERT_EQ(style_getvalueof(reinterpret_cast<t_style *>(style), gensym("ptestcolour"), gensym("ptestcolour"),
                               gensym("ptest_coloured"), &count, &atoms, nullptr),
              KERNEL_ERR_NONE);
    EXPECT_EQ(count, 4);
    t_object *defaults = static_cast<t_object *>(object_method(global(), gensym("getdefaults")));
    ASSERT_NE(defaults, nullptr);
    // The registration above made no attribute in the defaults object under this class and colour
    // name; the style alone answers for it.
    EXPECT_EQ(object_attr_get(defaults, defaults_sym(gensym("ptest_coloured"), gensym("ptestcolour"))), nullptr);
}

} // namespace
} // namespace paramtest
