// Direct calls: arguments passed through, "free", unknown selectors,
// attributes reached as messages, delegates, the "getvalueof" default, the
// typed call on an entry and sending to an object's box.
#include <string>
#include <vector>

#include "method_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"

namespace {

using namespace fixtures;

// Sends messages to small probe objects and checks what each call returns, what the called
// function received and which texts reached the console. A test builds a class with make_class,
// allocates a probe from it and sends by selector; the functions behind the selectors append to
// the shared calls() log, which the test then reads back by position. The log and the console are
// emptied only before each test, so a test that checks several sends in turn clears the log itself
// between them. Probes are freed by the test that made them, after the last check that needs them
// alive.
class MethodCall : public DispatchTest {};

// Turns a small number into a pointer-sized word, so each argument can be recognised in the log by
// its value. The result is only compared, so it must not be handed to a method that follows its
// pointers.
void *w(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

// Given to class_new as the class's free function. It logs the address alone, which a test can
// still compare once the object is gone.
void probe_free(probe *x)
{
    record("freed", x);
}

// The first call finds the method the long way and files it in the
// selector index; the later ones take the short road through the index.
// Either way the words arrive as given.
TEST_F(MethodCall, EightWordsReachTheMethodUnchanged)
{
    t_class *c = make_class("call_words", {{as_method(&words_method), "words", ATOMTYPE_CANT}});
    probe *x = make_probe(c);
    EXPECT_EQ(object_method(x, gensym("words"), w(1), w(2), w(3), w(4), w(5), w(6), w(7), w(8)), ANSWER);
    // The second call enters through object_method_imp, the others through object_method; both
    // must deliver the same eight words in the same order.
    EXPECT_EQ(object_method_imp(x, gensym("words"), w(11), w(12), w(13), w(14), w(15), w(16), w(17), w(18)),
              ANSWER);
    EXPECT_EQ(object_method(x, gensym("words"), w(21), w(22), w(23), w(24), w(25), w(26), w(27), w(28)), ANSWER);
    EXPECT_EQ(object_method(x, gensym("words"), w(31), w(32), w(33), w(34), w(35), w(36), w(37), w(38)), ANSWER);
    ASSERT_EQ(calls().size(), 4u);
    for (size_t call = 0; call < 4; ++call) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(calls()[call].words[i], w(static_cast<int>(call) * 10 + i + 1)) << "call " << call;
        EXPECT_EQ(calls()[call].receiver, x);
    }
    object_free(x);
}

// A class changed after its methods were filed: the calls that follow
// reach what the class now holds, a replaced function or a method added.
TEST_F(MethodCall, CallsFollowAClassChangedAfterItsFirstCalls)
{
    t_class *c = make_class("call_changed", {{as_method(&bang_method), "poke", ATOMTYPE_CANT}});
    probe *x = make_probe(c);
    EXPECT_EQ(object_method(x, gensym("poke")), ANSWER);
    // Repeated so that "poke" has been looked up and then reused before its function is replaced;
    // a remembered answer that outlived the change would log "bang" in the next call.
    EXPECT_EQ(object_method(x, gensym("poke")), ANSWER);
    class_addmethod(c, as_method(&other_bang_method), "poke", ATOMTYPE_CANT, 0);
    EXPECT_EQ(object_method(x, gensym("poke")), ANSWER);
    // Thirty additions carry the class past the 21 entries that the lookup tests demand of a large
    // class, so both the newest method and the earlier replacement must survive the growth.
    for (int i = 0; i < 30; ++i)
        class_addmethod(c, as_method(&words_method), ("call_changed_" + std::to_string(i)).c_str(), ATOMTYPE_CANT, 0);
    EXPECT_EQ(object_method(x, gensym("call_changed_29"), w(7)), ANSWER);
    EXPECT_EQ(object_method(x, gensym("poke")), ANSWER);
    ASSERT_EQ(calls().size(), 5u);
    EXPECT_EQ(calls()[1].what, "bang");
    EXPECT_EQ(calls()[2].what, "other bang");
    EXPECT_EQ(calls()[3].what, "words");
    // Only one word was passed to this call. words_method logs eight whatever the caller gave, so
    // the other seven have no expected value.
    EXPECT_EQ(calls()[3].words[0], w(7));
    EXPECT_EQ(calls()[4].what, "other bang");
    object_free(x);
}

TEST_F(MethodCall, FreeFreesEvenWhenTheClassDoesNotDeclareIt)
{
    // Calls class_new directly because make_class passes no free function. That leaves the
    // registration to the test as well.
    t_class *c = class_new("call_free", as_method(&probe_new), as_method(&probe_free), sizeof(probe), nullptr, 0);
    class_register(gensym("nobox"), c);
    probe *x = make_probe(c);
    // The message destroys x, so there is no object_free at the end, and the receiver check below
    // compares the address without reading the object.
    EXPECT_EQ(object_method(x, gensym("free")), nullptr);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "freed");
    EXPECT_EQ(calls()[0].receiver, x);
}

