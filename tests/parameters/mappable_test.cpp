// Classes with a range of their own: the defaults a declaration gives,
// the range the record takes from the object and hands back to it, a
// size attribute, a read-only range.
#include <map>

#include "parameter_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/registration.h"

namespace paramtest {
namespace {

// "ptest_sized" and "ptest_fixedsize": a menu-like object of "size"
// values, which declares its range through that attribute (the second one
// read-only); "ptest_toggle01" and "ptest_toggleoffon": two-state objects.
struct Sized {
    Valued base;
    double size;
};

void *sized_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Sized *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x) {
        x->size = 4;
        attr_args_process(x, short(argc), argv);
    }
    return x;
}

t_class *mappable_class(const char *name, long kind, long override_kind, void *first, void *second)
{
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(sized_new), nullptr, sizeof(Sized), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(valued_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(valued_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("size", gensym("float64"), 0, nullptr, nullptr, long(offsetof(Sized, size))));
    class_register(gensym("box"), c);
    t_parameter_mappable_info info = {};
    info.flags = kind;
    info.override_kind = override_kind;
    info.first = first;
    info.second = second;
    class_parameter_mappable(c, &info);
    return c;
}

// A client of an object that counts the changes of each of its attributes.
struct Counter {
    t_object ob;
    std::map<std::string, int> *changes;
};

void counter_notify(Counter *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    if (msg == gensym("attr_modified") && data)
        ++(*x->changes)[static_cast<t_symbol *>(object_method(data, gensym("getname")))->s_name];
}

class Mappable : public ParameterTest {
protected:
    void TearDown() override
    {
        for (Counter *c : counters) {
            delete c->changes;
            object_free(c);
        }
        counters.clear();
        ParameterTest::TearDown();
    }
    std::map<std::string, int> &count_changes(t_object *x)
    {
        static t_class *c = [] {
            t_class *made = class_new("ptest_counter", nullptr, nullptr, sizeof(Counter), nullptr, 0);
            class_addmethod(made, as_method(counter_notify), "notify", ATOMTYPE_CANT, 0);
            class_register(gensym("nobox"), made);
            return made;
        }();
        auto *counter = static_cast<Counter *>(object_alloc(c));
        counter->changes = new std::map<std::string, int>;
        object_attach_byptr(counter, x);
        counters.push_back(counter);
        return *counter->changes;
    }
    t_object *parameter_of(const char *classname)
    {
        t_object *x = object_box(classname);
        enable(x);
        return x;
    }
    std::vector<Counter *> counters;
};

TEST_F(Mappable, TwoStateKindsAreEnumerations)
{
    mappable_class("ptest_toggle01", 1, 0, nullptr, nullptr);
    mappable_class("ptest_toggleoffon", 2, 0, nullptr, nullptr);
    t_param_object *zeroone = object_parameter_getparameter(parameter_of("ptest_toggle01"));
    t_param_object *offon = object_parameter_getparameter(parameter_of("ptest_toggleoffon"));
    ASSERT_TRUE(zeroone && offon);
    EXPECT_EQ(zeroone->parameter_type, TYPE_ENUM);
    EXPECT_EQ(get(zeroone, "parameter_enum"), "0 1");
    EXPECT_EQ(offon->parameter_type, TYPE_ENUM);
    EXPECT_EQ(get(offon, "parameter_enum"), "off on");
}

TEST_F(Mappable, AnIntegerWithItsOwnRangeFollowsItsAttributesAndTakesTheRecordsOnce)
{
    t_object *x = paramvalue();
    enable(x);
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parameter_type, TYPE_INT);
    EXPECT_EQ(r->parameter_mmax, 127.0) << "the object's own range";

    object_attr_setfloat(x, gensym("max"), 50);
    EXPECT_EQ(r->parameter_mmax, 50.0) << "editing the object's maximum sets the record's";
    EXPECT_EQ(object_attr_getfloat(x, gensym("max")), 50.0);

    std::map<std::string, int> &changes = count_changes(x);
    set(r, "parameter_range", "10 90");
    EXPECT_EQ(object_attr_getfloat(x, gensym("min")), 10.0);
    EXPECT_EQ(object_attr_getfloat(x, gensym("max")), 90.0);
    EXPECT_EQ(changes["min"], 1);
    EXPECT_EQ(changes["max"], 1) << "the record's range reaches the object once, and does not come back";
    EXPECT_EQ(get(r, "parameter_range"), "10 90");
}

TEST_F(Mappable, ASizeAttributeGivesTheRange)
{
    mappable_class("ptest_sized", 6, 2, gensym("size"), nullptr);
    t_object *x = parameter_of("ptest_sized");
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FLOAT);
    object_attr_setfloat(x, gensym("size"), 8);
    EXPECT_EQ(r->parameter_mmin, 0.0);
    EXPECT_EQ(r->parameter_mmax, 7.0);
    EXPECT_EQ(text_of(x, "##parameter_minmax##"), "0. 7.");

    t_object *menu = parameter_of("ptest_sized");
    t_param_object *items = object_parameter_getparameter(menu);
    object_attr_setlong(&items->ob, gensym("parameter_type"), TYPE_ENUM);
    object_attr_setfloat(menu, gensym("size"), 8);
    EXPECT_EQ(get(items, "parameter_enum"), "0 1 2 3 4 5 6 7");

    set(r, "parameter_range", "0. 2.");
    EXPECT_EQ(object_attr_getfloat(x, gensym("size")), 3.0) << "the record's range sets the size";
}

TEST_F(Mappable, AReadOnlyRangeGivesTheObjectsRangeBack)
{
    mappable_class("ptest_fixedsize", 6, 2, gensym("size"), reinterpret_cast<void *>(1));
    t_object *x = parameter_of("ptest_fixedsize");
    t_param_object *r = object_parameter_getparameter(x);
    object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FLOAT);
    set(r, "parameter_range", "0. 20.");
    EXPECT_EQ(object_attr_getfloat(x, gensym("size")), 4.0) << "the object keeps its size";
    EXPECT_EQ(r->parameter_mmax, 3.0);

    t_atom one;
    atom_setfloat(&one, 2);
    EXPECT_EQ(object_attr_setvalueof(x, gensym("##parameter_minmax##"), 1, &one), KERNEL_ERR_GENERIC);

    t_parameter_mappable_info again = {};
    again.flags = 1;
    class_parameter_mappable(object_class(x), &again);
    EXPECT_EQ(object_attr_attr_getlong(x, gensym("##parameter_minmax##"), gensym("readonly")), 1);
    t_atom_long type = 0;
    long count = 1;
    t_atom *atoms = nullptr;
    class_parameter_getinfo(object_class(x), 1, &count, &atoms);
    type = count > 0 ? atom_getlong(atoms) : -1;
    EXPECT_EQ(type, TYPE_INT) << "a second declaration changes no default";
}

} // namespace
} // namespace paramtest
