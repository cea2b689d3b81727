// Named dictionaries: registering and finding them, making object atoms
// safe to leave as text, sending dictionaries through outlets by name,
// copying the dictionaries that arrive in atom lists, type names,
// validation against a template, and the per-thread "silent" switch.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "atom_fixtures.h"
#include "json_fixtures.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/types.h"

// Comparing the type of the function's address pins its exact return and parameter types, so a
// changed signature stops the build before a test can run.
static_assert(std::is_same<decltype(&dictobj_findregistered_retain), t_dictionary *(*)(t_symbol *)>::value,
              "dictobj_findregistered_retain");
static_assert(std::is_same<decltype(&dictobj_release), t_kernel_err (*)(t_dictionary *)>::value, "dictobj_release");

namespace {

using jsontest::render;

// A receiver that keeps every message it gets as text.
struct Receiver {
    // Must stay the first member, because the object system handles a Receiver through a pointer
    // to its t_object.
    t_object ob;
    // Borrowed from the fixture. It has to be set before a message arrives, since
    // receiver_anything uses it without a check.
    std::vector<std::string> *heard;
};

// Writes the selector and then each atom after a space, so a list of 1 and 2 reads "list 1 2".
// Objects become a fixed word, because their addresses change from run to run, and types not
// handled here, such as floats, become "?".
std::string message_text(t_symbol *s, long ac, const t_atom *av)
{
    std::string text = s ? s->s_name : "";
    for (long i = 0; i < ac; ++i) {
        text += " ";
        if (av[i].a_type == ATOMTYPE_SYM)
            text += av[i].a_w.w_sym->s_name;
        else if (av[i].a_type == ATOMTYPE_LONG)
            text += std::to_string(av[i].a_w.w_long);
        else if (av[i].a_type == ATOMTYPE_OBJ)
            text += "<pointer>";
        else
            text += "?";
    }
    return text;
}

void receiver_anything(Receiver *x, t_symbol *s, long ac, t_atom *av) { x->heard->push_back(message_text(s, ac, av)); }

t_class *receiver_class()
{
    // The static initializer runs once, on the first call, so the class is registered a single
    // time however many tests ask for it.
    static t_class *c = [] {
        t_class *k = class_new("dictobjtest_receiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(k, as_method(&receiver_anything), "anything", ATOMTYPE_GIMME, 0);
        // Plain number lists arrive under the selector "list", so it gets the same method as the
        // other messages.
        class_addmethod(k, as_method(&receiver_anything), "list", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// A class with no methods or fields of its own. Its objects carry the outlet, and they also serve
// as the object of an unknown kind in the tests of placeholders and copying.
t_class *sender_class()
{
    static t_class *c = [] {
        t_class *k = class_new("dictobjtest_sender", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// Connects an outlet to a receiver, so that whatever a test sends through out_ ends up as one line
// of text in heard_.
class DictobjNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        sender_ = static_cast<t_object *>(object_alloc(sender_class()));
        out_ = outlet_new(sender_, nullptr);
        receiver_ = static_cast<Receiver *>(object_alloc(receiver_class()));
        // Set before the outlet is connected, so no message can meet an unset pointer.
        receiver_->heard = &heard_;
        outlet_add(out_, &receiver_->ob);
    }
    void TearDown() override
    {
        // The sender goes before the receiver its outlet points to; out_ is not freed separately
        // here.
        object_free(sender_);
        object_free(receiver_);
    }

    // Made-up names are a "u" and exactly nine digits. The null check comes first because the
    // match reads the symbol's text.
    bool is_unique_name(t_symbol *s) { return s && std::regex_match(s->s_name, std::regex("u[0-9]{9}")); }

    t_object *sender_ = nullptr;
    t_outlet *out_ = nullptr;
    Receiver *receiver_ = nullptr;
    std::vector<std::string> heard_;
};

// Gives the caller a new dictionary to free. A parse error is reported together with the text that
// caused it.
t_dictionary *dictionary_of(const char *json)
{
    t_dictionary *d = nullptr;
    EXPECT_EQ(dictobj_dictionaryfromstring(&d, json, 1, nullptr), 0) << json;
    return d;
}

TEST_F(DictobjNamesTest, UnnamedDictionaryIsSentUnderAUniqueNameThatStays)
{
    t_dictionary *d = dictionary_new();
    t_atom a = obj_atom(d);
    // The dictionary has no name yet, so sending it has to make one and register it.
    dictobj_outlet_atoms(out_, 1, &a);
    t_symbol *name = dictobj_namefromptr(d);
    ASSERT_TRUE(is_unique_name(name));
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0], std::string("dictionary ") + name->s_name);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), name), d);

    // The prefix takes the place of the selector and the word "dictionary" moves into the
    // arguments. The name made by the first send is used again.
    dictobj_outlet_atoms_prefix(out_, gensym("get"), 1, &a);
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[1], std::string("get dictionary ") + name->s_name);
    EXPECT_EQ(dictobj_namefromptr(d), name);

