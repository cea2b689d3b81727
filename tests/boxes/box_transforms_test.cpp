// Box transforms: the standard one writes the attributes the user changed
// as @-arguments of an object box's text (a value beginning with the
// empty symbol left out, a rotation written once as "rotatexyz"), and a
// transform added with a text answers that text's dictionary.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "patcher_fixtures.h"
#include "vyl/internal/box_transform.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/types.h"

namespace {

using namespace patchertest;

struct Timed {
    t_object ob;
    t_atom_long active, interval;
    t_symbol *label;
    double rotate[4], rotatexyz[3], quat[4];
    long rotate_n, rotatexyz_n, quat_n;
};

void *timed_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Timed *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    inlet_append(&x->ob, &x->ob, nullptr, nullptr);
    outlet_append(&x->ob, nullptr, nullptr);
    x->label = gensym("ready");
    x->rotate_n = x->quat_n = 4;
    x->rotatexyz_n = 3;
    attr_args_process(x, static_cast<short>(argc), argv);
    return x;
}

// A test class of the name with the attributes of a timer, and for a
// "qiv.gl." name the three forms of a rotation.
t_class *timed_class(const char *name)
{
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(timed_new), nullptr, sizeof(Timed), nullptr, ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("active", gensym("long"), 0, nullptr, nullptr, long(offsetof(Timed, active))));
    class_addattr(c, attr_offset_new("interval", gensym("long"), 0, nullptr, nullptr, long(offsetof(Timed, interval))));
    class_addattr(c, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(Timed, label))));
    if (std::string(name).rfind("qiv.gl.", 0) == 0) {
        class_addattr(c, attr_offset_array_new("rotate", gensym("float64"), 4, 0, nullptr, nullptr,
                                               long(offsetof(Timed, rotate_n)), long(offsetof(Timed, rotate))));
        class_addattr(c, attr_offset_array_new("rotatexyz", gensym("float64"), 3, 0, nullptr, nullptr,
                                               long(offsetof(Timed, rotatexyz_n)), long(offsetof(Timed, rotatexyz))));
        class_addattr(c, attr_offset_array_new("quat", gensym("float64"), 4, 0, nullptr, nullptr,
                                               long(offsetof(Timed, quat_n)), long(offsetof(Timed, quat))));
    }
    class_register(gensym("box"), c);
    return c;
}

class BoxTransforms : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass();
    }
    // The text the standard transform gives the box, "" when none.
    static std::string transformed(t_object *box)
    {
        t_dictionary *d = nullptr;
        object_method(box, gensym("transform_changedattrs"), gensym("transform_changedattrs"), &d);
        if (!d)
            return "";
        const char *text = nullptr;
        dictionary_getstring(d, gensym("text"), &text);
        std::string made = text ? text : "";
        t_symbol *kind = nullptr;
        dictionary_getsym(d, gensym("vylclass"), &kind);
        EXPECT_EQ(kind, gensym("newobj"));
        object_free(d);
        return made;
    }
};

TEST_F(BoxTransforms, ChangedAttributesBecomeArguments)
{
    timed_class("tmetro");
    t_object *box = newobject_fromboxtext(patcher, "tmetro 100 @active 1");
    ASSERT_NE(box, nullptr);
    t_object *timer = jbox_get_object(box);
    ASSERT_NE(timer, nullptr);
    // Nothing changed yet: the text is written back as it was.
    EXPECT_EQ(transformed(box), "tmetro 100 @active 1");
    object_attr_setlong(timer, gensym("interval"), 250);
    object_attr_setsym(timer, gensym("label"), gensym("")); // a changed value beginning with the empty symbol
    EXPECT_EQ(transformed(box), "tmetro 100 @active 1 @interval 250");
    // A box without an object gives nothing.
    t_dictionary *earlier = dictionary_new();
    t_dictionary *d = earlier; // the output is cleared, not left as it was
    object_transform_changedattrs(nullptr, gensym("transform_changedattrs"), &d);
    EXPECT_EQ(d, nullptr);
    object_free(earlier);
}

TEST_F(BoxTransforms, ARotationIsWrittenOnceAsRotatexyz)
{
    timed_class("qiv.gl.tshape");
    t_object *box = newobject_fromboxtext(patcher, "qiv.gl.tshape @quat 0 0 0 1");
    ASSERT_NE(box, nullptr);
    double angles[4] = {45., 0., 0., 1.};
    object_attr_setdouble_array(jbox_get_object(box), gensym("rotate"), 4, angles);
    EXPECT_EQ(transformed(box), "qiv.gl.tshape @rotatexyz 0. 0. 0.");
}

TEST_F(BoxTransforms, AddedTransformsCarryTheirLabelTextAndEnabler)
{
    t_class *c = box_class("ttransformed");
    ASSERT_EQ(
        class_addtransform(c, nullptr, "to_other", "to_other_enable", "Make It Other", "@vylclass newobj @text other"),
        KERNEL_ERR_NONE);
    EXPECT_EQ(class_transformattr(c, gensym("to_other"), gensym("transformlabel")), gensym("Make It Other"));
    EXPECT_EQ(class_transformattr(c, gensym("to_other"), gensym("transformenabler")), gensym("to_other_enable"));
    t_object *box = newobject_fromboxtext(patcher, "ttransformed");
    ASSERT_NE(box, nullptr);
    t_dictionary *d = nullptr;
    object_method(box, gensym("to_other"), gensym("to_other"), &d);
    ASSERT_NE(d, nullptr);
    const char *text = nullptr;
    dictionary_getstring(d, gensym("text"), &text);
    EXPECT_STREQ(text, "other");
    object_free(d);
    // A name without a record or text answers nothing.
    object_transform_parse(box, gensym("absent"), &d);
    EXPECT_EQ(d, nullptr);
    // The object box offers the standard transform.
    t_class *newobj = class_findbyname(gensym("box"), gensym("newobj"));
    ASSERT_NE(class_getmethod_object(newobj, gensym("transform_changedattrs")), nullptr);
    EXPECT_EQ(class_transformattr(newobj, gensym("transform_changedattrs"), gensym("transformlabel")),
              gensym("Changed Attributes to Arguments"));
}

} // namespace