// A selector that the class does not know is a quiet miss: the caller gets null and no warning,
// unlike the null selector and the invalid object tested further down.
TEST_F(MethodCall, UnknownSelectorAnswersZeroAndPostsNothing)
{
    probe *x = make_probe(make_class("call_unknown", {}));
    EXPECT_EQ(object_method(x, gensym("call_nothing_here"), w(1)), nullptr);
    EXPECT_TRUE(posted().empty());
    object_free(x);
}

TEST_F(MethodCall, GetvalueofWithoutMethodAnswersTheClassName)
{
    t_class *c = make_class("call_value", {});
    probe *x = make_probe(c);
    long count = 0;
    t_atom *atoms = nullptr;
    // The answer arrives through the two places, not through the return value, which is null here
    // even though the call succeeded.
    EXPECT_EQ(object_method(x, gensym("getvalueof"), &count, &atoms), nullptr);
    ASSERT_EQ(count, 1);
    ASSERT_NE(atoms, nullptr);
    // The expected text is built from the class's own symbol because make_class adds a serial
    // number: if the class became "call_value_5", the atom would hold the symbol "object
    // (call_value_5)".
    EXPECT_EQ(atom_getsym(atoms), gensym((std::string("object (") + c->c_sym->s_name + ")").c_str()));
    // The caller passed a null atom pointer, so the atoms were allocated for it and are its own to
    // free.
    sysmem_freeptr(atoms);
    object_free(x);
}

TEST_F(MethodCall, NullSelectorAndInvalidObjectWarn)
{
    probe *x = make_probe(make_class("call_invalid", {{as_method(&bang_method), "bang", 0}}));
    // A zeroed header that never came from object_alloc, so it is a non-null pointer that still
    // does not lead to a valid object.
    t_object empty{};
    EXPECT_EQ(object_method(x, nullptr), nullptr);
    EXPECT_EQ(object_method(nullptr, gensym("bang")), nullptr);
    EXPECT_EQ(object_method(&empty, gensym("bang")), nullptr);
    EXPECT_EQ(count_posted("trying to call NULL method"), 1);
    // The null object and the zeroed one post the same text, hence two. The null selector is
    // reported separately, although it was sent to a valid object.
    EXPECT_EQ(count_posted("method bang called on invalid object"), 2);
    EXPECT_TRUE(calls().empty());
    object_free(x);
}

// A client that records the notifications it receives.
void *client_notify(probe *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The words are filed as sender then data, which is why the test below finds the changed
    // attribute at words[1].
    record(msg->s_name, x, {}, {sender, data});
    return nullptr;
}

