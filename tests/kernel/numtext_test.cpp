// Locale-independent number text: the formatters must give exactly what
// printf gives in the "C" locale, the readers what scanf reads, and neither
// may follow a decimal-comma locale.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "comma_locale.h"
#include "vyl/internal/numtext.h"

namespace {

// Compares the number formatters and readers with the C library, over fixed tables and over random
// doubles. The small text functions run one formatter each and check its returned length where
// needed, and expect_like_printf sets the results beside snprintf. The parse tests ask sscanf
// first, so a mistake in a table is told apart from a mistake in the reader. Under a decimal-comma
// locale the C library is no longer a measure, so the last test spells out its expected text.
const double kInf = std::numeric_limits<double>::infinity();

// The precision is passed through the * in the format, so the format must take an int and then a
// double. The buffer has room for the longest case used here: 309 digits of the largest double,
// the point, 1100 decimals and a sign.
std::string printf_text(const char *format, int precision, double value)
{
    std::vector<char> buf(2048);
    std::snprintf(buf.data(), buf.size(), format, precision, value);
    return buf.data();
}

std::string fixed_text(double value, int decimals)
{
    std::vector<char> buf(2048);
    const int length = numtext_format_fixed(buf.data(), buf.size(), value, decimals);
    // The returned length must equal the text length, which holds only because the buffer is large
    // enough for nothing to be cut.
    EXPECT_EQ(length, static_cast<int>(std::strlen(buf.data())));
    return buf.data();
}

std::string general_text(double value, int digits)
{
    std::vector<char> buf(2048);
    const int length = numtext_format_general(buf.data(), buf.size(), value, digits);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buf.data())));
    return buf.data();
}

std::string shortest_text(double value)
{
    char buf[64];
    numtext_format_shortest(buf, sizeof buf, value);
    return buf;
}

// Checks %f and %g together. A failure prints the value with 17 significant digits, which is
// enough to identify any double.
void expect_like_printf(double value, int precision)
{
    EXPECT_EQ(fixed_text(value, precision), printf_text("%.*f", precision, value))
        << "%.*f, precision " << precision << ", value " << printf_text("%.*g", 17, value);
    EXPECT_EQ(general_text(value, precision), printf_text("%.*g", precision, value))
        << "%.*g, precision " << precision << ", value " << printf_text("%.*g", 17, value);
}

/* Values where rounding is decided by digits far below the precision, or
   lands exactly on a tie, plus the ends of the double range. */
const double kFormatValues[] = {
    0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 0.045, 1.005, 9.995, 0.1, 2.0 / 3.0, -3.14159,
    1e-5, 0.0001, 123456789.125, 999999.5, 1e15, 1e16, 1e17, 1e21, 1e22, 1e300, -1.7976931348623157e308,
    DBL_MIN, 4.9406564584124654e-324, 12.399991, 0.99999999, 0.049999999, 5e-5, 9.5e-5,
};

// printf takes a negative precision as if none were given, which means 6, and %g treats 0 as 1;
// the formatters must do the same.
const int kPrecisions[] = {-1, 0, 1, 2, 3, 6, 10, 15, 16, 17, 20, 40};

TEST(NumtextFormat, MatchesPrintfOverTable)
{
    for (double value : kFormatValues) {
        for (int precision : kPrecisions)
            expect_like_printf(value, precision);
    }
}

TEST(NumtextFormat, MatchesPrintfForRandomDoubles)
{
    // The fixed seed gives the same bits in every run.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> everyday(-1e6, 1e6);
    std::uniform_int_distribution<int> precision(0, 20);
    for (int i = 0; i < 2000; i++) {
        // Random bits cover the whole exponent range, so most of these values are huge or tiny.
        // The second generator adds values of ordinary size.
        uint64_t bits = random();
        double anything;
        std::memcpy(&anything, &bits, sizeof anything);
        if (std::isfinite(anything))
            expect_like_printf(anything, precision(random));
        expect_like_printf(everyday(random), precision(random));
    }
}

TEST(NumtextFormat, ExactExpansionsAtHighPrecision)
{
    /* Beyond the 1,074 fractional digits a double can have, only zeros. */
    for (double value : {4.9406564584124654e-324, 0.1, 1.7976931348623157e308}) {
        // The smallest double is 2 to the power of -1074, and its last non-zero decimal is the
        // 1074th. At 100 decimals %f shows only zeros for it, while %g shows 100 significant
        // digits.
        for (int precision : {100, 767, 1074, 1100})
            expect_like_printf(value, precision);
    }
}

TEST(NumtextFormat, NonFiniteValues)
{
    EXPECT_EQ(fixed_text(kInf, 2), "inf");
    EXPECT_EQ(fixed_text(-kInf, 2), "-inf");
    EXPECT_EQ(general_text(-kInf, 6), "-inf");
    EXPECT_EQ(fixed_text(std::nan(""), 2), "nan");
}

