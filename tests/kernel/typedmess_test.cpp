// Typed messages: conversion of atoms against declared argument types, the
// texts posted when they do not fit, "anything", typed wrappers, the
// "obj:" names, the class factory and the older getfn lookups.
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "method_fixtures.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

using namespace fixtures;

// Adds nothing to its base. Several tests call SetUp() again between steps, so that calls() and
// posted() can be compared for one step at a time.
class Typedmess : public DispatchTest {};

// Records its converted arguments as atoms.
void *long_float(probe *x, t_atom_long a, double b)
{
    // Recording a as a long and b as a float lets the table below compare values after conversion,
    // not the atoms that were sent.
    record("long_float", x, {long_atom(a), float_atom(b)});
    return ANSWER;
}

// The symbol is recorded by name, so an omitted argument shows up as the empty symbol.
void *long_sym(probe *x, t_atom_long a, t_symbol *s)
{
    record("long_sym", x, {long_atom(a), sym_atom(s->s_name)});
    return ANSWER;
}

void *one_long(probe *x, t_atom_long a)
{
    record("one_long", x, {long_atom(a)});
    return ANSWER;
}

// Keeps the pointer itself, which lets a test check which object was found and not just that there
// was one.
void *one_object(probe *x, t_object *o)
{
    record("one_object", x, {obj_atom(o)});
    return ANSWER;
}

// Four longs and a double form a combination the dispatcher refuses. The body records a call all
// the same, so that an unexpected one would be seen.
void *five_args(probe *x, t_atom_long, t_atom_long, t_atom_long, t_atom_long, double)
{
    record("five", x);
    return ANSWER;
}

// Made on first use and shared by the tests afterwards. They read its name from c_sym instead of
// writing "typed" themselves, so they do not depend on the name make_class settles on.
t_class *typed_class()
{
    static t_class *c = [] {
        t_class *made = make_class("typed", {});
        class_addmethod(made, as_method(&long_float), "long_float", ATOMTYPE_LONG, ATOMTYPE_FLOAT, 0);
        class_addmethod(made, as_method(&long_sym), "long_sym", ATOMTYPE_LONG, ATOMTYPE_DEFSYM, 0);
        class_addmethod(made, as_method(&one_long), "one_long", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(&one_object), "one_object", ATOMTYPE_OBJ, 0);
        class_addmethod(made, as_method(&five_args), "five", ATOMTYPE_LONG, ATOMTYPE_LONG, ATOMTYPE_LONG,
                        ATOMTYPE_LONG, ATOMTYPE_FLOAT, 0);
        // Declared so that it cannot be called from a message, although gimme_method could take
        // the atoms. The table checks that the declaration is what counts.
        class_addmethod(made, as_method(&gimme_method), "cant", ATOMTYPE_CANT, 0);
        return made;
    }();
    return c;
}

// One message and its outcome. A case may have both received atoms and texts: extra arguments are
// reported, yet the method still runs.
struct ConversionCase {
    const char *selector;
    std::vector<t_atom> sent;
    std::vector<t_atom> received; // empty: not called
    std::vector<std::string> texts;
};

