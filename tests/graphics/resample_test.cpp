// Resampling filters: their shapes, the built-in tables made on first ask,
// the identity of a same-size triangle pass, refused buffers, clamped
// ringing, the default filter and buffers too small to reflect once.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "vyl/bitwrap.h"
#include "vyl/internal/memory.h"

namespace {

struct Buffer {
    Buffer(int w, int h, uint8_t fill = 0) : bytes(static_cast<size_t>(w) * h * 4, fill)
    {
        image = {bytes.data(), w, h, w * 4, 4, 8, {0, 0, 0}};
    }
    uint8_t &at(int x, int y, int c) { return bytes[(static_cast<size_t>(y) * image.width + x) * 4 + c]; }
    std::vector<uint8_t> bytes;
    t_bitwrap_image image;
};

TEST(Resample, FilterShapes)
{
    struct Row {
        t_bitwrap_filter filter;
        double at0, at_half, at_support;
        double support;
    } rows[] = {
        {bitwrap_filter_filter, 1, 0.5, 0, 1},        {bitwrap_box_filter, 1, 1, 0, 0.5},
        {bitwrap_triangle_filter, 1, 0.5, 0, 1},      {bitwrap_bell_filter, 0.75, 0.5, 0, 1.5},
        {bitwrap_bspline_filter, 2.0 / 3, 23.0 / 48, 0, 2}, {bitwrap_mitchell_filter, 16.0 / 18, 0.5347222222222222, 0, 2},
        {bitwrap_lanczos3_filter, 1, 0.6079271018540267, 0, 3},
    };
    for (const Row &r : rows) {
        EXPECT_NEAR(r.filter(0), r.at0, 1e-12);
        EXPECT_NEAR(r.filter(0.5), r.at_half, 1e-12);
        EXPECT_NEAR(r.filter(r.support + 0.01), r.at_support, 1e-12);
        double support = -1, *table = nullptr;
        bitwrap_filter_support(r.filter, &support, &table);
        EXPECT_EQ(support, r.support);
        ASSERT_NE(table, nullptr);
        EXPECT_NEAR(table[0], r.filter(0), 1e-12);
    }
    EXPECT_EQ(bitwrap_box_filter(-0.5), 0);
    EXPECT_EQ(bitwrap_filter_default(nullptr, nullptr), bitwrap_mitchell_filter);

    // Another filter gets a table of its own over the given support.
    auto flat = [](double) { return 0.25; };
    double support = 1.5, *table = nullptr;
    bitwrap_filter_support(+flat, &support, &table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(support, 1.5);
    EXPECT_EQ(table[24576], 0.25);
    sysmem_freeptr(table);
}

// Nothing makes the built-in tables before they are asked for; threads
// asking first all at once share one table, and a table freed at shutdown
// is made again when asked for after it.
TEST(Resample, ABuiltInTableIsMadeOnceOnFirstAsk)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 2; ++round) {
        bitwrap_quit();
        double *tables[kThreads] = {};
        double supports[kThreads] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { bitwrap_filter_support(bitwrap_lanczos3_filter, &supports[t], &tables[t]); });
        for (std::thread &th : threads)
            th.join();
        ASSERT_NE(tables[0], nullptr) << "round " << round;
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(tables[t], tables[0]) << "round " << round << ", thread " << t;
            EXPECT_EQ(supports[t], 3);
        }
        EXPECT_EQ(tables[0][0], bitwrap_lanczos3_filter(0));
        EXPECT_EQ(tables[0][16384], bitwrap_lanczos3_filter(1));
        EXPECT_EQ(tables[0][3 * 16384], bitwrap_lanczos3_filter(3));
    }
    bitwrap_init();
    double support = 0, *table = nullptr;
    bitwrap_filter_support(bitwrap_mitchell_filter, &support, &table);
    double *again = nullptr;
    bitwrap_filter_support(bitwrap_mitchell_filter, &support, &again);
    EXPECT_EQ(again, table) << "made by the start-up call, then kept";
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[16384], bitwrap_mitchell_filter(1));
}

TEST(Resample, SameSizeTriangleIsTheIdentity)
{
    Buffer src(4, 4), dst(4, 4, 7);
    for (size_t i = 0; i < src.bytes.size(); i++)
        src.bytes[i] = static_cast<uint8_t>(i * 37 % 256);
    ASSERT_EQ(bitwrap_interp(&src.image, &dst.image, bitwrap_triangle_filter, 1), 0);
    EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(Resample, RefusedBuffersLeaveTheDestinationAlone)
{
    Buffer src(8, 8, 100);
    struct Case {
        const char *why;
        int planes, bits, width, height;
        bool null_filter;
    } cases[] = {
        {"three planes", 3, 8, 4, 4, false}, {"other depth", 4, 16, 4, 4, false}, {"no filter", 4, 8, 4, 4, true},
        {"one column", 4, 8, 1, 4, false},   {"one row", 4, 8, 4, 1, false},
    };
    for (const Case &c : cases) {
        Buffer dst(c.width, c.height, 9);
        dst.image.planecount = c.planes;
        dst.image.bitsperplane = c.bits;
        EXPECT_EQ(bitwrap_interp(&src.image, &dst.image, c.null_filter ? nullptr : bitwrap_mitchell_filter, 2), -1)
            << c.why;
        EXPECT_EQ(dst.bytes, std::vector<uint8_t>(dst.bytes.size(), 9)) << c.why;
    }
    Buffer thin(1, 8, 1), dst(4, 4, 9);
    EXPECT_EQ(bitwrap_interp(&thin.image, &dst.image, bitwrap_mitchell_filter, 2), -1);
}

TEST(Resample, LanczosRingingIsClampedNotWrapped)
{
    // A hard edge enlarged: the ringing on both sides overshoots.
    Buffer src(8, 8), dst(29, 29);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            for (int c = 0; c < 4; c++)
                src.at(x, y, c) = x < 4 ? 0 : 255;
    ASSERT_EQ(bitwrap_interp(&src.image, &dst.image, bitwrap_lanczos3_filter, 3), 0);
    for (int x = 0; x < 29; x++) {
        // Left of the edge stays black, right stays white: no wrapped values.
        if (x < 10) {
            EXPECT_LT(dst.at(x, 14, 0), 40) << x;
        }
        if (x > 18) {
            EXPECT_GT(dst.at(x, 14, 0), 215) << x;
        }
    }
    EXPECT_EQ(dst.at(0, 0, 0), 0);
    EXPECT_EQ(dst.at(28, 0, 0), 255);
}

TEST(Resample, SmallSourcesReflectAsOftenAsNeeded)
{
    // Lanczos3 reaches three pixels out of a two-pixel source.
    Buffer src(2, 2, 80), dst(16, 3);
    ASSERT_EQ(bitwrap_interp(&src.image, &dst.image, bitwrap_lanczos3_filter, 3), 0);
    Buffer big(64, 64, 80), small(3, 2);
    ASSERT_EQ(bitwrap_interp(&big.image, &small.image, bitwrap_mitchell_filter, 2), 0);
    // A flat field stays flat up to the unnormalised weights' error.
    EXPECT_NEAR(small.at(1, 1, 2), 80, 3);
    EXPECT_EQ(bitwrap_wrap_gworld(), 1);
}

} // namespace
