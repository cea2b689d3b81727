// Subclasses: what a subclass inherits, free functions along the chain,
// constructors that run their superclass's constructor, and superclass and
// own-class method calls, also on several threads at once.
#include <thread>

#include "class_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

// Builds a chain of three classes, base, derived and grand, and checks how calls travel along it.
// Constructors run upwards through class_super_construct, free functions run from the nearest
// class outwards, and super and this calls depend on which class's method is running. The classes
// are kept in globals because the constructors need them, and make_classes must run before a test
// uses them. Free functions write to the journal, so their order can be compared.
class Subclasses : public ObjectSystem {};

struct Base {
    t_object ob;
    t_atom_long base_field;
};

// The superclass part must come first: a pointer to the instance then also serves as a Base and as
// a t_object, which the constructors and methods rely on.
struct Derived {
    Base base;
    t_atom_long derived_field;
};

struct Grand {
    Derived derived;
    t_atom_long grand_field;
};

t_class *g_base = nullptr;
t_class *g_derived = nullptr;
t_class *g_grand = nullptr;

void base_free(t_object *) { note("base free"); }
void derived_free(t_object *) { note("derived free"); }

// Allocates from g_base by name, yet when it runs through class_super_construct the instance has
// to come out as the subclass, large enough for its extra fields.
void *base_new(t_atom_long v)
{
    auto *x = static_cast<Base *>(object_alloc(g_base));
    x->base_field = v;
    return x;
}

void *derived_new(t_atom_long v)
{
    // Passes v + 1 upwards so that the levels can be told apart: 5 leaves 5 in derived_field and 6
    // in base_field. The cast carries the integer in a pointer-sized argument.
    auto *x = reinterpret_cast<Derived *>(class_super_construct(g_derived, reinterpret_cast<void *>(v + 1)));
    if (x)
        x->derived_field = v;
    return x;
}

void *grand_new(t_atom_long v)
{
    auto *x = reinterpret_cast<Grand *>(class_super_construct(g_grand, reinterpret_cast<void *>(v + 1)));
    if (x)
        x->grand_field = v;
    return x;
}

void *who_base(t_object *) { return reinterpret_cast<void *>(1); }
void *who_derived(t_object *) { return reinterpret_cast<void *>(2); }

// The superclass's "int" asks which "who" is running's own: its class's.
void *base_int(t_object *x, t_atom_long n)
{
    auto who = reinterpret_cast<t_atom_long>(object_this_method(x, gensym("who")));
    // The last digit tells whose "who" answered: n = 4 gives 41 for the base's and 42 for the
    // derived one.
    return reinterpret_cast<void *>(n * 10 + who);
}

void *derived_int(t_object *x, t_atom_long n)
{
    return object_super_method(x, gensym("int"), reinterpret_cast<void *>(n));
}

void make_classes()
{
    // The classes stay registered after a test, so they are made once and reused. The check has no
    // lock: call this before starting threads.
    if (g_base)
        return;
    g_base = class_new("classtest_base", as_method(base_new), as_method(base_free), sizeof(Base), nullptr,
                       ATOMTYPE_LONG, 0);
    class_addmethod(g_base, as_method(who_base), "who", 0);
    class_addmethod(g_base, as_method(base_int), "int", ATOMTYPE_LONG, 0);
    class_addattr(g_base, fakeattr_new("base_attr"));
    // Set before the subclass is made, so that the test can see the flag being inherited.
    g_base->c_flags |= CLASS_FLAG_OWNER;
    class_obexoffset_set(g_base, 0);
    class_register(_sym_(nobox), g_base);

    g_derived = class_new("classtest_derived", as_method(derived_new), as_method(derived_free), sizeof(Derived),
                          nullptr, ATOMTYPE_LONG, 0);
    // Subclassing comes before the subclass adds its own methods, so that its "who" and "int" take
    // the place of the inherited ones.
    class_subclass(g_base, g_derived);
    class_addmethod(g_derived, as_method(who_derived), "who", 0);
    class_addmethod(g_derived, as_method(derived_int), "int", ATOMTYPE_LONG, 0);
    class_register(_sym_(nobox), g_derived);

    // Has no free function and adds no methods, so what it shows of either comes from derived.
    g_grand = class_new("classtest_grand", as_method(grand_new), nullptr, sizeof(Grand), nullptr, ATOMTYPE_LONG, 0);
    class_subclass(g_derived, g_grand);
    class_register(_sym_(nobox), g_grand);
}

} // namespace

