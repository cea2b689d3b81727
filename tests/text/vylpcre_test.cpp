// The regular-expression class: every match and its groups as atoms, the
// substitution of every match, the newline conventions when empty matches
// step on, the texts cut on a character boundary, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "comma_locale.h"
#include "console_rows.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vylpcre.h"
#include "vyl/string_object.h"

namespace {

// Either string may be null: no pattern gives an object that matches nothing, no substitution
// leaves the substituted text out. The class is initialised on each call, so that must bear
// repeating.
t_object *make_re(const char *pattern, const char *substitution = nullptr)
{
    vylpcre_init();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("vylpcre"), pattern, substitution));
}

long execute(t_object *re, const char *subject, t_atomarray **results, t_string **substituted)
{
    // The method's answer travels as a pointer; going through intptr_t keeps negative answers such
    // as -1 intact.
    return long(reinterpret_cast<intptr_t>(object_method(re, gensym("execute"), subject, results, substituted)));
}

// The results written out: L1 a long, F150% the float 1.5, 'x' a symbol, [...] an
// array of groups.
std::string written(t_atomarray *list)
{
    // Calls itself for an array of groups. Floats are written as rounded hundredths, so 1.5
    // becomes F150% and no decimal point depends on the locale.
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &count, &atoms);
    std::string out;
    for (long i = 0; i < count; i++) {
        if (i)
            out += ' ';
        const t_atom *a = atoms + i;
        if (a->a_type == ATOMTYPE_LONG)
            out += "L" + std::to_string(atom_getlong(a));
        else if (a->a_type == ATOMTYPE_FLOAT)
            out += "F" + std::to_string(std::lround(atom_getfloat(a) * 100)) + "%";
        else if (a->a_type == ATOMTYPE_SYM)
            out += "'" + std::string(atom_getsym(a)->s_name) + "'";
        else if (a->a_type == ATOMTYPE_OBJ)
            out += "[" + written(static_cast<t_atomarray *>(atom_getobj(a))) + "]";
        else
            out += "?";
    }
    return out;
}

struct Outcome {
    long answer;
    std::string results, substituted;
};

// Runs one pattern from creation to release. The result list and the substituted string belong to
// the caller and may stay null, as when nothing matches; both then read as empty.
Outcome run(const char *pattern, const char *subject, const char *substitution)
{
    t_object *re = make_re(pattern, substitution);
    t_atomarray *results = nullptr;
    t_string *substituted = nullptr;
    Outcome r{execute(re, subject, &results, &substituted), "", ""};
    if (results)
        r.results = written(results);
    if (substituted)
        r.substituted = string_getptr(substituted);
    if (results)
        object_free(results);
    if (substituted)
        object_free(substituted);
    object_free(re);
    return r;
}

TEST(Vylpcre, EveryMatchComesBackWithItsGroupsAndItsSubstitution)
{
    // Matches that read as numbers become longs or floats. A single group set follows its match in
    // brackets, and a group that took no part is ''. In substitutions a group past the last leaves
    // its digits, so "%1" without groups writes "1"; "%%" gives a percent sign and "%0" nothing.
    // An empty match steps on by a whole character, two bytes for "\xc3\xa9", and over "\r\n" at
    // once only under (*CRLF).
    struct Case {
        const char *pattern, *subject, *substitution;
        long answer;
        const char *results, *substituted;
    } cases[] = {
        {"[0-9]+", "a1b22", nullptr, 0, "L1 L22", ""},
        {"[0-9]+", "a1b22", "%1", 0, "L1 L22", "a1b1"},
        {"(\\w+)=(\\d+)", "x=1 y=22", "%2:%1", 0, "'x=1' ['x' L1] 'y=22' ['y' L22]", "1:x 22:y"},
        {"", "ab", "-", 0, "'' ''", "-a-b"},
        {"", "\xc3\xa9", "-", 0, "''", "-\xc3\xa9"},
        {"", "\r\n", "-", 0, "'' ''", "-\r-\n"},
        {"(*CRLF)", "\r\n", "-", 0, "''", "-\r\n"},
        {"(*CRLF)", "a\r\nb", "-", 0, "'' '' ''", "-a-\r\n-b"},
        {"(a)|(b)", "b", "<%1|%2>", 0, "'b' ['' 'b']", "<|b>"},
        {"(b+)(x)?c", "abbc", "%%%0%1", 0, "'bbc' ['bb' '']", "a%bb"},
        {"b+", "ABBC", "x", -1, "", ""},                         // case-sensitive
        {"\xc3\xa9+", "caf\xc3\xa9\xc3\xa9!", nullptr, 0, "'\xc3\xa9\xc3\xa9'", ""},
        {"[0-9.]+", "v1.5 w", nullptr, 0, "F150%", ""},
        {"(\\d+)", "7", "%01%x1%", 0, "L7 [L7]", "7%x1%"},      // %01 is octal 1
        {"(\\d)", "12", "%3tail", 0, "L1 [L1] L2 [L2]", "3tail3tail"},
        {"[a-z]+", "a,b c;d $1", nullptr, 0, "'a' 'b' 'c' 'd'", ""},
        {"[^ ]+", ", ; $1 1;", nullptr, 0, "',' ';' '$1' '1;'", ""},
    };
    for (const Case &k : cases) {
        Outcome r = run(k.pattern, k.subject, k.substitution);
        EXPECT_EQ(k.answer, r.answer) << k.pattern << " on " << k.subject;
        EXPECT_EQ(k.results, r.results) << k.pattern << " on " << k.subject;
        EXPECT_EQ(k.substituted, r.substituted) << k.pattern << " on " << k.subject;
    }
}