TEST_F(Typedmess, AtomsAreConvertedOrRefusedByDeclaredType)
{
    probe *x = make_probe(typed_class());
    const std::string name = typed_class()->c_sym->s_name;
    // Floats lose their fraction toward zero, 3.7 to 3 and -3.7 to -3, and 1e300 stops at the
    // largest long. Symbols such as "#1" count as 0, while "abc" is refused. A missing argument is
    // an error unless its type has a default, as the symbol of long_sym does; a long in that place
    // is refused, not converted. With too many atoms, one_long gets the first and the other two
    // are dropped.
    const ConversionCase cases[] = {
        {"long_float", {float_atom(3.7), long_atom(2)}, {long_atom(3), float_atom(2.0)}, {}},
        {"long_float", {float_atom(-3.7), long_atom(-2)}, {long_atom(-3), float_atom(-2.0)}, {}},
        {"long_float", {sym_atom("#1"), float_atom(1.5)}, {long_atom(0), float_atom(1.5)}, {}},
        {"long_float", {long_atom(1), sym_atom("#2")}, {long_atom(1), float_atom(0.0)}, {}},
        {"long_float", {float_atom(1e300), long_atom(0)}, {long_atom(INT64_MAX), float_atom(0.0)}, {}},
        {"long_float", {sym_atom("abc")}, {}, {"bad arguments for message \"long_float\""}},
        {"long_float", {long_atom(1)}, {}, {"missing arguments for message \"long_float\""}},
        {"long_sym", {long_atom(4)}, {long_atom(4), sym_atom("")}, {}},
        {"long_sym", {}, {}, {"missing arguments for message \"long_sym\""}},
        {"long_sym", {long_atom(4), long_atom(5)}, {}, {"bad arguments for message \"long_sym\""}},
        {"one_long",
         {long_atom(1), long_atom(2), long_atom(3)},
         {long_atom(1)},
         {name + ": extra arguments for message \"one_long\""}},
        {"cant",
         {long_atom(1)},
         {},
         {"unknown message argument type", "bad arguments for message \"cant\""}},
        {"cant", {}, {}, {"missing arguments for message \"cant\""}},
        {"five",
         {long_atom(1), long_atom(2), long_atom(3), long_atom(4), float_atom(5)},
         {},
         {"five: 135441: unknown argument combination"}},
    };
    for (const ConversionCase &c : cases) {
        SetUp();
        // typedmess takes a pointer to atoms that are not const, so it gets a copy and the table
        // stays as written.
        std::vector<t_atom> sent = c.sent;
        void *result = typedmess(&x->ob, gensym(c.selector), static_cast<short>(sent.size()), sent.data());
        SCOPED_TRACE(std::string(c.selector) + " with " + std::to_string(sent.size()) + " atoms");
        // The whole list is compared, so a text too many fails just as a missing one does.
        EXPECT_EQ(posted(), c.texts);
        // A refused message must have two effects: no method runs, and the result is null.
        if (c.received.empty()) {
            EXPECT_TRUE(calls().empty());
            EXPECT_EQ(result, nullptr);
            continue;
        }
        EXPECT_EQ(result, ANSWER);
        ASSERT_EQ(calls().size(), 1u);
        // The sizes have to agree before the loop, which indexes both vectors with the same i.
        ASSERT_EQ(calls()[0].atoms.size(), c.received.size());
        for (size_t i = 0; i < c.received.size(); ++i)
            EXPECT_TRUE(atom_equal(&calls()[0].atoms[i], &c.received[i])) << "argument " << i;
    }
    object_free(x);
}

// A symbol sent where an object is declared stands for the object in its s_thing. The three steps
// cover a valid object, none, and one that is not a live object; the last two post the cause first
// and then the refusal.
TEST_F(Typedmess, ObjectArgumentsComeFromSymbolThings)
{
    probe *x = make_probe(typed_class());
    probe *other = make_probe(typed_class());
    t_symbol *bound = gensym("typed_bound_object");
    bound->s_thing = &other->ob;
    t_atom a = sym_atom("typed_bound_object");
    typedmess(&x->ob, gensym("one_object"), 1, &a);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(atom_getobj(&calls()[0].atoms[0]), other);

    SetUp();
    t_atom unbound = sym_atom("typed_unbound_object");
    typedmess(&x->ob, gensym("one_object"), 1, &unbound);
    EXPECT_EQ(posted(), (std::vector<std::string>{"typed_unbound_object: no such object",
                                                   "bad arguments for message \"one_object\""}));
    EXPECT_TRUE(calls().empty());

    SetUp();
    // An object with a zeroed header is enough to be taken for garbage.
    t_object garbage{};
    bound->s_thing = &garbage;
    typedmess(&x->ob, gensym("one_object"), 1, &a);
    EXPECT_EQ(posted(), (std::vector<std::string>{"typed_bound_object: garbage object",
                                                   "bad arguments for message \"one_object\""}));
    // Symbols outlive the test, so the binding has to go before garbage leaves its scope.
    bound->s_thing = nullptr;
    object_free(other);
    object_free(x);
}

