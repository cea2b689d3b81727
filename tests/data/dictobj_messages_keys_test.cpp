// The key messages of "dict": key paths and indexes, storing by value type,
// reading values, sizes and types, containment, removal, listing keys,
// copying, appending and parsing text, with their exact error texts and the
// silence of "quiet".
#include "dictobj_class_fixtures.h"
#include "vyl/internal/console.h"

using namespace dicttest;

namespace {

// Looks for a whole row of exactly this text anywhere in the list, for checks where the other rows
// do not matter.
bool posted_text(const std::vector<std::string> &rows, const std::string &text)
{
    for (const std::string &r : rows)
        if (r == text)
            return true;
    return false;
}

} // namespace

// The "::" separates the steps of a key path. When a step is missing, "set" posts an error and
// leaves no half-made dictionary behind, while "replace" creates what is needed.
TEST_F(DictObjects, SetThroughAMissingDictionaryFailsWhereReplaceMakesIt)
{
    Dict &d = make("keys_paths");
    send(d.x, "set a::b 1");
    EXPECT_EQ(posted(), (std::vector<std::string>{"no dictionary named a, cannot access values"}));
    EXPECT_FALSE(dictionary_hasentry(d.x->d_dictionary, gensym("a")));

    // Drops the error just checked, so that the next check sees only what "replace" posts.
    vyl::console::clear();
    send(d.x, "replace a::b 1");
    EXPECT_TRUE(posted().empty());
    // The answer repeats the full path as the key, not just its last step.
    send(d.x, "get a::b");
    EXPECT_EQ(d.heard(1), (std::vector<std::string>{"a::b 1"}));
}

TEST_F(DictObjects, IndexedSetReplacesOneElementOrSaysWhy)
{
    // Indexes count from zero: list[1] is the 2 in "1 2 3", and list[3] lies one past the end. An
    // index can also be written in hexadecimal, so list[0x2] is the last element. A refused
    // message leaves the array as it was.
    struct Case {
        const char *message;
        const char *value_after;
        // A null here means that the message must post nothing.
        const char *error;
    } cases[] = {
        {"set list[1] 9", "list 1 9 3", nullptr},
        {"set list[3] 9", "list 1 2 3", "index out of range for key list[3]"},
        {"set list[1] 8 9", "list 1 2 3", "wrong number of values for setting array member list[1]"},
        {"set list[0x2] 7", "list 1 2 7", nullptr},
    };
    for (const Case &c : cases) {
        // A fresh dictionary for each case, so that a changed list does not carry over into the
        // next one.
        Dict &d = make();
        send(d.x, "set list 1 2 3");
        vyl::console::clear();
        send(d.x, c.message);
        send(d.x, "get list");
        ASSERT_EQ(d.heard(1).size(), 1u) << c.message;
        EXPECT_EQ(d.heard(1)[0], c.value_after) << c.message;
        std::vector<std::string> rows = posted();
        if (c.error)
            EXPECT_EQ(rows, (std::vector<std::string>{c.error})) << c.message;
        else
            EXPECT_TRUE(rows.empty()) << c.message;
    }
}

TEST_F(DictObjects, SetStoresByTypeAndCopiesNamedDictionaries)
{
    Dict &source = make("keys_source");
    send(source.x, "set inner 1");
    Dict &d = make("keys_types");
    // A key sent without values is still stored, and as a symbol, which is why dictionary_getsym
    // succeeds below.
    send(d.x, "set alone");
    send(d.x, "set f 2.5");
    send(d.x, "set s word");
    // The word "dictionary" followed by a registered name stores a copy of that dictionary and not
    // the two words.
    send(d.x, "set copy dictionary keys_source");
    // Keys are symbols, so the number 5 in the message is found under the symbol "5".
    send(d.x, "set 5 five");

    t_symbol *alone = nullptr;
    ASSERT_EQ(dictionary_getsym(d.x->d_dictionary, gensym("alone"), &alone), 0);
    EXPECT_EQ(alone, gensym(""));
    double f = 0;
    EXPECT_EQ(dictionary_getfloat(d.x->d_dictionary, gensym("f"), &f), 0);
    EXPECT_DOUBLE_EQ(f, 2.5);
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("5")));

    t_object *copy = nullptr;
    ASSERT_EQ(dictionary_getdictionary(d.x->d_dictionary, gensym("copy"), &copy), 0);
    EXPECT_NE(copy, reinterpret_cast<t_object *>(source.x->d_dictionary));
    // Changes the source after the copy was made; the copy must still say 1.
    send(source.x, "set inner 2");
    // Starts at 0, so a failed lookup cannot pass for the expected 1.
    t_atom_long inner = 0;
    dictionary_getlong(reinterpret_cast<t_dictionary *>(copy), gensym("inner"), &inner);
    EXPECT_EQ(inner, 1);
}