    // Freeing the dictionary also takes its name out of the registry; no separate unregistering is
    // needed.
    object_free(d);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), name), nullptr);
}

TEST_F(DictobjNamesTest, RegisteredDictionaryKeepsItsOwnName)
{
    t_dictionary *d = dictionary_new();
    // The name is passed by address because registering can write it. Here the wish is granted and
    // comes back unchanged; a null symbol, as in a later test, asks for a made-up name.
    t_symbol *name = gensym("dictobjtest_mine");
    EXPECT_EQ(dictobj_register(d, &name), d);
    EXPECT_EQ(name, gensym("dictobjtest_mine"));
    t_atom a = obj_atom(d);
    dictobj_outlet_atoms(out_, 1, &a);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0], "dictionary dictobjtest_mine");
    object_free(d);
}

// The dictionaries retained while a list is made safe are released again;
// the owner's one reference must still free the dictionary afterwards.
TEST_F(DictobjNamesTest, ListWithDictionaryFirstSendsReferencesAndLeavesCountsBalanced)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *named = dictionary_new();
    t_symbol *name = gensym("dictobjtest_listed");
    dictobj_register(named, &name);
    // One dictionary without a name, a number, and a dictionary with a name, so both ways of
    // getting a reference appear in one list.
    t_atom list[] = {obj_atom(d), long_atom(5), obj_atom(named)};
    dictobj_outlet_atoms(out_, 3, list);

    t_symbol *made = dictobj_namefromptr(d);
    ASSERT_TRUE(is_unique_name(made));
    ASSERT_EQ(heard_.size(), 1u);
    // The first atom, now a symbol, is the message's selector.
    EXPECT_EQ(heard_[0], std::string("obj:dictionary:") + made->s_name + " 5 obj:dictionary:dictobjtest_listed");
    EXPECT_EQ(list[0].a_type, ATOMTYPE_OBJ) << "the caller's atoms are left alone";

    object_free(d);
    object_free(named);
    // A reference left over from the sending would have kept the dictionary alive, and its name
    // with it.
    EXPECT_EQ(object_findregistered(gensym("dictionary"), made), nullptr);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), name), nullptr);
}

// What happens to an array depends on its place: alone it becomes the placeholder, which serves as
// the selector, while behind the symbol "head" it goes out as the object itself.
TEST_F(DictobjNamesTest, OtherValuesGoOutAsPlaceholdersOrUnchanged)
{
    t_atomarray *array = atomarray_new(0, nullptr);
    t_atom lone = obj_atom(array);
    dictobj_outlet_atoms(out_, 1, &lone);
    t_atom later[] = {sym_atom("head"), obj_atom(array)};
    dictobj_outlet_atoms(out_, 2, later);
    t_atom numbers[] = {long_atom(1), long_atom(2)};
    dictobj_outlet_atoms(out_, 2, numbers);
    EXPECT_EQ(heard_, (std::vector<std::string>{"<atomarray-object>", "head <pointer>", "list 1 2"}));
    // Sending did not take the array over, so it is still the test's to free.
    object_free(array);
}

