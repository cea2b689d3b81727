// Method lists and method objects: adding and replacing methods, the limit
// of seven argument types, closed lists, and instances that outlive a
// growing list.
#include <vector>

#include "class_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

// Checks what adding a method does to the two stores a class keeps: the flat list at c_messlist
// and the table of method objects held under "methods" in its extra items. The helpers read both
// stores directly, so a test can see one change without the other. A typical test makes a class
// with probe_class, adds methods and compares the stores. A class that stays unregistered is freed
// at the end of its test, while a registered one is left in place.
class ClassMethods : public ObjectSystem {};

// These two are compared by address and not called. Their different return values keep the bodies
// distinct, so a linker that merges identical functions cannot give them one address.
void *first_bang(t_object *) { return reinterpret_cast<void *>(1); }
void *second_bang(t_object *) { return reinterpret_cast<void *>(2); }

std::vector<t_symbol *> listed_selectors(const t_class *c)
{
    // Entry 0 is skipped because its symbol field holds the class pointer and not a selector; a
    // null symbol ends the list.
    std::vector<t_symbol *> selectors;
    for (const t_messlist *e = c->c_messlist + 1; e->m_sym; ++e)
        selectors.push_back(e->m_sym);
    return selectors;
}

// Equal names give the same symbol, so comparing pointers is enough. The result points into the
// list itself: look it up again after changing the class instead of keeping it.
const t_messlist *listed(const t_class *c, const char *name)
{
    for (const t_messlist *e = c->c_messlist + 1; e->m_sym; ++e)
        if (e->m_sym == gensym(name))
            return e;
    return nullptr;
}

// Reads the extra table because class_getmethod_object answers null until the class is registered.
// The result code of the lookup is ignored, so mo starts as null.
t_method_object *method_object_of(t_class *c, const char *name)
{
    t_object *mo = nullptr;
    hashtab_lookup(reinterpret_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods"))), gensym(name), &mo);
    return reinterpret_cast<t_method_object *>(mo);
}

} // namespace