TEST_F(DictObjects, GetOfAnAbsentKeyPostsUnlessQuiet)
{
    Dict &loud = make("keys_get_loud");
    send(loud.x, "get nothing_here");
    EXPECT_EQ(posted(), (std::vector<std::string>{"index out of range for key nothing_here"}));
    EXPECT_TRUE(loud.heard(1).empty());

    vyl::console::clear();
    // The attribute in the creation text silences a missing key, a missing path and a failed
    // removal alike.
    Dict &quiet = make("keys_get_quiet @quiet 1");
    send(quiet.x, "get nothing_here");
    send(quiet.x, "get missing::path");
    send(quiet.x, "remove nothing_here");
    EXPECT_TRUE(posted().empty());

    send(loud.x, "get missing::path");
    std::vector<std::string> rows = posted();
    // A missing path posts one row more than a missing key. Only the row about the index is
    // compared by its text.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(posted_text(rows, "index out of range for key missing::path"));
}

TEST_F(DictObjects, GetSendsSubDictionariesByNameAndNullsAsZero)
{
    Dict &d = make("keys_get_sub");
    send(d.x, "replace sub::x 1");
    send(d.x, "get sub");
    ASSERT_EQ(d.heard(1).size(), 1u);
    // The dictionary goes out as a name, and since the test did not choose that name, only the
    // text before it is compared.
    EXPECT_EQ(d.heard(1)[0].rfind("sub dictionary ", 0), 0u) << d.heard(1)[0];

    t_atom nothing = typed_atom(ATOMTYPE_NOTHING);
    // The null is put into the dictionary directly, without going through a message.
    dictionary_appendatom(d.x->d_dictionary, gensym("n"), &nothing);
    send(d.x, "get n");
    // The answer about sub is still in the list, so the latest one is taken.
    EXPECT_EQ(d.heard(1).back(), "n 0");
}

TEST_F(DictObjects, GettypeAndGetsizeAnswerByValue)
{
    Dict &d = make("keys_types_sizes");
    send(d.x, "set pair 1 2");
    send(d.x, "set one 1");
    send(d.x, "replace sub::a 1");
    send(d.x, "replace holder::a 1");
    send(d.x, "replace holder::b 1");
    send(d.x, "replace holder::c 1");
    // An array whose first element is a copy of the dictionary of three keys.
    t_object *holder = nullptr;
    dictionary_getdictionary(d.x->d_dictionary, gensym("holder"), &holder);
    // A clone, so that one dictionary is not held both under holder and inside the array.
    t_atom arr[2] = {obj_atom(dictionary_clone(reinterpret_cast<t_dictionary *>(holder))), long_atom(4)};
    dictionary_appendatoms(d.x->d_dictionary, gensym("arr"), 2, arr);

    // The size is the number of elements for an array, the number of keys for a dictionary and 0
    // for an absent key. So arr[0], the copy of holder, gives 3, while arr[1], the plain integer
    // 4, gives 0.
    struct Case {
        const char *message;
        const char *answer;
    } cases[] = {
        {"gettype pair", "pair array"}, {"gettype one", "one int"},   {"gettype sub", "sub dictionary"},
        {"getsize absent", "absent 0"}, {"getsize sub", "sub 1"},     {"getsize pair", "pair 2"},
        {"getsize arr[0]", "arr[0] 3"}, {"getsize arr[1]", "arr[1] 0"}, {"gettype arr[1]", "arr[1] int"},
    };
    for (const Case &c : cases) {
        // Drops earlier answers, so each comparison sees the answer to one message.
        d.forget();
        send(d.x, c.message);
        EXPECT_EQ(d.heard(1), (std::vector<std::string>{c.answer})) << c.message;
    }
    d.forget();
    // Where "getsize" answers 0 for an absent key, "gettype" sends no answer here.
    send(d.x, "gettype absent");
    EXPECT_TRUE(d.heard(1).empty());
}

