/*
 * Floats as the JSON writer shows them: "%0.15f" with its trailing zeros
 * trimmed (one kept after the point), or the shortest exact form for a
 * value too small to show a digit there.  The values of patcher files
 * (integers, halves, coordinates) take a short path of integer arithmetic.
 */
#include <charconv>
#include <cmath>
#include <cstdint>

#include "json_write_internal.h"

namespace {

constexpr int kDecimals = 15;

/* 5^k for k = 0..15. */
constexpr uint64_t kPowersOfFive[kDecimals + 1] = {1ULL,
                                                   5ULL,
                                                   25ULL,
                                                   125ULL,
                                                   625ULL,
                                                   3125ULL,
                                                   15625ULL,
                                                   78125ULL,
                                                   390625ULL,
                                                   1953125ULL,
                                                   9765625ULL,
                                                   48828125ULL,
                                                   244140625ULL,
                                                   1220703125ULL,
                                                   6103515625ULL,
                                                   30517578125ULL};

bool all_digits_zero(const char *text, const char *end)
{
    for (; text < end; ++text)
        if (*text >= '1' && *text <= '9')
            return false;
    return true;
}

/* Drops trailing zeros after the point, keeping one digit there. */
char *trim_zeros(char *begin, char *end)
{
    while (end - begin > 2 && end[-1] == '0' && end[-2] != '.')
        --end;
    return end;
}

/* The digits of value, padded with leading zeros to exactly places. */
char *put_padded(char *out, uint64_t value, int places)
{
    for (int i = places - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + places;
}

/* A magnitude below 2^53 whose fraction is k / 2^15 for an integer k has
   an exact decimal expansion of at most fifteen places, so "%0.15f" shows
   it without rounding.  With k = m * 2^j (m odd) that expansion is
   m * 5^(15-j) in 15-j places, whose last digit is odd: no zeros to trim.
   Returns the end of the text, or null for any other value. */
char *format_short_fraction(double value, char *text)
{
    constexpr double kExactIntegers = 9007199254740992.0; /* 2^53 */
    constexpr double kFractionUnits = 32768.0;            /* 2^15 */
    const double magnitude = std::fabs(value);
    if (!(magnitude < kExactIntegers))
        return nullptr;
    const auto whole = static_cast<uint64_t>(magnitude);
    const double units = (magnitude - static_cast<double>(whole)) * kFractionUnits;
    const auto k = static_cast<uint32_t>(units);
    if (units != static_cast<double>(k))
        return nullptr;
    char *p = text;
    if (std::signbit(value))
        *p++ = '-';
    p = std::to_chars(p, p + 20, whole).ptr;
    *p++ = '.';
    if (k == 0) {
        *p++ = '0';
        return p;
    }
    const int twos = __builtin_ctz(k);
    const int places = kDecimals - twos;
    return put_padded(p, (k >> twos) * kPowersOfFive[places], places);
}

/* "%0.15f" and the trimming of its zeros for any finite value; a value
   too small to show a digit there is written in its shortest exact form
   instead of as zero. */
char *format_any_float(double value, char *text)
{
    char *end = std::to_chars(text, text + vyl::json::kFloatTextMax, value, std::chars_format::fixed, kDecimals).ptr;
    end = trim_zeros(text, end);
    if (value != 0 && all_digits_zero(text, end))
        end = std::to_chars(text, text + vyl::json::kFloatTextMax, value).ptr;
    return end;
}

} // namespace

namespace vyl::json {

char *float_text(double value, char *text)
{
    char *end = format_short_fraction(value, text);
    return end ? end : format_any_float(value, text);
}

} // namespace vyl::json
