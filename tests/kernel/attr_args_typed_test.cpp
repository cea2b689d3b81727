// Typed access to attributes by name: one-value readers and writers, the
// array readers that report the full value count, and the array writers
// that cut what does not fit their buffer.  The attribute here keeps a list
// of atoms per owner, which is all these calls rely on.
#include <gtest/gtest.h>

#include <vector>

#include "atom_fixtures.h"
#include "attr_args_fixtures.h"
#include "vyl/attr_args.h"

using namespace fixtures;
using namespace attrfixtures;

namespace {

// Checks typed reads and writes of an attribute by name against a list of atoms kept for one
// object. The tests reach that list directly through value(): reader tests fill it and then call
// the typed getters, writer tests call the typed setters and then inspect the atoms that arrived.
// Every test gets a fresh class and object, with the attribute "v" present and the name "missing"
// never added.
class AttrTypedAccess : public DispatchTest {
protected:
    probe *x = nullptr;

    void SetUp() override
    {
        DispatchTest::SetUp();
        t_class *c = make_class("attrtyped", {});
        add_list_attr(c, "v");
        x = make_probe(c);
    }

    void TearDown() override
    {
        // The map is static and keyed by address, so an entry left behind could turn up under a
        // later object allocated at the same place.
        stored().erase(x);
        object_free(x);
    }

    // Returns a reference into the shared map, creating an empty list on first use. Assigning to
    // it bypasses the setter and any conversion.
    std::vector<t_atom> &value() { return stored()[x]; }
    t_symbol *v() const { return gensym("v"); }
    t_symbol *missing() const { return gensym("missing"); }
};

TEST_F(AttrTypedAccess, ReadersConvertTheFirstValue)
{
    // Two values of different types show that only the first counts: 2.75 is cut to 2 for the long
    // reader, and the 9 is never seen.
    value() = {float_atom(2.75), long_atom(9)};
    EXPECT_EQ(2, object_attr_getlong(x, v()));
    EXPECT_DOUBLE_EQ(2.75, object_attr_getfloat(x, v()));
    EXPECT_EQ(gensym(""), object_attr_getsym(x, v())) << "a number reads as the empty symbol";
    value() = {sym_atom("hello")};
    EXPECT_EQ(gensym("hello"), object_attr_getsym(x, v()));
    value() = {obj_atom(x)};
    EXPECT_EQ(&x->ob, object_attr_getobj(x, v()));
}

TEST_F(AttrTypedAccess, CharReaderKeepsTheLowEightBitsAsSigned)
{
    // 200 is 0xc8, whose top bit is set, so as a signed byte it reads 200 - 256 = -56. In 0x17f
    // the ninth bit is dropped and 0x7f, or 127, remains.
    value() = {long_atom(200)};
    EXPECT_EQ(-56, object_attr_getchar(x, v()));
    value() = {long_atom(0x17f)};
    EXPECT_EQ(127, object_attr_getchar(x, v()));
}

TEST_F(AttrTypedAccess, WritersStoreOneAtomOfTheirType)
{
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setlong(x, v(), 42));
    ASSERT_EQ(1u, value().size());
    EXPECT_EQ(ATOMTYPE_LONG, value()[0].a_type);
    EXPECT_EQ(42, value()[0].a_w.w_long);

    // The char writer stores a long atom with its sign kept, so -56 is not turned into 200.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setchar(x, v(), -56));
    EXPECT_EQ(ATOMTYPE_LONG, value()[0].a_type);
    EXPECT_EQ(-56, value()[0].a_w.w_long);

    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setfloat(x, v(), 0.5));
    EXPECT_EQ(ATOMTYPE_FLOAT, value()[0].a_type);

    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setsym(x, v(), gensym("s")));
    EXPECT_EQ(gensym("s"), value()[0].a_w.w_sym);

    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setobj(x, v(), &x->ob));
    EXPECT_EQ(ATOMTYPE_OBJ, value()[0].a_type);
}

TEST_F(AttrTypedAccess, WritesMarkTheAttributeTouched)
{
    auto *attr = reinterpret_cast<fake_attr *>(object_attr_get(&x->ob, v()));
    // Cleared first, so that the bit tested below can only come from the write.
    attr->flags = 0;
    object_attr_setlong(x, v(), 1);
    EXPECT_EQ(0x20000000, attr->flags & 0x20000000);
}