// The two failing paths differ: a::c lacks only its last key, while x::y::z lacks its first
// dictionary. Both answer 0, and nothing is posted although "quiet" is not set.
TEST_F(DictObjects, ContainsAnswersSilentlyEvenThroughMissingDictionaries)
{
    Dict &d = make("keys_contains");
    send(d.x, "replace a::b 1");
    send(d.x, "contains a::b");
    send(d.x, "contains a::c");
    send(d.x, "contains x::y::z");
    EXPECT_EQ(d.heard(2), (std::vector<std::string>{"int 1", "int 0", "int 0"}));
    EXPECT_TRUE(posted().empty());
}

TEST_F(DictObjects, RemoveDeletesOrSaysItFailed)
{
    Dict &d = make("keys_remove");
    send(d.x, "set gone 1");
    send(d.x, "remove gone");
    EXPECT_FALSE(dictionary_hasentry(d.x->d_dictionary, gensym("gone")));
    EXPECT_TRUE(posted().empty());
    // The key is already gone, so the same message now takes the failing branch.
    send(d.x, "remove gone");
    EXPECT_EQ(posted(), (std::vector<std::string>{"failed to remove key named 'gone'"}));
}

TEST_F(DictObjects, GetkeysInInsertionOrderOrSorted)
{
    Dict &d = make("keys_list");
    // An empty dictionary sends nothing at all, not an empty list.
    send(d.x, "getkeys");
    EXPECT_TRUE(d.heard(2).empty());
    send(d.x, "set zeta 1");
    send(d.x, "set alpha 1");
    send(d.x, "set mid 1");
    send(d.x, "getkeys");
    // The argument 1 asks for sorted keys; without it they come in the order they were set.
    send(d.x, "getkeys 1");
    EXPECT_EQ(d.heard(2), (std::vector<std::string>{"zeta alpha mid", "alpha mid zeta"}));
}

TEST_F(DictObjects, CloneCopiesAnotherNameButNeverItself)
{
    Dict &source = make("keys_clone_src");
    send(source.x, "set a 1");
    Dict &d = make("keys_clone_dst");
    send(d.x, "set old 1");
    // Cloning replaces the contents, as the loss of "old" shows further down, so a dictionary is
    // refused as its own source.
    send(d.x, "clone keys_clone_dst");
    EXPECT_EQ(posted(), (std::vector<std::string>{"cannot clone dictionary 'keys_clone_dst' to itself."}));
    // A name that is not found must leave the present contents alone.
    send(d.x, "clone no_such_dictionary");
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("old")));
    send(d.x, "clone keys_clone_src");
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("a")));
    EXPECT_FALSE(dictionary_hasentry(d.x->d_dictionary, gensym("old")));
    // The entries are copied, but each object keeps a dictionary of its own.
    EXPECT_NE(d.x->d_dictionary, source.x->d_dictionary);
}

TEST_F(DictObjects, AppendGrowsValuesOrActsAsSet)
{
    // On an absent key "append" acts as "set", yet it also makes the missing dictionary deep,
    // which "set" would refuse. On a present key the value grows in order: 1, then 1 2 3, then 1 2
    // 3 4.
    Dict &d = make("keys_append");
    send(d.x, "append fresh 1");
    send(d.x, "set one 1");
    send(d.x, "append one 2 3");
    send(d.x, "append one 4");
    send(d.x, "append deep::er 5");
    for (const char *key : {"fresh", "one", "deep::er"})
        send(d.x, std::string("get ") + key);
    EXPECT_EQ(d.heard(1), (std::vector<std::string>{"fresh 1", "one 1 2 3 4", "deep::er 5"}));
}

TEST_F(DictObjects, ClearAndParseReplaceTheContents)
{
    Dict &d = make("keys_parse");
    send(d.x, "set old 1");
    // The JSON contains spaces and quotes, so it is handed over as one symbol atom and not as
    // message text to be split into words.
    t_atom json = sym_atom("{\"fromjson\" : 1}");
    object_method_typed(d.x, gensym("parse"), 1, &json, nullptr);
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("fromjson")));
    EXPECT_FALSE(dictionary_hasentry(d.x->d_dictionary, gensym("old")));

    // The first atom is the key and the second the text; the parsed dictionary lands under the
    // key, where a key path reaches it.
    t_atom setparse[2] = {sym_atom("nested"), sym_atom("{\"inner\" : 2}")};
    object_method_typed(d.x, gensym("setparse"), 2, setparse, nullptr);
    send(d.x, "get nested::inner");
    EXPECT_EQ(d.heard(1), (std::vector<std::string>{"nested::inner 2"}));

    send(d.x, "clear");
    EXPECT_EQ(dictionary_getentrycount(d.x->d_dictionary), 0);
}
