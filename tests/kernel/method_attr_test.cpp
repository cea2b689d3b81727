// Attributes reached by name and by message: values through getters and
// setters, the touched flag and notifications, user permissions, the list
// of names, instance attributes, the attribute lock and typed setters.
#include <algorithm>
#include <thread>
#include <vector>

#include "method_fixtures.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

using namespace fixtures;

// The bit in an attribute's flags that the tests look for after a value was set or touched.
constexpr t_atom_long TOUCHED = 0x20000000;

class Attributes : public DispatchTest {};

// The attribute belongs to the class, so further probes made from c share it along with its flags.
// A test frees the probes it gets.
struct AttrObject {
    t_class *c;
    fake_attr *attr;
    probe *x;
};

// A 0 for either permission closes that direction to messages sent by name.
AttrObject with_value_attr(const char *stem, long usercanget = 1, long usercanset = 1)
{
    t_class *c = make_class(stem, {});
    fake_attr *attr = make_value_attr("value", usercanget, usercanset);
    class_addattr(c, &attr->ob);
    return {c, attr, make_probe(c)};
}

TEST_F(Attributes, SetvalueofWritesTouchesAndNotifies)
{
    AttrObject o = with_value_attr("attr_set");
    t_atom five;
    atom_setlong(&five, 5);
    EXPECT_EQ(object_attr_setvalueof(&o.x->ob, gensym("value"), 1, &five), KERNEL_ERR_NONE);
    EXPECT_EQ(o.x->value, 5);
    EXPECT_TRUE(o.attr->flags & TOUCHED);
    EXPECT_EQ(object_attr_getdirty(&o.x->ob, gensym("value")), 1) << "asked of the attribute, whatever its record";
    // Clearing the flags by hand shows that the dirty state is read from the attribute's flags
    // each time and not kept with the object.
    o.attr->flags = 0;
    EXPECT_EQ(object_attr_getdirty(&o.x->ob, gensym("value")), 0);

    long count = 0;
    t_atom *atoms = nullptr;
    // The null pointer asks the call to allocate the atoms, and the caller then has to release
    // them with sysmem_freeptr.
    EXPECT_EQ(object_attr_getvalueof(&o.x->ob, gensym("value"), &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 5);
    sysmem_freeptr(atoms);

    // An unknown name and a null object both give the generic error, so the code doesn't say which
    // of the two was wrong.
    EXPECT_EQ(object_attr_getvalueof(&o.x->ob, gensym("attr_missing"), &count, &atoms), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_attr_setvalueof(&o.x->ob, gensym("attr_missing"), 1, &five), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_attr_getvalueof(nullptr, gensym("value"), &count, &atoms), KERNEL_ERR_GENERIC);
    object_free(o.x);
}

// Copies the atoms into the record, because they belong to the sender and may be gone by the time
// a test looks.
void *dumpout_method(probe *x, t_symbol *name, long count, t_atom *atoms)
{
    record("dumpout", x, std::vector<t_atom>(atoms, atoms + count), {name});
    return nullptr;
}

TEST_F(Attributes, TypedMessagesReadAndWriteWhatTheUserMay)
{
    AttrObject open = with_value_attr("attr_typed");
    class_addmethod(open.c, as_method(&dumpout_method), "dumpout", ATOMTYPE_CANT, 0);
    probe *x = make_probe(open.c);
    t_atom nine;
    atom_setlong(&nine, 9);
    typedmess(&x->ob, gensym("value"), 1, &nine);
    EXPECT_EQ(x->value, 9);
    calls().clear();
    // The prefix "get" before an attribute's name asks for its value. The answer doesn't come back
    // as a return value but as a dumpout call, the second one recorded, with the name as its word
    // and 9 as its only atom.
    typedmess(&x->ob, gensym("getvalue"), 0, nullptr);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].what, "dumpout");
    EXPECT_EQ(calls()[1].words[0], gensym("value"));
    ASSERT_EQ(calls()[1].atoms.size(), 1u);
    EXPECT_EQ(atom_getlong(&calls()[1].atoms[0]), 9);
    EXPECT_TRUE(posted().empty());

    // Without permission both messages are treated like unknown selectors: each posts an error,
    // and no recorded method runs.
    AttrObject hidden = with_value_attr("attr_hidden", 0, 0);
    calls().clear();
    typedmess(&hidden.x->ob, gensym("value"), 1, &nine);
    typedmess(&hidden.x->ob, gensym("getvalue"), 0, nullptr);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(posted(), (std::vector<std::string>{"doesn't understand \"value\"", "doesn't understand \"getvalue\""}));
    EXPECT_EQ(object_attr_usercanget(&hidden.x->ob, gensym("value")), 0);
    EXPECT_EQ(object_attr_usercanget(&open.x->ob, gensym("value")), 1);
    // A missing attribute also gives 0, so this can't tell "forbidden" from "not there".
    EXPECT_EQ(object_attr_usercanset(&open.x->ob, gensym("attr_missing")), 0);
    for (probe *p : {x, open.x, hidden.x})
        object_free(p);
}