TEST_F(ClassMethods, AddingTwiceKeepsOneEntryWithTheSecondFunction)
{
    t_class *c = probe_class("twice");
    class_addmethod(c, as_method(first_bang), "bang", 0);
    class_addmethod(c, as_method(second_bang), "bang", ATOMTYPE_LONG, 0);
    EXPECT_EQ(listed_selectors(c), (std::vector<t_symbol *>{gensym("classname"), gensym("bang")}));
    // A new class counts 3 (class entry, classname, closing null entry) and bang adds one; a
    // second bang entry would make it 5.
    EXPECT_EQ(c->c_messcount, 4);
    const t_messlist *e = listed(c, "bang");
    EXPECT_EQ(e->m_fun, as_method(second_bang));
    EXPECT_EQ(e->m_type[0], ATOMTYPE_LONG);
    // The table counts 1 where the list shows two selectors, because classname has no method
    // object.
    EXPECT_EQ(hashtab_getsize(reinterpret_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods")))), 1);
    EXPECT_EQ(method_object_getmethod(method_object_of(c, "bang")), as_method(second_bang));
    class_free(c);
}

TEST_F(ClassMethods, SevenTypesAreKeptAndReportedAsTooMany)
{
    struct Case {
        int count;
        bool reported;
    };
    // The report starts at the seventh type, although seven still fit: 6 keeps 6 in silence, 7
    // keeps 7 with a report, and 9 is cut to min(9, 7) = 7 with a report.
    for (Case k : {Case{6, false}, Case{7, true}, Case{9, true}}) {
        vyl::console::clear();
        // Ten zeros, so that the slots past count end the argument list; with count 9, t[9] is
        // still the closing 0.
        std::vector<int> t(10, 0);
        for (int i = 0; i < k.count; ++i)
            t[i] = ATOMTYPE_FLOAT;
        t_class *c = probe_class("seven");
        EXPECT_EQ(class_addmethod(c, as_method(first_bang), "many", t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7],
                                  t[8], t[9]),
                  KERNEL_ERR_NONE);
        const t_messlist *e = listed(c, "many");
        ASSERT_NE(e, nullptr);
        int kept = 0;
        while (kept < 8 && e->m_type[kept])
            ++kept;
        EXPECT_EQ(kept, std::min(k.count, 7)) << k.count;
        EXPECT_EQ(e->m_type[7], 0);
        auto bugs = posted_texts(3);
        EXPECT_EQ(bugs, k.reported ? std::vector<std::string>{"class_addmethod: too many args!"}
                                   : std::vector<std::string>{})
            << k.count;
        class_free(c);
    }
}

TEST_F(ClassMethods, NullClassOrNameIsRefused)
{
    EXPECT_EQ(class_addmethod(nullptr, as_method(first_bang), "bang", 0), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(class_replacemethod(nullptr, as_method(first_bang), "bang", 0), KERNEL_ERR_INVALID_PTR);
    t_class *c = probe_class("nullname");
    EXPECT_EQ(class_addmethod(c, as_method(first_bang), nullptr, 0), KERNEL_ERR_INVALID_PTR);
    // The refused call must leave the list as class_new built it.
    EXPECT_EQ(c->c_messcount, 3);
    class_free(c);
}

TEST_F(ClassMethods, AClosedListOnlyGetsMethodObjects)
{
    t_class *c = probe_class("closed");
    c->c_flags |= CLASS_FLAG_CLOSED_METHODS;
    class_addmethod(c, as_method(first_bang), "bang", 0);
    EXPECT_EQ(listed(c, "bang"), nullptr);
    EXPECT_EQ(method_object_getmethod(method_object_of(c, "bang")), as_method(first_bang));

    // Replacing gets past the closed flag and puts bang in the list, where adding it did not; the
    // flag must still be set afterwards.
    EXPECT_EQ(class_replacemethod(c, as_method(second_bang), "bang", 0), KERNEL_ERR_NONE);
    ASSERT_NE(listed(c, "bang"), nullptr);
    EXPECT_EQ(listed(c, "bang")->m_fun, as_method(second_bang));
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_CLOSED_METHODS);
    class_free(c);
}

TEST_F(ClassMethods, InstancesOutliveAGrowingList)
{
    t_class *c = probe_class("growing");
    class_register(_sym_(nobox), c);
    std::vector<void *> early;
    for (int i = 0; i < 40; ++i) {
        // The instance is made before the method is added, so instance i dates from a list with i
        // added methods, the first from one with none.
        early.push_back(object_alloc(c));
        class_addmethod(c, as_method(first_bang), ("m" + std::to_string(i)).c_str(), 0);
    }
    // 40 added methods on top of the 3 entries of a new class.
    EXPECT_EQ(c->c_messcount, 43);
    // The class of an instance is found through the list its header points into, so the early ones
    // fail here if growing the list leaves them with a dead pointer.
    for (void *x : early) {
        EXPECT_EQ(object_class(x), c);
        EXPECT_EQ(object_classname(x), c->c_sym);
        freeobject(x);
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(class_method(c, gensym(("m" + std::to_string(i)).c_str())), as_method(first_bang)) << i;
}

TEST_F(ClassMethods, MethodObjectsHoldOneEntry)
{
    t_method_object *mo = method_object_new(as_method(first_bang), "hit", ATOMTYPE_LONG, ATOMTYPE_SYM, 0);
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(object_classname(mo), gensym("method_object"));
    EXPECT_EQ(method_object_getname(mo), gensym("hit"));
    EXPECT_EQ(method_object_getmethod(mo), as_method(first_bang));
    EXPECT_EQ(method_object_getmesslist(mo)->m_type[1], ATOMTYPE_SYM);
    EXPECT_EQ(method_object_getmesslist(mo)->m_type[2], 0);
    // A method object is an object with methods of its own: the message getname returns the symbol
    // as its result.
    EXPECT_EQ(object_method(mo, gensym("getname")), gensym("hit"));

    method_object_setname(mo, gensym("renamed"));
    method_object_setmethod(mo, as_method(second_bang));
    EXPECT_EQ(method_object_getname(mo), gensym("renamed"));
    EXPECT_EQ(method_object_getmethod(mo), as_method(second_bang));

    // The slots of m_type that are not named here become 0, which ends the type list after
    // ATOMTYPE_GIMME.
    t_messlist entry{gensym("copied"), as_method(first_bang), {ATOMTYPE_GIMME}};
    method_object_setmesslist(mo, &entry);
    EXPECT_EQ(method_object_getname(mo), gensym("copied"));
    EXPECT_EQ(method_object_getmesslist(mo)->m_type[0], ATOMTYPE_GIMME);
    freeobject(mo);

    // No function, no name or no entry still gives an object, but an empty one: in the first case
    // even the name "x" that was passed is dropped.
    for (t_method_object *empty : {method_object_new(nullptr, "x", 0), method_object_new(as_method(first_bang), nullptr),
                                   method_object_new_messlist(nullptr)}) {
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(method_object_getname(empty), nullptr);
        EXPECT_EQ(method_object_getmethod(empty), nullptr);
        freeobject(empty);
    }
}

TEST_F(ClassMethods, TheMethodObjectTableIsInstalledByRegistration)
{
    t_class *c = probe_class("installed");
    class_addmethod(c, as_method(first_bang), "bang", 0);
    // The method object already exists in the extra table; the accessor finds it once registration
    // has installed that table in the class.
    EXPECT_EQ(class_getmethod_object(c, gensym("bang")), nullptr);
    class_register(_sym_(nobox), c);
    t_method_object *mo = class_getmethod_object(c, gensym("bang"));
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(method_object_getmethod(mo), as_method(first_bang));
    EXPECT_EQ(class_getmethod_object(c, gensym("absent")), nullptr);
    EXPECT_EQ(class_getmethod_object(nullptr, gensym("bang")), nullptr);
}

TEST_F(ClassMethods, StickyMethodItemsReachNewMethodObjects)
{
    t_class *c = probe_class("stickymethod");
    // The sticky item has to be set before the method is added, because it is handed to method
    // objects as they are made.
    ASSERT_EQ(class_sticky(c, gensym("sticky_method"), gensym("documented"), fakeattr_new("documented")),
              KERNEL_ERR_NONE);
    class_addmethod(c, as_method(first_bang), "bang", 0);
    EXPECT_NE(object_attr_get(&method_object_of(c, "bang")->mo_ob, gensym("documented")), nullptr);
    class_free(c);
}
