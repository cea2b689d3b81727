// Classes with a range of their own: the defaults a declaration gives,
// the range the record takes from the object and hands back to it, a
// size attribute, a read-only range, a range taken while mapping.
#include <map>

#include "parameter_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/registration.h"

namespace paramtest {
namespace {

// "ptest_sized" and "ptest_fixedsize": a menu-like object of "size"
// values, which declares its range through that attribute (the second one
// read-only; "ptest_mapsized" has it only when it says so);
// "ptest_toggle01" and "ptest_toggleoffon": two-state objects.
struct Sized {
    // Comes first so that the getvalueof and setvalueof methods written for Valued also work on a
    // Sized.
    Valued base;
    // Number of values, not the highest one: a size of 4 stands for the range 0 to 3.
    double size;
    char has_range; // for classes that say themselves whether they have a range now
};

// This and the setter below are handed over in the mappable info of "ptest_mapsized", the one
// class here whose objects answer for themselves whether they have a range.
char sized_has_range(Sized *x)
{
    return x->has_range;
}

void sized_set_has_range(Sized *x, char has)
{
    x->has_range = has;
}

// Looks its class up by the name the object was created under, so one constructor serves every
// class that mappable_class() makes.
void *sized_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Sized *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (x) {
        // Set before the attribute arguments are read, so that a size given there replaces it.
        // Left alone, it gives a maximum of 3, which later tests expect.
        x->size = 4;
        attr_args_process(x, short(argc), argv);
    }
    return x;
}

t_class *mappable_class(const char *name, t_parameter_mappable_info info)
{
    // A class already registered is returned as it stands and info is ignored, so every
    // declaration that differs needs a class name of its own.
    if (t_class *found = class_findbyname(gensym("box"), gensym(name)))
        return found;
    t_class *c = class_new(name, as_method(sized_new), nullptr, sizeof(Sized), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(valued_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(valued_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    // With neither getter nor setter given, the attribute reads and writes the size field directly
    // at its offset.
    class_addattr(c, attr_offset_new("size", gensym("float64"), 0, nullptr, nullptr, long(offsetof(Sized, size))));
    class_register(gensym("box"), c);
    class_parameter_mappable(c, &info);
    return c;
}

t_class *mappable_class(const char *name, long kind, long override_kind, void *first, void *second)
{
    // Zeroed first, so the classes declared through this overload have no hasminmax getter or
    // setter.
    t_parameter_mappable_info info = {};
    info.flags = kind;
    info.override_kind = override_kind;
    info.first = first;
    info.second = second;
    return mappable_class(name, info);
}

// A client of an object that counts the changes of each of its attributes.
struct Counter {
    t_object ob;
    // A pointer, because object_alloc hands out plain memory and runs no C++ constructor;
    // count_changes() makes the map and TearDown() deletes it.
    std::map<std::string, int> *changes;
};

// The notice carries the changed attribute as data, which is asked for its name. Notices without
// data are skipped, since there would be nothing to ask.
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
    // The reference stays good until TearDown(), even when more counters are added, as the map
    // sits on the heap and the vector holds just pointers to the counters.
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
    // The second argument picks the kind of defaults: 1 gives the items "0 1" and 2 gives "off
    // on".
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
    // No range has been set on the record yet, so the 50 can only have come from the object's
    // attribute.
    EXPECT_EQ(r->parameter_mmax, 50.0) << "editing the object's maximum sets the record's";
    EXPECT_EQ(object_attr_getfloat(x, gensym("max")), 50.0);

    // Counting starts after the edit of the maximum above, so that edit is not in the numbers.
    std::map<std::string, int> &changes = count_changes(x);
    set(r, "parameter_range", "10 90");
    EXPECT_EQ(object_attr_getfloat(x, gensym("min")), 10.0);
    EXPECT_EQ(object_attr_getfloat(x, gensym("max")), 90.0);
    EXPECT_EQ(changes["min"], 1);
    // If the object's new range were sent to the record and back again, these counts would go
    // above 1.
    EXPECT_EQ(changes["max"], 1) << "the record's range reaches the object once, and does not come back";
    EXPECT_EQ(get(r, "parameter_range"), "10 90");
}

TEST_F(Mappable, ASizeAttributeGivesTheRange)
{
    // The range is declared through "size", and the null last argument leaves it writable, so the
    // record can set it too.
    mappable_class("ptest_sized", 6, 2, gensym("size"), nullptr);
    t_object *x = parameter_of("ptest_sized");
    t_param_object *r = object_parameter_getparameter(x);
    ASSERT_NE(r, nullptr);
    object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FLOAT);
    object_attr_setfloat(x, gensym("size"), 8);
    EXPECT_EQ(r->parameter_mmin, 0.0);
    // A size of 8 gives the values 0 to 7, so the maximum is size - 1.
    EXPECT_EQ(r->parameter_mmax, 7.0);
    EXPECT_EQ(text_of(x, "##parameter_minmax##"), "0. 7.");

    t_object *menu = parameter_of("ptest_sized");
    t_param_object *items = object_parameter_getparameter(menu);
    // The same class with its record turned into an enum: the range is now spelled out as one item
    // for each value, eight in all.
    object_attr_setlong(&items->ob, gensym("parameter_type"), TYPE_ENUM);
    object_attr_setfloat(menu, gensym("size"), 8);
    EXPECT_EQ(get(items, "parameter_enum"), "0 1 2 3 4 5 6 7");

    set(r, "parameter_range", "0. 2.");
    // The way back adds the one again: 0 to 2 holds three values, so the size becomes 3.
    EXPECT_EQ(object_attr_getfloat(x, gensym("size")), 3.0) << "the record's range sets the size";
}

TEST_F(Mappable, SwitchedOnWhileMappingAnObjectWithoutTypeTakesItsOwnRange)
{
    // No defaults of a kind, so no type: the object's range counts only
    // while the object says it has one.
    t_parameter_mappable_info info = {};
    info.flags = PARAMETER_MAPPABLE_OVERRIDE;
    info.override_kind = 2;
    info.first = gensym("size");
    info.hasminmax_getter = as_method(sized_has_range);
    info.hasminmax_setter = as_method(sized_set_has_range);
    mappable_class("ptest_mapsized", info);
    // Made before any mapping begins, as the object to compare with; it is looked at again at the
    // end, after the other one has been mapped.
    t_param_object *plain = object_parameter_getparameter(parameter_of("ptest_mapsized"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(object_parameter_enable_inmapping(), 0);

    eventcontext_begin(EVENTCONTEXT_CLASS_MAPPING, 4096, 0, nullptr);
    // A second context on top of the mapping one, to show that the check looks below the top of
    // the stack.
    eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, nullptr);
    EXPECT_EQ(object_parameter_enable_inmapping(), 1) << "anywhere on the stack";
    // Has to be created and enabled while both contexts are open, as that is when the object is
    // given its range.
    t_object *x = parameter_of("ptest_mapsized");
    // One end for each begin, and both before the next ASSERT, which would leave the test early
    // and the contexts open.
    eventcontext_end();
    eventcontext_end();
    t_param_object *mapped = object_parameter_getparameter(x);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(object_attr_getlong(x, gensym("##parameter_hasminmax##")), 1);
    EXPECT_EQ(mapped->parameter_type, TYPE_FLOAT) << "a number of the object's range, not a blob";
    // The size is still the 4 of sized_new(), so the maximum is 3.
    EXPECT_EQ(mapped->parameter_mmax, 3.0);
    EXPECT_EQ(plain->parameter_type, TYPE_BLOB) << "outside mapping the object stays as its class says";
}

TEST_F(Mappable, AReadOnlyRangeGivesTheObjectsRangeBack)
{
    // The same declaration as "ptest_sized" except for the last argument, which is non-null here
    // and makes the range read-only.
    mappable_class("ptest_fixedsize", 6, 2, gensym("size"), reinterpret_cast<void *>(1));
    t_object *x = parameter_of("ptest_fixedsize");
    t_param_object *r = object_parameter_getparameter(x);
    object_attr_setlong(&r->ob, gensym("parameter_type"), TYPE_FLOAT);
    set(r, "parameter_range", "0. 20.");
    EXPECT_EQ(object_attr_getfloat(x, gensym("size")), 4.0) << "the object keeps its size";
    // The record took the object's range back: with size 4 it ends at 3 again, not at the 20 just
    // set. A writable size would have become 21.
    EXPECT_EQ(r->parameter_mmax, 3.0);

    t_atom one;
    atom_setfloat(&one, 2);
    // Setting the range on the object directly is refused as well, with an error returned.
    EXPECT_EQ(object_attr_setvalueof(x, gensym("##parameter_minmax##"), 1, &one), KERNEL_ERR_GENERIC);

    t_parameter_mappable_info again = {};
    // Kind 1 made "ptest_toggle01" an enum, so a second declaration that took effect would show in
    // the type below.
    again.flags = 1;
    class_parameter_mappable(object_class(x), &again);
    EXPECT_EQ(object_attr_attr_getlong(x, gensym("##parameter_minmax##"), gensym("readonly")), 1);
    t_atom_long type = 0;
    long count = 1;
    t_atom *atoms = nullptr;
    class_parameter_getinfo(object_class(x), 1, &count, &atoms);
    // An empty answer becomes -1, so it fails the comparison and atoms is not read. The type asked
    // for is the class default, which stays TYPE_INT although the record of x was set to float
    // above.
    type = count > 0 ? atom_getlong(atoms) : -1;
    EXPECT_EQ(type, TYPE_INT) << "a second declaration changes no default";
}

} // namespace
} // namespace paramtest