TEST_F(AttrTypedAccess, MissingAttributeOrNullArgumentsGiveZeroesAndFailures)
{
    EXPECT_EQ(0, object_attr_getlong(x, missing()));
    EXPECT_EQ(0.0, object_attr_getfloat(x, missing()));
    // A missing attribute gives a null symbol, unlike a number, which reads as the empty symbol;
    // callers have to expect both.
    EXPECT_EQ(nullptr, object_attr_getsym(x, missing()));
    EXPECT_EQ(0, object_attr_getchar(nullptr, v()));
    EXPECT_EQ(nullptr, object_attr_getobj(x, nullptr));
    // The getter now succeeds with a count of zero and leaves the array pointer null, so a reader
    // must look at the count before touching the first atom.
    value().clear();
    EXPECT_EQ(0, object_attr_getlong(x, v())) << "an attribute without values";

    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setlong(nullptr, v(), 1));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setsym(x, nullptr, nullptr));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setfloat(x, missing(), 1.0));
    t_atom_long longs[1] = {1};
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setlong_array(x, v(), 1, nullptr));
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setlong_array(x, missing(), 1, longs));
    EXPECT_EQ(0, object_attr_getlong_array(x, missing(), 1, longs));
}

TEST_F(AttrTypedAccess, ArrayReadersFillWhatFitsAndAnswerTheFullCount)
{
    value() = {long_atom(1), long_atom(2), long_atom(300), float_atom(4.5), long_atom(5)};
    t_atom_long longs[5] = {};
    // The answer is the number of values held, not the number copied. With room for two, 1 and 2
    // are written, 5 is returned and the third slot keeps its 0, which shows nothing went past the
    // limit.
    EXPECT_EQ(5, object_attr_getlong_array(x, v(), 2, longs));
    EXPECT_EQ((std::vector<t_atom_long>{1, 2, 0}), std::vector<t_atom_long>(longs, longs + 3));

    unsigned char bytes[5] = {};
    EXPECT_EQ(5, object_attr_getchar_array(x, v(), 5, bytes));
    // 300 doesn't fit a byte and keeps its low eight bits, 300 - 256 = 44.
    EXPECT_EQ(300 & 0xff, bytes[2]);

    float singles[5] = {};
    double doubles[5] = {};
    EXPECT_EQ(5, object_attr_getfloat_array(x, v(), 5, singles));
    EXPECT_EQ(5, object_attr_getdouble_array(x, v(), 5, doubles));
    EXPECT_FLOAT_EQ(4.5f, singles[3]);
    EXPECT_DOUBLE_EQ(4.5, doubles[3]);

    value() = {sym_atom("p"), sym_atom("q")};
    t_symbol *syms[1] = {};
    EXPECT_EQ(2, object_attr_getsym_array(x, v(), 1, syms));
    EXPECT_EQ(gensym("p"), syms[0]);
}

TEST_F(AttrTypedAccess, ArrayWritersConvertEachValue)
{
    // Array elements are unsigned, so 200 is stored as 200; the single char writer above takes
    // signed values.
    unsigned char bytes[] = {0, 200, 255};
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setchar_array(x, v(), 3, bytes));
    ASSERT_EQ(3u, value().size());
    EXPECT_EQ(200, atom_getlong(&value()[1]));
    EXPECT_EQ(255, atom_getlong(&value()[2]));

    float singles[] = {0.25f, 1.5f};
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setfloat_array(x, v(), 2, singles));
    EXPECT_EQ(ATOMTYPE_FLOAT, value()[1].a_type);
    EXPECT_DOUBLE_EQ(1.5, value()[1].a_w.w_float);

    t_symbol *syms[] = {gensym("a"), gensym("b")};
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setsym_array(x, v(), 2, syms));
    EXPECT_EQ(gensym("b"), value()[1].a_w.w_sym);

    // One value replaces the two symbols stored before, so the count drops to 1 instead of
    // growing.
    double doubles[] = {-1.0};
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setdouble_array(x, v(), 1, doubles));
    EXPECT_EQ(1u, value().size());
}

TEST_F(AttrTypedAccess, ArrayWritersCutLongArraysToTheirBuffer)
{
    // Each element equals its index, so a last stored value of ATTR_ARRAY_MAX - 1 proves that the
    // front of the array is kept and the 44 extra values are dropped. The cut still reports
    // success.
    std::vector<t_atom_long> many(ATTR_ARRAY_MAX + 44);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<t_atom_long>(i);
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setlong_array(x, v(), static_cast<long>(many.size()), many.data()));
    ASSERT_EQ(static_cast<size_t>(ATTR_ARRAY_MAX), value().size());
    EXPECT_EQ(ATTR_ARRAY_MAX - 1, atom_getlong(&value().back()));
    // The setter copies the range from av to av + ac, which a negative count would make invalid,
    // so it has to arrive there as zero.
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_setlong_array(x, v(), -3, many.data()));
    EXPECT_TRUE(value().empty()) << "a negative count sets no values";
}

} // namespace
