// Dictionaries as text: attribute-pair text, the console and log dump,
// indented rendering (also of very deep nesting) and argument replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "dictionary_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"

using namespace dicttest;

namespace {

// Gives the text of a dictionary, or "<failed>" when the call returns non-zero or leaves the
// pointer null. A failure therefore appears as a mismatched string in the calling test and no null
// pointer reaches std::string.
std::string stringified(t_dictionary *d)
{
    char *text = nullptr;
    if (dictionary_stringify(d, &text) != 0 || !text)
        return "<failed>";
    std::string out(text);
    // The caller owns the buffer, so it goes back once its contents are copied into out.
    sysmem_freeptr(text);
    return out;
}

// Copies the text of every row the console holds, in order. Rows of earlier calls count too, which
// is why the dump test clears the console before each dump.
std::vector<std::string> posted()
{
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        texts.push_back(row.text);
    return texts;
}

} // namespace

TEST(DictionaryText, StringifyIndentsNestedDictionaries)
{
    Dict d = make();
    t_atom pair[2] = {long_atom(1), long_atom(2)};
    dictionary_appendatoms(d.get(), s("alpha"), 2, pair);
    t_dictionary *beta = dictionary_new();
    dictionary_appendsym(beta, s("gamma"), s("x"));
    // From here on beta is reached through d alone; the test does not free it.
    dictionary_appenddictionary(d.get(), s("beta"), reinterpret_cast<t_object *>(beta));
    // A nested dictionary starts on a new line, three blanks in, so "beta: " keeps its trailing
    // blank before the line break.
    EXPECT_EQ(stringified(d.get()), "alpha: 1 2\nbeta: \n   gamma: x");

    // A dictionary inside a list, followed by more atoms, and an empty list.
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, s("k"), 5);
    t_atom mixed[3] = {sym_atom("a"), obj_atom(inner), sym_atom("b")};
    dictionary_appendatoms(d.get(), s("mixed"), 3, mixed);
    dictionary_appendatoms(d.get(), s("empty"), 0, nullptr);
    dictionary_appendlong(d.get(), s("last"), 9);
    // After the dictionary inside the list, the next atom "b" starts a line of its own without
    // indentation. The entry of no atoms still gets its key, colon and blank.
    EXPECT_EQ(stringified(d.get()),
              "alpha: 1 2\nbeta: \n   gamma: x\nmixed: a \n   k: 5\nb\nempty: \nlast: 9");

    Dict empty = make();
    // An empty dictionary succeeds with an empty text; otherwise the helper would give "<failed>".
    // Only the null dictionary below is an error.
    EXPECT_EQ(stringified(empty.get()), "");
    char *text = nullptr;
    EXPECT_EQ(dictionary_stringify(nullptr, &text), -1);
}

TEST(DictionaryText, StringifyOfDeepNestingDoesNotRecurse)
{
    // Each level indents three blanks more, up to 511 levels.
    const long depth = deep_nesting(2000);
    Dict chain(nested_chain(depth));
    std::string text = stringified(chain.get());
    // The last line holds the innermost entry. If the text had no line break, rfind would give
    // npos, and npos + 1 wraps to 0, which takes the whole text.
    std::string last = text.substr(text.rfind('\n') + 1);
    // At a depth of 2000 the indentation stops at 3 * 511 = 1533 blanks, followed by "leaf: 2000".
    // The minimum keeps the expectation right if deep_nesting gives a smaller depth.
    EXPECT_EQ(last, std::string(3 * std::min(depth, 511L), ' ') + "leaf: " + std::to_string(depth));
}

