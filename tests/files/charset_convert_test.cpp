// Converters between encodings, detection, normalisation, UTF-16 and the
// URL and quoting helpers.
#include <gtest/gtest.h>

#include <string>

#include "vyl/charset_convert.h"
#include "vyl/charset_macroman.h"
#include "console_rows.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace {

// Takes over the block: it copies length bytes and then frees it, so a block may be passed once
// only. Copying by length keeps zero bytes visible to the comparisons.
std::string block_text(char *block, long length)
{
    std::string s(block, static_cast<size_t>(length));
    sysmem_freeptr(block);
    return s;
}

class Charset : public ::testing::Test {
protected:
    void SetUp() override
    {
        charset_init();
        // Some tests compare the whole list of console lines, so lines left by an earlier test
        // must go.
        vyl::console::clear();
    }
};

TEST_F(Charset, DetectsEncodings)
{
    // The same text with one zero byte gives two answers, depending on where the zero is: "binary"
    // at 5, "macroman" at 50.
    std::string letters(100, 'a');
    std::string zero_at_5 = letters, zero_at_50 = letters;
    zero_at_5[5] = '\0';
    zero_at_50[50] = '\0';
    // Rows with zeros inside pass a length, since a literal alone would end at the first zero. The
    // literal is split after \xFE because the letter a would be read as another hex digit.
    struct Case {
        std::string bytes;
        const char *encoding;
        long ascii;
    } cases[] = {
        {"plain text", "utf-8", 1},
        {"caf\xC3\xA9", "utf-8", 0},
        {std::string("\xFF\xFE" "a\0b\0", 6), "utf-16le", 0},
        {std::string("\xFE\xFF\0a\0b", 6), "utf-16be", 0},
        {zero_at_5, "binary", 0},
        {zero_at_50, "macroman", 0},
        {"caf\xE9 cr\xE8me", "macroman", 0},
        {std::string("ab\0\0cd", 6), "binary", 0},
        {std::string("text\0", 5), "utf-8", 1}, /* one closing zero is allowed */
    };
    for (const Case &c : cases) {
        long ascii = -1;
        t_symbol *found = charset_whichencoding(c.bytes.data(), static_cast<long>(c.bytes.size()), &ascii);
        EXPECT_STREQ(found->s_name, c.encoding) << c.bytes;
        // Symbols of equal text are the same pointer, so == is enough. The ascii column is checked
        // for "utf-8" only.
        if (found == gensym("utf-8")) {
            EXPECT_EQ(ascii, c.ascii) << c.bytes;
        }
    }
}

TEST_F(Charset, ConvertsBetweenNamedEncodings)
{
    char *out = nullptr;
    long length = 0;
    // Byte 8E is é in MacRoman and becomes C3 A9; the closing zero is counted as well, which makes
    // 3.
    ASSERT_EQ(charset_convert(gensym("macroman"), "\x8E", 1, gensym("utf-8"), &out, &length), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(block_text(out, length), std::string("\xC3\xA9\0", 3));

    ASSERT_EQ(charset_convert(gensym("utf-8"), "\xC3\xA9", 2, gensym("utf-16le"), &out, &length), 0);
    EXPECT_EQ(block_text(out, length), std::string("\xE9\0", 2)); /* already ends in a zero */

    /* Through the object and its "convert" method: no zero byte is added. */
    t_object *x = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("charset_converter"), gensym("iso-8859-1"), gensym("utf-8")));
    ASSERT_NE(x, nullptr);
    // The error code comes back in a pointer-sized result, hence the cast. Three bytes go in and
    // five come out, as each é grows to two.
    auto err = reinterpret_cast<intptr_t>(object_method(x, gensym("convert"), "\xE9t\xE9", 3L, &out, &length));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(block_text(out, length), "\xC3\xA9t\xC3\xA9");
    object_free(x);
}

TEST_F(Charset, FailuresPostAndLeaveNoOutput)
{
    // A pointer that is not null shows that a failure clears out; it must not be followed. The
    // length keeps its 7.
    char *out = reinterpret_cast<char *>(1);
    long length = 7;
    EXPECT_NE(charset_convert(gensym("klingon"), "x", 1, gensym("utf-8"), &out, &length), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 7);
    // The first call fails on the unknown name. Here both names are good, but FF cannot occur in
    // UTF-8, so the conversion itself fails and posts the other message.
    EXPECT_NE(charset_convert(gensym("utf-8"), "\xFF", 1, gensym("macroman"), &out, &length), 0);
    EXPECT_EQ(out, nullptr);
    const auto texts = console_texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "charset: could not create new converter (bad or no character set supplied)");
    // rfind from position 0 tests for the beginning only and leaves the rest of the message open.
    EXPECT_EQ(texts[1].rfind("charset: error ", 0), 0u) << texts[1];
}

