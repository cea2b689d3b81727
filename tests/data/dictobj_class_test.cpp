// The "dict" object's life: sharing one dictionary by name, unique names,
// renaming, notices to the clients of every object of a name, the value
// protocol, saving with the patcher, assistance, and the per-thread "quiet".
#include <atomic>
#include <thread>

#include "dictobj_class_fixtures.h"
#include "notice_listener.h"
#include "vyl/internal/console.h"

using namespace dicttest;

namespace {

// The listener belongs to the caller, which passes it to keep() so that it is freed after the
// object it listens to.
notice::Listener *listen_to(void *object)
{
    notice::Listener *l = notice::listener_new("dicttest_listener");
    object_attach_byptr_register(l, object, gensym("box"));
    return l;
}

bool has_word(notice::Listener *l, const std::string &word)
{
    for (const std::string &w : notice::words(l))
        if (w == word)
            return true;
    return false;
}

// Accepts a "u" followed by exactly nine digits, such as "u123456789"; the search for a non-digit
// starts at index 1 to skip the letter.
bool is_unique_name(const t_symbol *s)
{
    std::string t = s->s_name;
    return t.size() == 10 && t[0] == 'u' && t.find_first_not_of("0123456789", 1) == std::string::npos;
}

} // namespace

TEST_F(DictObjects, ObjectsOfOneNameShareTheDictionaryAndAllNotifyTheirClients)
{
    Dict &first = make("shared_a");
    Dict &second = make("shared_a");
    EXPECT_EQ(first.x->d_dictionary, second.x->d_dictionary);
    notice::Listener *l1 = keep(listen_to(first.x));
    notice::Listener *l2 = keep(listen_to(second.x));

    // The value goes in through one object and is read through the other, so the answer proves
    // that both work on the same entries.
    send(first.x, "set x 1");
    send(second.x, "get x");

    EXPECT_EQ(second.heard(1), (std::vector<std::string>{"x 1"}));
    // An answer leaves only the object that was asked, although the notice of the change reaches
    // the clients of both.
    EXPECT_TRUE(first.heard(1).empty());
    EXPECT_TRUE(has_word(l1, "modified"));
    EXPECT_TRUE(has_word(l2, "modified"));
}

TEST_F(DictObjects, BangSendsTheNameAndDictionaryMessageClonesThenBangs)
{
    Dict &source = make("bang_source");
    send(source.x, "set k 7");
    Dict &d = make("bang_target");
    send(d.x, "bang");
    EXPECT_EQ(d.heard(0), (std::vector<std::string>{"dictionary bang_target"}));

    // Drops the output of the bang, so that the next comparison covers only what the "dictionary"
    // message sends.
    d.forget();
    send(d.x, "dictionary bang_source");
    // The name sent is the target's own and not the source's: the message copies the entries and
    // leaves the target's name alone.
    EXPECT_EQ(d.heard(0), (std::vector<std::string>{"dictionary bang_target"}));
    t_atom_long k = 0;
    EXPECT_EQ(dictionary_getlong(d.x->d_dictionary, gensym("k"), &k), 0);
    EXPECT_EQ(k, 7);
}

TEST_F(DictObjects, UnnamedObjectsGetUniqueNamesThatGetnamesHidesUnlessAsked)
{
    Dict &anonymous = make();
    make("visible_name");
    ASSERT_TRUE(is_unique_name(anonymous.x->d_name));

    send(anonymous.x, "getnames");
    send(anonymous.x, "getnames 1");
    // One message per "getnames", in the order sent, so index 0 is the answer without an argument
    // and index 1 the answer to "getnames 1".
    ASSERT_EQ(anonymous.heard(3).size(), 2u);
    const std::string hidden = anonymous.heard(3)[0];
    const std::string all = anonymous.heard(3)[1];
    EXPECT_NE(hidden.find("visible_name"), std::string::npos);
    EXPECT_EQ(hidden.find(anonymous.x->d_name->s_name), std::string::npos);
    EXPECT_NE(all.find(anonymous.x->d_name->s_name), std::string::npos);
}

TEST_F(DictObjects, RenamingShowsTheOtherDictionaryAndTheLastHolderEndsIt)
{
    Dict &d = make("rename_old");
    send(d.x, "set only_old 1");
    object_attr_setsym(d.x, gensym("name"), gensym("rename_new"));
    EXPECT_EQ(d.x->d_name, gensym("rename_new"));
    // Renaming does not carry the entries over: the object now shows the dictionary of the new
    // name, which has no "only_old".
    EXPECT_FALSE(dictionary_hasentry(d.x->d_dictionary, gensym("only_old")));
    // The old dictionary had no other holder.
    EXPECT_EQ(object_findregistered(gensym("dictionary"), gensym("rename_old")), nullptr);

    // A second holder of the new name comes and goes. The dictionary must survive that, since d
    // still holds it.
    t_dictobj *other = dictobj_new(gensym("dict"), 1, atoms_of("rename_new").data());
    ASSERT_NE(other, nullptr);
    object_free(other);
    EXPECT_NE(object_findregistered(gensym("dictionary"), gensym("rename_new")), nullptr);
}

