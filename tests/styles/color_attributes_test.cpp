// Colour attributes: the standard setters (floats, integers from 0 to 255,
// aliases of style colours), colours got and set as one, and colours as
// atoms.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

#include "vyl/color_attributes.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// A box-like owner with colour attributes: "color" takes four floats,
// "rgb" integers from 0 to 255, "bgcolor" is an alias of the style colour
// "stylecolor", and "oldbg" sets its value on "color" through "stylealias".
struct Owner {
    // The object header comes first, so a pointer to the whole struct also serves as a pointer to
    // its object. Keep it at offset 0.
    t_object ob;
    t_jrgba color;
    t_jrgba rgb;
    t_jrgba stylecolor;
    t_jrgba bgcolor;
    t_jrgba oldbg;
    void *table;
};

t_class *owner_class()
{
    // The class is built on the first call, and the static local hands the same pointer to later
    // calls, so the name is registered once.
    static t_class *c = [] {
        t_class *made = class_new("jgraphics_colour_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_obexoffset_set(made, offsetof(Owner, table));
        // Each attribute is four float64 values laid directly over a t_jrgba field, in the order
        // red, green, blue, alpha. Only the setter and the offset differ.
        auto add = [made](const char *name, method setter, long offset) {
            class_addattr(made, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, setter, 0, offset));
        };
        add("color", as_method(jgraphics_attr_setrgba), offsetof(Owner, color));
        add("rgb", as_method(jgraphics_attr_setrgb_alias), offsetof(Owner, rgb));
        add("stylecolor", as_method(jgraphics_attr_setrgba), offsetof(Owner, stylecolor));
        add("bgcolor", as_method(jgraphics_attr_setrgba), offsetof(Owner, bgcolor));
        add("oldbg", as_method(jgraphics_attr_setrgb_alias), offsetof(Owner, oldbg));
        // These calls find the attribute by its name, so they must come after the add calls above.
        class_attr_addattr_parse(made, "stylecolor", "style", gensym("long"), 0, "1");
        class_attr_addattr_parse(made, "bgcolor", "alias", gensym("symbol"), 0, "stylecolor");
        class_attr_addattr_parse(made, "oldbg", "stylealias", gensym("symbol"), 0, "color");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct OwnerObject {
    Owner *x = static_cast<Owner *>(object_alloc(owner_class()));
    ~OwnerObject() { object_free(x); }
    // The buffer holds eight atoms, so a list may have at most eight values; the longest used here
    // has five. An empty list is passed on with a count of 0.
    t_kernel_err set(const char *name, std::initializer_list<double> values)
    {
        t_atom atoms[8];
        long n = 0;
        for (double v : values)
            atom_setfloat(atoms + n++, v);
        return object_attr_setvalueof(&x->ob, gensym(name), n, atoms);
    }
};

void expect_colour(const t_jrgba &c, double r, double g, double b, double a)
{
    EXPECT_DOUBLE_EQ(c.red, r);
    EXPECT_DOUBLE_EQ(c.green, g);
    EXPECT_DOUBLE_EQ(c.blue, b);
    EXPECT_DOUBLE_EQ(c.alpha, a);
}

} // namespace

TEST(ColourAttribute, FloatsFillInTheMissingValues)
{
    OwnerObject o;
    o.set("color", {1, 0.5});
    expect_colour(o.x->color, 1, 0.5, 0, 1);
    // The ninefold fifth value is beyond the four components and is ignored.
    o.set("color", {0.1, 0.2, 0.3, 0.4, 9});
    expect_colour(o.x->color, 0.1, 0.2, 0.3, 0.4);
    o.set("color", {2, -1, 0.5});
    expect_colour(o.x->color, 2, -1, 0.5, 1); // not clamped
    // An empty list is not a no-op: the 2, -1, 0.5 from before is replaced by opaque black.
    o.set("color", {});
    expect_colour(o.x->color, 0, 0, 0, 1);
}

TEST(ColourAttribute, IntegersAreScaledAndClamped)
{
    OwnerObject o;
    // 128 becomes 128 / 255, about 0.502, while 300 is cut to 255 and becomes 1. The missing alpha
    // is filled in as 1.
    o.set("rgb", {255, 128, 300});
    expect_colour(o.x->rgb, 1, 128 / 255.0, 1, 1);
    o.set("rgb", {-5});
    expect_colour(o.x->rgb, 0, 0, 0, 1);
    o.set("oldbg", {0, 255, 0}); // goes to "color" by its style alias
    expect_colour(o.x->color, 0, 1, 0, 1);
    // The alias's own field keeps its zeros from allocation. Alpha 0 proves it was not written,
    // since a black set by the setter would have alpha 1.
    expect_colour(o.x->oldbg, 0, 0, 0, 0);
}

TEST(ColourAttribute, AliasOfAStyleColourSetsThatColour)
{
    OwnerObject o;
    o.set("bgcolor", {0.25, 0.5, 0.75, 1});
    expect_colour(o.x->stylecolor, 0.25, 0.5, 0.75, 1);
    expect_colour(o.x->bgcolor, 0, 0, 0, 0);
}

TEST(ColourAttribute, GetAndSetAsOneColour)
{
    OwnerObject o;
    const t_jrgba c = {0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(object_attr_setjrgba(o.x, gensym("color"), &c), 0);
    t_jrgba back = {};
    EXPECT_EQ(object_attr_getjrgba(o.x, gensym("color"), &back), 0);
    expect_colour(back, 0.1, 0.2, 0.3, 0.4);
    // The nines are a marker no lookup would produce, so a write into the buffer on failure would
    // show.
    t_jrgba untouched = {9, 9, 9, 9};
    EXPECT_NE(object_attr_getjrgba(o.x, gensym("nosuchattribute"), &untouched), 0);
    EXPECT_EQ(untouched.red, 9);
    EXPECT_NE(object_attr_setjrgba(o.x, gensym("color"), nullptr), 0);
}

TEST(ColourAtoms, ConvertBothWays)
{
    const t_jrgba c = {0.1, 0.2, 0.3, 0.4};
    t_atom atoms[4];
    jrgba_to_atoms(&c, atoms);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(atom_gettype(atoms + i), ATOMTYPE_FLOAT);
    t_jrgba back = {};
    EXPECT_EQ(atoms_to_jrgba(4, atoms, &back), 0);
    expect_colour(back, 0.1, 0.2, 0.3, 0.4);
    // The buffer still holds alpha 0.4 from the call before, so the 1 must come from the default
    // for three atoms.
    EXPECT_EQ(atoms_to_jrgba(3, atoms, &back), 0);
    EXPECT_EQ(back.alpha, 1);
    t_jrgba kept = {5, 5, 5, 5};
    // Three atoms are the minimum. With two the call fails before it writes, and the fives stay.
    EXPECT_EQ(atoms_to_jrgba(2, atoms, &kept), -1);
    EXPECT_EQ(kept.red, 5);
}