TEST_F(DictobjNamesTest, AtomSafetyReplacesObjectsBySymbols)
{
    t_dictionary *d = dictionary_new();
    t_atomarray *array = atomarray_new(0, nullptr);
    t_string *s = string_new("text");
    t_object *other = static_cast<t_object *>(object_alloc(sender_class()));
    struct Case {
        t_atom atom;
        // The expected return value: 1 if the atom was turned into a symbol, 0 if it was left as
        // it was.
        long replaced;
        const char *symbol;
    } cases[] = {
        {obj_atom(d), 1, "<dictionary-object>"},    {obj_atom(array), 1, "<atomarray-object>"},
        {obj_atom(s), 1, "<string-object>"},        {obj_atom(other), 1, "<other-object>"},
        {sym_atom("plain"), 0, "plain"},
    };
    // A plain reference and not a const one, because the call rewrites the atom in place.
    for (Case &c : cases) {
        EXPECT_EQ(dictobj_atom_safety(&c.atom), c.replaced) << c.symbol;
        ASSERT_EQ(c.atom.a_type, ATOMTYPE_SYM) << c.symbol;
        EXPECT_STREQ(c.atom.a_w.w_sym->s_name, c.symbol);
    }
    t_atom number = long_atom(7);
    EXPECT_EQ(dictobj_atom_safety(&number), 0);
    EXPECT_EQ(number.a_w.w_long, 7);
    EXPECT_EQ(dictobj_namefromptr(d), nullptr) << "flags 0 never registers";

    // With flag 1 the dictionary is registered and retained, and the atom becomes a reference by
    // name where flags 0 gave a placeholder.
    t_atom kept = obj_atom(d);
    EXPECT_EQ(dictobj_atom_safety_flags(&kept, 1), 1);
    t_symbol *name = dictobj_namefromptr(d);
    ASSERT_TRUE(is_unique_name(name));
    EXPECT_EQ(std::string(kept.a_w.w_sym->s_name), std::string("obj:dictionary:") + name->s_name);
    // The atom in kept is only text by now, so a new object atom is built to give back the
    // reference taken above. Without that, the object_free below would not be the last release and
    // the name would stay registered.
    t_atom original = obj_atom(d);
    dictobj_atom_release(&original);

    for (void *o : {static_cast<void *>(d), static_cast<void *>(array), static_cast<void *>(s),
                    static_cast<void *>(other)})
        object_free(o);
    EXPECT_EQ(object_findregistered(gensym("dictionary"), name), nullptr);
}

TEST_F(DictobjNamesTest, FindingByNameRetainsOrCopies)
{
    t_dictionary *d = dictionary_of("{\"k\": 1}");
    // A null symbol asks for a made-up name, which is written back here.
    t_symbol *name = nullptr;
    dictobj_register(d, &name);
    ASSERT_TRUE(is_unique_name(name));

    // Returns the registered dictionary itself with one more reference, which the release below
    // has to balance.
    t_dictionary *found = dictobj_findregistered_retain(name);
    EXPECT_EQ(found, d);
    dictobj_release(found);
    t_dictionary *copy = dictobj_findregistered_clone(name);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, d);
    EXPECT_EQ(render(obj_atom(copy)), "{k: 1}");
    // The clone has the same entries but no name; the name stays with the original.
    EXPECT_EQ(dictobj_namefromptr(copy), nullptr);

    // An unknown name, the empty symbol and a null pointer must each be answered with a null
    // result.
    for (t_symbol *missing : {gensym("dictobjtest_nobody"), _sym_(nothing), static_cast<t_symbol *>(nullptr)}) {
        EXPECT_EQ(dictobj_findregistered_retain(missing), nullptr);
        EXPECT_EQ(dictobj_findregistered_clone(missing), nullptr);
    }
    object_free(copy);
    // Takes away the name but leaves the dictionary alive, so it still has to be freed.
    EXPECT_EQ(dictobj_unregister(d), 0);
    EXPECT_EQ(dictobj_namefromptr(d), nullptr);
    object_free(d);
}

// A client that, told its dictionary will be freed, looks the name up again.
struct Latecomer {
    t_object ob;
    t_symbol *name;
    // Kept apart from found, so that a null result cannot simply mean that the notification never
    // came.
    bool asked;
    t_dictionary *found;
};

// Runs while the dictionary is being freed: "willfree" arrives before its memory is gone, which is
// the moment when a lookup by name could still hand out the dying pointer.
void *latecomer_notify(Latecomer *x, t_symbol *, t_symbol *word, void *, void *)
{
    if (word == gensym("willfree")) {
        x->asked = true;
        x->found = dictobj_findregistered_retain(x->name);
    }
    return nullptr;
}