TEST_F(DictObjects, NameAttributeArgumentAndDictionaryArgumentPickTheName)
{
    // The name attribute wins over the plain argument in front of it.
    Dict &by_attr = make("ignored @name attr_named");
    EXPECT_EQ(by_attr.x->d_name, gensym("attr_named"));

    // This dictionary is registered under no name, so the object has none to take over and makes a
    // unique one.
    t_dictionary *loose = dictionary_new();
    Dict &by_loose = make("obj", loose);
    EXPECT_TRUE(is_unique_name(by_loose.x->d_name));
    object_free(loose);

    // A dictionary that is registered gives the object its name, so here two objects end up
    // sharing "attr_named".
    Dict &by_registered = make("obj", by_attr.x->d_dictionary);
    EXPECT_EQ(by_registered.x->d_name, gensym("attr_named"));
}

TEST_F(DictObjects, ValueProtocolHandsTheDictionaryOutAndCopiesOneIn)
{
    Dict &d = make("value_protocol");
    // The method fills in both the count and the atom array, and the caller has to free the array.
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(object_method(d.x, gensym("getvalueof"), &count, &atoms), nullptr);
    ASSERT_EQ(count, 1);
    // The atom holds the object's own dictionary, not a copy, so only the array is freed below.
    EXPECT_EQ(atoms[0].a_w.w_obj, reinterpret_cast<t_object *>(d.x->d_dictionary));
    sysmem_freeptr(atoms);

    t_dictionary *incoming = dictionary_new();
    dictionary_appendlong(incoming, gensym("in"), 3);
    t_atom a = obj_atom(incoming);
    // The entries are copied in and the name is then sent from the first outlet. The incoming
    // dictionary remains the test's to free.
    object_method(d.x, gensym("setvalueof"), 1L, &a);
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("in")));
    EXPECT_EQ(d.heard(0), (std::vector<std::string>{"dictionary value_protocol"}));
    object_free(incoming);
}

TEST_F(DictObjects, EmbeddedContentsAreSavedUnderDataAndReadBackFromTheBoxDictionary)
{
    Dict &d = make("embed_source @embed 1");
    send(d.x, "set kept 5");
    t_dictionary *box = dictionary_new();
    object_method(d.x, gensym("appendtodictionary"), box);
    t_object *data = nullptr;
    ASSERT_EQ(dictionary_getdictionary(box, gensym("data"), &data), 0);
    EXPECT_TRUE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(data), gensym("kept")));

    // A new object finds its saved box dictionary through this symbol, so it must be set before
    // make() and cleared straight after, or the next object made would read the same data.
    gensym("#D")->s_thing = reinterpret_cast<t_object *>(box);
    Dict &loaded = make("embed_loaded");
    gensym("#D")->s_thing = nullptr;
    EXPECT_TRUE(dictionary_hasentry(loaded.x->d_dictionary, gensym("kept")));

    Dict &plain = make("embed_plain");
    t_dictionary *box2 = dictionary_new();
    object_method(plain.x, gensym("appendtodictionary"), box2);
    // Without the embed attribute nothing is saved under "data".
    EXPECT_FALSE(dictionary_hasentry(box2, gensym("data")));
    object_free(box);
    object_free(box2);
}

// Kind 1 asks about an inlet and kind 2 about an outlet, with indexes from 0. The last two cases
// lie one past the end, inlet 2 and outlet 4, and must leave the text empty.
TEST_F(DictObjects, AssistanceTextsByInletAndOutlet)
{
    Dict &d = make("assist_texts");
    struct Case {
        long kind, index;
        const char *text;
    } cases[] = {
        {1, 0, "dictionary input clones and sends, bang sends"},
        {1, 1, "dictionary input clones but does not send"},
        {2, 0, "dictionary"},
        {2, 1, "value for an invidual key in response to the 'get' message"},
        {2, 2, "list of keys in response to 'getkeys' message"},
        {2, 3, "list of dictionaries in response to 'getnames' message"},
        {1, 2, ""},
        {2, 4, ""},
    };
    for (const Case &c : cases) {
        // Starts empty for each case, so a text from the previous one cannot pass for an answer.
        char text[512] = "";
        object_method(d.x, gensym("assist"), nullptr, c.kind, c.index, text);
        EXPECT_STREQ(text, c.text) << c.kind << " " << c.index;
    }
}

// A quiet object on one thread must not silence a loud one on another.
TEST_F(DictObjects, QuietHoldsOnlyForTheThreadThatParses)
{
    Dict &loud = make("quiet_loud");
    Dict &quiet = make("quiet_quiet @quiet 1");
    constexpr int kRounds = 200;
    std::atomic<bool> go{false};
    std::thread worker([&] {
        // The worker spins until both threads are ready, which makes the two loops overlap.
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i)
            send(quiet.x, "remove missing::key");
    });
    go = true;
    for (int i = 0; i < kRounds; ++i)
        send(loud.x, "remove missing::key");
    // The rows are read only after the worker has ended, so none can still be added during the
    // count.
    worker.join();
    // Both objects would post the same text, so the row's object tells them apart. A loud row adds
    // 1 and a row from another object 100000, so one stray post gives 100200 instead of 200 and
    // cannot make up for a missing one.
    long loud_posts = 0;
    for (const auto &row : vyl::console::rows())
        if (row.text == "no dictionary named missing, cannot access values")
            loud_posts += row.object == &loud.x->d_ob ? 1 : 100000;
    EXPECT_EQ(loud_posts, kRounds);
}
