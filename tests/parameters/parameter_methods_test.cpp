// Parameter-aware methods: the class's own method called through the
// wrappers, with its filter and follow-up while parameter mode is on, and
// the value handed to "valueof"; class defaults by info code.
#include <algorithm>
#include <string>
#include <vector>

#include "parameter_fixtures.h"

namespace paramtest {
namespace {

// One log serves the whole program run, since the static inside lives until exit. The fixture's
// SetUp empties it before each test, which lets the tests compare the entire list instead of
// searching it.
std::vector<std::string> &calls()
{
    static std::vector<std::string> all;
    return all;
}

void real_float(Valued *x, double f)
{
    calls().push_back("real " + std::to_string(f));
    x->value = f;
}

// Doubling makes the filter's effect visible further on: an input of 0.5 logs "pre 0.500000", and
// the 1.0 returned here is what real_float then logs as "real 1.000000".
double pre_float(Valued *, double f)
{
    calls().push_back("pre " + std::to_string(f));
    return f * 2;
}

void real_anything(Valued *, t_symbol *s, long argc, t_atom *)
{
    calls().push_back(std::string("real ") + s->s_name + " " + std::to_string(argc));
}

void aware_setup(t_class *c)
{
    class_parameter_addmethod(c, as_method(real_float), "float", 0, ATOMTYPE_FLOAT, 0);
    class_parameter_addmethod(c, as_method(real_anything), "anything", 0, ATOMTYPE_GIMME, 0);
}

void filtered_setup(t_class *c)
{
    // With 0x1 as the fourth argument, the filter method stands ahead of the argument types; the
    // calls above pass 0 and go straight to the types. Change the number and the argument list
    // together.
    class_parameter_addmethod(c, as_method(real_float), "float", 0x1, as_method(pre_float), ATOMTYPE_FLOAT, 0);
}

class ParameterMethods : public ParameterTest {
protected:
    void SetUp() override
    {
        ParameterTest::SetUp();
        calls().clear();
    }
    t_object *aware(const char *classname, void (*setup)(t_class *), bool on)
    {
        // valued_class returns an already registered class of the same name without running
        // `setup`, so a test with a different setup needs a class name of its own.
        valued_class(classname, setup);
        t_object *x = object_box(classname);
        if (on) {
            enable(x);
            // The record is dereferenced unchecked, so parameter mode has to be on before the type
            // is set.
            object_attr_setlong(&object_parameter_getparameter(x)->ob, gensym("parameter_type"), TYPE_BLOB);
        }
        return x;
    }
    static std::string last_set(t_object *x)
    {
        auto *v = reinterpret_cast<Valued *>(x);
        // Only the first four atoms are kept in `last`, while last_count holds the full number
        // given, so the count is cut to 4 before copying.
        long count = std::min<long>(v->last_count, 4);
        // taken_text frees the atoms it is given, so it gets a heap copy, never the array inside
        // the object.
        auto *copy = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * 4));
        std::copy(v->last, v->last + count, copy);
        return taken_text(count, copy);
    }
};

TEST_F(ParameterMethods, InParameterModeTheValueAlsoReachesValueof)
{
    t_object *x = aware("ptest_aware", aware_setup, true);
    object_method_double(x, gensym("float"), 0.75, nullptr);
    EXPECT_EQ(calls(), std::vector<std::string>{"real 0.750000"});
    EXPECT_EQ(last_set(x), "0.75") << "valueof took the float";

    t_atom two[2];
    atom_setlong(two, 1);
    atom_setlong(two + 1, 2);
    object_method_typed(x, gensym("list"), 2, two, nullptr);
    EXPECT_EQ(last_set(x), "1 2") << "a list is its numbers";
    object_method_typed(x, gensym("foo"), 2, two, nullptr);
    EXPECT_EQ(last_set(x), "foo 1 2") << "any other message keeps its selector";
    EXPECT_EQ(calls().back(), "real foo 2") << "a selector without its own method takes that of \"anything\"";
}

TEST_F(ParameterMethods, OutOfParameterModeOnlyTheClassMethodRuns)
{
    t_object *x = aware("ptest_filtered", filtered_setup, false);
    auto *v = reinterpret_cast<Valued *>(x);
    object_method_double(x, gensym("float"), 0.5, nullptr);
    EXPECT_EQ(calls(), std::vector<std::string>{"real 0.500000"});
    EXPECT_EQ(v->setvalueofs, 0);

    // Without this, the "real 0.500000" of the first half would still lead the list compared
    // below.
    calls().clear();
    enable(x);
    object_method_double(x, gensym("float"), 0.5, nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"pre 0.500000", "real 1.000000"})) << "the filter first";
}

TEST_F(ParameterMethods, ClassDefaultsByInfoCode)
{
    t_class *c = valued_class("ptest_defaults");
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(class_parameter_getinfo(c, 16, &count, &atoms), KERNEL_ERR_GENERIC) << "no defaults yet";
    t_atom exponent;
    atom_setfloat(&exponent, 3.0);
    // The class default is set before any object of the class is made here, because the last check
    // expects the new record to start out with 3.0.
    EXPECT_EQ(class_parameter_setinfo(c, 16, 1, &exponent), KERNEL_ERR_NONE);
    ASSERT_EQ(class_parameter_getinfo(c, 16, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getfloat(atoms), 3.0);
    EXPECT_EQ(class_parameter_setinfo(c, 19, 1, &exponent), KERNEL_ERR_GENERIC) << "code 19 names nothing";

    t_object *x = object_box("ptest_defaults");
    enable(x);
    EXPECT_EQ(object_parameter_getparameter(x)->parameter_exponent, 3.0) << "a new record takes the class's default";
}

} // namespace
} // namespace paramtest
