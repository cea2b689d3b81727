/*
 * Locale-independent number text.  Formatting goes through std::to_chars,
 * whose output is that of printf in the "C" locale; reading goes through
 * std::from_chars, with the scanf conventions (leading blanks, a '+' sign,
 * "0x" hexadecimal floats, saturation on overflow) added by hand because
 * from_chars knows none of them.
 */
#include "vyl/internal/numtext.h"
#include "vyl/internal/system_hooks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

/* Every double is a multiple of 2^-1074, so no exact expansion has more
   fractional or significant digits than this; further digits are zeros. */
constexpr int kMaxExactDigits = 1074;

/* Holds the widest text of either floating form: sign, 309 integer digits,
   point and kMaxExactDigits decimals. */
constexpr size_t kWorkBuffer = 1536;

/* printf's default when the precision is negative. */
constexpr int kDefaultPrecision = 6;

/* Copies text followed by `zeros` '0' characters into buf the way snprintf
   does: cut to size - 1 characters, always NUL-terminated when size > 0.
   Returns the length the full text would have. */
int copy_out(char *buf, size_t size, const char *text, size_t length, size_t zeros = 0)
{
    if (size > 0) {
        const size_t room = size - 1;
        const size_t from_text = std::min(length, room);
        const size_t from_zeros = std::min(zeros, room - from_text);
        std::memcpy(buf, text, from_text);
        std::memset(buf + from_text, '0', from_zeros);
        buf[from_text + from_zeros] = '\0';
    }
    return static_cast<int>(length + zeros);
}

int printf_precision(int precision)
{
    return precision < 0 ? kDefaultPrecision : precision;
}

bool is_scanf_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char *skip_blanks(const char *p)
{
    while (is_scanf_blank(*p))
        ++p;
    return p;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/* Reads an optional sign; returns true for '-'. */
bool read_sign(const char *&p)
{
    if (*p == '-' || *p == '+')
        return *p++ == '-';
    return false;
}

bool starts_hex_prefix(const char *p)
{
    return p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

/* scanf has taken the "0x" when it sees no hexadecimal mantissa behind it
   and cannot give it back, so such a text is no number at all. */
bool has_hex_mantissa(const char *p)
{
    return is_hex_digit(p[2]) || (p[2] == '.' && is_hex_digit(p[3]));
}

/* Reads a decimal or binary exponent after its letter, saturating far
   beyond any exponent a double can use. */
long long read_exponent(const char *p, const char *end)
{
    const bool negative = p < end && read_sign(p);
    long long exponent = 0;
    for (; p < end && is_digit(*p); ++p)
        exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
    return negative ? -exponent : exponent;
}

/* from_chars reports an out-of-range number without its direction.  The
   magnitude of the text decides it: a number out of range is either far
   above 1 (overflow) or far below it (underflow). */
bool text_overflows(const char *p, const char *end, bool hex)
{
    const char exponent_letter = hex ? 'p' : 'e';
    const int exponent_units = hex ? 4 : 1; /* a hex digit spans four binary places */
    long long leading = 0;                  /* digit position of the first significant digit */
    bool in_fraction = false;
    bool significant = false;
    for (; p < end && (*p | 0x20) != exponent_letter; ++p) {
        if (*p == '.') {
            in_fraction = true;
        } else if (significant) {
            leading += in_fraction ? 0 : 1;
        } else if (*p != '0') {
            significant = true;
            leading = in_fraction ? leading : 1;
        } else if (in_fraction) {
            --leading;
        }
    }
    const long long exponent = p < end ? read_exponent(p + 1, end) : 0;
    return leading * exponent_units + exponent > 0;
}

template <typename Real>
const char *parse_real(const char *text, Real *out)
{
    if (!text || !out)
        return nullptr;
    const char *p = skip_blanks(text);
    const bool negative = read_sign(p);
    if (*p == '-' || *p == '+')
        return nullptr;
    const bool hex = starts_hex_prefix(p);
    if (hex && !has_hex_mantissa(p))
        return nullptr;
    const char *start = hex ? p + 2 : p;
    const char *end = start + std::strlen(start);
    Real value = 0;
    const auto result = std::from_chars(start, end, value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return nullptr;
    if (result.ec == std::errc::result_out_of_range)
        value = text_overflows(start, result.ptr, hex) ? std::numeric_limits<Real>::infinity() : Real(0);
    *out = negative ? -value : value;
    return result.ptr;
}

} // namespace

extern "C" {

int numtext_format_long(char *buf, size_t size, t_atom_long value)
{
    char work[24];
    const auto result = std::to_chars(work, work + sizeof work, value);
    return copy_out(buf, size, work, static_cast<size_t>(result.ptr - work));
}

int numtext_format_fixed(char *buf, size_t size, double value, int decimals)
{
    const int wanted = printf_precision(decimals);
    const int exact = std::isfinite(value) ? std::min(wanted, kMaxExactDigits) : wanted;
    char work[kWorkBuffer];
    const auto result = std::to_chars(work, work + sizeof work, value, std::chars_format::fixed, exact);
    const size_t padding = std::isfinite(value) ? static_cast<size_t>(wanted - exact) : 0;
    return copy_out(buf, size, work, static_cast<size_t>(result.ptr - work), padding);
}

int numtext_format_general(char *buf, size_t size, double value, int digits)
{
    const int exact = std::min(printf_precision(digits), kMaxExactDigits);
    char work[kWorkBuffer];
    const auto result = std::to_chars(work, work + sizeof work, value, std::chars_format::general, exact);
    return copy_out(buf, size, work, static_cast<size_t>(result.ptr - work));
}

int numtext_format_shortest(char *buf, size_t size, double value)
{
    char work[32];
    const auto result = std::to_chars(work, work + sizeof work, value);
    return copy_out(buf, size, work, static_cast<size_t>(result.ptr - work));
}

const char *numtext_parse_long(const char *text, t_atom_long *out)
{
    if (!text || !out)
        return nullptr;
    const char *p = skip_blanks(text);
    const char *sign = p;
    const bool negative = read_sign(p);
    if (!is_digit(*p))
        return nullptr;
    /* from_chars takes a '-' but not a '+'. */
    const char *start = negative ? sign : p;
    t_atom_long value = 0;
    const auto result = std::from_chars(start, start + std::strlen(start), value);
    if (result.ec == std::errc::result_out_of_range)
        value = negative ? std::numeric_limits<t_atom_long>::min() : std::numeric_limits<t_atom_long>::max();
    *out = value;
    return result.ptr;
}

const char *numtext_parse_double(const char *text, double *out)
{
    return parse_real(text, out);
}

const char *numtext_parse_float(const char *text, float *out)
{
    return parse_real(text, out);
}

} // extern "C"
