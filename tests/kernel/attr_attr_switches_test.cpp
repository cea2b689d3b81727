// Per-object switches: disabled attributes (the object's table first, the
// attribute's own "disabled" attribute otherwise), invisible attributes
// (shared or made local) and the notifications each change sends.
#include <gtest/gtest.h>

#include "atom_fixtures.h"
#include "attr_attr_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"

using namespace attrattrtest;

namespace {

// Checks two switches that are stored differently. Disabling goes into a table of the object, so
// other objects do not see it. Invisibility is an attribute of the attribute: it is written where
// it already exists, and a local copy is made only if it does not. Notifications are journalled
// for x alone, and only after listen_to_x().
class AttrSwitches : public AttrAttrTest {
protected:
    void SetUp() override
    {
        AttrAttrTest::SetUp();
        add_class_attr("a", _sym_(long));
        add_class_attr("b", _sym_(long));
    }
    t_symbol *a() const { return gensym("a"); }
    t_symbol *b() const { return gensym("b"); }
};

TEST_F(AttrSwitches, DisablingIsPerObjectAndNotified)
{
    listen_to_x();
    EXPECT_EQ(0, object_attr_getdisabled(x, a()));
    // The switch is stored as on or off: 5 goes in and 1 comes out.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setdisabled(x, a(), 5));
    EXPECT_EQ(1, object_attr_getdisabled(x, a()));
    EXPECT_EQ(0, object_attr_getdisabled(y, a()));
    // A single word means that no local copy was made, since that would have journalled attr_added
    // first.
    ASSERT_EQ(std::vector<std::string>{"attr_setdisabled"}, words());
    EXPECT_EQ(object_attr_get(x, a()), heard()[0].data);

    object_attr_setdisabled(x, a(), 0);
    EXPECT_EQ(0, object_attr_getdisabled(x, a()));
}

TEST_F(AttrSwitches, WithoutATableTheAttributesOwnDisabledCounts)
{
    class_attr_addattr_parse(cls, "b", "disabled", _sym_(long), 0, "1");
    EXPECT_EQ(1, object_attr_getdisabled(y, b()));
    // Disabling a gives y its table. As b is not in it, b goes from 1 to 0 although its own
    // disabled attribute still says 1.
    object_attr_setdisabled(y, a(), 1);
    EXPECT_EQ(0, object_attr_getdisabled(y, b())) << "once the object has a table, absent names read as enabled";
}

TEST_F(AttrSwitches, InvisibleMadeLocalWhenTheClassAttributeHasNone)
{
    listen_to_x();
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setinvisible(x, a(), 1));
    EXPECT_EQ(1, object_attr_attr_getlong(x, a(), _sym_(invisible)));
    EXPECT_EQ(nullptr, object_attr_attr_get(y, a(), _sym_(invisible))) << "y stays visible";
    EXPECT_EQ((std::vector<std::string>{"attr_added", "attr_setinvisible"}), words())
        << "the local copy is added, then the change is told";
    EXPECT_EQ(object_attr_get(x, a()), heard().back().data);

    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setinvisible(x, a(), 0));
    EXPECT_EQ(0, object_attr_attr_getlong(x, a(), _sym_(invisible)));
}

TEST_F(AttrSwitches, InvisibleOnASharedAttributeShowsForEveryObject)
{
    // It is the presence of the mark that decides, not its value: even a 0 gives the setter
    // something shared to write to.
    class_attr_addattr_parse(cls, "b", "invisible", _sym_(long), 0, "0");
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setinvisible(x, b(), 1));
    EXPECT_EQ(1, object_attr_attr_getlong(y, b(), _sym_(invisible)));
    EXPECT_EQ(class_attr_get(cls, b()), object_attr_get(x, b())) << "no local copy was made";
}

TEST_F(AttrSwitches, MissingAttributeIsRefused)
{
    listen_to_x();
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setdisabled(x, gensym("nosuch"), 1));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setinvisible(x, gensym("nosuch"), 1));
    // The getter has no way to return an error, so a missing attribute and a null object both read
    // as enabled.
    EXPECT_EQ(0, object_attr_getdisabled(x, gensym("nosuch")));
    EXPECT_EQ(0, object_attr_getdisabled(nullptr, a()));
    EXPECT_TRUE(words().empty());
}

} // namespace