TEST(NumtextFormat, LongsMatchPrintf)
{
    // INT64_MIN is the edge case, because its positive counterpart doesn't fit in the type.
    for (t_atom_long value : {t_atom_long(0), t_atom_long(-1), t_atom_long(42), INT64_MAX, INT64_MIN}) {
        char expected[32];
        char actual[32];
        std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(value));
        EXPECT_EQ(numtext_format_long(actual, sizeof actual, value), static_cast<int>(std::strlen(expected)));
        EXPECT_STREQ(actual, expected);
    }
}

TEST(NumtextFormat, CutsLikeSnprintf)
{
    char buf[8];
    // The filler shows whether anything is written past the size that was passed.
    std::memset(buf, 'z', sizeof buf);
    // The full text "3.1416" has 6 characters, and that is the result. With a size of 5, four of
    // them and the terminator are stored: the text is cut, not rounded again.
    EXPECT_EQ(numtext_format_fixed(buf, 5, 3.14159, 4), 6);
    EXPECT_STREQ(buf, "3.14");
    EXPECT_EQ(buf[5], 'z');

    EXPECT_EQ(numtext_format_long(buf, 3, -12345), 6);
    EXPECT_STREQ(buf, "-1");

    /* Padding zeros past the exact digits are cut the same way. */
    EXPECT_EQ(numtext_format_fixed(buf, 4, 0.5, 1100), 1102);
    // The full length is 1102: "0." and 1100 decimals. Three characters fit before the terminator.
    EXPECT_STREQ(buf, "0.5");

    buf[0] = 'z';
    // With size 0 nothing is written, not even a terminator, but the length still comes back. The
    // buffer may then be null.
    EXPECT_EQ(numtext_format_general(buf, 0, 1.5, 6), 3);
    EXPECT_EQ(numtext_format_shortest(nullptr, 0, 0.25), 4);
    EXPECT_EQ(buf[0], 'z');
}

TEST(NumtextFormat, ShortestReadsBackExactly)
{
    struct Case {
        double value;
        const char *text;
    };
    // 5e-324 is enough for the smallest double, because no other double is closer to it, while
    // 0.30000000000000004 needs all 17 digits to differ from 0.3. Exponents have a sign and at
    // least two digits.
    const Case cases[] = {
        {0.1, "0.1"}, {100.0, "100"}, {-2.5, "-2.5"}, {1e21, "1e+21"}, {1e-4, "1e-04"},
        {4.9406564584124654e-324, "5e-324"}, {0.30000000000000004, "0.30000000000000004"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shortest_text(c.value), c.text);

    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; i++) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        const std::string text = shortest_text(value);
        double back = 0.0;
        ASSERT_NE(numtext_parse_double(text.c_str(), &back), nullptr) << text;
        // Compares the bytes, because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

struct LongCase {
    const char *text;
    bool read;
    t_atom_long value;
    // Characters read from the start of the text, including leading white space and the sign.
    size_t used;
};

TEST(NumtextParse, LongsLikeScanf)
{
    // "0x10" reads as 0 and stops at the x, since only decimal is read here. A number out of range
    // gives the nearest limit, but all its digits are still used: the sign and twenty nines make
    // 21.
    const LongCase cases[] = {
        {"12abc", true, 12, 2},
        {"  -7", true, -7, 4},
        {"+5", true, 5, 2},
        {"\t\n\v\f\r 42 ", true, 42, 8},
        {"007", true, 7, 3},
        {"1.9", true, 1, 1},
        {"0x10", true, 0, 1},
        {"9223372036854775807", true, INT64_MAX, 19},
        {"9223372036854775808", true, INT64_MAX, 19},
        {"-99999999999999999999", true, INT64_MIN, 21},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"-", false, 0, 0},
        {"+-5", false, 0, 0},
        {"- 5", false, 0, 0},
    };
    for (const LongCase &c : cases) {
        // A value that no case produces, so that a failed read can be seen to leave it alone.
        t_atom_long value = -99;
        const char *end = numtext_parse_long(c.text, &value);

        long long scanned = -99;
        int consumed = -1;
        // %n stores the number of characters read and doesn't count in the return value, so 1
        // still means that the number was read.
        const bool scanf_read = std::sscanf(c.text, "%lld%n", &scanned, &consumed) == 1;
        ASSERT_EQ(scanf_read, c.read) << "scanf disagrees with the table for \"" << c.text << "\"";

        if (!c.read) {
            EXPECT_EQ(end, nullptr) << c.text;
            EXPECT_EQ(value, -99) << c.text;
            continue;
        }
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(value, scanned) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
        EXPECT_EQ(end - c.text, consumed) << c.text;
    }
}

struct DoubleCase {
    const char *text;
    bool read;
    double value;
    size_t used;
};