TEST_F(MethodCall, AttributeNameSetsAndNotifiesWhileGetReadsQuietly)
{
    t_class *c = make_class("call_attr", {});
    fake_attr *attr = make_value_attr("value");
    class_addattr(c, &attr->ob);
    probe *x = make_probe(c);
    probe *client = make_probe(make_class("call_attr_client", {{as_method(&client_notify), "notify", ATOMTYPE_CANT}}));
    object_attach_byptr_register(client, x, gensym("nobox"));
    // Clearing after the setup leaves the log with only what the messages below cause, so the
    // positions 0 and 1 can be relied on.
    calls().clear();

    t_atom seven;
    atom_setlong(&seven, 7);
    // An attribute's setter takes a count and atoms, so w(1) is the count and &seven the array.
    // Sent as a message, the bare attribute name reaches value_setter with both.
    object_method(x, gensym("value"), w(1), &seven);
    EXPECT_EQ(x->value, 7);
    // The setter must run before the client hears of the change, so a client that reads the
    // attribute while notified sees the new value. Further notifications are tolerated here.
    ASSERT_GE(calls().size(), 2u);
    EXPECT_EQ(calls()[0].what, "set value");
    EXPECT_EQ(calls()[1].what, "attr_modified");
    EXPECT_EQ(calls()[1].words[1], attr);

    calls().clear();
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(x, gensym("getvalue"), &count, &atoms);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 7);
    sysmem_freeptr(atoms);
    // Exactly one record: the getter ran and the client, still attached, was not notified.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "get value");
    // Detached while both objects are still alive, before either is freed.
    object_detach_byptr(client, x);
    object_free(client);
    object_free(x);
}

// Copies the atoms into the log, so the checks do not depend on how long the sender keeps its
// array. The attribute's name is filed as words[0].
void *call_dumpout(probe *x, t_symbol *name, long count, t_atom *atoms)
{
    record("dumpout", x, std::vector<t_atom>(atoms, atoms + count), {name});
    return nullptr;
}

// A getter writes through the caller's two places for the value.  "get"
// plus the name sent without them (null words: a call cannot tell words
// never passed), or as a typed message with or without atoms, answers the
// value through "dumpout" instead, for class and instance attributes alike.
TEST_F(MethodCall, GetWithoutPlacesAnswersThroughDumpout)
{
    t_class *c = make_class("call_getdump", {{as_method(&call_dumpout), "dumpout", ATOMTYPE_CANT}});
    class_addattr(c, &make_value_attr("value")->ob);
    probe *x = make_probe(c);
    // "mine" belongs to this instance only, while "value" comes from the class. Both use
    // value_getter, which reads x->value, so the same 7 is expected under either name.
    object_addattr(&x->ob, &make_value_attr("mine")->ob);
    x->value = 7;
    // Atoms sent along with a "get" message. They must not leak into the answer, which stays one
    // atom holding 7.
    t_atom extra[2];
    atom_setlong(extra, 1);
    atom_setsym(extra + 1, gensym("more"));

    struct GetSend {
        const char *how;
        void (*send)(probe *x, t_symbol *s, t_atom *extra);
    };
    // Seven ways to send without a complete pair of places. The lambdas capture nothing, which
    // lets them convert to the plain function pointer in GetSend; what they need comes in as
    // arguments.
    const GetSend sends[] = {
        {"no words",
         [](probe *p, t_symbol *s, t_atom *) {
             object_method_imp(p, s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }},
        {"null places", [](probe *p, t_symbol *s, t_atom *) { object_method(p, s, nullptr, nullptr); }},
        {"a count place only",
         [](probe *p, t_symbol *s, t_atom *) {
             // One place is not enough: with nowhere to put the atoms, the answer still has to go
             // to "dumpout".
             long count = 0;
             object_method(p, s, &count, nullptr);
         }},
        {"typedmess, no atoms", [](probe *p, t_symbol *s, t_atom *) { typedmess(&p->ob, s, 0, nullptr); }},
        {"typedmess, two atoms", [](probe *p, t_symbol *s, t_atom *a) { typedmess(&p->ob, s, 2, a); }},
        {"object_method_typed, no atoms",
         [](probe *p, t_symbol *s, t_atom *) { object_method_typed(p, s, 0, nullptr, nullptr); }},
        {"object_method_typed, two atoms",
         [](probe *p, t_symbol *s, t_atom *a) {
             t_atom rv;
             object_method_typed(p, s, 2, a, &rv);
         }},
    };
    // Two names and seven sends make fourteen rounds, each with a fresh log so that an earlier
    // answer cannot pass for a later one.
    for (const char *name : {"value", "mine"})
        for (const GetSend &send : sends) {
            SCOPED_TRACE(std::string(name) + ", " + send.how);
            calls().clear();
            send.send(x, gensym((std::string("get") + name).c_str()), extra);
            ASSERT_FALSE(calls().empty());
            // The getter logs "get value" before the answer is sent, so the answer is the last
            // record, not the first.
            const Call &answer = calls().back();
            EXPECT_EQ(answer.what, "dumpout");
            // The answer carries the attribute's bare name: "getvalue" is answered as "value".
            EXPECT_EQ(answer.words[0], gensym(name));
            ASSERT_EQ(answer.atoms.size(), 1u);
            EXPECT_EQ(atom_getlong(&answer.atoms[0]), 7);
        }
    EXPECT_TRUE(posted().empty());

    // With both places the getter fills them and nothing goes to "dumpout".
    calls().clear();
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(object_method(x, gensym("getmine"), &count, &atoms), nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 7);
    sysmem_freeptr(atoms);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "get value");

    // Without "dumpout" there is no one to answer: nothing is read.
    t_class *mute = make_class("call_getdump_mute", {});
    class_addattr(mute, &make_value_attr("value")->ob);
    probe *quiet = make_probe(mute);
    calls().clear();
    EXPECT_EQ(object_method(quiet, gensym("getvalue"), nullptr, nullptr), nullptr);
    EXPECT_TRUE(calls().empty());
    object_free(quiet);
    object_free(x);
}