// The class brings a and b, the object its own b and c. The shared name is listed once, which
// makes three names and not four.
TEST_F(Attributes, NamesListSharedNamesOnce)
{
    t_class *c = make_class("attr_names", {});
    class_addattr(c, &make_value_attr("a")->ob);
    class_addattr(c, &make_value_attr("b")->ob);
    probe *plain = make_probe(c);
    probe *x = make_probe(c);
    object_addattr(&x->ob, &make_value_attr("b")->ob);
    object_addattr(&x->ob, &make_value_attr("c")->ob);

    long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(object_attr_getnames(&x->ob, &count, &names), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 3);
    std::vector<t_symbol *> got(names, names + count);
    sysmem_freeptr(names);
    // The name found only on the object comes last. The order of the class's names isn't fixed, so
    // the first two are sorted by pointer, as is the expected pair, before they are compared.
    EXPECT_EQ(got[2], gensym("c"));
    std::sort(got.begin(), got.begin() + 2);
    std::vector<t_symbol *> shared = {gensym("a"), gensym("b")};
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(std::vector<t_symbol *>(got.begin(), got.begin() + 2), shared);

    // Another object of the same class still lists two names, so x's own attributes haven't leaked
    // into the class.
    ASSERT_EQ(object_attr_getnames(&plain->ob, &count, &names), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 2);
    sysmem_freeptr(names);

    t_class *none = make_class("attr_no_names", {});
    none->c_flags |= CLASS_FLAG_NOATTRIBUTES;
    probe *bare = make_probe(none);
    // The call reports success yet leaves the count as it was, which the odd starting value
    // proves. Callers must set the count before they call, or they will read a stale number.
    count = 77;
    EXPECT_EQ(object_attr_getnames(&bare->ob, &count, &names), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 77);
    for (probe *p : {plain, x, bare})
        object_free(p);
}

TEST_F(Attributes, InstanceAttributesShadowAndLeave)
{
    AttrObject o = with_value_attr("attr_instance");
    fake_attr *own = make_value_attr("value");
    EXPECT_EQ(object_addattr(&o.x->ob, &own->ob), KERNEL_ERR_NONE);
    // A lookup tries the object's own attributes before those of the class.
    EXPECT_EQ(object_attr_get(&o.x->ob, gensym("value")), &own->ob);
    EXPECT_EQ(object_addattr(&o.x->ob, &own->ob), KERNEL_ERR_NONE); // again: kept, not freed
    EXPECT_EQ(object_attr_get(&o.x->ob, gensym("value")), &own->ob);

    // Chucking only takes the attribute off the object. The class's attribute shows through again,
    // and the test must free the one it removed.
    EXPECT_EQ(object_chuckattr(&o.x->ob, gensym("value")), KERNEL_ERR_NONE);
    EXPECT_EQ(object_attr_get(&o.x->ob, gensym("value")), &o.attr->ob);
    object_free(own);

    fake_attr *nameless = make_value_attr("value");
    nameless->name = nullptr;
    // A refused attribute isn't taken over, so it still belongs to the test and is freed below.
    EXPECT_EQ(object_addattr(&o.x->ob, &nameless->ob), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_addattr(nullptr, &nameless->ob), KERNEL_ERR_INVALID_PTR);
    object_free(nameless);
    EXPECT_EQ(object_deleteattr(&o.x->ob, nullptr), KERNEL_ERR_INVALID_PTR);

    probe *fresh = make_probe(o.c);
    // The name "value" exists here only through the class, and deleting works only on the object's
    // own attributes, so this fails.
    EXPECT_EQ(object_deleteattr(&fresh->ob, gensym("value")), KERNEL_ERR_GENERIC);
    object_addattr(&fresh->ob, &make_value_attr("mine")->ob);
    EXPECT_EQ(object_deleteattr(&fresh->ob, gensym("mine")), KERNEL_ERR_NONE);
    EXPECT_EQ(object_attr_get(&fresh->ob, gensym("mine")), nullptr);
    object_free(fresh);
    object_free(o.x);
}

