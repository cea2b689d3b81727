// UTF-8 counting, offsets and validation.
#include <gtest/gtest.h>

#include <string>

#include "vyl/vyl.h"

TEST(Utf8, CountAndOffset)
{
    char text[] = "a\xC3\xA9z\xE2\x82\xAC"; // a é z €
    long bytes = 0;
    EXPECT_EQ(charset_utf8_count(text, &bytes), 4);
    EXPECT_EQ(bytes, 7);
    EXPECT_EQ(charset_utf8_count(nullptr, &bytes), 0);
    EXPECT_EQ(bytes, 0);

    long offset = -1;
    EXPECT_EQ(charset_utf8_offset(text, 2, &offset), text + 3);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(charset_utf8_offset(text, 10, &offset), text + 7);
    EXPECT_EQ(charset_utf8_offset(nullptr, 0, nullptr), nullptr);
}

TEST(Utf8, Validation)
{
    struct Case { std::string bytes; long valid; long asciionly; } cases[] = {
        {"plain", 1, 1},
        {"caf\xC3\xA9", 1, 0},
        {"\xF0\x9F\x8E\xB5", 1, 0},
        {"\xC3", 0, 0},             // cut short
        {"\xC0\xAF", 0, 0},         // overlong
        {"\xED\xA0\x80", 0, 0},     // surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // beyond U+10FFFF
        {"\xFF", 0, 0},
    };
    for (const auto &c : cases) {
        long asciionly = -1;
        EXPECT_EQ(charset_isvalidutf8(c.bytes.data(), static_cast<long>(c.bytes.size()), &asciionly), c.valid)
            << c.bytes;
        if (c.valid) {
            EXPECT_EQ(asciionly, c.asciionly) << c.bytes;
        }
    }
    EXPECT_EQ(charset_isvalidutf8(nullptr, -1, nullptr), 0);
}

// Plain ASCII is checked a word at a time: whatever breaks a text, and a
// letter of two bytes, is found at every place in and across the words.
TEST(Utf8, ValidationFindsWhatBreaksATextAtEveryPosition)
{
    const std::string plain(24, 'a');
    for (size_t at = 0; at < plain.size(); ++at) {
        std::string bad = plain, zero = plain, accented = plain;
        bad[at] = '\xFF';
        zero[at] = '\0';
        accented.replace(at, 1, "\xC3\xA9");
        long asciionly = -1;
        EXPECT_EQ(charset_isvalidutf8(bad.data(), static_cast<long>(bad.size()), nullptr), 0) << at;
        EXPECT_EQ(charset_isvalidutf8(zero.data(), static_cast<long>(zero.size()), nullptr),
                  static_cast<long>(at + 2 > zero.size()))
            << "a zero with more than one byte after it is binary, at " << at;
        EXPECT_EQ(charset_isvalidutf8(zero.data(), -1, nullptr), 1) << at;
        EXPECT_EQ(charset_isvalidutf8(accented.data(), static_cast<long>(accented.size()), &asciionly), 1) << at;
        EXPECT_EQ(asciionly, 0) << at;
    }
    long asciionly = -1;
    EXPECT_EQ(charset_isvalidutf8(plain.data(), static_cast<long>(plain.size()), &asciionly), 1);
    EXPECT_EQ(asciionly, 1);
}

// Stepping back from a position counts every byte that does not continue a
// sequence, so the distance comes out negative and in bytes.
TEST(Utf8, OffsetBackwards)
{
    char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    struct Case { long n; long distance; } cases[] = {{-1, -4}, {-2, -7}, {-3, -9}, {-4, -10}};
    for (const auto &c : cases) {
        long distance = 0;
        EXPECT_EQ(charset_utf8_offset(text + 10, c.n, &distance), text + 10 + c.distance) << c.n;
        EXPECT_EQ(distance, c.distance) << c.n;
    }
}

// A zero byte ends the text; with a length given, bytes left after it make
// it binary unless only the zero itself (or one more byte) remained.
TEST(Utf8, ZeroByteInsideLength)
{
    struct Case { const char *bytes; long length; long valid; } cases[] = {
        {"ab\0\xFF\xFF", 5, 0}, {"ab\0cd", 5, 0}, {"ab\0", 3, 1}, {"ab\0\xFF", 4, 0}, {"ab\0", -1, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(charset_isvalidutf8(c.bytes, c.length, nullptr), c.valid) << c.bytes << " " << c.length;
}

TEST(Translation, TextsStandForThemselves)
{
    EXPECT_EQ(gensym_tr("Open"), gensym("Open"));
    const char *text = "Save";
    EXPECT_EQ(str_tr(text), text);
}
