// Bounded copies, length-prefixed strings, case and trimming helpers, float
// text trimming and version comparison.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>

#include "vyl/vyl.h"
#include "vyl/internal/strings.h"

namespace {

// Checks the C string helpers mostly through tables of inputs and expected texts. Many helpers
// edit in place, so the tests first copy each literal into a local buffer and then compare the
// whole result. The copy tests also look at bytes beyond the result and at what a refused call
// leaves behind. Helpers that return a new block have it freed by the test.
TEST(BoundedCopy, StrncpyZeroCopiesAtMostSizeMinusOneAndTerminates)
{
    struct Case {
        const char *source;
        long size;
        const char *expected;
    };
    const Case cases[] = {
        {"abcdefghij", 4, "abc"},
        {"abc", 4, "abc"},
        {"abc", 1, ""},
        {"", 8, ""},
    };
    for (const Case &c : cases) {
        char buffer[16];
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(strncpy_zero(buffer, c.source, c.size), buffer) << c.source << " " << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.source << " " << c.size;
        // Unlike strncpy, the copy does not pad the rest with zeros, so the byte after the
        // terminator keeps its filler.
        EXPECT_EQ(buffer[strlen(c.expected) + 1], 'x') << "wrote past the terminator";
    }
}

TEST(BoundedCopy, StrncpyZeroRefusesMissingPointersAndZeroSize)
{
    char buffer[4] = "old";
    EXPECT_EQ(strncpy_zero(buffer, "new", 0), nullptr);
    EXPECT_EQ(strncpy_zero(buffer, nullptr, 4), nullptr);
    EXPECT_EQ(strncpy_zero(nullptr, "new", 4), nullptr);
    EXPECT_STREQ(buffer, "old");
}

TEST(BoundedCopy, StrncatZeroAppendsWhatFits)
{
    char buffer[8] = "ab";
    // The size covers the whole destination, not the room left: 5 bytes hold "ab", two more
    // characters and the terminator.
    EXPECT_EQ(strncat_zero(buffer, "cdefghij", 5), buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '\0');
}

TEST(BoundedCopy, StrncatZeroRefusesAFullDestinationAndChangesNothing)
{
    char buffer[8] = "abc";
    EXPECT_EQ(strncat_zero(buffer, "d", 4), nullptr);
    EXPECT_EQ(strncat_zero(buffer, "d", 0), nullptr);
    EXPECT_STREQ(buffer, "abc");

    // A destination without a terminator inside size counts as full.
    char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(strncat_zero(unterminated, "d", 4), nullptr);
    EXPECT_EQ(memcmp(unterminated, "wxyz", 4), 0);
}

TEST(BoundedCopy, SnprintfZeroTruncatesAndReturnsTheFullLength)
{
    char buffer[6];
    // The full text "abcdef-42" has 9 characters, so a result not below the buffer size of 6 tells
    // the caller that it was cut.
    EXPECT_EQ(snprintf_zero(buffer, sizeof buffer, "%s-%d", "abcdef", 42), 9);
    EXPECT_STREQ(buffer, "abcde");
}

TEST(BoundedCopy, SnprintfZeroWithSizeZeroWritesNothing)
{
    char buffer[4] = "old";
    // The result is 0 here, where standard snprintf would return the full length 3.
    EXPECT_EQ(snprintf_zero(buffer, 0, "%s", "new"), 0);
    EXPECT_STREQ(buffer, "old");
}

TEST(BoundedCopy, SnprintfZeroTerminatesAfterAnEncodingError)
{
    // In the C locale a wide character outside ASCII cannot be encoded.
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    // Only the negative result and a terminator somewhere in the buffer are required; the text
    // left there is not checked.
    EXPECT_LT(snprintf_zero(buffer, sizeof buffer, "ab%ls", L"\u00e9"), 0);
    EXPECT_NE(memchr(buffer, '\0', sizeof buffer), nullptr);
}

TEST(LengthPrefixed, CtopcpyStoresTheLengthAndAtMost255Characters)
{
    unsigned char pstring[260];
    ctopcpy(pstring, "hello");
    EXPECT_EQ(pstring[0], 5);
    EXPECT_EQ(memcmp(pstring + 1, "hello", 5), 0);

    const std::string long_text(300, 'q');
    ctopcpy(pstring, long_text.c_str());
    // The length lives in one byte, so 255 is the most it can say; the characters then fill
    // indexes 1 to 255.
    EXPECT_EQ(pstring[0], 255);
    EXPECT_EQ(pstring[255], 'q');
}

TEST(LengthPrefixed, PtoccpyAndPstrcpyRoundTrip)
{
    // The X lies past the counted three characters and there is no terminator, so the length byte
    // alone must end the copy.
    const unsigned char source[] = {3, 'a', 'b', 'c', 'X'};
    unsigned char copy[8];
    pstrcpy(source, copy);
    EXPECT_EQ(memcmp(copy, source, 4), 0);

    char text[8];
    ptoccpy(text, copy);
    EXPECT_STREQ(text, "abc");
}

TEST(LengthPrefixed, ConversionsWorkInPlace)
{
    char buffer[8] = "abc";
    // Source and destination overlap and the text moves by one byte, so a plain forward copy would
    // overwrite characters before reading them.
    ctopcpy(reinterpret_cast<unsigned char *>(buffer), buffer);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(memcmp(buffer + 1, "abc", 3), 0);
    ptoccpy(buffer, reinterpret_cast<unsigned char *>(buffer));
    EXPECT_STREQ(buffer, "abc");
}

TEST(NewString, CopiesIntoAMemoryBlock)
{
    const char original[] = "some text";
    char *copy = newstr(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy, original);
    EXPECT_GE(sysmem_ptrsize(copy), sizeof original);
    freestring(copy);
}

TEST(DebugPrintf, HandsAtMost199CharactersToTheDebugger)
{
    const std::string text(250, 'd');
    testing::internal::CaptureStderr();
    debug_printf("%s", text.c_str());
    // The newline comes on top of the 199 characters.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(199, 'd') + "\n");
}

TEST(Case, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(char_tolower('A'), 'a');
    EXPECT_EQ(char_tolower('Z'), 'z');
    EXPECT_EQ(char_tolower('a'), 'a');
    EXPECT_EQ(char_toupper('z'), 'Z');
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they catch a range check that is off
    // by one.
    EXPECT_EQ(char_toupper('@'), '@');
    EXPECT_EQ(char_toupper('['), '[');
    EXPECT_EQ(char_tolower(static_cast<char>(0xC9)), static_cast<char>(0xC9));

    char text[] = "Mixed Case 1-\xC3\xA9!";
    upper_string(text);
    EXPECT_STREQ(text, "MIXED CASE 1-\xC3\xA9!");
    lower_string(text);
    EXPECT_STREQ(text, "mixed case 1-\xC3\xA9!");
}

TEST(Trimming, Debracket)
{
    // The last character goes with an opening bracket even when it is no bracket: "[ab" becomes
    // "a". Nested pairs all go, text not starting with a bracket stays, and "[x][y]" loses just
    // its outermost characters.
    const std::pair<const char *, const char *> cases[] = {
        {"[[a]]", "a"}, {"[ab", "a"}, {"[", ""}, {"[]", ""}, {"a[b]", "a[b]"}, {"", ""}, {"[x][y]", "x][y"},
    };
    for (const auto &[input, expected] : cases) {
        char text[16];
        strcpy(text, input);
        debracket(text);
        EXPECT_STREQ(text, expected) << input;
    }
}

TEST(Trimming, TruncateZerosKeepsTheFirstCharacter)
{
    // Zeros go from the end whether or not there is a decimal point, so "1200" becomes "12"; inner
    // zeros stay.
    const std::pair<const char *, const char *> cases[] = {
        {"1200", "12"}, {"000", "0"}, {"0", "0"}, {"1.50", "1.5"}, {"105", "105"}, {"", ""},
    };
    for (const auto &[input, expected] : cases) {
        char text[16];
        strcpy(text, input);
        truncate_zeros(text);
        EXPECT_STREQ(text, expected) << input;
    }
}

TEST(FloatText, EatzerosTrimsAndCorrectsRoundingNoise)
{
    struct Case {
        const char *text;
        long integer_part;
        const char *expected;
    };
    // The integer part is passed separately so that a carry can replace it: "99.999996" with 99
    // becomes "100.", keeping the point, and negative values move away from zero. Near-misses mark
    // the limits: "12.349887" becomes "12.35" but "12.349787" stays, as do "12.3499" with its four
    // decimals and "1.999999" with its one-digit integer part.
    const Case cases[] = {
        {"2.500000", 2, "2.5"},
        {"2.000000", 2, "2."},
        {"12.500000", 12, "12.5"},
        {"12.999995", 12, "13."},
        {"12.999997", 12, "13."},
        {"-12.999995", -12, "-13."},
        {"99.999996", 99, "100."},
        {"-99.999996", -99, "-100."},
        {"12.399991", 12, "12.4"},
        {"12.349987", 12, "12.35"},
        {"12.349887", 12, "12.35"},
        {"12.349787", 12, "12.349787"},
        {"12.300401", 12, "12.3"},
        {"12.000401", 12, "12."},
        {"12.340001", 12, "12.34"},
        {"12.345678", 12, "12.345678"},
        {"12.3499", 12, "12.3499"},
        {"0.999999", 0, "0.999999"},
        {"0.999997", 0, "0.999997"},
        {"1.999999", 1, "1.999999"},
        {"-1.999999", -1, "-1.999999"},
        {"-5.000000", -5, "-5."},
        {"1200", 1200, "1200"},
        {"123456789012.999995", 123456789012L, "123456789013."},
    };
    for (const Case &c : cases) {
        char text[32];
        strcpy(text, c.text);
        eatzeros(text, c.integer_part);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
}

TEST(FourCharCode, OSTypeStringWritesTheBytesMostSignificantFirst)
{
    EXPECT_STREQ(OSTypeString(0x54455854u), "TEXT");
    EXPECT_STREQ(OSTypeString(0x6d507254u), "mPrT");
}

TEST(FourCharCode, OSTypeStringBufferBelongsToTheCallingThread)
{
    const char *mine = OSTypeString(0x61626364u);
    // The other thread has finished before the check, so a buffer shared between threads would
    // show its bytes instead of "abcd".
    std::thread([] { OSTypeString(0x77787980u); }).join();
    EXPECT_STREQ(mine, "abcd");
}

TEST(SqlEscape, BracketsTheWildcards)
{
    // Each wildcard grows from one character to three: 7 characters with four wildcards become 15.
    // An empty text still returns a block to free.
    char *escaped = sqlstring_escape("a_b%c__");
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, "a[_]b[%]c[_][_]");
    sysmem_freeptr(escaped);

    escaped = sqlstring_escape("");
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, "");
    sysmem_freeptr(escaped);
}