// The subject has two matches, "1" and "22", and the message comes once for each, not once for the
// run. Comparing rfind at position 0 tests for a prefix.
TEST(Vylpcre, AGroupPastTheLastIsReportedForEachMatch)
{
    vyl::console::clear();
    EXPECT_EQ("a1b1", run("[0-9]+", "a1b22", "%1").substituted);
    const std::vector<std::string> texts = console_texts();
    EXPECT_EQ(2, std::count_if(texts.begin(), texts.end(), [](const std::string &t) {
                  return t.rfind("only 0 backreferences in result", 0) == 0;
              })) << console_joined();

}

TEST(Vylpcre, NumbersInResultsAndSubstitutionsIgnoreTheLocale)
{
    CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale is installed";
    // A number in a group is written back from its value with six decimals, so "1.25" returns as
    // "1.250000"; the point must stay a point under a decimal-comma locale.
    Outcome r = run("([0-9.]+)", "v1.25 w", "<%1>");
    EXPECT_EQ("F125% [F125%]", r.results);
    EXPECT_EQ("v<1.250000> w", r.substituted);
}

// The failed "b(" posts one row and leaves both "a+" and its substitution working: "baab" still
// gives "b<>b". A later valid pattern and a new substitution string then replace them on the same
// object.
TEST(Vylpcre, ASetThatFailsKeepsThePatternAndNoPatternMeansNoMatch)
{
    vyl::console::clear();
    t_object *re = make_re("a+", "<>");
    object_method(re, gensym("set"), "b(");
    ASSERT_EQ(1u, console_texts().size()) << console_joined();
    EXPECT_EQ(0u, console_texts()[0].rfind("PCRE compile error ", 0)) << console_joined();
    EXPECT_EQ(1, vyl::console::rows()[0].kind);
    t_atomarray *results = nullptr;
    t_string *substituted = nullptr;
    EXPECT_EQ(0, execute(re, "baab", &results, &substituted));
    EXPECT_EQ("'aa'", written(results));
    EXPECT_STREQ("b<>b", string_getptr(substituted));
    object_free(results);
    object_free(substituted);

    object_method(re, gensym("set"), "b");
    object_method(re, gensym("set_substitution_string"), "B");
    // The old results were just freed, so the pointers are cleared before they are handed out
    // again.
    results = nullptr;
    substituted = nullptr;
    EXPECT_EQ(0, execute(re, "abc", &results, &substituted));
    EXPECT_STREQ("aBc", string_getptr(substituted));
    object_free(results);
    object_free(substituted);

    // Without a subject or a place for the results, -1 and nothing written.
    EXPECT_EQ(-1, execute(re, nullptr, &results, nullptr));
    EXPECT_EQ(-1, execute(re, "b", nullptr, nullptr));
    object_free(re);

    vyl::console::clear();
    // Both objects end up without a pattern and answer -1, but only "a(" is an error to report; a
    // null pattern is silent. The subject equals the broken pattern, so matching it as plain text
    // would show.
    for (const char *pattern : {"a(", static_cast<const char *>(nullptr)}) {
        re = make_re(pattern);
        results = nullptr;
        EXPECT_EQ(-1, execute(re, "a(", &results, nullptr));
        EXPECT_EQ(nullptr, results);
        object_free(re);
    }
    EXPECT_EQ(1u, console_texts().size()) << "only the pattern that did not compile is reported";
}

TEST(Vylpcre, LongMatchesAreCutOnACharacterBoundaryAndRunawayPatternsStop)
{
    // 2 + 3 * 13,333 bytes: the cut at 32,767 falls inside a character.
    std::string subject = "ab";
    for (int k = 0; k < 13333; ++k)
        subject += "\xe2\x82\xac";
    Outcome r = run(".+", subject.c_str(), "");
    ASSERT_EQ(0, r.answer);
    // Takes off the quotes that `written` puts around a symbol.
    const std::string cut = r.results.substr(1, r.results.size() - 2);
    // After the 2 letters, 10,921 whole characters of 3 bytes end at 2 + 32,763 = 32,765; the next
    // would end at 32,768, past the limit. Only the reported symbol is cut, as the substitution
    // still covers the full match.
    EXPECT_EQ(32765u, cut.size());
    EXPECT_EQ(subject.substr(0, 32765), cut);
    EXPECT_EQ("", r.substituted) << "the substitution replaces the whole match";

    // Catastrophic backtracking on 10 KB ends with the match limit's error.
    std::string ten(10000, 'a');
    // The closing "!" keeps "$" from matching after the letters, which sends the nested repeats
    // through their many ways to split them.
    ten += '!';
    r = run("(a+)+$", ten.c_str(), "x");
    // Below -1, since -1 alone would mean an ordinary failure to match.
    EXPECT_LT(r.answer, -1);
    EXPECT_EQ("", r.results);

    // 300 groups: more than the offsets hold, reported, counted as 256.
    std::string many;
    for (int k = 0; k < 300; ++k)
        many += "(a)";
    std::string as(300, 'a');
    vyl::console::clear();
    // The 256 are the whole match and 255 groups. "%255" therefore gives that group's "a", while
    // "%256" is past the last and leaves its digits: "a256".
    r = run(many.c_str(), as.c_str(), "%255%256");
    EXPECT_EQ(0, r.answer);
    EXPECT_TRUE(console_has("too many substrings, max: 255")) << console_joined();
    EXPECT_EQ(0u, r.results.find("'" + as + "' ['a' 'a'"));
    EXPECT_EQ("a256", r.substituted) << "group 255 is the last one kept";
}

} // namespace
