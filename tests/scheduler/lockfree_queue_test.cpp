// The single-producer, single-consumer ring: sizing, full/empty refusals,
// order, and one producer with one consumer on separate threads.
#include "vyl/internal/lockfreequeue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

// Pairs the sizes asked for with the sizes the queue should really use.
struct SizeCase {
    long capacity, elementsize;
    uint64_t wantcapacity, wantsize;
};

TEST(LockfreeQueue, RoundsSizesUpToPowersOfTwo)
{
    // Sizes round up to the next power of two: 20 becomes 32, 33 becomes 64, and an element of 17
    // bytes takes 32. A capacity below 2 becomes 32, and an element size of zero or less becomes
    // 8.
    const SizeCase cases[] = {{20, 12, 32, 16}, {0, 0, 32, 8}, {1, -3, 32, 8},
                              {2, 1, 2, 1},     {4, 8, 4, 8},  {33, 17, 64, 32}};
    for (const SizeCase &c : cases) {
        t_lockfreequeue *q = lockfreequeue_new(c.capacity, c.elementsize);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->capacity, c.wantcapacity) << c.capacity;
        EXPECT_EQ(q->span, 2 * c.wantcapacity);
        EXPECT_EQ(q->elementsize, c.wantsize) << c.elementsize;
        lockfreequeue_free(q);
    }
}

TEST(LockfreeQueue, RefusesSizesItsCountersCannotAddress)
{
    EXPECT_EQ(lockfreequeue_new(1L << 31, 8), nullptr);
    // Each size is acceptable by magnitude alone, but together they ask for 2^50 bytes, so the
    // product has to be checked too.
    EXPECT_EQ(lockfreequeue_new(1L << 20, 1L << 30), nullptr);
    t_lockfreequeue *q = lockfreequeue_new(4, 4);
    // A refused resize leaves the queue as it was, still holding four elements.
    EXPECT_EQ(lockfreequeue_resize(q, 1L << 40, 4), -1);
    EXPECT_EQ(q->capacity, 4u);
    lockfreequeue_free(q);
}

TEST(LockfreeQueue, RefusesWhenFullAndPopsInOrder)
{
    t_lockfreequeue *q = lockfreequeue_new(4, 8);
    for (int64_t i = 1; i <= 4; ++i)
        EXPECT_EQ(lockfreequeue_push(q, &i), 0);
    int64_t extra = 99;
    // All four slots are usable, so only the fifth push is refused. Full and empty both answer 1,
    // unlike the -1 of a bad resize.
    EXPECT_EQ(lockfreequeue_push(q, &extra), 1);
    for (int64_t i = 1; i <= 4; ++i) {
        int64_t out = 0;
        EXPECT_EQ(lockfreequeue_pop(q, &out), 0);
        EXPECT_EQ(out, i);
    }
    int64_t out = 0;
    EXPECT_EQ(lockfreequeue_pop(q, &out), 1);
    lockfreequeue_free(q);
}

TEST(LockfreeQueue, CopiesTheRoundedElementSize)
{
    t_lockfreequeue *q = lockfreequeue_new(2, 12);
    // An element size of 12 is rounded to 16, and push and pop copy the rounded size. Buffers of
    // 12 bytes would be overrun.
    unsigned char in[16], out[16] = {};
    for (int i = 0; i < 16; ++i)
        in[i] = static_cast<unsigned char>(i + 1);
    ASSERT_EQ(lockfreequeue_push(q, in), 0);
    ASSERT_EQ(lockfreequeue_pop(q, out), 0);
    EXPECT_EQ(std::memcmp(in, out, 16), 0);
    lockfreequeue_free(q);
}

TEST(LockfreeQueue, ResizeRefusesSameSizesAndReplacesStorage)
{
    t_lockfreequeue *q = lockfreequeue_new(8, 4);
    // 7 and 3 round to 8 and 4, which the queue already has, so there is nothing to change and the
    // call answers -1. A capacity of 9 rounds to 16 and is accepted.
    EXPECT_EQ(lockfreequeue_resize(q, 7, 3), -1);
    EXPECT_EQ(lockfreequeue_resize(q, 9, 4), 0);
    EXPECT_EQ(q->capacity, 16u);
    int32_t v = 7, out = 0;
    EXPECT_EQ(lockfreequeue_push(q, &v), 0);
    EXPECT_EQ(lockfreequeue_pop(q, &out), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(lockfreequeue_resize(nullptr, 4, 4), -1);
    lockfreequeue_free(q);
}

TEST(LockfreeQueue, OneProducerOneConsumerKeepOrderAcrossWraps)
{
    t_lockfreequeue *q = lockfreequeue_new(8, 8);
    constexpr int64_t kCount = 50000;
    std::thread producer([q] {
        // The counter moves only after a successful push, so a value refused by a full ring is
        // tried again and none is skipped.
        for (int64_t i = 0; i < kCount;)
            if (lockfreequeue_push(q, &i) == 0)
                ++i;
            else
                std::this_thread::yield();
    });
    int64_t expected = 0;
    while (expected < kCount) {
        int64_t out = -1;
        if (lockfreequeue_pop(q, &out) == 0) {
            // With eight slots and 50000 values the ring is reused 6250 times, so a lost, repeated
            // or reordered value shows up here.
            ASSERT_EQ(out, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // The producer has to be finished before the queue it uses is freed.
    producer.join();
    lockfreequeue_free(q);
}

} // namespace
