// Filters on the way into and out of an attribute: the clip filter's
// arithmetic by type, the set side's bound of 256 atoms on a private copy,
// get filters changing only what the caller sees, installing and replacing
// filters, and the function filter.
#include "attribute_fixtures.h"
#include "atom_fixtures.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace attrtest;

namespace {

// The clip filter's settings are attributes of its own, set by name.
t_object *clip(const char *type, double scale, double min, double max)
{
    auto *filter = static_cast<t_object *>(attr_filter_clip_new());
    t_atom a = sym_atom(type);
    object_attr_setvalueof(filter, gensym("type"), 1, &a);
    // Each setting passes through the same atom, overwritten on every turn, since the setter is
    // done with it once the call returns.
    for (auto setting : {std::make_pair("scale", scale), std::make_pair("min", min), std::make_pair("max", max)}) {
        a = float_atom(setting.second);
        object_attr_setvalueof(filter, gensym(setting.first), 1, &a);
    }
    // The limits and the factor count only while their switches are on, and "usescale" starts at
    // 0. All three are turned on so that each value given by the caller takes effect.
    for (const char *use : {"usescale", "usemin", "usemax"}) {
        a = long_atom(1);
        object_attr_setvalueof(filter, gensym(use), 1, &a);
    }
    return filter;
}

// The filter rewrites atoms in place. Taking the vector by value lets it work on a copy, which is
// then returned; the filter's error code is dropped.
std::vector<t_atom> filtered(t_object *filter, std::vector<t_atom> atoms)
{
    attr_filter_clip_filter(filter, gensym("set"), static_cast<long>(atoms.size()), atoms.data(), nullptr, nullptr);
    return atoms;
}

// A filter class whose instances count their frees.
int g_freed = 0;

// Leaves the atoms alone. It is there so that the class answers "filter", without which an object
// is refused as a filter.
t_kernel_err counting_filter(t_object *, t_symbol *, long, t_atom *, t_object *, t_object *)
{
    return 0;
}

void counting_free(t_object *)
{
    ++g_freed;
}

t_object *counting_new()
{
    // The static local runs the lambda once, so the class is made and registered a single time
    // however many instances the tests ask for.
    static t_class *c = [] {
        t_class *made = class_new("attrtest_countingfilter", nullptr, as_method(counting_free), sizeof(t_object),
                                  nullptr, 0);
        class_addmethod(made, as_method(counting_filter), "filter", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Doubles every value in place.
t_kernel_err doubling(t_object *, t_object *, long count, t_atom *atoms)
{
    // Works through the count it is handed, so the number of doubled atoms shows how many the
    // caller passed on.
    for (long i = 0; i < count; ++i)
        atom_setlong(atoms + i, 2 * atom_getlong(atoms + i));
    return 0;
}

} // namespace

TEST_F(AttributeObjects, ClipFilterScalesAndClampsByItsType)
{
    struct Case {
        const char *type;
        t_atom in;
        t_atom out;
    };
    // Every row uses scale 0.5 and the range 0 to 10. For "long", 25 becomes 12.5 and is clamped
    // to 10, 7 becomes 3.5 and is cut to 3, and -7 becomes -3.5 and is raised to 0. The float
    // types keep the fraction, so 7 gives 3.5. "symbol" and "atom" pass through untouched, even
    // when the number is above the maximum.
    const Case cases[] = {
        {"long", long_atom(25), long_atom(10)},      {"long", long_atom(7), long_atom(3)},
        {"long", long_atom(-7), long_atom(0)},       {"int32", float_atom(9.9), long_atom(4)},
        {"char", long_atom(40), long_atom(10)},      {"atom_long", long_atom(3), long_atom(1)},
        {"float64", long_atom(7), float_atom(3.5)},  {"float32", float_atom(-1), float_atom(0)},
        {"symbol", long_atom(25), long_atom(25)},    {"atom", float_atom(99), float_atom(99)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + atom_string(&c.in));
        t_object *filter = clip(c.type, 0.5, 0, 10);
        Freed f{filter};
        t_atom out = filtered(filter, {c.in})[0];
        // The type needs its own check: atom_getfloat converts, so a long 10 and a float 10.0
        // would compare equal below.
        EXPECT_EQ(out.a_type, c.out.a_type);
        EXPECT_EQ(atom_getfloat(&out), atom_getfloat(&c.out));
    }
}

TEST_F(AttributeObjects, ClipFilterDefaultsClampFloatsToTheUnitRange)
{
    t_object *filter = attr_filter_clip_new();
    Freed f{filter};
    EXPECT_EQ(object_attr_getsym(filter, gensym("type")), gensym("float64"));
    EXPECT_EQ(object_attr_getfloat(filter, gensym("scale")), 1.0);
    EXPECT_EQ(object_attr_getlong(filter, gensym("usescale")), 0);
    // Without any settings the range is 0 to 1 and no scaling is done: 2.5 drops to 1, -1 rises to
    // 0, and 0.25 comes back as it was.
    std::vector<t_atom> out = filtered(filter, {float_atom(2.5), float_atom(-1), float_atom(0.25)});
    EXPECT_EQ(atom_getfloat(&out[0]), 1.0);
    EXPECT_EQ(atom_getfloat(&out[1]), 0.0);
    EXPECT_EQ(atom_getfloat(&out[2]), 0.25);
    EXPECT_EQ(attr_filter_clip_filter(nullptr, nullptr, 0, nullptr, nullptr, nullptr), KERNEL_ERR_INVALID_PTR);
}

TEST_F(AttributeObjects, SetFilterStoresAtMost256AtomsAndLeavesTheCallersAlone)
{
    Owner *owner = new_owner();
    Freed o{owner};
    t_object *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    // The attribute takes over the filter and frees it along with itself, so the filter gets no
    // guard of its own.
    ASSERT_EQ(attr_filterset(attr, attr_filter_proc_new(as_method(doubling))), 0);
    // Installing a set filter swaps the attribute's setter for the wrapper, which is how every
    // later "set" passes through the filter.
    EXPECT_EQ(accessor(attr, "set"), as_method(attr_filterset_wrap));
    // Of the 300 atoms holding 3, the first 256 are doubled and stored as 6; the other 44 are
    // dropped without an error.
    std::vector<t_atom> atoms = longs(std::vector<t_atom_long>(300, 3));
    EXPECT_EQ(write_value(attr, owner, atoms), 0);
    EXPECT_EQ(answer(attr, "getsize"), 256);
    EXPECT_EQ(as_longs(read_value(attr, owner).atoms), std::vector<t_atom_long>(256, 6));
    EXPECT_EQ(as_longs(atoms), std::vector<t_atom_long>(300, 3));

    // Through the by-name path as well: an instance attribute of the owner.
    ASSERT_EQ(object_addattr(&owner->ob, static_cast<t_object *>(object_clone(attr))), 0);
    // The clone brought its filter along, so {1, 2} written by name is stored as {2, 4}.
    EXPECT_EQ(object_attr_setvalueof(&owner->ob, gensym("v"), 2, longs({1, 2}).data()), 0);
    long count = 0;
    t_atom *out = nullptr;
    EXPECT_EQ(object_attr_getvalueof(&owner->ob, gensym("v"), &count, &out), 0);
    EXPECT_EQ(as_longs(std::vector<t_atom>(out, out + count)), (std::vector<t_atom_long>{2, 4}));
    sysmem_freeptr(out);
}

TEST_F(AttributeObjects, GetFilterChangesOnlyWhatTheCallerSees)
{
    Owner *owner = new_owner();
    Freed o{owner};
    t_object *attr = attr_offset_new("number", gensym("long"), 0, nullptr, nullptr, offsetof(Owner, number));
    Freed f{attr};
    // A scale of 1 leaves only the clamp at work, so any difference between the stored and the
    // read value comes from the limits.
    ASSERT_EQ(attr_filterget(attr, clip("long", 1, 0, 10)), 0);
    EXPECT_EQ(write_value(attr, owner, longs({25})), 0);
    // The field holds the raw 25, since a get filter has no part in writing; the read below clamps
    // its own copy to 10.
    EXPECT_EQ(owner->number, 25);
    EXPECT_EQ(as_longs(read_value(attr, owner).atoms), std::vector<t_atom_long>{10});
    long count = 0;
    t_atom *out = nullptr;
    // The wrapper is called directly here, with a null array, so it allocates one that the test
    // has to free.
    EXPECT_EQ(attr_filterget_wrap(&owner->ob, attr, &count, &out), 0);
    EXPECT_EQ(atom_getlong(out), 10);
    sysmem_freeptr(out);

    // Removing the filter shows the stored value again.
    EXPECT_EQ(attr_filterget(attr, nullptr), 0);
    EXPECT_EQ(as_longs(read_value(attr, owner).atoms), std::vector<t_atom_long>{25});
    // With the filter gone the wrapper has nothing to run and refuses, rather than handing out the
    // unfiltered value.
    EXPECT_EQ(attr_filterget_wrap(&owner->ob, attr, &count, &out), KERNEL_ERR_INVALID_PTR);
}

TEST_F(AttributeObjects, InstallingFiltersFreesThoseReplaced)
{
    // The counter is global to the file, so it starts from 0 here to count this test's frees
    // alone.
    g_freed = 0;
    // There is no guard on this attribute, because freeing it by hand further down is part of what
    // is counted.
    t_object *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    t_object *first = counting_new();
    EXPECT_EQ(attr_filterget(attr, first), 0);
    EXPECT_EQ(attr_filterget(attr, first), 0); // the same filter again is kept, not freed
    EXPECT_EQ(g_freed, 0);
    // Replacing frees the filter that was there: the first one goes, and the count becomes 1.
    EXPECT_EQ(attr_filterget(attr, counting_new()), 0);
    EXPECT_EQ(g_freed, 1);

    // An object that does not answer "filter" is refused; the old one stays.
    Owner *not_a_filter = new_owner();
    // A refused object stays with the caller, so this guard is its one owner.
    Freed n{not_a_filter};
    // The set side has a slot of its own; filling it does not free the filter on the get side.
    EXPECT_EQ(attr_filterset(attr, counting_new()), 0);
    EXPECT_EQ(attr_filterset(attr, &not_a_filter->ob), KERNEL_ERR_GENERIC);
    EXPECT_NE(attr_get_filterset(attr), nullptr);
    EXPECT_NE(attr_get_filterset(attr), &not_a_filter->ob);
    object_free(attr);
    // One free came from the replacement; the attribute then frees the two filters it still holds,
    // one on each side, which makes 3.
    EXPECT_EQ(g_freed, 3);
}

TEST_F(AttributeObjects, ProcFilterHoldsItsFunction)
{
    // A null function is accepted at construction and is refused only when the filter runs.
    t_object *filter = attr_filter_proc_new(nullptr);
    Freed f{filter};
    Owner *owner = new_owner();
    Freed o{owner};
    t_object *attr = attribute_new("v", gensym("long"), 0, nullptr, nullptr);
    Freed a{attr};
    std::vector<t_atom> atoms = longs({4});
    EXPECT_EQ(attr_filter_proc_filter(filter, nullptr, 1, atoms.data(), &owner->ob, attr), KERNEL_ERR_INVALID_PTR);
    object_method(filter, gensym("setproc"), as_method(doubling));
    EXPECT_EQ(object_method(filter, gensym("getproc")), reinterpret_cast<void *>(as_method(doubling)));
    // A null owner is refused before the function is called, so the atom is still 4 when the next
    // call doubles it to 8.
    EXPECT_EQ(attr_filter_proc_filter(filter, nullptr, 1, atoms.data(), nullptr, attr), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(attr_filter_proc_filter(filter, nullptr, 1, atoms.data(), &owner->ob, attr), 0);
    EXPECT_EQ(atom_getlong(atoms.data()), 8);
    auto *copy = static_cast<t_object *>(object_clone(filter));
    Freed c{copy};
    // The clone carries the function over, so it needs no "setproc" of its own.
    EXPECT_EQ(attr_filter_proc_getproc(copy), as_method(doubling));
}
