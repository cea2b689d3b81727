// Quoting for display, and the escaping and quoting rules of message text.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/strings.h"

namespace {

// Compares quotestring, quotestring_copy, slash, requote and unslash with expected texts, mostly
// from tables of cases. Where the result is a pointer, the pointer itself is compared, which tells
// text returned as it came from text copied into a buffer. The slash and requote cases write into
// buffers on the caller's stack or in a vector, so room for added backslashes and quotes is the
// caller's business. This constant is the greatest length, terminator not counted, that slash and
// requote are expected to leave.
constexpr size_t TOKEN_TEXT_MAX = 32767;

TEST(Quotestring, QuotesTextWithWhitespace)
{
    const char *const texts[] = {"a b", "a\tb", "a\nb", "a\vb", "a\fb", "a\rb", " "};
    for (const char *text : texts)
        EXPECT_EQ(std::string(quotestring(text)), "\"" + std::string(text) + "\"") << text;
}

// EXPECT_EQ on two char pointers compares addresses, so the argument itself must come back, not an
// equal copy. Text already inside quotes counts as needing none, even with a blank in it.
TEST(Quotestring, ReturnsTextThatNeedsNoQuotesItself)
{
    const char *const texts[] = {"ab", "", "\"a b\"", "\"\"", "a\"b"};
    for (const char *text : texts)
        EXPECT_EQ(quotestring(text), text) << text;
}

TEST(Quotestring, ReturnsItsOwnBufferUnchanged)
{
    const char *quoted = quotestring("x y");
    EXPECT_EQ(quotestring(quoted), quoted);
    EXPECT_STREQ(quoted, "\"x y\"");
}

TEST(Quotestring, LooksAtTheFirst2045CharactersOnly)
{
    // Indexes 0 to 2044 are examined. A blank at 2050 goes unnoticed and the long text comes back
    // whole; a blank at 2044 is the last that counts, and the result is then cut to 2045
    // characters plus two quotes.
    std::string text(3000, 'a');
    text[2050] = ' ';
    EXPECT_EQ(quotestring(text.c_str()), text.c_str());

    text[2044] = ' ';
    const std::string quoted = quotestring(text.c_str());
    EXPECT_EQ(quoted, "\"" + text.substr(0, 2045) + "\"");
}

TEST(Quotestring, BufferBelongsToTheCallingThread)
{
    const char *mine = quotestring("main thread");
    // Joined before the check, so the other thread's call has certainly happened by the time the
    // first result is read again.
    std::thread([] { quotestring("other thread text"); }).join();
    EXPECT_STREQ(mine, "\"main thread\"");
}

TEST(QuotestringCopy, QuotesOrEscapesByWhitespaceAndFlag)
{
    struct Case {
        const char *text;
        long escaped;
        const char *expected;
        // Where the returned pointer falls in the buffer: at the text's first character, past
        // whatever was put before it. For "a b" with escaping that is a quote, a backslash and a
        // quote, so 3.
        size_t offset;
    };
    const Case cases[] = {
        {"a b", 1, "\"\\\"a b\\\"\"", 3},
        {"a b", 0, "\"a b\"", 1},
        {"ab", 1, "\"ab\"", 1},
        {"ab", 0, "ab", 0},
        {"", 1, "\"\"", 1},
    };
    for (const Case &c : cases) {
        char buffer[32];
        memset(buffer, 'x', sizeof buffer);
        const char *copied = quotestring_copy(c.text, buffer, c.escaped);
        EXPECT_STREQ(buffer, c.expected) << c.text << " " << c.escaped;
        EXPECT_EQ(copied, buffer + c.offset) << c.text << " " << c.escaped;
        // The most that can be added is an outer pair of quotes and an escaped inner pair, 2 + 4 =
        // 6 characters.
        EXPECT_LE(strlen(buffer), strlen(c.text) + 6);
    }
}

// Flag 1 leaves commas alone and flag 2 leaves semicolons alone; with both, a double quote is
// still escaped. A dollar sign is escaped when it opens the token and a digit from 1 to 9 follows,
// so "$0" and "a$1" need nothing.
TEST(SlashFlags, EscapesWhatWouldReadBackDifferently)
{
    struct Case {
        const char *token;
        long flags;
        long result;
        const char *expected;
    };
    const Case cases[] = {
        {"a;b", 0, 1, "a\\;b"},
        {"a,b", 0, 1, "a\\,b"},
        {"a\"b", 0, 1, "a\\\"b"},
        {"a\\b", 0, 1, "a\\\\b"},
        {"$1", 0, 1, "\\$1"},
        {"$9x", 0, 1, "\\$9x"},
        {"$1;", 0, 1, "\\$1\\;"},
        {"$0", 0, 0, ""},
        {"$x", 0, 0, ""},
        {"a$1", 0, 0, ""},
        {"plain", 0, 0, ""},
        {"", 0, 0, ""},
        {"a;b", 2, 0, ""},
        {"a,b", 1, 0, ""},
        {"a,b", 2, 1, "a\\,b"},
        {"a;b,c\"", 3, 1, "a;b,c\\\""},
    };
    for (const Case &c : cases) {
        // The old content shows that a result of 0 still writes to the buffer and leaves it empty:
        // the caller must go on using the token itself.
        char buffer[32] = "stale";
        EXPECT_EQ(slash_flags(buffer, c.token, c.flags), c.result) << c.token << " " << c.flags;
        EXPECT_STREQ(buffer, c.expected) << c.token << " " << c.flags;
    }
}

TEST(SlashFlags, SlashUsesFlagsZero)
{
    char buffer[16];
    EXPECT_EQ(slash(buffer, "x,y;z"), 1);
    EXPECT_STREQ(buffer, "x\\,y\\;z");
}

TEST(SlashFlags, CutsLongTokensWithoutSplittingAnEscape)
{
    // 20,000 semicolons would become 40,000 characters. The limit is odd and each escape takes
    // two, so 16,383 whole pairs fit, 32,766 characters, and the last place stays free.
    std::vector<char> buffer(TOKEN_TEXT_MAX + 16, 'x');
    const std::string semicolons(20000, ';');
    EXPECT_EQ(slash(buffer.data(), semicolons.c_str()), 1);
    const size_t length = strlen(buffer.data());
    EXPECT_EQ(length, TOKEN_TEXT_MAX - 1);
    EXPECT_EQ(std::string(buffer.data() + length - 2), "\\;");

    // The semicolon lies beyond the cut, yet the result is 1: the buffer then holds the first
    // 32,767 letters.
    const std::string letters = std::string(40000, 'a') + ";";
    EXPECT_EQ(slash(buffer.data(), letters.c_str()), 1);
    EXPECT_EQ(strlen(buffer.data()), TOKEN_TEXT_MAX);
}

// A number here is an optional minus, digits and at most one point, with at least one digit;
// exponents and a leading plus do not count. Text without blanks that is no number stays as it is,
// escapes included.
TEST(Requote, QuotesNumbersAndTextWithBlanks)
{
    const std::pair<const char *, const char *> cases[] = {
        {"12", "\"12\""},
        {"-3", "\"-3\""},
        {"-1.5", "\"-1.5\""},
        {".5", "\".5\""},
        {"5.", "\"5.\""},
        {"a b", "\"a b\""},
        {"1e5", "1e5"},
        {"1.2.3", "1.2.3"},
        {"-", "-"},
        {".", "."},
        {"-.", "-."},
        {"1-2", "1-2"},
        {"+5", "+5"},
        {"abc", "abc"},
        {"a\\;b", "a\\;b"},
        {"a\tb", "\"a\tb\""},
        {"\r", "\"\r\""},
    };
    for (const auto &[token, expected] : cases) {
        char buffer[32];
        strcpy(buffer, token);
        requote(buffer);
        EXPECT_STREQ(buffer, expected) << token;
    }
}

// Once quoted, a semicolon or comma loses its backslash, while an escaped quote or backslash keeps
// it. A lone backslash at the end is dropped; it would otherwise escape the closing quote.
TEST(Requote, ReducesEscapesInsideTheQuotes)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a\\;b c", "\"a;b c\""},
        {"a\\,b c", "\"a,b c\""},
        {"a\\\\b c", "\"a\\\\b c\""},
        {"a\\\"b c", "\"a\\\"b c\""},
        {"a b\\", "\"a b\""},
    };
    for (const auto &[token, expected] : cases) {
        char buffer[32];
        strcpy(buffer, token);
        requote(buffer);
        EXPECT_STREQ(buffer, expected) << token;
    }
}