TEST_F(Typedmess, UnknownSelectorsReachAnythingOrAreNotUnderstood)
{
    probe *with = make_probe(make_class("typed_anything", {{as_method(&gimme_method), "anything", ATOMTYPE_GIMME}}));
    probe *without = make_probe(make_class("typed_plain", {}));
    t_atom atoms[2] = {long_atom(1), sym_atom("two")};
    // The method for "anything" is given the selector that was sent, which is why the record says
    // "typed_unknown" and not "anything".
    EXPECT_EQ(typedmess(&with->ob, gensym("typed_unknown"), 2, atoms), ANSWER);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "typed_unknown");
    EXPECT_EQ(calls()[0].atoms.size(), 2u);

    EXPECT_EQ(typedmess(&without->ob, gensym("typed_unknown"), 2, atoms), nullptr);
    // Nothing is cleared after the first message, so this exact list also shows that the one
    // caught by "anything" posted no text.
    EXPECT_EQ(posted(), (std::vector<std::string>{"doesn't understand \"typed_unknown\""}));

    // With no fallback, even "anything" is not tried.
    SetUp();
    EXPECT_EQ(typedmess_lookup(&with->ob, gensym("typed_unknown"), 1), nullptr);
    EXPECT_EQ(count_posted("doesn't understand \"typed_unknown\""), 1);
    object_free(with);
    object_free(without);
}

// Four ways to be refused before any method runs: a zeroed object, a null object, a null selector
// and a negative count. The count of -1 is sent to a method that exists, so the refusal comes from
// the arguments and not from the lookup.
TEST_F(Typedmess, CorruptObjectsAndNullSelectorsAreRefused)
{
    t_object freed{};
    EXPECT_EQ(typedmess(&freed, gensym("bang"), 0, nullptr), nullptr);
    EXPECT_EQ(typedmess(nullptr, gensym("bang"), 0, nullptr), nullptr);
    EXPECT_EQ(count_posted("typedmess: bang: corrupt object"), 2);
    probe *x = make_probe(typed_class());
    EXPECT_EQ(typedmess(&x->ob, nullptr, 0, nullptr), nullptr);
    t_atom one = long_atom(1);
    EXPECT_EQ(typedmess(&x->ob, gensym("one_long"), -1, &one), nullptr);
    EXPECT_EQ(count_posted("bad arguments for message \"one_long\""), 1);
    EXPECT_TRUE(calls().empty());
    object_free(x);
}

// The same selector has two functions here: one declared as not callable from messages, and a
// wrapper with declared types. The record must say "one_long", which shows that the wrapper was
// the one called.
TEST_F(Typedmess, CantMethodsAreReachedThroughTheTypedWrapper)
{
    t_class *c = make_class("typed_wrapped", {{as_method(&gimme_method), "wrapped", ATOMTYPE_CANT}});
    class_addtypedwrapper(c, as_method(&one_long), "wrapped", ATOMTYPE_LONG, 0);
    probe *x = make_probe(c);
    t_atom three = long_atom(3);
    EXPECT_EQ(typedmess(&x->ob, gensym("wrapped"), 1, &three), ANSWER);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "one_long");
    object_free(x);
}

