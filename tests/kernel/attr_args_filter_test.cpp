// Filters put on an attribute: clipping on the way in or out, the scaled
// store with its unscaled view, a function filter, and the refusals.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_attr_fixtures.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using namespace attrattrtest;

namespace {

// Installs clip, scale and function filters on a long attribute and a float attribute, then writes
// and reads them through an object. A set filter changes the value before it is stored and a get
// filter changes it as it is read, so several tests compare the reader's answer with the atom that
// stored() fetches past the get filter. The doubling function rewrites the atoms in place and
// serves as the custom filter in both directions.
t_kernel_err doubling(t_object *, t_object *, long ac, t_atom *av)
{
    for (long i = 0; i < ac; ++i)
        atom_setlong(&av[i], 2 * atom_getlong(&av[i]));
    return KERNEL_ERR_NONE;
}

class AttrFilters : public AttrAttrTest {
protected:
    t_object *number = nullptr;
    t_object *real = nullptr;

    void SetUp() override
    {
        AttrAttrTest::SetUp();
        number = add_class_attr("n", _sym_(long));
        real = add_class_attr("r", _sym_(float64));
    }

    // The value as stored, past any get filter.
    static t_atom stored(t_object *attr)
    {
        // A zero count and a null pointer go in, so the array comes back from the call and has to
        // be freed here. The first atom is copied out before that; an attribute without values
        // reads as long 0.
        long count = 0;
        t_atom *atoms = nullptr;
        attribute_method_get(nullptr, attr, &count, &atoms);
        t_atom first = count ? atoms[0] : long_atom(0);
        sysmem_freeptr(atoms);
        return first;
    }
};

TEST_F(AttrFilters, SetClipKeepsValuesInRangeWithTheAttributesType)
{
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilterset_clip(number, 1, 1, 0.0, 10.0));
    t_object *filter = attr_get_filterset(number);
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(_sym_(long), object_attr_getsym(filter, _sym_(type)));
    // 25 and -3 fall outside 0 to 10 and land on the nearer limit. 7.9 is in range but still
    // becomes 7, because the filter carries the attribute's long type.
    struct Case {
        double in;
        t_atom_long out;
    } cases[] = {{25, 10}, {-3, 0}, {7.9, 7}};
    for (const Case &c : cases) {
        object_attr_setfloat(x, gensym("n"), c.in);
        EXPECT_EQ(c.out, object_attr_getlong(x, gensym("n"))) << c.in;
    }
}

TEST_F(AttrFilters, OneSidedClipOnTheWayOut)
{
    // The flags 0, 1 switch on the upper limit alone, so the 0.0 passed as lower limit has no
    // effect and -8 comes back unchanged.
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilterget_clip(number, 0, 1, 0.0, 5.0));
    object_attr_setlong(x, gensym("n"), 8);
    EXPECT_EQ(5, object_attr_getlong(x, gensym("n")));
    t_atom inside = stored(number);
    EXPECT_EQ(8, atom_getlong(&inside)) << "the stored value is left alone";
    object_attr_setlong(x, gensym("n"), -8);
    EXPECT_EQ(-8, object_attr_getlong(x, gensym("n"))) << "no lower bound";
}

TEST_F(AttrFilters, ScaledStoreShowsTheValueUnscaled)
{
    // Writing multiplies by the scale and then clips; reading divides by it. 6.0 is stored as 3.0
    // and read as 6.0, while 100.0 becomes 50.0, is clipped to 4.0 and reads as 8.0.
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilter_clip_scale(real, 0, 1, 0.5, 0.0, 4.0));
    object_attr_setfloat(x, gensym("r"), 6.0);
    t_atom inside = stored(real);
    EXPECT_DOUBLE_EQ(3.0, atom_getfloat(&inside));
    EXPECT_DOUBLE_EQ(6.0, object_attr_getfloat(x, gensym("r")));
    object_attr_setfloat(x, gensym("r"), 100.0);
    EXPECT_DOUBLE_EQ(8.0, object_attr_getfloat(x, gensym("r"))) << "clipped in the stored scale";
}

TEST_F(AttrFilters, ScaleOnlyVariants)
{
    // Both limits are off here, so the 0.0 bounds don't flatten the value. Each scale multiplies
    // in its own direction: 2.0 is stored as 20.0 and read as 10.0.
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilterset_clip_scale(real, 0, 0, 10.0, 0.0, 0.0));
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilterget_clip_scale(real, 0, 0, 0.5, 0.0, 0.0));
    object_attr_setfloat(x, gensym("r"), 2.0);
    t_atom inside = stored(real);
    EXPECT_DOUBLE_EQ(20.0, atom_getfloat(&inside));
    EXPECT_DOUBLE_EQ(10.0, object_attr_getfloat(x, gensym("r")));
}

TEST_F(AttrFilters, FunctionFiltersRunOnTheirWay)
{
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilterset_proc(number, as_method(&doubling)));
    object_attr_setlong(x, gensym("n"), 3);
    EXPECT_EQ(6, object_attr_getlong(x, gensym("n")));
    // No new write follows, so the stored 6 is doubled by the reader alone and gives 12.
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilterget_proc(number, as_method(&doubling)));
    EXPECT_EQ(12, object_attr_getlong(x, gensym("n")));
    // The get filter has to survive this call: if it were replaced as well, the read below would
    // give 1.
    ASSERT_EQ(KERNEL_ERR_NONE, attr_addfilter_clip(number, 1, 1, 0.0, 1.0)) << "replaces the set filter";
    object_attr_setlong(x, gensym("n"), 3);
    EXPECT_EQ(2, object_attr_getlong(x, gensym("n"))) << "clipped to 1, doubled on the way out";
}

TEST_F(AttrFilters, RefusalsInstallNothing)
{
    EXPECT_EQ(KERNEL_ERR_GENERIC, attr_addfilterset_clip(nullptr, 1, 1, 0.0, 1.0));
    EXPECT_EQ(KERNEL_ERR_GENERIC, attr_addfilterget_proc(nullptr, as_method(&doubling)));
    EXPECT_EQ(KERNEL_ERR_GENERIC, attr_addfilter_clip_scale(real, 0, 0, 0.0, 0.0, 0.0))
        << "a zero scale would show infinite values";
    // The combined call covers both directions, so a refusal must not leave the set half behind.
    EXPECT_EQ(nullptr, attr_get_filterset(real));
}

} // namespace