// NaN is not equal even to itself, and 0.0 == -0.0 is true, so both need a test of their own.
bool same_double(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

TEST(NumtextParse, DoublesLikeScanf)
{
    // An exponent without digits is given back: "1e+" uses one character. Range is decided by
    // digits and exponent together: the long fraction is 1e-31, and times 1e340 that is 1e309, too
    // large, while the thirty digits with e-360 come to about 1.2e-331, which is zero. A result
    // that underflows keeps its sign. In hex, 0x1.8p1 is 1.5 * 2 = 3.
    const DoubleCase cases[] = {
        {"1.5", true, 1.5, 3},
        {"  -2.5e3x", true, -2500.0, 8},
        {".5", true, 0.5, 2},
        {"+.5", true, 0.5, 3},
        {"5.", true, 5.0, 2},
        {"1,5", true, 1.0, 1},
        {"12abc", true, 12.0, 2},
        {"1e", true, 1.0, 1},
        {"1e+", true, 1.0, 1},
        {"-0", true, -0.0, 2},
        {"1e-310", true, 1e-310, 6},
        {"inf", true, kInf, 3},
        {"-Infinity", true, -kInf, 9},
        {"nan", true, std::nan(""), 3},
        {"1e400", true, kInf, 5},
        {"-1e400", true, -kInf, 6},
        {"1e-400", true, 0.0, 6},
        {"-0.000001e-400", true, -0.0, 14},
        {"0.0000000000000000000000000000001e340", true, kInf, 37},
        {"123456789012345678901234567890e-360", true, 0.0, 35},
        {"0x1.8p1", true, 3.0, 7},
        {"0x.8", true, 0.5, 4},
        {"-0x10", true, -16.0, 5},
        {"0x1p2000", true, kInf, 8},
        {"0x1p-2000", true, 0.0, 9},
        {"0xg", false, 0, 0},
        {"0x", false, 0, 0},
        {".", false, 0, 0},
        {"e5", false, 0, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"+-1", false, 0, 0},
        {"- 1", false, 0, 0},
    };
    for (const DoubleCase &c : cases) {
        double value = -99.0;
        const char *end = numtext_parse_double(c.text, &value);
        double scanned = -99.0;
        const bool scanf_read = std::sscanf(c.text, "%lf", &scanned) == 1;
        ASSERT_EQ(scanf_read, c.read) << "scanf disagrees with the table for \"" << c.text << "\"";
        if (!c.read) {
            EXPECT_EQ(end, nullptr) << c.text;
            EXPECT_EQ(value, -99.0) << c.text;
            continue;
        }
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_TRUE(same_double(value, c.value)) << c.text << " read as " << value;
        EXPECT_TRUE(same_double(value, scanned)) << c.text << ": scanf read " << scanned;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
    }
}

TEST(NumtextParse, FloatsRoundOnce)
{
    /* Just above the midpoint of 1 and the next float: read through a
       double it would land on the midpoint and round down to 1. */
    const char *text = "1.0000000596046447755";
    float value = 0.0f;
    ASSERT_NE(numtext_parse_float(text, &value), nullptr);
    EXPECT_EQ(value, std::strtof(text, nullptr));
    // Strictly greater than 1 means that it was rounded up to the next float, as a single rounding
    // must do.
    EXPECT_GT(value, 1.0f);

    // The limits are those of float: 1e39 and 1e-50 are ordinary doubles, but here they become
    // infinity and zero.
    const struct {
        const char *text;
        float value;
    } cases[] = {{"0.1", 0.1f}, {"1e39", std::numeric_limits<float>::infinity()}, {"1e-50", 0.0f}, {" -3.5x", -3.5f}};
    for (const auto &c : cases) {
        float read = -99.0f;
        ASSERT_NE(numtext_parse_float(c.text, &read), nullptr) << c.text;
        EXPECT_EQ(read, c.value) << c.text;
    }
    float untouched = -99.0f;
    EXPECT_EQ(numtext_parse_float("x1", &untouched), nullptr);
    EXPECT_EQ(untouched, -99.0f);
}

TEST(NumtextLocale, DecimalCommaChangesNothing)
{
    CommaLocale locale;
    // Without such a locale the checks below would pass and prove nothing, so the test is skipped.
    if (!locale.active())
        GTEST_SKIP() << "no decimal-comma locale is installed";
    ASSERT_EQ(printf_text("%.*f", 1, 1.5), "1,5") << "the locale must be in effect for this test to mean anything";

    // Written out in full, because printf itself now writes a comma.
    EXPECT_EQ(fixed_text(1.5, 2), "1.50");
    EXPECT_EQ(general_text(0.25, 6), "0.25");
    EXPECT_EQ(general_text(1e-7, 3), "1e-07");
    EXPECT_EQ(shortest_text(2.5), "2.5");

    double d = 0.0;
    const char *text = "1.25";
    EXPECT_EQ(numtext_parse_double(text, &d), text + 4);
    EXPECT_EQ(d, 1.25);
    float f = 0.0f;
    EXPECT_EQ(numtext_parse_float(text, &f), text + 4);
    EXPECT_EQ(f, 1.25f);
    const char *comma = "1,25";
    // The comma ends the number even in this locale, so 1 is read and the end pointer stays on the
    // comma.
    EXPECT_EQ(numtext_parse_double(comma, &d), comma + 1);
    EXPECT_EQ(d, 1.0);
}

} // namespace
