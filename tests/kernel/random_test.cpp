// The kernel's random generator and the per-caller form used by the random
// object class.  The expected sequences were worked out independently from
// the published minimal standard generator (16,807 * s mod 2^31 - 1), the
// 40-step table fill and the index taken from table entry 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "vyl/vyl.h"
#include "vyl/internal/strings.h"

namespace {

// Seeds the kernel's generator and compares what it draws with fixed sequences, then checks the
// range of results, the forms that keep state with the caller, and drawing from several threads.
// The generator's state is shared by the whole process, so each test that draws from it seeds it
// first. The constant is the modulus less one, the largest remainder possible.
constexpr long RESULT_MAX = 2147483646;

std::vector<long> next_numbers(int count)
{
    std::vector<long> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(rerand());
    return numbers;
}

TEST(Random, NegativeSeedRebuildsTheTableFromItsMagnitude)
{
    const std::vector<long> expected = {371215210, 505076188, 1960118772, 1317056024};
    rand_setseed(static_cast<uint64_t>(-5));
    EXPECT_EQ(next_numbers(4), expected);
    // Ten more draws move the table on, so equal numbers afterwards show that the seed rebuilds
    // it.
    next_numbers(10);
    rand_setseed(static_cast<uint64_t>(-5));
    EXPECT_EQ(next_numbers(4), expected);
}

TEST(Random, PositiveSeedContinuesWithTheOldTable)
{
    rand_setseed(static_cast<uint64_t>(-5));
    next_numbers(4);
    rand_setseed(5);
    // The first number still comes from the old table. The other two are the new seed's first
    // steps, having passed through the table: 16,807 * 5 = 84,035, and 16,807 * 84,035 =
    // 1,412,376,245.
    EXPECT_EQ(next_numbers(3), (std::vector<long> {1646645739, 84035, 1412376245}));
}

TEST(Random, SeedUsesTheLow32Bits)
{
    rand_setseed(static_cast<uint64_t>(-123456789));
    const std::vector<long> expected = next_numbers(4);
    EXPECT_EQ(expected, (std::vector<long> {1958455755, 1233441294, 788183767, 1325437273}));
    // The same low half under a different high half has to give the same sequence.
    rand_setseed(0x5500000000000000ull | static_cast<uint32_t>(-123456789));
    EXPECT_EQ(next_numbers(4), expected);
}

TEST(Random, Ran1SharesTheKernelTable)
{
    rand_setseed(static_cast<uint64_t>(-5));
    const long first = rerand();
    int32_t state = -5;
    EXPECT_EQ(ran1(&state), first);
    // The second number of the sequence for -5, as in the first test: the kernel goes on from its
    // own place after ran1 has run with a state of the caller's.
    EXPECT_EQ(rerand(), 505076188);
}

TEST(Random, Ran1sKeepsEverythingWithTheCaller)
{
    rand_setseed(static_cast<uint64_t>(-5));
    rerand();

    int32_t state = 1;
    int32_t table[32] = {};
    int32_t previous = 0;
    const long expected[] = {893351816, 530511967, 2110010672, 1551901393, 1617819336, 1399125485};
    for (long number : expected) {
        EXPECT_EQ(ran1s(&state, table, &previous), number);
        EXPECT_EQ(previous, number);
    }
    // One number was drawn before the ran1s calls, so the kernel must now give the second of its
    // sequence.
    EXPECT_EQ(rerand(), 505076188) << "the kernel's generator was touched";
}

TEST(Random, ResultsStayInRangeForEverySeed)
{
    // Edges of the 32-bit range: 0x7fffffff equals the modulus, 0x80000000 is a negative number
    // whose magnitude does not fit in 32 signed bits, and 0 multiplied by 16,807 would stay 0.
    const uint64_t seeds[] = {1, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0x7ffffffeu, 0};
    for (uint64_t seed : seeds) {
        rand_setseed(seed);
        for (long number : next_numbers(2000)) {
            ASSERT_GE(number, 1) << "seed " << seed;
            ASSERT_LE(number, RESULT_MAX) << "seed " << seed;
        }
    }
}

TEST(Random, ThreadsShareOneGenerator)
{
    rand_setseed(static_cast<uint64_t>(-77));
    std::vector<std::thread> threads;
    std::vector<std::vector<long>> drawn(4);
    for (auto &numbers : drawn)
        threads.emplace_back([&numbers] { numbers = next_numbers(5000); });
    for (auto &thread : threads)
        thread.join();

    // Under the lock the threads together draw exactly the serial sequence.
    std::vector<long> together;
    for (const auto &numbers : drawn)
        together.insert(together.end(), numbers.begin(), numbers.end());
    rand_setseed(static_cast<uint64_t>(-77));
    std::vector<long> serial = next_numbers(20000);
    // Which thread drew which number varies from run to run, so both sets are sorted first. A step
    // lost or handed out twice would still show among the 20,000.
    std::sort(together.begin(), together.end());
    std::sort(serial.begin(), serial.end());
    EXPECT_EQ(together, serial);
}

TEST(TickCount, CountsSixtiethsOfASecond)
{
    const uint32_t before = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // 200 ms is 12 ticks. 11 allows for a start just before a tick, 60 for a thread woken late.
    // Unsigned subtraction stays right if the count wraps.
    const uint32_t elapsed = TickCount() - before;
    EXPECT_GE(elapsed, 11u);
    EXPECT_LE(elapsed, 60u);
}

} // namespace