TEST(Version, VersioncmpSaysWhetherTheFirstIsLower)
{
    struct Case {
        const char *a;
        const char *b;
        long expected;
    };
    // The sign is the reverse of strcmp: 1 means that the first is lower. Parts compare as
    // numbers, so 1.2.0 is below 1.10.0; absent parts count as zero and build text is ignored. A
    // zero can also mean that one side did not parse, so it does not prove equality.
    const Case cases[] = {
        {"1.2.0", "1.10.0", 1},
        {"1.10.0", "1.2.0", -1},
        {"1.2.0", "1.2.0", 0},
        {"2.0", "2.0.0", 0},
        {"1.0.0+build.1", "1.0.0+build.2", 0},
        {"1.0.0-rc.1", "1.0.0", 1},
        {"1.0.0", "1.0.0-rc.1", -1},
        {"1.0.0-beta.2", "1.0.0-beta.3", 1},
        {"1.0.0-beta.3", "1.0.0-beta.2", -1},
        {"1.0.0-beta", "1.0.0-beta.1", 1},
        // Pre-releases of differently named lines give -1 in either order.
        {"1.0.0-alpha.1", "1.0.0-beta.1", -1},
        {"1.0.0-beta.1", "1.0.0-alpha.1", -1},
        {"1.0.0-beta.1", "2.0.0-beta", 1},
        {"2.0", "not a version", 0},
        {"not a version", "2.0", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versioncmp(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(Version, VersioncanparseAcceptsSemanticVersionsOnly)
{
    EXPECT_EQ(versioncanparse("1.2.3-rc.1+build.5"), 1);
    EXPECT_EQ(versioncanparse("8"), 1);
    // An empty text parses, but a null pointer does not.
    EXPECT_EQ(versioncanparse(""), 1);
    EXPECT_EQ(versioncanparse("1.a"), 0);
    EXPECT_EQ(versioncanparse("1.2 beta"), 0);
    EXPECT_EQ(versioncanparse(nullptr), 0);
}

} // namespace
