/*
 * Numbers read straight from JSON text: the digits are scanned as the
 * reader's table would take them, and the value is computed exactly where
 * that is possible without the general conversion: whole numbers up to 18
 * digits, and decimals whose digits fit a double's mantissa with a power
 * of ten that is itself an exact double.  Other numbers are only
 * delimited, for the general conversion of their text.
 */
#include <cstdint>

#include "json_internal.h"

namespace vyl::json {
namespace {

/* Any 18 decimal digits fit a long, any 19 fit 64 bits unsigned. */
constexpr t_atom_long kLongDigits = 18;
constexpr t_atom_long kMantissaDigits = 19;
/* A mantissa up to 2^53 and a power of ten up to 10^22 are both exact
   doubles, so one multiplication or division rounds the value once, as the
   general conversion does. */
constexpr uint64_t kExactMantissa = uint64_t(1) << 53;
constexpr t_atom_long kExactPower = 22;
constexpr double kPowersOfTen[kExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExponentDigitsRead = 4;

/* Scans what the table accepts as a number from `from`: '-', then '0' or
   digits, then '.' and digits, then 'e' or 'E', a sign and digits.
   Unbounded, the text is known to stop every number before its end, and
   the scan looks for the end only where the grammar does not stop it. */
template <bool kBounded>
class NumberScan {
public:
    NumberScan(const unsigned char *text, t_atom_long from, t_atom_long length)
        : p(text + from), end(text + length)
    {}

    NumberRead read(DirectNumber &out, const unsigned char *text);

private:
    const unsigned char *p;
    const unsigned char *const end;

    bool more() const { return !kBounded || p < end; }
    bool at_digit() const { return more() && is_digit(*p); }
    t_atom_long take_digits(uint64_t &mantissa);
    bool take_exponent(int &exponent, bool &exact);
};

/* The digits from p on, added to the mantissa; returns how many.  Unsigned
   arithmetic wraps harmlessly; too many digits are refused later.  Byte
   by byte: most numbers are short, and for them a wide read costs more
   than it saves. */
template <bool kBounded>
t_atom_long NumberScan<kBounded>::take_digits(uint64_t &mantissa)
{
    const unsigned char *first = p;
    for (; at_digit(); ++p)
        mantissa = mantissa * 10 + (*p - '0');
    return p - first;
}

/* The exponent after its letter; false when it has no digit.  An exponent
   of more digits than any exact value can use is not exact. */
template <bool kBounded>
bool NumberScan<kBounded>::take_exponent(int &exponent, bool &exact)
{
    const bool negative = more() && *p == '-';
    if (more() && (*p == '-' || *p == '+'))
        ++p;
    const unsigned char *first = p;
    for (exponent = 0; at_digit() && p - first < kExponentDigitsRead; ++p)
        exponent = exponent * 10 + (*p - '0');
    exact = !at_digit();
    while (at_digit())
        ++p;
    exponent = negative ? -exponent : exponent;
    return p > first;
}

bool value_of(bool negative, int32_t state, uint64_t mantissa, t_atom_long digits, t_atom_long scale,
              DirectNumber &out)
{
    if (is_whole_number(state)) {
        if (digits > kLongDigits)
            return false;
        const auto value = static_cast<t_atom_long>(mantissa);
        out.long_value = negative ? -value : value;
        return true;
    }
    if (digits > kMantissaDigits || mantissa > kExactMantissa || scale < -kExactPower || scale > kExactPower)
        return false;
    double value = static_cast<double>(mantissa);
    value = scale < 0 ? value / kPowersOfTen[-scale] : value * kPowersOfTen[scale];
    out.float_value = negative ? -value : value;
    return true;
}

/* kNone when the text ends with the number or its syntax breaks off. */
template <bool kBounded>
NumberRead NumberScan<kBounded>::read(DirectNumber &out, const unsigned char *text)
{
    const bool negative = *p == '-';
    p += negative;
    if (!at_digit())
        return NumberRead::kNone;
    uint64_t mantissa = 0;
    t_atom_long digits = 1;
    int32_t state = kZero;
    if (*p == '0')
        ++p;
    else {
        digits = take_digits(mantissa);
        state = kInteger;
    }
    t_atom_long fraction = 0;
    if (more() && *p == '.') {
        ++p;
        fraction = take_digits(mantissa);
        digits += fraction;
        state = kFraction;
    }
    int exponent = 0;
    bool exact = true;
    if (more() && (*p | 0x20) == 'e') {
        ++p;
        if (!take_exponent(exponent, exact))
            return NumberRead::kNone;
        state = kExponentDigits;
    }
    if (!more())
        return NumberRead::kNone;
    out.end = p - text;
    out.state = state;
    return exact && value_of(negative, state, mantissa, digits, exponent - fraction, out) ? NumberRead::kExact
                                                                                           : NumberRead::kGeneral;
}

} // namespace

NumberRead scan_number(const unsigned char *text, t_atom_long from, t_atom_long length, DirectNumber &out)
{
    return NumberScan<true>(text, from, length).read(out, text);
}

NumberRead scan_number_stopped(const unsigned char *text, t_atom_long from, t_atom_long length, DirectNumber &out)
{
    return NumberScan<false>(text, from, length).read(out, text);
}

} // namespace vyl::json