TEST(Requote, CutsTheQuotedTokenKeepingTheClosingQuote)
{
    // With two quotes the token would take 32,769 characters, so its last two are given up and
    // 32,765 remain between the quotes.
    std::string token(TOKEN_TEXT_MAX, 'a');
    token[10] = ' ';
    std::vector<char> buffer(token.size() + 3);
    strcpy(buffer.data(), token.c_str());
    requote(buffer.data());
    const std::string result = buffer.data();
    EXPECT_EQ(result.size(), TOKEN_TEXT_MAX);
    EXPECT_EQ(result.front(), '"');
    EXPECT_EQ(result.back(), '"');
    EXPECT_EQ(result.substr(1, TOKEN_TEXT_MAX - 2), token.substr(0, TOKEN_TEXT_MAX - 2));
}

// Symbols are unique per text, so comparing the pointers compares the texts. The symbol is
// replaced through the pointer passed in.
TEST(Unslash, RemovesEscapeBackslashes)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a\\;b", "a;b"}, {"a\\\\b", "a\\b"}, {"\\$1", "$1"}, {"ab\\", "ab"}, {"\\", ""},
    };
    for (const auto &[escaped, expected] : cases) {
        t_symbol *s = gensym(escaped);
        unslash(&s);
        EXPECT_EQ(s, gensym(expected)) << escaped;
    }
}

TEST(Unslash, LeavesSymbolsWithoutBackslashAlone)
{
    t_symbol *s = gensym("plain;text");
    t_symbol *const before = s;
    unslash(&s);
    EXPECT_EQ(s, before);
}

TEST(Unslash, UndoesSlash)
{
    const char *const tokens[] = {"a;b,c", "say \"hi\"", "back\\slash", "$2"};
    // Each token holds something to escape, so slash returns 1 and the buffer is filled; with 0
    // there would be nothing to turn back.
    for (const char *token : tokens) {
        char buffer[64];
        ASSERT_EQ(slash(buffer, token), 1) << token;
        t_symbol *s = gensym(buffer);
        unslash(&s);
        EXPECT_EQ(s, gensym(token)) << token;
    }
}

} // namespace
