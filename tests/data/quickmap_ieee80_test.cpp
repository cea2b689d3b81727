// The 80-bit extended float written into sound-file headers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "vyl/ieee80.h"

namespace {

using Bytes = std::array<unsigned char, 10>;

Bytes convert(double value)
{
    Bytes out;
    out.fill(0xEE);
    double_to_ieee_80(out.data(), value);
    return out;
}

TEST(ExtendedFloat, WritesTheBigEndianLayout)
{
    struct Case {
        double value;
        Bytes bytes;
    };
    const Case cases[] = {
        {44100.0, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
        {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {48000.0, {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}},
        {0.5, {0x3F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {3.0, {0x40, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {-1.0, {0xBF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        // The low word carries the rest of the significand.
        {1.0 / 3.0, {0x3F, 0xFD, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xA8, 0x00}},
        {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::numeric_limits<double>::infinity(), {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(convert(c.value), c.bytes);
    }
}

TEST(ExtendedFloat, WholePowersOfTwoKeepTheirExponent)
{
    // Exponents taken from a logarithm can round one step low here.
    for (int e = -1000; e <= 1000; e += 37) {
        SCOPED_TRACE(e);
        Bytes b = convert(std::ldexp(1.0, e));
        EXPECT_EQ((b[0] << 8 | b[1]), 16383 + e);
        EXPECT_EQ(b[2], 0x80);
    }
}

TEST(ExtendedFloat, NotANumberIsMarkedAsSuch)
{
    Bytes b = convert(std::nan(""));
    EXPECT_EQ(b[0] & 0x7F, 0x7F);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[2], 0xC0);
}

TEST(ExtendedFloat, NullOutputIsIgnored)
{
    double_to_ieee_80(nullptr, 1.0);
}

} // namespace