TEST_F(MethodCall, ReferenceAnswersWithItsReferentsMethods)
{
    probe *target = make_probe(make_class("call_referent", {{as_method(&bang_method), "bang", 0}}));
    t_object *ref = object_reference_new(&target->ob);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(object_method(ref, gensym("bang")), ANSWER);
    ASSERT_EQ(calls().size(), 1u);
    // The method must receive the target itself, since a function written for the target's class
    // would misread the reference's memory.
    EXPECT_EQ(calls()[0].receiver, target);
    EXPECT_EQ(object_method(ref, gensym("classname")), object_classname(ref));
    // The two direct calls belong together: one gives the object to pass, the other the function
    // to call. For a reference that object is the target.
    EXPECT_EQ(object_method_direct_getobject(ref, gensym("bang")), target);
    EXPECT_EQ(object_method_direct_getmethod(ref, gensym("bang")), as_method(&bang_method));
    // Freeing the reference must leave its target alive, which the next call shows by still
    // reaching the target's method.
    object_free(ref);
    EXPECT_EQ(object_method(target, gensym("bang")), ANSWER);
    object_free(target);
}

TEST_F(MethodCall, DelegationCyclesEndWithoutCalling)
{
    t_class *c = make_class("call_cycle", {{as_method(&decorator_method), "decorator", ATOMTYPE_CANT}});
    probe *self = make_probe(c);
    // The shortest cycle, an object that names itself as its delegate. The class has no "bang", so
    // the lookup has to follow the delegate and must notice that it has come back.
    self->referent = &self->ob;
    EXPECT_EQ(object_method(self, gensym("bang")), nullptr);

    probe *a = make_probe(c);
    probe *b = make_probe(c);
    a->referent = &b->ob;
    b->referent = &a->ob;
    EXPECT_EQ(object_method(a, gensym("bang")), nullptr);
    // The console was not cleared between the two sends, so this one text is the total for the
    // self reference and the two-object loop together.
    EXPECT_EQ(posted().size(), 1u);
    for (probe *p : {self, a, b})
        object_free(p);
}

