// Enabled enumeration items: stored per object in a dictionary of its own,
// made on first use.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_attr_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/common_symbols.h"

using namespace attrattrtest;

namespace {

// Gives x three enabled flags for one attribute, reads them back, and checks that y, an object of
// the same class, still has none.
class AttrEnumEnabled : public AttrAttrTest {
protected:
    void SetUp() override
    {
        AttrAttrTest::SetUp();
        add_class_attr("a", _sym_(long));
    }
    t_symbol *a() const { return gensym("a"); }
};

TEST_F(AttrEnumEnabled, ItemsAreKeptPerObject)
{
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_getenumenabled(x, a(), &count, &atoms)) << "no dictionary yet";
    t_atom items[] = {long_atom(1), long_atom(0), long_atom(1)};
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setenumenabled(x, a(), 3, items));
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_getenumenabled(x, a(), &count, &atoms));
    ASSERT_EQ(3, count);
    // The middle flag is the only zero, so a read that lost the order of the items would show
    // here.
    EXPECT_EQ(0, atom_getlong(&atoms[1]));
    // The getter was handed a null pointer, so the array it returned is the caller's to free.
    sysmem_freeptr(atoms);
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_getenumenabled(y, a(), &count, &atoms));
}

} // namespace
