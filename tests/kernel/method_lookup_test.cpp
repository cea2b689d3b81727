// Method lookup by selector: the class's list for small classes, its method
// objects for large ones, the static "free" and "nonmethod" answers, and a
// lookup that keeps up with classes that grow after their first use.
#include <string>

#include "method_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

using namespace fixtures;

// Checks which entry or function a selector leads to, without sending the message. class_fastmess
// finds a class's own entry or null, class_mess adds fixed entries for "free" and for a null
// class, class_method turns the outcome into a function, and object_getmethod also searches
// attributes and the delegate. The tests vary how many methods a class has, whether its list is
// closed and when methods are added, since each can change where the answer is found.
class MethodLookup : public DispatchTest {};

TEST_F(MethodLookup, SmallClassFindsItsEntriesAndNothingElse)
{
    t_class *c = make_class("lookup_small", {{as_method(&bang_method), "bang", 0},
                                             {as_method(&gimme_method), "list", ATOMTYPE_GIMME}});
    t_messlist *bang = class_fastmess(c, gensym("bang"));
    ASSERT_NE(bang, nullptr);
    EXPECT_EQ(bang->m_fun, as_method(&bang_method));
    t_messlist *list = class_fastmess(c, gensym("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_type[0], ATOMTYPE_GIMME);
    // The test never added "classname", yet the class has it, so a new class does not start with
    // an empty list.
    t_messlist *classname = class_fastmess(c, gensym("classname"));
    ASSERT_NE(classname, nullptr);
    EXPECT_EQ(classname->m_fun, as_method(&object_classname));

    EXPECT_EQ(class_fastmess(c, gensym("lookup_absent")), nullptr);
    EXPECT_EQ(class_fastmess(nullptr, gensym("bang")), nullptr);
    EXPECT_EQ(class_fastmess(c, nullptr), nullptr);
}

TEST_F(MethodLookup, ClassMessAndClassMethodAnswerFreeAndMissingMethods)
{
    t_class *c = make_class("lookup_static", {{as_method(&bang_method), "bang", 0}});
    // Two kinds of failure stay distinct: a null class gives the shared g_mess_nonmethod entry,
    // while a valid class without the method gives null.
    EXPECT_EQ(class_mess(nullptr, gensym("bang")), &g_mess_nonmethod);
    EXPECT_EQ(class_mess(c, gensym("free")), &g_mess_free);
    EXPECT_EQ(class_mess(c, gensym("bang"))->m_fun, as_method(&bang_method));
    EXPECT_EQ(class_mess(c, gensym("lookup_absent")), nullptr);

    EXPECT_EQ(class_method(c, gensym("free")), as_method(&object_free));
    EXPECT_EQ(class_method(c, gensym("bang")), as_method(&bang_method));
    // class_method falls back to method_false, so a failed lookup still yields a function here and
    // has to be recognised by comparing with it.
    EXPECT_EQ(class_method(c, gensym("lookup_absent")), as_method(&method_false));
    EXPECT_EQ(class_method(nullptr, gensym("bang")), as_method(&method_false));
}

// A class past the size where its method objects answer; methods named m0 ... m{n-1}.
t_class *class_with_methods(int count, bool closed_extra)
{
    static int serial = 0;
    std::string name = "lookup_large_" + std::to_string(serial++);
    t_class *c = class_new(name.c_str(), as_method(&probe_new), nullptr, sizeof(probe), nullptr, 0);
    for (int i = 0; i < count; ++i)
        class_addmethod(c, as_method(&gimme_method), ("m" + std::to_string(i)).c_str(), ATOMTYPE_GIMME, 0);
    // The flag is set only after the numbered methods are in, so they enter the list as usual and
    // "closed_only" alone is kept out of it. Setting it earlier would close the list to them too.
    if (closed_extra) {
        c->c_flags |= CLASS_FLAG_CLOSED_METHODS;
        class_addmethod(c, as_method(&bang_method), "closed_only", 0);
    }
    class_register(gensym("nobox"), c);
    return c;
}

TEST_F(MethodLookup, LargeClassFindsEveryMethodThroughItsMethodObjects)
{
    t_class *c = class_with_methods(40, true);
    // Guards the premise of the test: a class with too few entries would be searched through its
    // list, and the checks below would no longer exercise the method objects.
    ASSERT_GE(c->c_messcount, 21);
    for (int i = 0; i < 40; ++i) {
        t_symbol *s = gensym(("m" + std::to_string(i)).c_str());
        t_messlist *e = class_fastmess(c, s);
        ASSERT_NE(e, nullptr) << s->s_name;
        // All forty methods share one function, so m_fun could not tell m3 from m30; the symbol
        // shows that the right entry was found.
        EXPECT_EQ(e->m_sym, s);
        EXPECT_EQ(e->m_fun, as_method(&gimme_method));
    }
    // Only the method objects know a method added to a closed list.
    ASSERT_NE(class_fastmess(c, gensym("closed_only")), nullptr);
    EXPECT_EQ(class_fastmess(c, gensym("closed_only"))->m_fun, as_method(&bang_method));
    // The list's own first entry stays reachable.
    EXPECT_NE(class_fastmess(c, gensym("classname")), nullptr);

    // Replacing a method of a closed list changes only its method object.
    class_addmethod(c, as_method(&other_bang_method), "closed_only", 0);
    EXPECT_EQ(class_fastmess(c, gensym("closed_only"))->m_fun, as_method(&other_bang_method));

    // With three methods the class is still answered from its list, which "closed_only" never
    // entered, so the method is not found although it was added.
    t_class *small = class_with_methods(3, true);
    EXPECT_EQ(class_fastmess(small, gensym("closed_only")), nullptr);
}

TEST_F(MethodLookup, LookupFollowsAClassThatChangesAfterItsFirstUse)
{
    t_class *c = make_class("lookup_growing", {{as_method(&bang_method), "bang", 0}});
    // This miss comes first on purpose: if it were remembered, "later" would stay hidden after it
    // is added.
    EXPECT_EQ(class_fastmess(c, gensym("later")), nullptr);
    class_addmethod(c, as_method(&gimme_method), "later", ATOMTYPE_GIMME, 0);
    ASSERT_NE(class_fastmess(c, gensym("later")), nullptr);

    // Redefining a method replaces it in place.
    class_addmethod(c, as_method(&other_bang_method), "bang", 0);
    EXPECT_EQ(class_fastmess(c, gensym("bang"))->m_fun, as_method(&other_bang_method));

    // Growing past the method-object threshold keeps every method.
    for (int i = 0; i < 30; ++i)
        class_addmethod(c, as_method(&gimme_method), ("grown" + std::to_string(i)).c_str(), ATOMTYPE_GIMME, 0);
    for (int i = 0; i < 30; ++i)
        EXPECT_NE(class_fastmess(c, gensym(("grown" + std::to_string(i)).c_str())), nullptr) << i;
    // "bang" was replaced while the class was small, so the growth must carry over the replacement
    // and not the function it started with.
    EXPECT_EQ(class_fastmess(c, gensym("bang"))->m_fun, as_method(&other_bang_method));
}

TEST_F(MethodLookup, ObjectGetmethodTriesClassThenAttributesThenDelegate)
{
    t_class *target_class = make_class("lookup_target", {{as_method(&other_bang_method), "delegated", 0}});
    probe *target = make_probe(target_class);

    t_class *c = make_class("lookup_getmethod", {{as_method(&bang_method), "bang", 0},
                                                 {as_method(&decorator_method), "decorator", ATOMTYPE_CANT}});
    class_addattr(c, &make_value_attr("value")->ob);
    probe *x = make_probe(c);
    // Makes target the delegate, since decorator_method answers this field. Each selector below
    // exists in one place only, so each check shows one source being reached.
    x->referent = &target->ob;

    EXPECT_EQ(object_getmethod(x, gensym("bang")), as_method(&bang_method));
    // The bare attribute name yields the setter, and "get" plus the name yields the getter.
    EXPECT_EQ(object_getmethod(x, gensym("value")), as_method(&value_setter));
    EXPECT_EQ(object_getmethod(x, gensym("getvalue")), as_method(&value_getter));
    EXPECT_EQ(object_getmethod(x, gensym("delegated")), as_method(&other_bang_method));
    // The answer to a miss depends on the object: nullfn when a delegate was searched in vain,
    // method_false when the class has no "decorator" or the object is null. A caller testing for
    // failure has to know both.
    EXPECT_EQ(object_getmethod(x, gensym("lookup_absent")), as_method(&nullfn));
    EXPECT_EQ(object_getmethod(target, gensym("lookup_absent")), as_method(&method_false));
    EXPECT_EQ(object_getmethod(nullptr, gensym("bang")), as_method(&method_false));
    object_free(x);
    object_free(target);
}

} // namespace
