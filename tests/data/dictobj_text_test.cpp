// Dictionary text: the loose syntax of "parse" and "setparse" into JSON and
// dictionaries, the atoms form of a dictionary and its way back, and the
// extended form that also takes JSON and compressed patcher text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "log_capture.h"
#include "json_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace {

using jsontest::render;

// Passing &out.d to the calls under test leaves the result with this object. Its destructor also
// runs when a failed ASSERT leaves the test early. It must not be copied, because both copies
// would free the same dictionary.
struct Owned {
    t_dictionary *d = nullptr;
    ~Owned()
    {
        if (d)
            object_free(d);
    }
    // A null pointer becomes "(none)", so a table row can expect that no dictionary was made.
    std::string text() const { return d ? render(obj_atom(d)) : "(none)"; }
};

// Result and failure share one string, so a syntax that is refused by mistake shows its error
// message in the failed comparison.
std::string from_syntax(const char *text)
{
    Owned out;
    char error[2048] = "";
    t_kernel_err err = dictobj_dictionaryfromstring(&out.d, text, 0, error);
    return err == 0 ? out.text() : std::string("error: ") + error;
}

// Every word becomes a symbol, numbers included. The row {"a", ":", "1"} below therefore also
// checks that the symbol "1" is read as the number 1.
std::vector<t_atom> word_atoms(std::initializer_list<const char *> words)
{
    std::vector<t_atom> atoms;
    for (const char *w : words)
        atoms.push_back(sym_atom(w));
    return atoms;
}

// Size 0 and a null pointer ask atom_gettext for a new block, which is copied into the string and
// then freed here.
std::string atoms_text(long count, const t_atom *atoms)
{
    long size = 0;
    char *text = nullptr;
    atom_gettext(count, atoms, &size, &text, ATOM_GETTEXT_NO_BACKSLASHES);
    std::string out = text ? text : "";
    sysmem_freeptr(text);
    return out;
}