// "obj:box:typed_named" names an object by namespace and name. The class name of that object is
// tried as a selector first, and when the receiver lacks it, the full text is reported as well,
// hence two posts in this order.
TEST_F(Typedmess, ObjNamesWithoutAMatchingMethodAreNotUnderstoodTwice)
{
    probe *registered = make_probe(typed_class());
    object_register(gensym("box"), gensym("typed_named"), registered);
    probe *x = make_probe(make_class("typed_obj_receiver", {}));
    typedmess(&x->ob, gensym("obj:box:typed_named"), 0, nullptr);
    std::string classname = typed_class()->c_sym->s_name;
    EXPECT_EQ(posted(), (std::vector<std::string>{"doesn't understand \"" + classname + "\"",
                                                   "doesn't understand \"obj:box:typed_named\""}));
    // Taken out of the namespace before it is freed, so that the name does not lead to freed
    // memory.
    object_unregister(registered);
    object_free(registered);
    object_free(x);
}

TEST_F(Typedmess, ObjNamesReachTheMethodNamedAfterTheClass)
{
    probe *registered = make_probe(typed_class());
    object_register(gensym("box"), gensym("typed_named_2"), registered);
    std::string classname = typed_class()->c_sym->s_name;
    t_class *c = make_class("typed_obj_method", {});
    // The method's name is the class name of the registered object, not of the receiver.
    class_addmethod(c, as_method(&gimme_method), classname.c_str(), ATOMTYPE_GIMME, 0);
    probe *x = make_probe(c);
    typedmess(&x->ob, gensym("obj:box:typed_named_2"), 0, nullptr);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, classname);
    ASSERT_EQ(calls()[0].atoms.size(), 1u);
    // The method gets the object's registered name as its one argument, without the "obj:box:" in
    // front.
    EXPECT_EQ(atom_getsym(&calls()[0].atoms[0]), gensym("typed_named_2"));
    object_unregister(registered);
    object_free(registered);
    object_free(x);
}

// A made-up address that is passed around and compared. It must not be dereferenced or freed.
t_object *g_made = reinterpret_cast<t_object *>(0x1234);

// Has no receiver parameter. If one were passed, n would hold a pointer and not the 8 that the
// test sends.
void *factory_typed(t_atom_long n)
{
    record("factory_typed", nullptr, {long_atom(n)});
    return g_made;
}

// Just the number of atoms is recorded, as default ones; their values are not looked at.
void *factory_gimme(t_symbol *s, long ac, t_atom *)
{
    record(s->s_name, nullptr, std::vector<t_atom>(ac));
    return g_made;
}

TEST_F(Typedmess, ClassFactoryCallsGetNoReceiverAndPublishTheirResult)
{
    probe *factory = make_probe(typed_class());
    t_symbol *pound_n = gensym("#N");
    // The thing of "#N" is shared by the whole process, so it is saved here and put back at the
    // end. Pointing it at factory is what makes that object count as the class factory.
    t_object *saved = pound_n->s_thing;
    pound_n->s_thing = &factory->ob;
    // The entries are built by hand and given to typedmess_fun directly, so no method of these
    // names has to exist in the class.
    t_messlist typed{gensym("made_typed"), as_method(&factory_typed), {ATOMTYPE_LONG}};
    t_messlist gimme{gensym("made_gimme"), as_method(&factory_gimme), {ATOMTYPE_GIMME}};
    t_atom n = long_atom(8);

    g_vyl_newest = nullptr;
    EXPECT_EQ(typedmess_fun(&factory->ob, &typed, typed.m_sym, 1, &n), g_made);
    EXPECT_EQ(g_vyl_newest, g_made);
    // Cleared again, since both functions return the same pointer and the first result would
    // otherwise satisfy the second check.
    g_vyl_newest = nullptr;
    EXPECT_EQ(typedmess_fun(&factory->ob, &gimme, gimme.m_sym, 1, &n), g_made);
    EXPECT_EQ(g_vyl_newest, g_made);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(atom_getlong(&calls()[0].atoms[0]), 8);
    EXPECT_EQ(calls()[1].what, "made_gimme");
    pound_n->s_thing = saved;
    object_free(factory);
}

