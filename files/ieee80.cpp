/*
 * Conversion of a 64-bit float to the 80-bit extended form of sound-file
 * headers.  The exponent comes from the float's own exponent (frexp) rather
 * than a logarithm, so that whole powers of two never round one step low.
 * Every finite double fits the form; infinities and not-a-number take the
 * largest exponent, as the form's own infinity and quiet not-a-number.
 */
#include "vyl/ieee80.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int k_bias = 16383;
constexpr int k_max_exponent = 0x7fff;
constexpr uint32_t k_integer_bit = 0x80000000u;
constexpr uint32_t k_quiet_nan_high = 0xc0000000u;

void put_be32(unsigned char *out, uint32_t v)
{
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

void put_sign_exponent(unsigned char *out, bool negative, int exponent)
{
    out[0] = static_cast<unsigned char>((negative ? 0x80 : 0) | ((exponent >> 8) & 0x7f));
    out[1] = static_cast<unsigned char>(exponent & 0xff);
}

} // namespace

void double_to_ieee_80(unsigned char *bytes, double value)
{
    if (!bytes)
        return;
    std::memset(bytes, 0, 10);
    bool negative = std::signbit(value) && value != 0.0;
    double x = std::fabs(value);
    if (x == 0.0)
        return;
    if (!std::isfinite(x)) {
        put_sign_exponent(bytes, std::signbit(value), k_max_exponent);
        put_be32(bytes + 2, std::isnan(x) ? k_quiet_nan_high : k_integer_bit);
        return;
    }
    int binary_exponent = 0;
    double fraction = std::frexp(x, &binary_exponent); // x = fraction * 2^e, fraction in [0.5, 1)
    int exponent = binary_exponent - 1 + k_bias;
    // The significand with its integer bit: fraction * 2^64, split in two words.
    double m = std::ldexp(fraction, 32);
    double high = std::floor(m);
    double low = std::floor((m - high) * 4294967296.0);
    put_sign_exponent(bytes, negative, exponent);
    put_be32(bytes + 2, static_cast<uint32_t>(high));
    put_be32(bytes + 6, static_cast<uint32_t>(low));
}
