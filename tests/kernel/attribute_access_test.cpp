// Class attributes of the real attribute classes reached by name: values go
// through object_attr_setvalueof and object_attr_getvalueof into the owner's
// fields, writes mark the attribute touched, and the user's permissions
// come from the flags.
#include "attribute_fixtures.h"
#include "atom_fixtures.h"
#include "vyl/internal/attribute.h"

using namespace attrtest;

namespace {

// Passing a count of 0 and a null array makes the read allocate its own array. The atoms are
// copied into the vector and the array is freed here, so callers own nothing but the vector.
std::vector<t_atom> get_by_name(Owner *owner, const char *name, t_kernel_err *err = nullptr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err e = object_attr_getvalueof(&owner->ob, gensym(name), &count, &atoms);
    if (err)
        *err = e;
    // A failed read can leave the array null; the length then becomes 0 whatever the count says,
    // and the result is an empty vector.
    std::vector<t_atom> out(atoms, atoms + (atoms ? count : 0));
    sysmem_freeptr(atoms);
    return out;
}

} // namespace

TEST_F(AttributeObjects, ClassAttributesReadAndWriteTheOwnersFields)
{
    Owner *owner = new_owner();
    // The guard frees the owner at the end of the scope, also when an ASSERT leaves the test
    // early.
    Freed f{owner};
    t_atom seven = long_atom(7), half = float_atom(0.5);
    EXPECT_EQ(object_attr_setvalueof(&owner->ob, gensym("number"), 1, &seven), 0);
    EXPECT_EQ(object_attr_setvalueof(&owner->ob, gensym("real"), 1, &half), 0);
    // The temporary vector from longs() lives until the end of the full expression, so its data()
    // stays valid for the whole call.
    EXPECT_EQ(object_attr_setvalueof(&owner->ob, gensym("list"), 3, longs({4, 5, 6}).data()), 0);
    EXPECT_EQ(owner->number, 7);
    EXPECT_EQ(owner->real, 0.5);
    EXPECT_EQ(owner->listcount, 3);
    EXPECT_EQ(as_longs(get_by_name(owner, "number")), std::vector<t_atom_long>{7});
    EXPECT_EQ(atom_getfloat(get_by_name(owner, "real").data()), 0.5);
    EXPECT_EQ(as_longs(get_by_name(owner, "list")), (std::vector<t_atom_long>{4, 5, 6}));

    t_kernel_err err = 0;
    EXPECT_TRUE(get_by_name(owner, "missing", &err).empty());
    EXPECT_EQ(err, KERNEL_ERR_GENERIC);
}

TEST_F(AttributeObjects, WritesByNameMarkTheAttributeTouched)
{
    Owner *owner = new_owner();
    Freed f{owner};
    t_object *attr = object_attr_get(&owner->ob, gensym("number"));
    ASSERT_NE(attr, nullptr);
    // The dirty bit is masked out because earlier writes to "number" may already have set it; the
    // remaining bits are the baseline for both rounds.
    const t_atom_long clean = attr_getflags(attr) & ~ATTR_DIRTY;
    t_atom one = long_atom(1);
    // Cleaned between writes, each write marks it again; a write to a
    // marked attribute leaves its other flags as they were.
    for (int round = 0; round < 2; ++round) {
        attr_setflags(attr, clean);
        object_attr_setvalueof(&owner->ob, gensym("number"), 1, &one);
        EXPECT_EQ(attr_getflags(attr), clean | ATTR_DIRTY) << "round " << round;
        object_attr_setvalueof(&owner->ob, gensym("number"), 1, &one);
        EXPECT_EQ(attr_getflags(attr), clean | ATTR_DIRTY) << "round " << round;
    }
    // "number" belongs to the class that owner_class() builds once per process, so flags left on
    // it would still be there for later tests.
    attr_setflags(attr, clean);
}

TEST_F(AttributeObjects, UserPermissionsComeFromTheFlags)
{
    Owner *owner = new_owner();
    Freed f{owner};
    const long hidden = ATTR_GET_OPAQUE_USER | ATTR_SET_OPAQUE_USER;
    // An ASSERT, because the questions below mean nothing unless "hidden" was added. It goes on
    // this one instance, not on the shared class.
    ASSERT_EQ(object_addattr(&owner->ob, attribute_new("hidden", gensym("long"), hidden, nullptr, nullptr)), 0);
    EXPECT_EQ(object_attr_usercanget(&owner->ob, gensym("hidden")), 0);
    EXPECT_EQ(object_attr_usercanset(&owner->ob, gensym("hidden")), 0);
    // "number" was made with flags 0, so neither user bit is set and both answers are 1.
    EXPECT_EQ(object_attr_usercanget(&owner->ob, gensym("number")), 1);
    EXPECT_EQ(object_attr_usercanset(&owner->ob, gensym("number")), 1);
}

TEST_F(AttributeObjects, AttributeMessagesReachTheOffsetValues)
{
    Owner *owner = new_owner();
    Freed f{owner};
    t_atom nine = long_atom(9), rv;
    // A message named after the attribute acts as its setter: the argument 9 lands in the owner's
    // field. Only the error code is checked, not rv.
    EXPECT_EQ(object_method_typed(&owner->ob, gensym("number"), 1, &nine, &rv), 0);
    EXPECT_EQ(owner->number, 9);
    t_atom quarter = float_atom(0.25);
    EXPECT_EQ(object_method_typed(&owner->ob, gensym("real"), 1, &quarter, &rv), 0);
    EXPECT_EQ(owner->real, 0.25);
}