TEST_F(DictobjNamesTest, ADictionaryWhoseFreeHasBegunIsNotFoundByName)
{
    static t_class *c = [] {
        t_class *k = class_new("dictobjtest_latecomer", nullptr, nullptr, sizeof(Latecomer), nullptr, 0);
        class_addmethod(k, as_method(&latecomer_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    t_dictionary *d = dictionary_of("{\"k\": 1}");
    t_symbol *name = gensym("dictobjtest_going");
    ASSERT_EQ(dictobj_register(d, &name), d);
    auto *late = static_cast<Latecomer *>(object_alloc(c));
    late->name = name;
    // Attaching is what makes the dictionary's notifications reach this object.
    ASSERT_EQ(object_attach_byptr(late, d), KERNEL_ERR_NONE);
    // The notification is delivered inside this call, so its outcome can be checked on the next
    // lines.
    object_free(d);
    EXPECT_TRUE(late->asked);
    EXPECT_EQ(late->found, nullptr) << "a retain would have kept a pointer to freed memory";
    EXPECT_EQ(dictobj_findregistered_retain(name), nullptr);
    object_free(late);
}

TEST_F(DictobjNamesTest, ConvertingAtomsCopiesDictionariesAndStrings)
{
    t_dictionary *d = dictionary_of("{\"k\": 2}");
    t_symbol *name = gensym("dictobjtest_source");
    dictobj_register(d, &name);
    t_string *s = string_new("words");
    t_object *other = static_cast<t_object *>(object_alloc(sender_class()));
    // Covers a reference by name, a dictionary, a string, an object of another kind, a number and
    // a reference to a name that nobody holds, in that order.
    t_atom source[] = {sym_atom("obj:dictionary:dictobjtest_source"), obj_atom(d), obj_atom(s), obj_atom(other),
                       long_atom(3), sym_atom("obj:dictionary:dictobjtest_nobody")};
    t_atom copied[6];
    dictobj_convertatoms(6, source, nullptr, copied);

    // The reference in text and the object atom lead to the same dictionary, and each gives a
    // separate copy of it.
    for (int i : {0, 1}) {
        ASSERT_EQ(copied[i].a_type, ATOMTYPE_OBJ);
        EXPECT_NE(copied[i].a_w.w_obj, static_cast<void *>(d));
        EXPECT_EQ(render(copied[i]), "{k: 2}");
    }
    ASSERT_EQ(copied[2].a_type, ATOMTYPE_OBJ);
    EXPECT_NE(copied[2].a_w.w_obj, static_cast<void *>(s));
    EXPECT_EQ(render(copied[2]), "\"words\"");
    // Objects of other kinds are not copied: the same pointer comes through.
    EXPECT_EQ(copied[3].a_w.w_obj, other);
    EXPECT_EQ(copied[4].a_w.w_long, 3);
    // A reference whose name is not found stays the symbol it was.
    EXPECT_EQ(copied[5].a_w.w_sym, gensym("obj:dictionary:dictobjtest_nobody"));

    // Only the first three results are new objects. The fourth is the same pointer as other, which
    // the next loop frees, so including it here would free it twice.
    for (int i : {0, 1, 2})
        object_free(copied[i].a_w.w_obj);
    for (void *o : {static_cast<void *>(d), static_cast<void *>(s), static_cast<void *>(other)})
        object_free(o);
}

TEST_F(DictobjNamesTest, ConvertingAtomsCopiesTheDictionaryOfAWrapper)
{
    // The class "dictwrap" must exist before an object of it can be created by name.
    dictobj_initclass();
    t_atom name = sym_atom("dictobjtest_wrapped");
    auto *wrap = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("dictwrap"), 1, &name));
    ASSERT_NE(wrap, nullptr);
    // The wrapper has registered its dictionary under the name it was given. This lookup only
    // borrows the pointer, so the dictionary is not freed here.
    auto *d = static_cast<t_dictionary *>(object_findregistered(gensym("dictionary"), gensym("dictobjtest_wrapped")));
    ASSERT_NE(d, nullptr);
    dictionary_appendlong(d, gensym("w"), 4);
    t_atom source = obj_atom(wrap);
    t_atom copied;
    // The atom holds the wrapper, but the result must be a copy of the dictionary inside it, as
    // the rendered entry shows.
    dictobj_convertatoms(1, &source, nullptr, &copied);
    ASSERT_EQ(copied.a_type, ATOMTYPE_OBJ);
    EXPECT_NE(copied.a_w.w_obj, static_cast<void *>(d));
    EXPECT_EQ(render(copied), "{w: 4}");
    object_free(copied.a_w.w_obj);
    object_free(wrap);
}

TEST_F(DictobjNamesTest, AtomTypeNames)
{
    t_dictionary *d = dictionary_new();
    t_atomarray *array = atomarray_new(0, nullptr);
    t_string *s = string_new("");
    struct Case {
        t_atom atom;
        const char *type;
    } cases[] = {{typed_atom(ATOMTYPE_NOTHING), "null"}, {long_atom(1), "int"},          {float_atom(1.5), "float"},
                 {sym_atom("x"), "symbol"},              {obj_atom(d), "dictionary"},    {obj_atom(array), "array"},
                 {obj_atom(s), "string"},                {typed_atom(ATOMTYPE_SEMI), ""}};
    for (const Case &c : cases)
        EXPECT_STREQ(dictobj_atomtotype(&c.atom)->s_name, c.type);
    // A null atom pointer is answered with the empty symbol.
    EXPECT_EQ(dictobj_atomtotype(nullptr), _sym_(nothing));
    for (void *o : {static_cast<void *>(d), static_cast<void *>(array), static_cast<void *>(s)})
        object_free(o);
}

TEST_F(DictobjNamesTest, ValidationAgainstATemplate)
{
    // The candidate must have each key of the template, in whatever order, and may have more. A
    // "*" accepts a value of another type, but its key must be present. Types must agree, so 1
    // does not accept 1.0. An array must be at least as long as the template's: for [1, 2], [1]
    // fails and [1, 2, 3] passes.
    struct Case {
        const char *templ;
        const char *candidate;
        long valid;
    } cases[] = {
        {"{\"a\": 1, \"b\": \"x\"}", "{\"b\": \"x\", \"a\": 1, \"c\": 9}", 1},
        {"{\"a\": \"*\"}", "{\"a\": [1, 2, 3]}", 1},
        {"{\"a\": \"*\"}", "{\"b\": 1}", 0},
        {"{\"a\": 1}", "{\"a\": 1.0}", 0},
        {"{\"a\": 0.5}", "{\"a\": 0.5}", 1},
        {"{\"a\": [1, 2]}", "{\"a\": [1]}", 0},
        {"{\"a\": [1, 2]}", "{\"a\": [1, 2, 3]}", 1},
        {"{}", "{\"a\": 1}", 1},
    };
    for (const Case &c : cases) {
        t_dictionary *t = dictionary_of(c.templ);
        t_dictionary *k = dictionary_of(c.candidate);
        EXPECT_EQ(dictobj_validate(t, k), c.valid) << c.templ << " / " << c.candidate;
        object_free(t);
        object_free(k);
    }
    t_dictionary *any = dictionary_new();
    // With either side missing the answer is 0, even though an empty template accepts other
    // candidates.
    EXPECT_EQ(dictobj_validate(any, nullptr), 0);
    EXPECT_EQ(dictobj_validate(nullptr, any), 0);
    object_free(any);
}

// Naming, finding and making safe from several threads at once: every
// dictionary gets a name of its own and every count stays balanced.
TEST(DictobjThreads, NamesAndRetainsFromSeveralThreads)
{
    constexpr int kThreads = 4, kRounds = 200;
    // Sized before the threads start, and each thread writes only to the slot of its own number,
    // so no lock is needed.
    std::vector<std::vector<std::string>> names(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&names, &failures, t] {
            for (int i = 0; i < kRounds; ++i) {
                t_dictionary *d = dictionary_new();
                // The safety call turns this atom into text, which is why a second object atom is
                // made below to release the reference it took.
                t_atom a = obj_atom(d);
                dictobj_atom_safety_flags(&a, 1);
                t_symbol *name = dictobj_namefromptr(d);
                t_dictionary *found = name ? dictobj_findregistered_retain(name) : nullptr;
                // Counts a failure when the name is missing or leads to another dictionary. The
                // checks are made after the joins, on the main thread.
                failures[t] += found == d ? 0 : 1;
                if (found)
                    dictobj_release(found);
                t_atom original = obj_atom(d);
                dictobj_atom_release(&original);
                names[t].push_back(name ? name->s_name : "");
                object_free(d);
                // After the free the name must be unknown again; a name still registered points to
                // a reference that was not given back.
                failures[t] += name && object_findregistered(gensym("dictionary"), name) ? 1 : 0;
            }
        });
    for (auto &t : threads)
        t.join();
    std::set<std::string> distinct;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
        distinct.insert(names[t].begin(), names[t].end());
    }
    // Four threads of 200 rounds make 800 names. A name handed out twice would be stored once in
    // the set and make it smaller.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kRounds));
}

TEST(DictobjSilent, SwitchBelongsToTheCallingThread)
{
    vyl::DictobjSilence quiet(1);
    EXPECT_EQ(dictobj_silent(), 1);
    // Starts at -1, so a thread that never stored its result cannot pass for the expected 0. The
    // elements are char and not bool, because vector<bool> packs its elements into shared bytes
    // and the threads could not write them independently.
    std::vector<char> seen(4, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            char before = dictobj_silent();
            vyl::DictobjSilence loud(0);
            // Packs two readings into one number: the switch as the thread found it, times ten,
            // plus the switch after setting it to 0. A value taken over from the main thread would
            // give 10.
            seen[i] = static_cast<char>(before * 10 + dictobj_silent());
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(seen, std::vector<char>(4, 0));
    // The zeros set in the other threads must not have reached this one.
    EXPECT_EQ(dictobj_silent(), 1);
}

} // namespace
