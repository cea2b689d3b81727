// The regular-expression class the console's filters search with: matches
// come back as symbols, the whole match first, and a pattern that does not
// compile matches nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/console.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vylpcre.h"

namespace {

// The caller owns the returned object and frees it. A pattern that fails to compile still gives a
// non-null object, so a null check alone does not tell a bad pattern.
t_object *compile(const char *pattern)
{
    vylpcre_init();
    return static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("vylpcre"), pattern, static_cast<const char *>(nullptr)));
}

// Goes through intptr_t so that a negative result keeps its sign; the tests read 0 as a match and
// anything below 0 as none. The substitution output is dropped.
long execute(t_object *re, const char *text, t_atomarray **matches)
{
    char *substitution = nullptr;
    return long(reinterpret_cast<intptr_t>(object_method(re, gensym("execute"), text, matches, &substitution)));
}

// Copies each name into a std::string, so the result outlives the atomarray.
std::vector<std::string> symbols(t_atomarray *list)
{
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &count, &atoms);
    std::vector<std::string> out;
    for (long i = 0; i < count; i++)
        out.emplace_back(atom_getsym(atoms + i)->s_name);
    return out;
}

} // namespace

TEST(Vylpcre, AnswersTheWholeMatchAndEachGroup)
{
    t_object *re = compile("(b+)(x)?c");
    ASSERT_NE(re, nullptr);
    t_atomarray *matches = nullptr;
    EXPECT_EQ(execute(re, "abbc", &matches), 0);
    ASSERT_NE(matches, nullptr);
    // The optional group (x)? takes no part in this match and gets no entry, so the list ends
    // after group 1.
    EXPECT_EQ(symbols(matches), (std::vector<std::string>{"bbc", "bb"}));
    object_free(matches);

    // The object's own address serves as a non-null marker that is only compared, showing that a
    // failed search leaves the caller's pointer alone.
    auto *untouched = reinterpret_cast<t_atomarray *>(re);
    matches = untouched;
    EXPECT_LT(execute(re, "ABBC", &matches), 0); // case-sensitive
    EXPECT_EQ(matches, untouched);
    object_free(re);

    // Read as bytes, the + would repeat only \xa9 and the match would stop after the first of the
    // two characters.
    re = compile("\xc3\xa9+"); // UTF-8: one character, repeated
    matches = nullptr;
    EXPECT_EQ(execute(re, "caf\xc3\xa9\xc3\xa9!", &matches), 0);
    EXPECT_EQ(symbols(matches), (std::vector<std::string>{"\xc3\xa9\xc3\xa9"}));
    object_free(matches);
    object_free(re);
}

TEST(Vylpcre, APatternThatDoesNotCompileIsReportedAndNeverMatches)
{
    // Empties the console first, so that the single row counted below comes from this compile.
    vyl::console::clear();
    t_object *re = compile("a(");
    ASSERT_NE(re, nullptr);
    t_atomarray *matches = nullptr;
    EXPECT_LT(execute(re, "a(", &matches), 0);
    EXPECT_EQ(matches, nullptr);
    std::vector<vyl::console::Row> rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    // Searching backwards from position 0 can only succeed at 0, which makes this a prefix test
    // that leaves the rest of the message free.
    EXPECT_EQ(rows[0].text.rfind("PCRE compile error ", 0), 0u) << rows[0].text;
    EXPECT_EQ(rows[0].kind, 1);
    object_free(re);
}
