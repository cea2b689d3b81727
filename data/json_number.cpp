/*
 * Numbers read straight from JSON text, for the reader's shortcut: the
 * digits are scanned as the reader's table would take them, and the value
 * is computed exactly where that is possible without the general
 * conversion: whole numbers up to 18 digits, and decimals whose digits fit
 * a double's mantissa with a power of ten that is itself an exact double.
 */
#include <cstdint>

#include "json_internal.h"

namespace vyl::json {
namespace {

/* Any 18 decimal digits fit a long, any 19 fit 64 bits unsigned. */
constexpr int kLongDigits = 18;
constexpr int kMantissaDigits = 19;
/* A mantissa up to 2^53 and a power of ten up to 10^22 are both exact
   doubles, so one multiplication or division rounds the value once, as the
   general conversion does. */
constexpr uint64_t kExactMantissa = uint64_t(1) << 53;
constexpr int kExactPower = 22;
constexpr double kPowersOfTen[kExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExponentDigitsRead = 4;

/* Scans what the table accepts as a number from `from`: '-', then '0' or
   digits, then '.' and digits, then 'e' or 'E', a sign and digits. */
class NumberScan {
public:
    NumberScan(const unsigned char *text, t_atom_long from, t_atom_long length) : t(text), k(from), n(length) {}

    bool read(DirectNumber &out);

private:
    const unsigned char *t;
    t_atom_long k;
    const t_atom_long n;
    uint64_t mantissa = 0;
    int digits = 0;

    bool at_digit() const { return k < n && is_digit(t[k]); }
    void take_digits();
    bool take_exponent(int &exponent);
    bool value_of(bool negative, int32_t state, int scale, DirectNumber &out) const;
};

/* Unsigned arithmetic wraps harmlessly; too many digits are refused later. */
void NumberScan::take_digits()
{
    for (; at_digit(); ++k, ++digits)
        mantissa = mantissa * 10 + (t[k] - '0');
}

/* The exponent after its letter; false when it has no digit or more than
   the few any exact value can use. */
bool NumberScan::take_exponent(int &exponent)
{
    const bool negative = k < n && t[k] == '-';
    if (k < n && (t[k] == '-' || t[k] == '+'))
        ++k;
    const t_atom_long first = k;
    for (exponent = 0; at_digit() && k - first < kExponentDigitsRead; ++k)
        exponent = exponent * 10 + (t[k] - '0');
    if (k == first || at_digit())
        return false;
    exponent = negative ? -exponent : exponent;
    return true;
}

bool NumberScan::value_of(bool negative, int32_t state, int scale, DirectNumber &out) const
{
    if (state == kZero || state == kInteger) {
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

/* False when the text ends with the number or its value needs the general
   conversion; the caller then reads it a byte at a time. */
bool NumberScan::read(DirectNumber &out)
{
    const bool negative = t[k] == '-';
    k += negative;
    if (!at_digit())
        return false;
    int32_t state = kInteger;
    if (t[k] == '0') {
        ++k;
        ++digits;
        state = kZero;
    } else {
        take_digits();
    }
    int fraction = 0;
    if (k < n && t[k] == '.') {
        ++k;
        const int before = digits;
        take_digits();
        fraction = digits - before;
        state = kFraction;
    }
    int exponent = 0;
    if (k < n && (t[k] | 0x20) == 'e') {
        ++k;
        if (!take_exponent(exponent))
            return false;
        state = kExponentDigits;
    }
    if (k >= n || !value_of(negative, state, exponent - fraction, out))
        return false;
    out.end = k;
    out.state = state;
    return true;
}

} // namespace

bool read_exact_number(const unsigned char *text, t_atom_long from, t_atom_long length, DirectNumber &out)
{
    return NumberScan(text, from, length).read(out);
}

} // namespace vyl::json
