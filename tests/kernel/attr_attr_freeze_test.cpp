// Frozen attribute values: the frozen copy survives changes to the live
// value, thawing and freezing again, and the answers for attributes that
// were never frozen.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_attr_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"

using namespace attrattrtest;

namespace {

// Checks that freezing keeps a copy of an attribute's value beside the live one, for one object at
// a time. The fixture sets the class attribute v to 1 2 3, as seen by x and y. The tests freeze or
// thaw x, mostly change the live value as well, and read through frozen(), whose flag chooses
// between the frozen copy alone and a fall back to the live value.
class AttrFreezing : public AttrAttrTest {
protected:
    void SetUp() override
    {
        AttrAttrTest::SetUp();
        add_class_attr("v", _sym_(long));
        set(x, {1, 2, 3});
        set(y, {1, 2, 3});
    }
    t_symbol *v() const { return gensym("v"); }

    void set(t_object *o, std::vector<t_atom_long> values)
    {
        object_attr_setlong_array(o, v(), static_cast<long>(values.size()), values.data());
    }

    // The error goes out through result because an empty list alone cannot tell a failed read from
    // an empty value. On failure the loop condition stops the copy at once, whatever count holds.
    std::vector<t_atom_long> frozen(t_object *o, long frozenonly, t_kernel_err *result = nullptr)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        t_kernel_err err = object_attr_getvalueof_frozen(o, v(), frozenonly, &count, &atoms);
        if (result)
            *result = err;
        std::vector<t_atom_long> out;
        for (long i = 0; err == KERNEL_ERR_NONE && i < count; ++i)
            out.push_back(atom_getlong(&atoms[i]));
        sysmem_freeptr(atoms);
        return out;
    }
};

TEST_F(AttrFreezing, TheFrozenValueOutlivesChanges)
{
    // Listening starts before the freeze so that the journal also catches the local copy being
    // made.
    listen_to_x();
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_freeze(x, v(), 1));
    set(x, {4});
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 3}), frozen(x, 1));
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 3}), frozen(x, 0));
    EXPECT_EQ((std::vector<t_atom_long>{4}), longs(x, v()));
    EXPECT_EQ((std::vector<std::string>{"attr_added", "attr_freeze", "attr_modified"}), words())
        << "the local copy is added, the freeze told, then the change";
    // Entry 1 is the freeze; its data is the attribute x sees from then on, not the class's.
    EXPECT_EQ(object_attr_get(x, v()), heard()[1].data);
}

TEST_F(AttrFreezing, ThawingLeavesOnlyTheLiveValue)
{
    object_attr_freeze(x, v(), 1);
    set(x, {4});
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_freeze(x, v(), 0));
    t_kernel_err result = KERNEL_ERR_NONE;
    EXPECT_TRUE(frozen(x, 1, &result).empty());
    EXPECT_EQ(KERNEL_ERR_GENERIC, result);
    EXPECT_EQ((std::vector<t_atom_long>{4}), frozen(x, 0));
}

TEST_F(AttrFreezing, FreezingAgainTakesTheNewValue)
{
    // The three stages hold 1 2 3, then 4 5, then 6, so the answer shows which freeze the copy
    // comes from.
    object_attr_freeze(x, v(), 1);
    set(x, {4, 5});
    object_attr_freeze(x, v(), 0);
    object_attr_freeze(x, v(), 1);
    set(x, {6});
    EXPECT_EQ((std::vector<t_atom_long>{4, 5}), frozen(x, 1));
}

TEST_F(AttrFreezing, OneObjectsFreezeLeavesTheOthersThawed)
{
    object_attr_freeze(x, v(), 1);
    t_kernel_err result = KERNEL_ERR_NONE;
    frozen(y, 1, &result);
    EXPECT_EQ(KERNEL_ERR_GENERIC, result);
    EXPECT_EQ(class_attr_get(cls, v()), object_attr_get(y, v()));
    EXPECT_NE(class_attr_get(cls, v()), object_attr_get(x, v()));
}

TEST_F(AttrFreezing, ThawingANeverFrozenOrMissingAttributeFails)
{
    listen_to_x();
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_freeze(x, v(), 0));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_freeze(x, gensym("nosuch"), 1));
    // A freeze that went through would have journalled its local copy, so silence also shows that
    // the refused calls left x as it was.
    EXPECT_TRUE(words().empty());
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 3}), frozen(x, 0)) << "without the flag: the current value";
}

} // namespace