TEST_F(Subclasses, TheSubclassInheritsMethodsAttributesAndFields)
{
    make_classes();
    EXPECT_EQ(g_derived->c_superclass, g_base);
    EXPECT_TRUE(g_derived->c_flags & CLASS_FLAG_OWNER);
    EXPECT_EQ(class_method(g_derived, gensym("who")), as_method(who_derived));
    EXPECT_EQ(class_method(g_grand, gensym("who")), as_method(who_derived));
    EXPECT_NE(class_attr_get(g_derived, gensym("base_attr")), nullptr);
    // The inherited attribute is a separate object and not the pointer held by the superclass.
    EXPECT_NE(class_attr_get(g_derived, gensym("base_attr")), class_attr_get(g_base, gensym("base_attr")));
    EXPECT_EQ(g_grand->c_freefun, g_derived->c_freefun);
}

TEST_F(Subclasses, FreeFunctionsRunNearestFirstAndOnceEach)
{
    make_classes();
    freeobject(object_alloc(g_derived));
    EXPECT_EQ(journal(), (std::vector<std::string>{"derived free", "base free"}));
    journal().clear();
    // The grand class inherited derived_free as its own free function, so running one per class
    // blindly would note "derived free" twice.
    freeobject(object_alloc(g_grand));
    EXPECT_EQ(journal(), (std::vector<std::string>{"derived free", "base free"}));
}

TEST_F(Subclasses, ASuperclassConstructorMakesTheSubclassInstance)
{
    make_classes();
    auto *d = static_cast<Derived *>(object_new(_sym_(nobox), gensym("classtest_derived"), reinterpret_cast<void *>(5)));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(object_class(d), g_derived);
    EXPECT_EQ(d->derived_field, 5);
    EXPECT_EQ(d->base.base_field, 6);
    // The record of classes under construction must be empty again, or a later plain allocation
    // could be taken for part of this one.
    EXPECT_EQ(class_inheritance_stack_get(), nullptr);
    freeobject(d);

    // Three levels, each adding one on the way up: 1, then 2, then 3.
    auto *g = static_cast<Grand *>(object_new(_sym_(nobox), gensym("classtest_grand"), reinterpret_cast<void *>(1)));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(object_class(g), g_grand);
    EXPECT_EQ(g->grand_field, 1);
    EXPECT_EQ(g->derived.derived_field, 2);
    EXPECT_EQ(g->derived.base.base_field, 3);
    freeobject(g);

    auto *plain = static_cast<Base *>(object_new(_sym_(nobox), gensym("classtest_base"), reinterpret_cast<void *>(4)));
    EXPECT_EQ(object_class(plain), g_base);
    freeobject(plain);
    // The base has no superclass, so there is no constructor to run.
    EXPECT_EQ(class_super_construct(g_base, nullptr), nullptr);
}

