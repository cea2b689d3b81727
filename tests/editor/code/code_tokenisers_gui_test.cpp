// The script scanners, one table: each text read to its end gives these
// tokens (their type and text), and registered function names colour as
// functions.  (In the display program of the code editor: the scanners
// live in the toolkit's window module, though they need no display.)
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "code_tokenisers.h"
#include "vyl/internal/symbol.h"
#include "vyl/syntax.h"

namespace {

using namespace vyl::editor::code;

using Tokens = std::vector<std::pair<int, std::string>>;

// Collects the type and text of each token by calling the tokeniser until the iterator stops
// advancing. That same condition keeps a stuck tokeniser from looping forever, and the expectation
// reports it if it happens before the end of the text.
Tokens read_all(juce::CodeTokeniser &tokeniser, const std::string &text)
{
    juce::CodeDocument doc;
    doc.replaceAllContent(juce::String::fromUTF8(text.c_str()));
    juce::CodeDocument::Iterator it(doc);
    Tokens tokens;
    for (;;) {
        const int start = it.getPosition();
        const int type = tokeniser.readNextToken(it);
        if (it.getPosition() <= start) {
            EXPECT_EQ(start, doc.getNumCharacters()) << "a token of nothing but at the end";
            break;
        }
        // A token's range starts where the previous one ended, so it includes the blanks skipped
        // before it: in "x - y" the second range is " -" and trims to "-". A line break inside a
        // comment token survives the trim.
        tokens.emplace_back(type, doc.getTextBetween(juce::CodeDocument::Position(doc, start),
                                                      juce::CodeDocument::Position(doc, it.getPosition()))
                                      .trim()
                                      .toStdString());
    }
    return tokens;
}

TEST(CodeTokenisers, ScriptTokensOneTable)
{
    syntax_addtoken(gensym(".js"), "post", 1);
    syntax_addtoken(gensym(".js"), "averyveryverylongname", 1); // 21 characters
    // The last argument picks the type a registered name gets: in the table "Math", added with 0,
    // reads as 10, and "post", added with 1, reads as 11. The long name is registered too but
    // still reads as an identifier.
    syntax_addtoken(gensym(".js"), "Math", 0);
    syntax_addtoken(gensym(".js"), "post", 1); // listed once
    const int E = tokenError, C = tokenComment, K = tokenKeyword, I = tokenIdentifier, N = tokenInteger,
              F = tokenFloat, S = tokenString, O = tokenOperator, B = tokenBracket, P = tokenPunctuation;
    // Bare numbers are types beyond the shared names: 10 and 11 for registered names, 12 for
    // constants such as "pi", whose case matters, since "Pi" is an identifier. A minus touching a
    // digit joins the number even after a name, so "x-1" gives "x" and "-1". A malformed number
    // yields an error token and scanning resumes after it: "0x" gives an error "0", then the
    // identifier "x".
    const struct {
        const char *syntax, *text;
        Tokens tokens;
    } cases[] = {
        {".js", "x-1", {{I, "x"}, {N, "-1"}}},
        {".js", "x - y", {{I, "x"}, {O, "-"}, {I, "y"}}},
        {".js", "08 017 0x1F", {{N, "08"}, {N, "017"}, {N, "0x1F"}}},
        {".js", "0x", {{E, "0"}, {I, "x"}}},
        {".js", "1.5e-3 .5 2f 3.", {{F, "1.5e-3"}, {F, ".5"}, {F, "2f"}, {F, "3."}}},
        {".js", "1abc", {{E, "1"}, {I, "abc"}}},
        {".js", "a /* never closed\n b", {{I, "a"}, {C, "/* never closed\n b"}}},
        {".js", "'it\\'s on", {{S, "'it\\'s on"}}},
        {".js", "$abc #define", {{E, "$"}, {I, "abc"}, {E, "#"}, {I, "define"}}},
        {".js", "post(Math) averyveryverylongname", {{11, "post"}, {B, "("}, {10, "Math"}, {B, ")"},
                                                    {I, "averyveryverylongname"}}},
        {".js", "function f; // note", {{K, "function"}, {I, "f"}, {P, ";"}, {C, "// note"}}},
        {".js", "a+=b&&=c<<=d", {{I, "a"}, {O, "+="}, {I, "b"}, {O, "&&="}, {I, "c"}, {O, "<<="}, {I, "d"}}},
        {".zyvexpr", "pi E in3 out12 in20", {{12, "pi"}, {12, "E"}, {K, "in3"}, {K, "out12"}, {I, "in20"}}},
        {".zyvexpr", "e x TWOPI Pi", {{12, "e"}, {I, "x"}, {12, "TWOPI"}, {I, "Pi"}}},
    };
    for (const auto &c : cases) {
        auto tokeniser = makeTokeniser(c.syntax);
        // Stops the test here on null, since the next line dereferences the tokeniser.
        ASSERT_NE(nullptr, tokeniser) << c.syntax;
        EXPECT_EQ(c.tokens, read_all(*tokeniser, c.text)) << c.syntax << " " << c.text;
    }
    // A syntax without a scanner gives null, and so does an empty name.
    EXPECT_EQ(nullptr, makeTokeniser(".txt"));
    EXPECT_EQ(nullptr, makeTokeniser(""));
}

// Each tokeniser's colour scheme names every token type it gives.
TEST(CodeTokenisers, EachSchemeNamesItsTypes)
{
    // A token's type is an index into its scheme's list, so the size must be one more than the
    // highest type: 12 entries for ".js" cover 0 to 11, and ".zyvexpr" needs a thirteenth for its
    // constants at 12.
    const struct {
        const char *syntax;
        int types;
    } cases[] = {{".js", 12}, {".zyvexpr", 13}, {".lua", 10}, {".cpp", 11}};
    for (const auto &c : cases)
        EXPECT_EQ(c.types, makeTokeniser(c.syntax)->getDefaultColourScheme().types.size()) << c.syntax;
}

} // namespace