// Takes native arguments rather than atoms, so the typed call has to convert each atom to the
// declared type. They are wrapped again only for the log.
void *pair_method(probe *x, t_atom_long a, double b)
{
    t_atom atoms[2];
    atom_setlong(atoms, a);
    atom_setfloat(atoms + 1, b);
    record("pair", x, {atoms[0], atoms[1]});
    return ANSWER;
}

TEST_F(MethodCall, TypedCallWithoutSelectorTakesItFromTheFirstAtom)
{
    t_class *c = make_class("call_typed", {{as_method(&pair_method), "pair", ATOMTYPE_LONG},
                                           {as_method(&gimme_method), "list", ATOMTYPE_GIMME}});
    // The fixture adds one type code per method; give "pair" its second.
    class_addmethod(c, as_method(&pair_method), "pair", ATOMTYPE_LONG, ATOMTYPE_FLOAT, 0);
    probe *x = make_probe(c);
    t_atom atoms[3];
    atom_setsym(atoms, gensym("pair"));
    atom_setfloat(atoms + 1, 2.9);
    atom_setlong(atoms + 2, 3);
    // With a null selector the leading symbol "pair" is used up as the message name, and the two
    // remaining atoms become the arguments.
    EXPECT_EQ(object_method_typed(x, nullptr, 3, atoms, nullptr), KERNEL_ERR_NONE);
    ASSERT_EQ(calls().size(), 1u);
    // Conversion follows the declared types, not the atoms' own: the float 2.9 is cut to 2 for the
    // long argument, and the long 3 becomes 3.0 for the float one.
    EXPECT_EQ(atom_getlong(&calls()[0].atoms[0]), 2);
    EXPECT_EQ(atom_getfloat(&calls()[0].atoms[1]), 3.0);

    // Without a leading symbol the message is "list".
    calls().clear();
    // Starting at atoms + 1 puts a float first. No atom is used up as a name, so "list" receives
    // both.
    EXPECT_EQ(object_method_typed(x, nullptr, 2, atoms + 1, nullptr), KERNEL_ERR_NONE);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].what, "list");
    EXPECT_EQ(calls()[0].atoms.size(), 2u);
    object_free(x);
}

t_kernel_err gimmeback_method(probe *x, t_symbol *, long ac, t_atom *, t_atom *rv)
{
    atom_setlong(rv, ac * 10);
    return 5;
}