TEST_F(Subclasses, SuperAndThisCallsResolveFromTheRunningClass)
{
    make_classes();
    auto *x = static_cast<t_object *>(object_alloc(g_derived));
    // derived "int" -> base "int", during which "who" is the base's.
    EXPECT_EQ(object_method(x, gensym("int"), reinterpret_cast<void *>(4)), reinterpret_cast<void *>(41));
    // The calls above have ended, so "this" is the object's own class again and the derived "who"
    // answers.
    EXPECT_EQ(object_this_method(x, gensym("who")), reinterpret_cast<void *>(2));
    EXPECT_EQ(object_super_method(x, gensym("who")), reinterpret_cast<void *>(1));
    EXPECT_TRUE(posted_texts().empty());

    EXPECT_EQ(object_super_method(x, gensym("absent")), nullptr);
    EXPECT_EQ(object_this_method(x, gensym("absent")), nullptr);
    auto *base = static_cast<t_object *>(object_alloc(g_base));
    // Fails for want of a superclass, although the base does have a "who"; the message is the same
    // as for a missing method.
    EXPECT_EQ(object_super_method(base, gensym("who")), nullptr);
    EXPECT_EQ(posted_texts(1), (std::vector<std::string>{"object_super_method: no super class or method for absent",
                                                         "object_this_method: no method for absent",
                                                         "object_super_method: no super class or method for who"}));
    freeobject(base);
    freeobject(x);
}

TEST_F(Subclasses, SuperCallsOnSeveralThreadsStayApart)
{
    make_classes();
    constexpr int kThreads = 4;
    constexpr int kCalls = 2000;
    std::vector<std::thread> threads;
    // One counter per thread, so the threads write to different elements and need no lock; they
    // are read after the joins.
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &wrong] {
            auto *x = static_cast<t_object *>(object_alloc(g_derived));
            // A marker mixed up between threads would let the derived "who" answer inside the base
            // "int": for i = 7 that is 72 in place of 71.
            for (int i = 0; i < kCalls; ++i)
                if (object_method(x, gensym("int"), reinterpret_cast<void *>(t_atom_long(i))) !=
                    reinterpret_cast<void *>(t_atom_long(i * 10 + 1)))
                    ++wrong[t];
            // Builds an instance through the superclass constructor as well, since the class under
            // construction must also be kept apart per thread.
            auto *d = static_cast<Derived *>(object_new(_sym_(nobox), gensym("classtest_derived"),
                                                       reinterpret_cast<void *>(t_atom_long(t))));
            if (!d || object_class(d) != g_derived)
                ++wrong[t];
            freeobject(d);
            freeobject(x);
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// A freed object's marker goes with it, whatever other markers the thread
// holds: an object later made at the same address resolves "this" from its
// own class, and the markers of objects still alive stay until cleared.
TEST_F(Subclasses, AFreedObjectsMarkerGoesWithItAlone)
{
    make_classes();
    struct Case {
        const char *name;
        bool other_marked; // a second live object holds a marker too
    };
    const Case cases[] = {{"only marker", false}, {"beside another", true}};
    const auto who = [](t_object *x) { return reinterpret_cast<t_atom_long>(object_this_method(x, gensym("who"))); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *other = static_cast<t_object *>(object_alloc(g_derived));
        if (c.other_marked)
            object_class_stack_set(other, g_base);
        auto *freed = static_cast<t_object *>(object_alloc(g_derived));
        // With this marker the object counts as running a method of the base, so "who" gives 1
        // although its class is derived.
        object_class_stack_set(freed, g_base);
        EXPECT_EQ(who(freed), 1);
        // Kept for comparing addresses; it is not followed after the object is freed.
        void *freed_at = freed;
        freeobject(freed);

        std::vector<t_object *> made;
        // Holds on to the new objects so that the allocator has to move on, and stops as soon as
        // one lands on the old address or after 64 tries. If none does, the checks still run on
        // the ones that were made.
        for (int i = 0; i < 64 && (made.empty() || made.back() != freed_at); ++i)
            made.push_back(static_cast<t_object *>(object_alloc(g_derived)));
        for (t_object *x : made)
            EXPECT_EQ(who(x), 2);
        EXPECT_EQ(who(other), c.other_marked ? 1 : 2);
        // Setting null removes the marker, after which the object resolves from its own class.
        object_class_stack_set(other, nullptr);
        EXPECT_EQ(who(other), 2);
        for (t_object *x : made)
            freeobject(x);
        freeobject(other);
    }
}
