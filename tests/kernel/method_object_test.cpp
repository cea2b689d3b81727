// Methods added to single objects: they change only that object, reach both
// the direct and the typed calls, and go again when deleted or chucked.
#include "method_fixtures.h"
#include "vyl/internal/types.h"

namespace {

using namespace fixtures;

// Each test makes a class and its probes, changes the methods of a single probe, sends messages,
// and then reads the entries in calls() in the order they were made. The class method and the
// added method record different text under the same selector, so an entry shows which of the two
// was chosen. The calls go through object_method and typedmess because both routes have to agree
// on that choice.
class ObjectMethods : public DispatchTest {};

TEST_F(ObjectMethods, AddedMethodChangesOnlyThatObject)
{
    t_class *c = make_class("objmeth_bang", {{as_method(&bang_method), "bang", 0}});
    probe *mine = make_probe(c);
    probe *other = make_probe(c);
    ASSERT_EQ(object_addmethod(&mine->ob, as_method(&other_bang_method), "bang", 0), KERNEL_ERR_NONE);
    // Adding a method to one object also marks its class, although the other instances keep the
    // class method.
    EXPECT_TRUE(c->c_flags & CLASS_FLAG_OBJECTMETHOD);

    // The order fixes the indices below: 0 and 1 are the direct calls to mine and other, 2 and 3
    // the typed ones.
    object_method(mine, gensym("bang"));
    object_method(other, gensym("bang"));
    typedmess(&mine->ob, gensym("bang"), 0, nullptr);
    typedmess(&other->ob, gensym("bang"), 0, nullptr);
    ASSERT_EQ(calls().size(), 4u);
    EXPECT_EQ(calls()[0].what, "other bang");
    EXPECT_EQ(calls()[1].what, "bang");
    EXPECT_EQ(calls()[2].what, "other bang");
    EXPECT_EQ(calls()[3].what, "bang");
    EXPECT_EQ(calls()[1].receiver, other);

    EXPECT_NE(object_getmethod_object(&mine->ob, gensym("bang")),
              object_getmethod_object(&other->ob, gensym("bang")));
    object_free(mine);
    object_free(other);
}

TEST_F(ObjectMethods, AddedMethodKeepsItsTypes)
{
    t_class *c = make_class("objmeth_types", {});
    probe *x = make_probe(c);
    // The class is made with no methods, so a call to "own" can only be answered by the object
    // itself.
    object_addmethod(&x->ob, as_method(&gimme_method), "own", ATOMTYPE_GIMME, 0);
    t_atom a;
    atom_setlong(&a, 3);
    typedmess(&x->ob, gensym("own"), 1, &a);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "own");
    EXPECT_EQ(calls()[0].atoms.size(), 1u);
    object_free(x);
}

TEST_F(ObjectMethods, DeletingOrChuckingGivesTheClassMethodBack)
{
    t_class *c = make_class("objmeth_remove", {{as_method(&bang_method), "bang", 0}});
    probe *x = make_probe(c);
    EXPECT_EQ(object_deletemethod(&x->ob, gensym("bang")), KERNEL_ERR_GENERIC); // no "methods" item yet
    object_addmethod(&x->ob, as_method(&other_bang_method), "bang", 0);
    EXPECT_EQ(object_deletemethod(&x->ob, gensym("bang")), KERNEL_ERR_NONE);
    object_method(x, gensym("bang"));

    // Built by hand, so that the test still has a pointer to the method object after it is taken
    // out again.
    auto *kept = method_object_new(as_method(&other_bang_method), "bang", 0);
    object_sticky(&x->ob, gensym("methods"), gensym("bang"), &kept->mo_ob);
    EXPECT_EQ(object_chuckmethod(&x->ob, gensym("bang")), KERNEL_ERR_NONE);
    object_method(x, gensym("bang"));
    // One entry follows the delete and one the chuck, and both must come from the class method.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].what, "bang");
    EXPECT_EQ(calls()[1].what, "bang");
    // Chucked, so still ours to free.
    EXPECT_EQ(method_object_getname(kept), gensym("bang"));
    object_free(kept);

    // A null object or name gives its own error code, different from the generic one for a method
    // that isn't there.
    EXPECT_EQ(object_addmethod(nullptr, as_method(&bang_method), "bang", 0), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_deletemethod(nullptr, gensym("bang")), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_chuckmethod(&x->ob, nullptr), KERNEL_ERR_INVALID_PTR);
    object_free(x);
}

} // namespace