TEST(DictionaryText, SprintfBuildsFromAttributePairs)
{
    // The text is formatted first and then split at the attribute names, so "3" comes back as a
    // number and "foo" as a symbol.
    Dict d(dictionary_sprintf("@alpha %ld @beta foo", 3L));
    ASSERT_NE(d, nullptr);
    t_atom_long alpha = 0;
    EXPECT_EQ(dictionary_getlong(d.get(), s("alpha"), &alpha), 0);
    EXPECT_EQ(alpha, 3);
    t_symbol *beta = nullptr;
    EXPECT_EQ(dictionary_getsym(d.get(), s("beta"), &beta), 0);
    EXPECT_EQ(beta, s("foo"));

    // Text without an attribute name gives a dictionary with no entries, not a null pointer.
    Dict none(dictionary_fromtext("no pairs here"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(dictionary_getentrycount(none.get()), 0);

    // The whole text would be 6 + 6000 = 6006 characters. Of the 4,096 bytes one is the
    // terminator, so 4095 characters remain, and after the six of "@long " the value keeps 4089.
    std::string huge = "@long " + std::string(6000, 'x');
    Dict cut(dictionary_sprintf("%s", huge.c_str()));
    const char *text = nullptr;
    t_symbol *value = nullptr;
    ASSERT_EQ(dictionary_getsym(cut.get(), s("long"), &value), 0);
    text = value->s_name;
    EXPECT_EQ(std::string(text).size(), 4095u - 6u) << "formatted text is cut at 4,096 bytes";
}

TEST(DictionaryText, DumpPostsOrLogsEveryEntry)
{
    Dict d = make();
    dictionary_appendlong(d.get(), s("n"), 4);
    t_dictionary *sub = dictionary_new();
    dictionary_appendsym(sub, s("w"), s("word"));
    dictionary_appenddictionary(d.get(), s("sub"), reinterpret_cast<t_object *>(sub));
    t_dictionary *in_list = dictionary_new();
    dictionary_appendlong(in_list, s("z"), 0);
    t_atom list[2] = {long_atom(7), obj_atom(in_list)};
    dictionary_appendatoms(d.get(), s("list"), 2, list);

    vyl::console::clear();
    EXPECT_EQ(dictionary_dump(d.get(), 1, 0), 0);
    std::vector<std::string> rows = posted();
    // The twelve rows are one for "n", four for "sub" (its key, begin, "w", end) and seven for
    // "list" (its key, the item count, two items, then begin, "z", end).
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], "key: n, type 1, value 4");
    // rfind with position 0 is a prefix test; what follows "value " for an object is left open.
    EXPECT_EQ(rows[1].rfind("key: sub, type 4, value ", 0), 0u);
    EXPECT_EQ(rows[2], "--begin--");
    EXPECT_EQ(rows[3], "key: w, type 3, value word");
    EXPECT_EQ(rows[4], "--end--");
    EXPECT_EQ(rows[6], "-> atomarray (2 items)");
    EXPECT_EQ(rows[7], "0: 7");
    EXPECT_EQ(rows[9], "--begin--");
    EXPECT_EQ(rows[10], "key: z, type 1, value 0");
    EXPECT_EQ(rows[11], "--end--");

    LogCapture log;
    vyl::console::clear();
    // The last two arguments choose the target: 1, 0 posts to the console and 0, 1 writes to the
    // log. The log gets one line for each of the three top-level entries and does not descend into
    // them.
    dictionary_dump(d.get(), 0, 1);
    EXPECT_TRUE(posted().empty());
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "key: n, type 1, value 4\n");
}

