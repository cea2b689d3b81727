// Attributes of attributes on shared class attributes and on attributes
// made local to one object: what each object sees, and the answers when the
// attribute is missing.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_attr_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"

using namespace attrattrtest;

namespace {

// Exercises attributes of attributes through two views: the class attribute v, which x and y
// share, and a local one that hides it for a single object. The tests add or set through class
// functions, object functions or an enforced local copy. They then read from both objects or from
// the class, so a change that reaches too far, or not far enough, shows. Refused calls are checked
// by error code, or by the null or zero the getters return.
class AttrLocalAttributes : public AttrAttrTest {
protected:
    t_object *shared = nullptr;
    void SetUp() override
    {
        AttrAttrTest::SetUp();
        // Kept so that tests can tell the class attribute from a clone by its address.
        shared = add_class_attr("v", _sym_(long));
        // Set before a local copy exists, so that the clone made later has a value to carry over.
        object_attr_setlong(x, gensym("v"), 7);
    }
    t_symbol *v() const { return gensym("v"); }
};

TEST_F(AttrLocalAttributes, EnforcingLocalClonesTheClassAttributeForOneObject)
{
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_enforcelocal(x, v()));
    t_object *local = object_attr_get(x, v());
    EXPECT_NE(shared, local);
    EXPECT_EQ(shared, object_attr_get(y, v())) << "other objects keep the class attribute";
    EXPECT_EQ(7, object_attr_getlong(x, v())) << "the clone copies the value";

    // Asking again succeeds instead of reporting a clash, so a caller need not check first whether
    // the attribute is local already.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_enforcelocal(x, v()));
    EXPECT_EQ(local, object_attr_get(x, v())) << "a second call keeps the local attribute";
}

TEST_F(AttrLocalAttributes, EnforcingAMissingAttributeIsReported)
{
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_enforcelocal(x, gensym("nosuch")));
    // The message names the object's class, so that part is asked from the object; the count below
    // also fails if the message is posted twice.
    std::string expected =
        std::string("object_attr_enforcelocal: could not enforce nosuch in ") + object_classname(x)->s_name;
    EXPECT_EQ(1, fixtures::count_posted(expected));
}

TEST_F(AttrLocalAttributes, AddingForOneObjectLeavesTheOthersAlone)
{
    // Adding through x first gives x its own v and puts the label there, which is why neither y
    // nor the class attribute has it afterwards.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_addattr_parse(x, "v", "label", _sym_(symbol), 0, "Value"));
    EXPECT_EQ(gensym("Value"), object_attr_attr_getsym(x, v(), gensym("label")));
    EXPECT_EQ(nullptr, object_attr_attr_get(y, v(), gensym("label")));
    EXPECT_EQ(nullptr, object_attr_get(shared, gensym("label")));
}

TEST_F(AttrLocalAttributes, AddingToTheClassShowsForEveryObject)
{
    // The three calls differ in how the value arrives: as text to parse, as a format with
    // arguments, and as ready atoms.
    ASSERT_EQ(KERNEL_ERR_NONE, class_attr_addattr_parse(cls, "v", "category", _sym_(symbol), 0, "Behavior"));
    ASSERT_EQ(KERNEL_ERR_NONE, class_attr_addattr_format(cls, "v", "order", _sym_(long), 0, "l", 3L));
    t_atom save = long_atom(1);
    ASSERT_EQ(KERNEL_ERR_NONE, class_attr_addattr_atoms(cls, "v", "save", _sym_(long), 0, 1, &save));
    // Neither object has a local v here, so both resolve to the class attribute and must see all
    // three additions.
    for (t_object *o : {x, y}) {
        EXPECT_EQ(gensym("Behavior"), object_attr_attr_getsym(o, v(), gensym("category")));
        EXPECT_EQ(3, object_attr_attr_getlong(o, v(), gensym("order")));
        EXPECT_EQ(1, object_attr_attr_getlong(o, v(), gensym("save")));
    }
    EXPECT_NE(nullptr, class_attr_attr_get(cls, v(), gensym("save")));
}

TEST_F(AttrLocalAttributes, SettingActsOnTheAttributeTheObjectSees)
{
    class_attr_addattr_parse(cls, "v", "paint", _sym_(long), 0, "0");
    t_atom one = long_atom(1);
    // Unlike adding, setting does not make the attribute local: the write goes to whichever
    // attribute x resolves to, and y reads the 1 as well.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_attr_setvalueof(x, v(), gensym("paint"), 1, &one));
    EXPECT_EQ(1, object_attr_attr_getlong(y, v(), gensym("paint"))) << "still the shared class attribute";

    // From here the two views part: x goes to 0 while y and the class stay at 1.
    object_attr_enforcelocal(x, v());
    t_atom zero = long_atom(0);
    object_attr_attr_setvalueof(x, v(), gensym("paint"), 1, &zero);
    EXPECT_EQ(0, object_attr_attr_getlong(x, v(), gensym("paint")));
    EXPECT_EQ(1, object_attr_attr_getlong(y, v(), gensym("paint"))) << "the local copy changed alone";

    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(KERNEL_ERR_NONE, class_attr_attr_getvalueof(cls, v(), gensym("paint"), &count, &atoms));
    ASSERT_EQ(1, count);
    EXPECT_EQ(1, atom_getlong(atoms));
    sysmem_freeptr(atoms);
    t_atom two = long_atom(2);
    // The class setter reaches y because y has no local copy; 2 was not used before, so it cannot
    // be left over from an earlier step.
    EXPECT_EQ(KERNEL_ERR_NONE, class_attr_attr_setvalueof(cls, v(), gensym("paint"), 1, &two));
    EXPECT_EQ(2, object_attr_attr_getlong(y, v(), gensym("paint")));
}