// A selector that went to "anything" names the attribute an object is
// given afterwards, for setting and for getting.
TEST_F(Attributes, AttributeAddedLaterTakesItsSelectorFromAnything)
{
    t_class *c = make_class("attr_later", {{as_method(&gimme_method), "anything", ATOMTYPE_GIMME}});
    probe *x = make_probe(c);
    t_atom four;
    atom_setlong(&four, 4);
    // No attribute exists yet, so both selectors end up in the "anything" method, which records
    // each under its own name.
    typedmess(&x->ob, gensym("attr_later_zoom"), 1, &four);
    typedmess(&x->ob, gensym("getattr_later_zoom"), 0, nullptr);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].what, "attr_later_zoom");
    EXPECT_EQ(calls()[1].what, "getattr_later_zoom");

    // From here on the same two selectors must reach the attribute. A route to "anything"
    // remembered from the first round would leave x->value unset and record the get selector
    // again.
    EXPECT_EQ(object_addattr(&x->ob, &make_value_attr("attr_later_zoom")->ob), KERNEL_ERR_NONE);
    calls().clear();
    typedmess(&x->ob, gensym("attr_later_zoom"), 1, &four);
    EXPECT_EQ(x->value, 4);
    typedmess(&x->ob, gensym("getattr_later_zoom"), 0, nullptr);
    for (const Call &call : calls())
        EXPECT_NE(call.what, "getattr_later_zoom");
    // Without this check the loop above would also pass if nothing had been recorded at all.
    EXPECT_FALSE(calls().empty());
    object_free(x);
}

// The two methods below receive just the object and a name, so they take their answers from these
// globals. Both have to be set before the first lookup.
fake_attr *g_virtual = nullptr;
probe *g_store = nullptr;

// A null result means that there is no such attribute, and object_attr_get passes it on.
void *attr_get_method(probe *, t_symbol *name)
{
    return name == gensym("virtual") ? g_virtual : nullptr;
}

// Answers with the same store whatever name is asked for.
void *attr_gettarget_method(probe *, t_symbol *)
{
    return g_store;
}

TEST_F(Attributes, ObjectsMayAnswerAttributesAndTargetsThemselves)
{
    t_class *c = make_class("attr_virtual", {{as_method(&attr_get_method), "attr_get", ATOMTYPE_CANT},
                                             {as_method(&attr_gettarget_method), "attr_gettarget", ATOMTYPE_CANT}});
    g_virtual = make_value_attr("virtual");
    g_store = make_probe(make_class("attr_store", {}));
    probe *x = make_probe(c);
    EXPECT_EQ(object_attr_get(&x->ob, gensym("virtual")), &g_virtual->ob);
    EXPECT_EQ(object_attr_get(&x->ob, gensym("attr_missing")), nullptr);
    EXPECT_EQ(object_attr_gettarget(&x->ob, gensym("virtual")), &g_store->ob);

    t_atom four;
    atom_setlong(&four, 4);
    // The attribute comes from attr_get and the object to write to from attr_gettarget, so the 4
    // lands in g_store while x keeps its 0.
    EXPECT_EQ(object_attr_setvalueof(&x->ob, gensym("virtual"), 1, &four), KERNEL_ERR_NONE);
    EXPECT_EQ(g_store->value, 4);
    EXPECT_EQ(x->value, 0);
    // The object only lends out its attribute and its target, so the test frees all three.
    object_free(x);
    object_free(g_store);
    object_free(g_virtual);
}