// Checks the conversion step by itself; no function is called, so the entries can have a null one.
TEST_F(Typedmess, CheckAndConvertReportsExtraArgumentsWithTheirPosition)
{
    t_messlist entry{gensym("x"), nullptr, {ATOMTYPE_LONG, ATOMTYPE_DEFFLOAT}};
    t_atom sent[3] = {long_atom(1), long_atom(2), long_atom(3)};
    t_atom converted[MESS_CONVERTED_SLOTS];
    // Starts at a value that no conversion gives, so a count left unwritten is noticed.
    short count = -1;
    EXPECT_EQ(typedmess_checkandconverttypes(&entry, 3, sent, &count, converted), MESS_ARGS_EXTRA);
    // Three atoms go to an entry with two types: two are converted, and the long 2 becomes a float
    // in slot 1. The slot after the last converted one is marked as holding nothing.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(converted[1].a_type, ATOMTYPE_FLOAT);
    EXPECT_EQ(converted[2].a_type, ATOMTYPE_NOTHING);

    // An entry whose eighth type byte was written still takes seven arguments.
    t_messlist full{gensym("y"), nullptr, {1, 1, 1, 1, 1, 1, 1, 1}};
    std::vector<t_atom> eight(8, long_atom(1));
    EXPECT_EQ(typedmess_checkandconverttypes(&full, 8, eight.data(), &count, converted), MESS_ARGS_EXTRA);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(typedmess_checkandconverttypes(&full, 7, eight.data(), &count, converted), MESS_ARGS_OK);
    EXPECT_EQ(count, 7);
}

// The number in the first text is the same as for "five" above although the selector differs, so
// it goes with the arguments and not with the name. A negative count is reported as 0.
TEST_F(Typedmess, FuncallRefusesShapesItCannotCall)
{
    t_atom five[5] = {long_atom(1), long_atom(2), long_atom(3), long_atom(4), float_atom(5)};
    EXPECT_EQ(funcall(as_method(&five_args), gensym("shape"), 5, five), nullptr);
    EXPECT_EQ(ob_funcall(as_method(&five_args), nullptr, gensym("shape"), -1, five), nullptr);
    EXPECT_EQ(posted(), (std::vector<std::string>{"shape: 135441: unknown argument combination",
                                                   "shape: 0: unknown argument combination"}));
    EXPECT_TRUE(calls().empty());
}

TEST_F(Typedmess, GetfnFamilyDiffersOnlyInWhatAMissingMethodGives)
{
    probe *x = make_probe(typed_class());
    t_symbol *absent = gensym("typed_absent");
    EXPECT_EQ(zgetfn(&x->ob, absent), nullptr);
    EXPECT_EQ(egetfn(&x->ob, absent), as_method(&nullfn));
    // Checked before getfn is called, because that one does post a text for a missing method.
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(getfn(&x->ob, absent), as_method(&nullfn));
    EXPECT_EQ(posted(), (std::vector<std::string>{"doesn't understand \"typed_absent\""}));
    EXPECT_EQ(getfn(&x->ob, gensym("one_long")), as_method(&one_long));

    SetUp();
    t_object freed{};
    EXPECT_EQ(getfn(&freed, absent), as_method(&nullfn));
    EXPECT_EQ(egetfn(&freed, absent), as_method(&nullfn));
    // For a corrupt object even zgetfn gives nullfn. Its null therefore means a missing method on
    // a valid object, and a caller that tests for null alone will not notice corruption.
    EXPECT_EQ(zgetfn(&freed, absent), as_method(&nullfn));
    EXPECT_EQ(posted(), (std::vector<std::string>{"getfn (typed_absent): corrupt object",
                                                   "egetfn (typed_absent): corrupt object",
                                                   "zgetfn (typed_absent): corrupt object"}));

    // getml gives the whole method entry, not just the function, and null when there is none.
    EXPECT_EQ(getml(&x->ob, gensym("one_long"))->m_fun, as_method(&one_long));
    EXPECT_EQ(getml(&x->ob, absent), nullptr);
    object_free(x);
}

} // namespace