TEST_F(AttrLocalAttributes, AddingAnAttributeObjectDirectly)
{
    t_object *style = attribute_new("style", _sym_(symbol), 0, nullptr, nullptr);
    // The attribute passed in is installed itself rather than copied, so the lookup below gives
    // back the same pointer.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_addattr(x, v(), style));
    EXPECT_EQ(style, object_attr_attr_get(x, v(), gensym("style")));
    t_object *label = attribute_new("label", _sym_(symbol), 0, nullptr, nullptr);
    ASSERT_EQ(KERNEL_ERR_NONE, class_attr_addattr(cls, v(), label));
    EXPECT_EQ(label, class_attr_attr_get(cls, v(), gensym("label")));
}

TEST_F(AttrLocalAttributes, MissingAttributesAnswerFailureOrNothing)
{
    t_symbol *nosuch = gensym("nosuch");
    t_atom one = long_atom(1);
    long count = 0;
    t_atom *atoms = nullptr;
    t_object *spare = attribute_new("label", _sym_(symbol), 0, nullptr, nullptr);
    EXPECT_EQ(KERNEL_ERR_GENERIC, class_attr_addattr(cls, nosuch, spare));
    // A refused add leaves the attribute with the caller, which has to free it; after the
    // successful adds in the test above, nothing is freed.
    object_free(spare);
    // The lookup has two levels: nosuch fails at the attribute, while label fails at the attribute
    // of v, which does exist. Both must give the same answer.
    EXPECT_EQ(nullptr, object_attr_attr_get(x, nosuch, gensym("label")));
    EXPECT_EQ(nullptr, object_attr_attr_get(x, v(), gensym("label")));
    EXPECT_EQ(nullptr, class_attr_attr_get(cls, nosuch, gensym("label")));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_attr_setvalueof(x, nosuch, gensym("label"), 1, &one));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_attr_getvalueof(x, v(), gensym("label"), &count, &atoms));
    EXPECT_EQ(KERNEL_ERR_GENERIC, class_attr_attr_setvalueof(cls, nosuch, gensym("label"), 1, &one));
    EXPECT_EQ(KERNEL_ERR_GENERIC, class_attr_attr_getvalueof(cls, nosuch, gensym("label"), &count, &atoms));
    // These getters return a bare value, so a missing attribute reads the same as a stored 0 and
    // cannot be told from it here.
    EXPECT_EQ(0, object_attr_attr_getlong(x, nosuch, gensym("order")));
    EXPECT_EQ(nullptr, object_attr_attr_getsym(x, v(), gensym("label")));
    EXPECT_EQ(KERNEL_ERR_GENERIC, class_attr_addattr_parse(cls, "nosuch", "label", _sym_(symbol), 0, "x"));
    EXPECT_EQ(KERNEL_ERR_GENERIC, class_addattr_atoms(nullptr, "w", _sym_(long), 0, 1, &one));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_addattr_atoms(x, "nosuch", "label", _sym_(long), 0, 1, &one));
}

TEST_F(AttrLocalAttributes, NewAttributesWithValuesOnClassAndObject)
{
    t_atom three[] = {long_atom(1), long_atom(2), long_atom(3)};
    ASSERT_EQ(KERNEL_ERR_NONE, class_addattr_atoms(cls, "w", _sym_(long), 0, 3, three));
    // Read through y to show that the class holds the new attribute, while mine below is added to
    // x and stays unknown to y.
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 3}), longs(y, gensym("w")));
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr_parse(x, "mine", _sym_(long), 0, "4 5"));
    EXPECT_EQ((std::vector<t_atom_long>{4, 5}), longs(x, gensym("mine")));
    EXPECT_EQ(nullptr, object_attr_get(y, gensym("mine")));
    // Variable arguments are not converted to fit the format, so each letter needs the matching C
    // type: f a double, and l a long, hence 9L below.
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr_format(x, "f", _sym_(float64), 0, "f", 2.5));
    EXPECT_DOUBLE_EQ(2.5, object_attr_getfloat(x, gensym("f")));
    ASSERT_EQ(KERNEL_ERR_NONE, class_addattr_parse(cls, "p", _sym_(symbol), 0, "hi"));
    ASSERT_EQ(KERNEL_ERR_NONE, class_addattr_format(cls, "q", _sym_(long), 0, "l", 9L));
    EXPECT_EQ(9, object_attr_getlong(y, gensym("q")));
    // The array is used again with a count of 1, so only its first item, 1, becomes the value of
    // z.
    ASSERT_EQ(KERNEL_ERR_NONE, object_addattr_atoms(y, "z", _sym_(long), 0, 1, three));
    EXPECT_EQ(1, object_attr_getlong(y, gensym("z")));
    // For s the argument is a symbol pointer, not C text.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_addattr_format(y, "z", "label", _sym_(symbol), 0, "s", gensym("Zed")));
    EXPECT_EQ(gensym("Zed"), object_attr_attr_getsym(y, gensym("z"), gensym("label")));
}

} // namespace