TEST(DictionaryText, ReplaceargsFillsMarkersAndReturnsTheOriginals)
{
    Dict d = make();
    // The three atoms are a symbol that is a whole marker, a number that must stay as it is, and a
    // string object that starts with a marker.
    t_atom stored[3] = {sym_atom("#1"), long_atom(5), obj_atom(string_new("#2-suffix"))};
    dictionary_appendatoms(d.get(), s("args"), 3, stored);
    t_atom args[3] = {sym_atom("zero"), sym_atom("first"), long_atom(42)}; // #0, #1, #2
    long count = -1;
    t_atom *original = nullptr;
    ASSERT_EQ(dictionary_replaceargs(d.get(), s("args"), 3, args, '#', 0, &count, &original), 1);
    ASSERT_EQ(count, 3);
    // The returned array holds the atoms as they were before the replacement, and the caller frees
    // it.
    EXPECT_EQ(original[0].a_w.w_sym, s("#1"));
    EXPECT_EQ(original[2].a_type, ATOMTYPE_SYM) << "strings in the copy become symbols";
    EXPECT_EQ(original[2].a_w.w_sym, s("#2-suffix"));
    sysmem_freeptr(original);

    long now = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(d.get(), s("args"), &now, &atoms), 0);
    // "#1" becomes args[1], the symbol "first". In "#2-suffix" only the marker is replaced, by
    // args[2] written as text, which gives "42-suffix".
    EXPECT_EQ(atoms[0].a_w.w_sym, s("first"));
    EXPECT_EQ(atom_getlong(atoms + 1), 5);
    EXPECT_EQ(atoms[2].a_w.w_sym, s("42-suffix"));

    // Nothing left to replace: no copy.
    count = -1;
    // A non-null pointer and a count of -1 go in, so the checks below show that the call resets
    // both when it replaces nothing.
    original = atoms;
    EXPECT_EQ(dictionary_replaceargs(d.get(), s("args"), 3, args, '#', 0, &count, &original), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(original, nullptr);
    EXPECT_EQ(dictionary_replaceargs(d.get(), s("absent"), 3, args, '#', 0, &count, &original), 0);
    // A null count pointer is an error, unlike an absent key, which merely has nothing to replace.
    EXPECT_EQ(dictionary_replaceargs(d.get(), s("args"), 3, args, '#', 0, nullptr, &original), -1);
}

// Only the atoms that may carry a marker are worth a copy: one is found
// wherever it stands among the entry's atoms, and a marker inside a text
// is none; the whole dictionary's check finds it past an entry without.
TEST(DictionaryText, ReplaceargsFindsAMarkerWhereverItStands)
{
    // A dollar atom carries its argument number as a long, not as text, and answers to the marker
    // '$'.
    t_atom dollar;
    dollar.a_type = ATOMTYPE_DOLLAR;
    dollar.a_w.w_long = 1;
    // Each row gives the atoms, the marker searched for and the result both calls must return.
    // "a#1" does not count because its marker is not at the start, and "#1" does not count when
    // the marker is '$'.
    struct Case {
        std::vector<t_atom> stored;
        char marker;
        long result;
    } cases[] = {
        {{long_atom(1), sym_atom("a#1"), sym_atom("#1")}, '#', 1},
        {{sym_atom("x"), obj_atom(string_new("#1"))}, '#', 1},
        {{sym_atom("x"), dollar}, '$', 1},
        {{sym_atom("a#1"), long_atom(2)}, '#', 0},
        {{sym_atom("#1")}, '$', 0},
    };
    t_atom args[2] = {sym_atom("zero"), sym_atom("first")};
    for (size_t k = 0; k < std::size(cases); ++k) {
        Dict d = make();
        // This unmarked entry comes first, so the check of the whole dictionary must go past it to
        // reach "args".
        dictionary_appendsym(d.get(), s("plain"), s("text"));
        dictionary_appendatoms(d.get(), s("args"), static_cast<long>(cases[k].stored.size()), cases[k].stored.data());
        EXPECT_EQ(dictionary_anymarked(d.get(), cases[k].marker), cases[k].result) << k;
        long count = -1;
        t_atom *original = nullptr;
        EXPECT_EQ(dictionary_replaceargs(d.get(), s("args"), 2, args, cases[k].marker, 0, &count, &original),
                  cases[k].result)
            << k;
        // With a replacement the count covers the whole entry, not just the marked atoms: the
        // first row has one marker but gives 3.
        EXPECT_EQ(count, cases[k].result ? static_cast<long>(cases[k].stored.size()) : 0) << k;
        sysmem_freeptr(original);
    }
}
