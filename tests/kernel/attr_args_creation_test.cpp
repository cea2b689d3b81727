// Creation arguments: finding where the "@name" arguments start, and
// sending each one the user may set to the object through its attribute's
// setter, with the values that follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "method_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/types.h"

using namespace fixtures;

namespace {

// Every set call names the attribute it came through.
t_kernel_err recording_setter(probe *x, fake_attr *attr, long ac, t_atom *av)
{
    // The atoms are copied into the journal, so they can still be compared after the argument list
    // they came from is gone.
    record(attr->name->s_name, x, std::vector<t_atom>(av, av + ac));
    return KERNEL_ERR_NONE;
}

// A class with three attributes a user may set, and "locked", which a user may not. Each uses
// recording_setter, so a test reads the set calls in order instead of stored values.
class AttrCreationArguments : public DispatchTest {
protected:
    t_class *cls = nullptr;

    void SetUp() override
    {
        DispatchTest::SetUp();
        cls = make_class("attrargs", {});
        add_attr("a", 1);
        add_attr("b", 1);
        add_attr("size", 1);
        add_attr("locked", 0);
    }

    void add_attr(const char *name, long usercanset)
    {
        fake_attr *attr = make_value_attr(name, 1, usercanset);
        // The setter is replaced before the attribute is added, so the class never holds it with
        // the one it was made with.
        attr->setter = as_method(&recording_setter);
        class_addattr(cls, &attr->ob);
    }

    // The set calls as "name:v1,v2" texts.
    static std::vector<std::string> sets()
    {
        // A call without values keeps its colon, so "a:" means that a was set with an empty list
        // and differs from a call that never came.
        std::vector<std::string> out;
        for (const Call &c : calls()) {
            std::string text = c.what + ":";
            for (size_t i = 0; i < c.atoms.size(); ++i)
                text += (i ? "," : "") + std::to_string(atom_getlong(&c.atoms[i]));
            out.push_back(text);
        }
        return out;
    }
};

TEST(AttrArgsOffset, CountsPlainArgumentsBeforeTheFirstAttributeArgument)
{
    struct Case {
        const char *what;
        std::vector<t_atom> atoms;
        // The answer is an index as well as a count: the first symbol that starts with "@" and has
        // more after it. In "y@z" the sign is not at the front, so the whole list counts as plain.
        long expected;
    } cases[] = {
        {"attribute after two", {long_atom(1), long_atom(2), sym_atom("@size"), long_atom(3)}, 2},
        {"no attribute", {long_atom(1), long_atom(2)}, 2},
        {"a lone @ is a value", {sym_atom("@"), long_atom(5)}, 2},
        {"attribute first", {sym_atom("@a"), long_atom(1)}, 0},
        {"symbols without @", {sym_atom("x"), sym_atom("y@z")}, 2},
    };
    for (Case &c : cases)
        EXPECT_EQ(c.expected, attr_args_offset(static_cast<short>(c.atoms.size()), c.atoms.data())) << c.what;
}

TEST(AttrArgsOffset, NullOrEmptyListsAnswerTheCount)
{
    t_atom one = sym_atom("@a");
    // With no atoms to look at, the count comes back as it was given, even when it is negative.
    EXPECT_EQ(3, attr_args_offset(3, nullptr));
    EXPECT_EQ(0, attr_args_offset(0, &one));
    EXPECT_EQ(-1, attr_args_offset(-1, &one));
}

TEST_F(AttrCreationArguments, EachAttributeGetsTheValuesUpToTheNextOne)
{
    struct Case {
        const char *what;
        std::vector<t_atom> atoms;
        // "@a" straight before "@b" is set with no values, but an "@" name in the very last place
        // is not sent at all. The 100 before the first name goes to no attribute.
        std::vector<std::string> expected;
    } cases[] = {
        {"plain then two values", {long_atom(100), sym_atom("@size"), long_atom(3), long_atom(4)}, {"size:3,4"}},
        {"empty value before the next", {sym_atom("@a"), sym_atom("@b"), long_atom(2)}, {"a:", "b:2"}},
        {"last atom ignored", {sym_atom("@a"), long_atom(1), sym_atom("@b")}, {"a:1"}},
        {"lone attribute ignored", {sym_atom("@a")}, {}},
        {"no attributes", {long_atom(1), long_atom(2)}, {}},
    };
    for (Case &c : cases) {
        // The journal is shared by the rows, so it is emptied before each one or the calls of the
        // row before would count again.
        calls().clear();
        probe *x = make_probe(cls);
        attr_args_process(x, static_cast<short>(c.atoms.size()), c.atoms.data());
        EXPECT_EQ(c.expected, sets()) << c.what;
        object_free(x);
    }
    EXPECT_TRUE(posted().empty());
}

TEST_F(AttrCreationArguments, RefusedAttributeIsReportedAndTheOthersStillSet)
{
    probe *x = make_probe(cls);
    // The refused name comes first, so the test also shows that its value 1 is passed over and the
    // scan goes on to "@a".
    std::vector<t_atom> atoms = {sym_atom("@locked"), long_atom(1), sym_atom("@a"), long_atom(7)};
    attr_args_process(x, static_cast<short>(atoms.size()), atoms.data());
    EXPECT_EQ(std::vector<std::string>{"a:7"}, sets());
    // The message begins with the name of the object's class, which is read from the object rather
    // than written out here.
    std::string expected = std::string(object_classname(x)->s_name) + ": \"locked\" is not a valid attribute argument";
    EXPECT_EQ(1, count_posted(expected));
    object_free(x);
}

TEST_F(AttrCreationArguments, UnknownAttributeIsReportedLikeARefusedOne)
{
    probe *x = make_probe(cls);
    std::vector<t_atom> atoms = {sym_atom("@nosuch"), long_atom(1)};
    attr_args_process(x, static_cast<short>(atoms.size()), atoms.data());
    EXPECT_TRUE(sets().empty());
    std::string expected = std::string(object_classname(x)->s_name) + ": \"nosuch\" is not a valid attribute argument";
    EXPECT_EQ(1, count_posted(expected));
    object_free(x);
}

TEST_F(AttrCreationArguments, NullAtomsDoNothing)
{
    probe *x = make_probe(cls);
    // A count of 4 with no atoms must not be trusted as a length; a null object is refused in the
    // same quiet way.
    attr_args_process(x, 4, nullptr);
    attr_args_process(nullptr, 0, nullptr);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(posted().empty());
    object_free(x);
}

} // namespace