TEST_F(Charset, MacRomanBothWays)
{
    long length = -1;
    char *utf8 = charset_macromantoutf8("caf\x8E", 4, &length);
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(block_text(utf8, length), "caf\xC3\xA9");
    // A length of -1 takes the text up to and including its zero, so 5 bytes come back; the call
    // above gave 4 and got no zero.
    char *roman = charset_utf8tomacroman("caf\xC3\xA9", -1, &length);
    ASSERT_NE(roman, nullptr);
    EXPECT_EQ(block_text(roman, length), std::string("caf\x8E\0", 5)); /* the zero was converted too */
    EXPECT_EQ(charset_macromantoutf8_sym(gensym("plain")), gensym("plain"));
    EXPECT_EQ(charset_macromantoutf8_sym(gensym("caf\x8E")), gensym("caf\xC3\xA9"));
}

TEST_F(Charset, ConformComposesToFormC)
{
    char *out = nullptr;
    long length = 0;
    // The letter e followed by the combining accent U+0301 is composed to U+00E9. A result of 1
    // comes with a new block to free; the calls below answer 0 for text that is already composed,
    // invalid or null.
    ASSERT_EQ(vylstring_conform("e\xCC\x81", 3, &out, &length), 1);
    EXPECT_STREQ(out, "\xC3\xA9");
    sysmem_freeptr(out);
    EXPECT_EQ(vylstring_conform("ascii", 5, &out, &length), 0);
    EXPECT_EQ(vylstring_conform("\xFF\xFE", 2, &out, &length), 0);
    EXPECT_EQ(vylstring_conform(nullptr, 3, &out, &length), 0);
}

TEST_F(Charset, Utf16RoundTripAndBadInput)
{
    // The length of 0 passed below makes the call read up to the closing zero. D83C DFB5 is a
    // surrogate pair for U+1F3B5, which takes four bytes in UTF-8.
    const unsigned short decomposed[] = {'e', 0x301, 0xD83C, 0xDFB5, 0};
    long length = 0;
    char *utf8 = UnicodeToUTF8(decomposed, 0, &length);
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8, "\xC3\xA9\xF0\x9F\x8E\xB5");
    unsigned short *units = UTF8ToUnicode(utf8, &length);
    sysmem_freeptr(utf8);
    // Four units went in and three come back, since e and its accent are now the single unit E9.
    // The zero at units[3] is not counted.
    ASSERT_EQ(length, 3);
    EXPECT_EQ(units[0], 0xE9);
    EXPECT_EQ(units[1], 0xD83C);
    EXPECT_EQ(units[2], 0xDFB5);
    EXPECT_EQ(units[3], 0);
    sysmem_freeptr(units);

    // Each bad byte turns into one asterisk, so the length is 4, but the two together post a
    // single message.
    units = UTF8ToUnicode("a\xFF\xFE" "b", &length);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(units), 4), u"a**b");
    sysmem_freeptr(units);
    EXPECT_EQ(console_texts(), std::vector<std::string>{"Attempting to convert non UTF-8 characters"});
}

TEST_F(Charset, UrlEncodingAndQuoting)
{
    char out[64];
    EXPECT_EQ(charset_urlencode("a b/c:d", out), 0);
    EXPECT_STREQ(out, "a%20b/c%3Ad");
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    // Three characters for each byte and a zero is the most the result can need. The 7F filling
    // makes sure that the closing zero comes from the call.
    std::string encoded(all.size() * 3 + 1, '\x7F');
    EXPECT_EQ(charset_urlencode(all.c_str(), encoded.data()), 0);
    // 255 bytes go in: 178 become three characters each and 77 stay single, so 534 + 77 = 765 -
    // 154 = 611.
    EXPECT_EQ(std::string(encoded.c_str()).size(), 3 * all.size() - 2 * 77); /* 77 bytes stand for themselves */
    EXPECT_EQ(charset_urlencode(nullptr, out), -1);

    // A space brings on the quotes, but text that already has them is left as it is, even with a
    // space inside.
    EXPECT_STREQ(mayquote("two words"), "\"two words\"");
    EXPECT_STREQ(mayquote("one"), "one");
    EXPECT_STREQ(mayquote("\"already quoted\""), "\"already quoted\"");
}

} // namespace