TEST_F(Attributes, TouchSetsTheFlagWithoutTheSetter)
{
    AttrObject o = with_value_attr("attr_touch");
    EXPECT_EQ(object_attr_touch(&o.x->ob, gensym("attr_missing")), KERNEL_ERR_GENERIC);
    object_attr_touch(&o.x->ob, gensym("value"));
    EXPECT_TRUE(o.attr->flags & TOUCHED);
    // No setter call was recorded, so touching changes the flag and leaves the value alone.
    EXPECT_TRUE(calls().empty());

    o.attr->flags = 0;
    // The names are separated by spaces. One unknown name makes the whole call fail, but "value"
    // before it is still touched, so an error doesn't mean that nothing happened.
    char both[] = "value attr_missing";
    EXPECT_EQ(object_attr_touch_parse(&o.x->ob, both), KERNEL_ERR_GENERIC);
    EXPECT_TRUE(o.attr->flags & TOUCHED);
    char one[] = "value";
    EXPECT_EQ(object_attr_touch_parse(&o.x->ob, one), KERNEL_ERR_NONE);
    object_free(o.x);
}

t_method_object *g_typedfun = nullptr;

// Follows the getter contract: it allocates the atom with sysmem_newptr and leaves the release to
// the caller.
t_kernel_err typedfun_getter(void *, void *, long *ac, t_atom **av)
{
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    *ac = 1;
    atom_setobj(*av, g_typedfun);
    return KERNEL_ERR_NONE;
}

// Receives a plain number and not an atom list, because its method object declares one long
// argument.
void *typed_setter(probe *x, t_atom_long v)
{
    x->value = v;
    return nullptr;
}

TEST_F(Attributes, TypedfunSetterCallsTheAttributesMethodObject)
{
    probe *x = make_probe(make_class("attr_typedfun", {}));
    fake_attr *attr = make_value_attr("value");
    t_atom six;
    atom_setlong(&six, 6);
    // Without a method object the call posts an error but still returns no error, so the return
    // value alone doesn't show that nothing was set.
    EXPECT_EQ(attr_typedfun_set(&x->ob, &attr->ob, 1, &six), KERNEL_ERR_NONE);
    EXPECT_EQ(posted(), (std::vector<std::string>{"attr_typedfun_set: no method object"}));

    g_typedfun = method_object_new(as_method(&typed_setter), "value", ATOMTYPE_LONG, 0);
    fake_attr *typedfun = make_value_attr("typedfun");
    typedfun->getter = as_method(&typedfun_getter);
    // An attribute is an object too and can carry attributes of its own. The setter reads
    // "typedfun" from it, gets the method object and calls that with x and 6.
    object_addattr(&attr->ob, &typedfun->ob);
    EXPECT_EQ(attr_typedfun_set(&x->ob, &attr->ob, 1, &six), KERNEL_ERR_NONE);
    EXPECT_EQ(x->value, 6);
    EXPECT_EQ(attr_typedfun_set(&x->ob, nullptr, 1, &six), KERNEL_ERR_INVALID_PTR);
    object_free(attr);
    object_free(g_typedfun);
    object_free(x);
}

TEST_F(Attributes, AttributeLockIsRecursiveAndExcludesOtherThreads)
{
    probe *x = make_probe(make_class("attr_lock", {}));
    // Nothing has locked this object yet, so there is no lock to release and the call reports an
    // error.
    EXPECT_EQ(object_attr_unlock(&x->ob), KERNEL_ERR_GENERIC);
    // The first lock makes the lock item in the object's extension table,
    // which is not itself safe against other threads' lookups.
    ASSERT_EQ(object_attr_lock(&x->ob), 0);
    ASSERT_EQ(object_attr_unlock(&x->ob), 0);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                ASSERT_EQ(object_attr_lock(&x->ob), 0);
                // The second lock by the same thread must succeed at once; a lock that isn't
                // recursive would leave the thread waiting for itself. It takes both unlocks below
                // before another thread can enter.
                ASSERT_EQ(object_attr_lock(&x->ob), 0);
                // The counter is a plain long guarded only by the attribute lock. Four threads
                // with 2000 rounds each must reach 8000, and an increment lost to a race would
                // leave it lower.
                ++counter;
                object_attr_unlock(&x->ob);
                object_attr_unlock(&x->ob);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(counter, 8000);
    object_free(x);
}

} // namespace