TEST(DictobjText, SyntaxBecomesDictionaries)
{
    // A word before a colon is a key, and the words up to the next key are its values: one stays
    // single, several form an array. In "a : b : 1" the b is already a key, so a has no value and
    // gets "*". Quoted colons and braces are plain values, yet a quoted "12" still becomes a
    // number.
    struct Case {
        const char *syntax;
        // The text as render writes it: floats carry an f, so "2." gives 2f, and strings inside
        // values are quoted while keys are not.
        const char *dictionary;
    } cases[] = {
        {"a : 1 b : x y", "{a: 1, b: [\"x\", \"y\"]}"},
        {"a : b : 1", "{a: \"*\", b: 1}"},
        {"a:1 b:2", "{a: 1, b: 2}"},
        {"k : \":\" l : \"{\"", "{k: \":\", l: \"{\"}"},
        {"v : 1.5 w : 1.5.3 n : -3 m : -", "{v: 1.5f, w: \"1.5.3\", n: -3, m: \"-\"}"},
        {"d : { k : 2 }", "{d: {k: 2}}"},
        {"d : { k : 2 j : x } e : 3", "{d: {k: 2, j: \"x\"}, e: 3}"},
        {"d : { a : { b : 1 } }", "{d: {a: {b: 1}}}"},
        {"s : \"hello world\" t : \"12\"", "{s: \"hello world\", t: 12}"},
        {"arr : 1 2.5 -4 x 1.5.3", "{arr: [1, 2.5f, -4, \"x\", \"1.5.3\"]}"},
        {"p : a\\b q : tab\there", "{p: \"a\\b\", q: \"tab\there\"}"},
        {"half : .5 whole : 2.", "{half: 0.5f, whole: 2f}"},
        {"e : \"\" f : { }", "{e: \"\", f: {}}"},
        {"k : { j : }", "{k: {j: \"*\"}}"},
        {"\"my key\" : 1", "{my key: 1}"},
        {"open : \"unterminated", "{open: \"unterminated\"}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(from_syntax(c.syntax), c.dictionary) << c.syntax;
}

TEST(DictobjText, JsonFromSyntaxIsANewBlockWithItsLength)
{
    // Starting at -1 makes a call that leaves the length untouched fail the check below.
    long length = -1;
    char *json = nullptr;
    ASSERT_EQ(dictobj_jsonfromstring(&length, &json, "a : 1 b : x y"), 0);
    EXPECT_STREQ(json, "{\n\t\"a\" : 1,\n\t\"b\" : [ \t\"x\", \t\"y\" ]\n}\n");
    // The length leaves out the closing zero: the text above has 36 characters.
    EXPECT_EQ(length, static_cast<long>(std::strlen(json)));
    sysmem_freeptr(json);
}

TEST(DictobjText, TextsThatMakeNoDictionaryFail)
{
    // With isjson 1 the text is read as strict JSON, with 0 as the loose syntax, where a text
    // without a single key is a failure.
    struct Case {
        const char *text;
        long isjson;
    } cases[] = {{"no keys here", 0}, {"", 0}, {"[1, 2]", 1}, {"{\"a\": ", 1}};
    for (const Case &c : cases) {
        Owned out;
        char error[2048] = "";
        EXPECT_NE(dictobj_dictionaryfromstring(&out.d, c.text, c.isjson, error), 0) << c.text;
        EXPECT_EQ(out.d, nullptr) << c.text;
        // "[1, 2]" is well-formed JSON that is simply not a dictionary, so no message is demanded
        // for it.
        if (std::string(c.text) != "[1, 2]") {
            EXPECT_STRNE(error, "") << c.text;
        }
    }
    t_dictionary *previous = dictionary_new();
    // The call frees this dictionary and must also clear the pointer, otherwise the destructor
    // would free it a second time.
    Owned replaced{previous};
    EXPECT_NE(dictobj_dictionaryfromstring(&replaced.d, "nothing", 0, nullptr), 0);
    EXPECT_EQ(replaced.d, nullptr) << "a dictionary already there is freed first";
    // A missing destination has its own code, while the failures above only have to be nonzero.
    EXPECT_EQ(dictobj_dictionaryfromstring(nullptr, "a : 1", 0, nullptr), -2);
}

TEST(DictobjText, FailureWithoutErrorBufferGoesToTheSystemLog)
{
    // The capture has to exist before the call, so that the line is written while it listens.
    LogCapture log;
    Owned out;
    EXPECT_NE(dictobj_dictionaryfromstring(&out.d, "no keys", 0, nullptr), 0);
    bool logged = false;
    for (const std::string &line : log.lines())
        logged |= line.find("json parsing failed to produce dictionary") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(DictobjText, AtomsFormRoundTrips)
{
    Owned source;
    ASSERT_EQ(dictobj_dictionaryfromstring(
                  &source.d, "{\"a\": 1, \"b\": [\"x\", 2.5], \"c\": \":\", \"d\": {\"k\": 2, \"e\": {}}, \"z\": \"}\"}",
                  1, nullptr),
              0);
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictobj_dictionarytoatoms(source.d, &count, &atoms), 0);
    // The values ":" and "}" appear in quotes while the structural ones are bare, and the way back
    // must return them as ordinary strings.
    EXPECT_EQ(atoms_text(count, atoms), "a : 1 b : x 2.5 c : \":\" d : { k : 2 e : { } } z : \"}\"");

    Owned back;
    EXPECT_EQ(dictobj_dictionaryfromatoms(&back.d, count, atoms), 0);
    EXPECT_EQ(back.text(), "{a: 1, b: [\"x\", 2.5f], c: \":\", d: {k: 2, e: {}}, z: \"}\"}");
    sysmem_freeptr(atoms);
}

TEST(DictobjText, AtomsFormFillsAndGrowsTheCallersBlock)
{
    Owned source;
    ASSERT_EQ(dictobj_dictionaryfromstring(&source.d, "a : 1 2 3 4 5 b : x", 0, nullptr), 0);
    // On entry count is the room in the block. The result needs 10 atoms, so a block of 2 cannot
    // hold it and the call has to replace the pointer as well as the count.
    long count = 2;
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(2 * sizeof(t_atom)));
    ASSERT_EQ(dictobj_dictionarytoatoms(source.d, &count, &atoms), 0);
    EXPECT_EQ(atoms_text(count, atoms), "a : 1 2 3 4 5 b : x");
    sysmem_freeptr(atoms);

    Owned empty{dictionary_new()};
    count = 0;
    atoms = nullptr;
    // An empty dictionary has no atoms form: the status is -1 and the count stays 0.
    EXPECT_EQ(dictobj_dictionarytoatoms(empty.d, &count, &atoms), -1);
    EXPECT_EQ(count, 0);
    sysmem_freeptr(atoms);
}

TEST(DictobjText, ExtendedFormTakesJsonCompressedTextAndSyntax)
{
    std::string json = "{\"packed\": [1, 2]}";
    t_handle packed = sysmem_newhandle(0);
    ASSERT_EQ(compression_compressjson_headless(json.c_str(), static_cast<long>(json.size()), packed), 0);
    // The handle's size gives the length, and the text is copied before the handle is freed.
    std::string packed_text(*packed, sysmem_handlesize(packed));
    sysmem_freehandle(packed);
    // The table below refers to this object through an atom, so it is freed only after the loop.
    t_string *string_json = string_new("{\"s\": 1}");

    // A single symbol may hold JSON, packed text or loose syntax. Text that yields nothing, such
    // as "no keys" or "{broken", still returns 0 and just leaves the pointer null. "7up" starts
    // with a digit but stays a key.
    struct Case {
        std::vector<t_atom> atoms;
        const char *dictionary;
    } cases[] = {
        {{sym_atom("{\"j\": \"x\"}")}, "{j: \"x\"}"},
        {{sym_atom(packed_text.c_str())}, "{packed: [1, 2]}"},
        {{obj_atom(string_json)}, "{s: 1}"},
        {word_atoms({"a", ":", "1"}), "{a: 1}"},
        {{sym_atom("7up"), sym_atom(":"), long_atom(1)}, "{7up: 1}"},
        {{sym_atom("k : v")}, "{k: \"v\"}"},
        {{sym_atom("no keys")}, "(none)"},
        {{sym_atom("{broken")}, "(none)"},
    };
    for (Case &c : cases) {
        Owned out;
        EXPECT_EQ(dictobj_dictionaryfromatoms_extended(&out.d, gensym("parse"), static_cast<long>(c.atoms.size()),
                                                       c.atoms.data()),
                  0);
        EXPECT_EQ(out.text(), c.dictionary) << atoms_text(static_cast<long>(c.atoms.size()), c.atoms.data());
    }
    object_free(string_json);

    Owned none;
    t_atom number = long_atom(1);
    // A lone number or an empty list is no text at all, and unlike unreadable text it is answered
    // with -1.
    EXPECT_EQ(dictobj_dictionaryfromatoms_extended(&none.d, nullptr, 1, &number), -1);
    EXPECT_EQ(dictobj_dictionaryfromatoms_extended(&none.d, nullptr, 0, nullptr), -1);
    EXPECT_EQ(none.d, nullptr);
}

} // namespace