TEST_F(MethodCall, TypedfunCallsByTheFirstTypeCode)
{
    probe *x = make_probe(make_class("call_typedfun", {}));
    t_symbol *s = gensym("anything_at_all");
    t_atom arg;
    atom_setlong(&arg, 1);
    // These entries are built on the stack and their selector is in no class, so the call can
    // depend only on the entry it is given, not on a lookup.
    t_messlist gimme{s, as_method(&gimme_method), {ATOMTYPE_GIMME}};
    t_messlist library{s, as_method(&gimme_method), {66}};
    t_messlist back{s, as_method(&gimmeback_method), {ATOMTYPE_GIMMEBACK}};
    t_messlist cant{s, as_method(&gimme_method), {ATOMTYPE_CANT}};
    t_atom rv;
    // A value left over from before, so that the ATOMTYPE_NOTHING check shows the call resets rv
    // even when the method returns no atom.
    atom_setlong(&rv, 99);

    EXPECT_EQ(object_method_typedfun(x, &gimme, s, 1, &arg, &rv), KERNEL_ERR_NONE);
    EXPECT_EQ(rv.a_type, ATOMTYPE_NOTHING);
    EXPECT_EQ(object_method_typedfun(x, &library, s, 1, &arg, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(calls().size(), 2u);

    // The count 3 exceeds the single atom supplied, which works only because gimmeback_method
    // never reads the atoms. It writes 3 * 10 = 30 to rv, and its own return code 5 comes back
    // unchanged.
    EXPECT_EQ(object_method_typedfun(x, &back, s, 3, &arg, &rv), 5);
    EXPECT_EQ(atom_getlong(&rv), 30);
    // gimmeback_method writes through rv unchecked, so without a place for the result the call
    // must fail instead of passing the null on.
    EXPECT_EQ(object_method_typedfun(x, &back, s, 3, &arg, nullptr), KERNEL_ERR_GENERIC);

    calls().clear();
    // A CANT entry does not describe its arguments, so it cannot be called from atoms. Like the
    // null entry, it must be refused without running anything.
    EXPECT_EQ(object_method_typedfun(x, &cant, s, 1, &arg, nullptr), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_method_typedfun(x, nullptr, s, 1, &arg, &rv), KERNEL_ERR_GENERIC);
    EXPECT_TRUE(calls().empty());
    object_free(x);
}

TEST_F(MethodCall, DirectGetmethodRefusesAttributesAndGetvalueof)
{
    t_class *c = make_class("call_getmethod", {{as_method(&bang_method), "bang", 0}});
    class_addattr(c, &make_value_attr("value")->ob);
    probe *x = make_probe(c);
    EXPECT_EQ(object_method_direct_getmethod(&x->ob, gensym("bang")), as_method(&bang_method));
    EXPECT_TRUE(posted().empty());
    // Refusals answer nullfn, not a null pointer, so a caller that tests only for null will not
    // notice them.
    EXPECT_EQ(object_method_direct_getmethod(&x->ob, gensym("value")), as_method(&nullfn));
    EXPECT_EQ(object_method_direct_getmethod(&x->ob, gensym("getvalueof")), as_method(&nullfn));
    EXPECT_EQ(object_method_direct_getmethod(&x->ob, gensym("call_nothing_here")), as_method(&nullfn));
    EXPECT_EQ(object_method_direct_getmethod(&x->ob, nullptr), as_method(&nullfn));
    // Four refusals but three texts: the unknown selector answers nullfn silently. The comparison
    // also fixes the order of the texts.
    EXPECT_EQ(posted(), (std::vector<std::string>{"not allowed to get attr method value with object_method_get",
                                                   "not allowed to get getvalueof method getvalueof with "
                                                   "object_method_get",
                                                   "trying to call NULL method"}));
    object_free(x);
}

TEST_F(MethodCall, SendboxSendsTheFirstSymbolToTheBox)
{
    probe *box = make_probe(make_class("call_box", {{as_method(&gimme_method), "hello", ATOMTYPE_GIMME}}));
    probe *x = make_probe(make_class("call_boxed", {}));
    t_atom atoms[2];
    atom_setsym(atoms, gensym("hello"));
    atom_setlong(atoms + 1, 5);
    EXPECT_EQ(object_sendbox(&x->ob, gensym("sendbox"), 2, atoms), KERNEL_ERR_GENERIC); // no box yet
    // The box is found through the object's "#B" entry, so the same send that failed a moment ago
    // succeeds once it is stored.
    ASSERT_EQ(object_obex_store(x, gensym("#B"), &box->ob), KERNEL_ERR_NONE);
    EXPECT_EQ(object_sendbox(&x->ob, gensym("sendbox"), 2, atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].receiver, box);
    // "hello" became the selector, which leaves the 5 as the only atom.
    EXPECT_EQ(calls()[0].atoms.size(), 1u);

    t_atom bad[2];
    atom_setlong(bad, 1);
    // ps_ is a symbol by type but is still refused as a message name, so checking the atom's type
    // alone would not be enough.
    atom_setsym(bad + 1, ps_);
    EXPECT_EQ(object_sendbox(&x->ob, gensym("sendbox"), 1, bad), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_sendbox(&x->ob, gensym("sendbox"), 1, bad + 1), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_sendbox(&x->ob, gensym("sendbox"), 0, atoms), KERNEL_ERR_GENERIC);
    object_free(x);
    object_free(box);
}

} // namespace
