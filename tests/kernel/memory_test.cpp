// Memory blocks, handles and the small-block heaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "memory_pool.h"
#include "log_capture.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/memory.h"

// Plug-ins call these by their declared types: block sizes are unsigned
// 64-bit, handle sizes and results signed 64-bit, a handle's lock 32-bit.
static_assert(std::is_same<decltype(&sysmem_newptr), char *(*)(uint64_t)>::value, "sysmem_newptr");
static_assert(std::is_same<decltype(&sysmem_newptrclear), char *(*)(uint64_t)>::value, "sysmem_newptrclear");
static_assert(std::is_same<decltype(&sysmem_ptrsize), uint64_t (*)(void *)>::value, "sysmem_ptrsize");
static_assert(std::is_same<decltype(&sysmem_resizeptr), char *(*)(void *, uint64_t)>::value, "sysmem_resizeptr");
static_assert(std::is_same<decltype(&sysmem_resizeptrclear), char *(*)(void *, uint64_t)>::value,
              "sysmem_resizeptrclear");
static_assert(std::is_same<decltype(&sysmem_copyptr), void (*)(const void *, void *, uint64_t)>::value,
              "sysmem_copyptr");
static_assert(std::is_same<decltype(&sysmem_newhandle), t_handle (*)(int64_t)>::value, "sysmem_newhandle");
static_assert(std::is_same<decltype(&sysmem_lockhandle), int64_t (*)(t_handle, int32_t)>::value,
              "sysmem_lockhandle");
static_assert(std::is_same<decltype(&sysmem_resizehandle), int64_t (*)(t_handle, int64_t)>::value,
              "sysmem_resizehandle");
static_assert(std::is_same<decltype(&sysmem_handlesize), int64_t (*)(t_handle)>::value, "sysmem_handlesize");
static_assert(std::is_same<decltype(&sysmem_ptrandhand), int64_t (*)(const void *, t_handle, int64_t)>::value,
              "sysmem_ptrandhand");
static_assert(std::is_same<decltype(&getbytes), char *(*)(uint64_t)>::value, "getbytes");
static_assert(std::is_same<decltype(&freebytes), void (*)(void *, uint64_t)>::value, "freebytes");

TEST(Memory, BlocksCarrySizeAndAlignment)
{
    EXPECT_EQ(sysmem_newptr(0), nullptr);
    EXPECT_EQ(getbytes(0), nullptr);
    EXPECT_EQ(sysmem_ptrsize(nullptr), 0u);
    sysmem_freeptr(nullptr);

    char *p = sysmem_newptr(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sysmem_ptrsize(p), 100u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    sysmem_freeptr(p);

    char *z = sysmem_newptrclear(64);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(z[i], 0);
    sysmem_freeptr(z);
}

/* Plug-ins read the two words in front of a block: the size asked for, then
   the tag 'LARG' (the bytes "GRAL" and four zeros), small blocks and large
   alike, also after a resize. */
TEST(Memory, EveryBlockCarriesItsSizeAndTheLargTag)
{
    const uint64_t kTag = 0x4C415247;
    for (t_ptr_size size : {1, 24, 100, 496, 497, 5000, 1 << 20}) {
        char *p = sysmem_newptr(size);
        ASSERT_NE(p, nullptr);
        const auto *words = reinterpret_cast<const uint64_t *>(p);
        EXPECT_EQ(words[-2], size);
        EXPECT_EQ(words[-1], kTag) << size;
        EXPECT_EQ(std::memcmp(p - 8, "GRAL\0\0\0\0", 8), 0) << size;
        p = sysmem_resizeptr(p, size + 40);
        words = reinterpret_cast<const uint64_t *>(p);
        EXPECT_EQ(words[-2], size + 40);
        EXPECT_EQ(words[-1], kTag) << size;
        sysmem_freeptr(p);
    }
}

TEST(Memory, ResizeKeepsContents)
{
    char *p = sysmem_newptr(10);
    std::memcpy(p, "0123456789", 10);
    p = sysmem_resizeptrclear(p, 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);
    for (int i = 10; i < 20; i++)
        EXPECT_EQ(p[i], 0) << i;
    p = sysmem_resizeptr(p, 4);
    EXPECT_EQ(sysmem_ptrsize(p), 4u);
    EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
    EXPECT_EQ(sysmem_resizeptr(p, 0), nullptr);

    char *fresh = sysmem_resizeptr(nullptr, 8);
    EXPECT_EQ(sysmem_ptrsize(fresh), 8u);
    sysmem_freeptr(fresh);
}

TEST(Memory, FailedResizeKeepsTheOldBlock)
{
    LogCapture log;
    char *p = sysmem_newptr(16);
    std::memcpy(p, "kept", 5);
    EXPECT_EQ(sysmem_resizeptr(p, UINT64_MAX - 8), nullptr);
    EXPECT_STREQ(p, "kept");
    EXPECT_EQ(sysmem_ptrsize(p), 16u);
    sysmem_freeptr(p);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().front().find("unable to allocate"), std::string::npos);
}

/* Callers' out-of-memory paths are tested by making allocations fail on
   purpose: each failure looks like a full system (null, the usual message,
   a resized block kept), only the thread that asked sees them, and the
   count runs out or is ended. */
TEST(Memory, AllocationsMadeToFailFailLikeAFullSystem)
{
    LogCapture log;
    char *kept = sysmem_newptr(1000); // past the small blocks: resized by the system
    char *small = sysmem_newptr(20);
    std::memcpy(kept, "kept", 5);
    std::memcpy(small, "small", 6);
    // A resize that succeeds moves its block in kept or small.
    auto resized = [](char *&block, t_ptr_size size) {
        char *moved = sysmem_resizeptr(block, size);
        if (moved)
            block = moved;
        return moved;
    };
    struct Case {
        const char *what;
        std::function<char *()> allocate;
        bool resizes;
    };
    const Case cases[] = {
        {"a small block", [] { return sysmem_newptr(24); }, false},
        {"a large block", [] { return sysmem_newptr(5000); }, false},
        {"a cleared block", [] { return sysmem_newptrclear(24); }, false},
        {"a large block grown", [&] { return resized(kept, 2000); }, true},
        {"a small block grown past its class", [&] { return resized(small, 300); }, true},
    };
    for (const Case &c : cases) {
        sysmem_fail_next_allocations(1);
        EXPECT_EQ(c.allocate(), nullptr) << c.what;
        EXPECT_STREQ(kept, "kept") << c.what;
        EXPECT_STREQ(small, "small") << c.what;
        char *later = c.allocate();
        EXPECT_NE(later, nullptr) << c.what << ": one failure was asked for";
        if (!c.resizes)
            sysmem_freeptr(later);
    }
    EXPECT_EQ(sysmem_ptrsize(kept), 2000u);
    EXPECT_EQ(sysmem_ptrsize(small), 300u);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().front().find("unable to allocate"), std::string::npos);

    sysmem_fail_next_allocations(2);
    char *elsewhere = nullptr;
    std::thread([&elsewhere] { elsewhere = sysmem_newptr(24); }).join();
    EXPECT_NE(elsewhere, nullptr) << "another thread allocates";
    sysmem_freeptr(elsewhere);
    sysmem_fail_next_allocations(0);
    char *after = sysmem_newptr(24);
    EXPECT_NE(after, nullptr) << "0 ends the failures";
    sysmem_freeptr(after);
    sysmem_freeptr(kept);
    sysmem_freeptr(small);
}

/* Bare records have no header: a pooled one takes its own size rounded to
   the pool's class, and any thread may free it. */
TEST(Memory, BareRecordsAreClearedAlignedAndFreedFromAnyThread)
{
    EXPECT_EQ(sysmem_newrecord(0), nullptr);
    sysmem_freerecord(nullptr);
    struct Case {
        t_ptr_size size;
        size_t pooled_bytes; // the bytes its pool block holds; 0 past the pool
    };
    const Case cases[] = {{1, 32}, {40, 48}, {104, 112}, {512, 512}, {513, 0}, {5000, 0}};
    for (const Case &c : cases) {
        auto *r = static_cast<unsigned char *>(sysmem_newrecordclear(c.size));
        ASSERT_NE(r, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % 16, 0u) << c.size;
        EXPECT_TRUE(std::all_of(r, r + c.size, [](unsigned char b) { return b == 0; })) << c.size;
        std::memset(r, 0xab, c.size);
#ifndef VYL_POOL_OFF
        const size_t cls = vyl::memory_pool::class_at(r);
        EXPECT_EQ(cls < vyl::memory_pool::kClasses ? vyl::memory_pool::class_bytes(cls) : 0, c.pooled_bytes) << c.size;
#endif
        sysmem_freerecord(r);
        void *elsewhere = sysmem_newrecord(c.size);
        ASSERT_NE(elsewhere, nullptr) << c.size;
        std::thread([elsewhere] { sysmem_freerecord(elsewhere); }).join();
        sysmem_fail_next_allocations(1);
        EXPECT_EQ(sysmem_newrecord(c.size), nullptr) << c.size << ": made to fail";
    }
}

TEST(Memory, FreeingAnUntaggedPointerIsRefused)
{
    LogCapture log;
    char *block = sysmem_newptrclear(64);
    char *inside = block + 32;
    sysmem_freeptr(inside);
    char expected[64];
    std::snprintf(expected, sizeof expected, "sysmem_freeptr: trying to free bad ptr %p\n", static_cast<void *>(inside));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], expected);
    sysmem_freeptr(block);
}

TEST(Memory, CopyAllowsOverlap)
{
    char text[] = "abcdef";
    sysmem_copyptr(text, text + 2, 4);
    EXPECT_STREQ(text, "ababcd");
}

TEST(Memory, Handles)
{
    t_handle h = sysmem_newhandleclear(4);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sysmem_handlesize(h), 4);
    EXPECT_EQ(std::memcmp(*h, "\0\0\0\0", 4), 0);
    EXPECT_EQ(sysmem_lockhandle(h, 1), 0);
    EXPECT_NE(sysmem_lockhandle(h, 0), 0);
    sysmem_hlock(h); // the old pair of names for the same lock
    EXPECT_NE(sysmem_lockhandle(h, 1), 0);
    sysmem_hunlock(h);
    EXPECT_EQ(sysmem_lockhandle(h, 0), 0);

    EXPECT_EQ(sysmem_ptrandhand("xy", h, 2), 0);
    EXPECT_EQ(sysmem_handlesize(h), 6);
    EXPECT_EQ(sysmem_ptrbeforehand("ab", h, 2), 0);
    EXPECT_EQ(std::memcmp(*h, "ab\0\0\0\0xy", 8), 0);
    EXPECT_EQ(sysmem_ptrandhand(nullptr, h, 2), -1);
    EXPECT_EQ(sysmem_ptrandhand("x", h, 0), -1);
    EXPECT_EQ(sysmem_resizehandle(h, 1), 0);
    EXPECT_EQ(**h, 'a');
    sysmem_freehandle(h);
}

TEST(Memory, TextHandles)
{
    struct Case { const char *contents; t_ptr_int size; } cases[] = {{"q", 2}, {"q", 1}};
    for (const auto &c : cases) {
        t_handle h = sysmem_newhandle(c.size);
        std::memcpy(*h, c.contents, static_cast<size_t>(c.size));
        EXPECT_EQ(sysmem_appendtextptrtohand("ab", h), 0);
        EXPECT_EQ(sysmem_handlesize(h), 4);
        EXPECT_EQ(std::memcmp(*h, "qab", 4), 0);
        EXPECT_EQ(sysmem_nullterminatehandle(h), 0);
        EXPECT_EQ(sysmem_handlesize(h), 4);
        sysmem_freehandle(h);
    }
    t_handle empty = sysmem_newhandle(0);
    EXPECT_EQ(sysmem_nullterminatehandle(empty), 0);
    EXPECT_EQ(sysmem_handlesize(empty), 1);
    EXPECT_EQ(**empty, '\0');
    EXPECT_EQ(sysmem_appendtextptrtohand(nullptr, empty), -1);
    EXPECT_EQ(sysmem_nullterminatehandle(nullptr), -1);
    sysmem_freehandle(empty);
}

TEST(Heaps, SmallBlocksAreAlignedAndReused)
{
    char *a = getbytes16(1);
    char *b = getbytes16(16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    EXPECT_NE(a, b);
    freebytes16(b, 16);
#ifndef VYL_PLAIN_HEAPS
    EXPECT_EQ(getbytes16(9), b);
#endif
    freebytes16(a, 1);
}

TEST(Heaps, LargeRequestsArePlainBlocks)
{
    char *big = getbytes16(8192);
    EXPECT_EQ(sysmem_ptrsize(big), 8192u);
    freebytes16(big, 8192);
}

TEST(Heaps, CarvingCrossesChunks)
{
    // Far more than one 32 KB chunk: every block stays distinct and writable.
    std::vector<char *> blocks;
    for (int i = 0; i < 5000; i++) {
        char *p = getbytes16(48);
        ASSERT_NE(p, nullptr);
        std::memset(p, i & 0xff, 48);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < blocks.size(); i++)
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][47]), i & 0xff);
    for (char *p : blocks)
        freebytes16(p, 48);
}

TEST(Heaps, ReportAndReset)
{
    utils_resetcount();
    char *p = getbytes16(20);
    freebytes16(p, 20);
    vyl::console::clear();
    utils_report();
    auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "s_util_heap_vyl_mem: gb 0, fb 0");
    EXPECT_EQ(rows[1].text, "s_util_heap_vyl_16mem: gb 32, fb 32");
}

TEST(Heaps, OwnHeap)
{
    // Heaps live as long as the process: keep it reachable.
    static t_memoryheap *const heap = memoryheap_new(1024, 8, 32, 3);
    ASSERT_NE(heap, nullptr);
    char *small = memoryheap_getbytes(heap, 12);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 8, 0u);
    char *large = memoryheap_getbytes(heap, 256);
    EXPECT_EQ(sysmem_ptrsize(large), 256u);
    memoryheap_freebytes(heap, large, 256);
    memoryheap_freebytes(heap, small, 12);
}

/* Sizes on both sides of each small-block class edge and of the largest
   class: every block keeps its size, alignment and contents, and a resize
   inside a class, across classes and out to a plain block keeps them. */
TEST(Memory, BlockSizesAcrossClassEdges)
{
    const t_ptr_size sizes[] = {1, 15, 16, 17, 31, 32, 33, 48, 112, 239, 240, 241, 480, 495, 496, 497, 512, 4096};
    std::vector<char *> blocks;
    for (t_ptr_size size : sizes) {
        char *p = sysmem_newptr(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(sysmem_ptrsize(p), size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        std::memset(p, static_cast<int>(size & 0x7F), size);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (t_ptr_size k = 0; k < sizes[i]; ++k)
            ASSERT_EQ(blocks[i][k], static_cast<char>(sizes[i] & 0x7F)) << sizes[i] << " at " << k;
    for (char *p : blocks)
        sysmem_freeptr(p);

    char *p = sysmem_newptr(20);
    std::memcpy(p, "twenty bytes of text", 20);
    for (t_ptr_size size : {24, 60, 300, 2000, 40, 20}) {
        p = sysmem_resizeptr(p, size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(sysmem_ptrsize(p), size);
        EXPECT_EQ(std::memcmp(p, "twenty bytes of text", 20), 0) << size;
    }
    sysmem_freeptr(p);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_TEST_ADDRESS_CHECKER 1
#endif
#endif
#if !defined(VYL_PLAIN_HEAPS) && !defined(__SANITIZE_ADDRESS__) && !defined(MEMORY_TEST_ADDRESS_CHECKER)
/* A small block freed twice is refused the second time: the pool keeps
   freed blocks untouched, so the cleared tag still tells.  (Without the
   pool, with plain heaps or the address checker, the block is gone after
   the first free.) */
TEST(Memory, SecondFreeOfASmallBlockIsRefused)
{
    LogCapture log;
    char *p = sysmem_newptr(24);
    sysmem_freeptr(p);
    EXPECT_EQ(reinterpret_cast<const uint64_t *>(p)[-1], 0u) << "the release clears the tag first";
    sysmem_freeptr(p);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines().front().find("trying to free bad ptr"), std::string::npos);
}

/* A slab whose blocks are all free again gives its pages back to the system
   once it has been idle long enough (here: at once); its blocks serve again
   afterwards, and a block freed twice is still refused. */
TEST(Memory, WhollyFreeSlabsGiveTheirPagesBack)
{
    constexpr int kBlocks = 20000; // some fifteen slabs of one class
    std::vector<char *> made(kBlocks);
    std::thread([&made] {
        for (char *&p : made) {
            p = sysmem_newptr(32);
            std::memset(p, 0x5A, 32);
        }
        for (char *p : made)
            sysmem_freeptr(p);
    }).join();
    const long page = sysconf(_SC_PAGESIZE);
    char *middle = made[kBlocks / 2];
    auto *page_start = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(middle) & ~uintptr_t(page - 1));
    unsigned char resident = 0;
    ASSERT_EQ(mincore(page_start, static_cast<size_t>(page), &resident), 0);
    EXPECT_TRUE(resident & 1) << "freed blocks stay with the pool at first";
    EXPECT_GE(vyl::memory_pool::return_idle_slabs(0), size_t(10) * 64 * 1024);
    ASSERT_EQ(mincore(page_start, static_cast<size_t>(page), &resident), 0);
    EXPECT_FALSE(resident & 1) << "the idle slab's pages went back to the system";

    LogCapture log;
    sysmem_freeptr(middle);
    EXPECT_EQ(log.lines().size(), 1u) << "a second free is still refused";
    for (char *&p : made) {
        p = sysmem_newptr(32);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x33, 32);
    }
    for (char *p : made) {
        EXPECT_EQ(sysmem_ptrsize(p), 32u);
        sysmem_freeptr(p);
    }
}
#endif

/* Blocks made on one thread and freed on others (as queued messages are),
   threads that end while holding free blocks, and reuse afterwards. */
TEST(Memory, BlocksMoveBetweenThreads)
{
    constexpr int kBlocks = 20000;
    std::vector<char *> made(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        made[i] = sysmem_newptr(8 + i % 300);
        std::memset(made[i], 0x5A, 8);
    }
    std::vector<std::thread> freers;
    for (int t = 0; t < 4; ++t)
        freers.emplace_back([&made, t] {
            for (int i = t; i < kBlocks; i += 4)
                sysmem_freeptr(made[i]);
            for (int i = 0; i < 3000; ++i) // and a few of their own, kept when they end
                sysmem_freeptr(sysmem_newptr(64));
        });
    for (std::thread &t : freers)
        t.join();
    for (int i = 0; i < kBlocks; ++i) {
        made[i] = sysmem_newptr(8 + i % 300);
        ASSERT_NE(made[i], nullptr);
        std::memset(made[i], 0x33, 8 + i % 300);
    }
    for (char *p : made)
        sysmem_freeptr(p);
}

#if !defined(VYL_PLAIN_HEAPS) && !defined(__SANITIZE_ADDRESS__) && !defined(MEMORY_TEST_ADDRESS_CHECKER)
/* Blocks freed in a scattered order, on the thread that made them or on
   another one, come back in address order slab by slab: what is made
   together lies together, however the blocks before it were freed. */
TEST(Memory, FreedBlocksComeBackInAddressOrder)
{
    constexpr size_t kBlocks = 4096; // four slabs of 64-byte blocks
    constexpr size_t kSlab = 64 * 1024;
    for (bool freed_elsewhere : {false, true}) {
        std::thread([freed_elsewhere] {
            std::vector<char *> made(kBlocks);
            for (char *&p : made)
                p = sysmem_newptr(48);
            std::vector<char *> freed(made.begin(), made.end());
            std::mt19937 shuffle(7);
            std::shuffle(freed.begin(), freed.end(), shuffle);
            freed.resize(kBlocks / 2);
            auto free_all = [&freed] {
                for (char *p : freed)
                    sysmem_freeptr(p);
            };
            if (freed_elsewhere)
                std::thread(free_all).join();
            else
                free_all();
            std::set<char *> free_set(freed.begin(), freed.end());
            std::set<uintptr_t> slabs;
            size_t reused = 0, descents = 0;
            char *last = nullptr;
            for (char *&p : freed) {
                p = sysmem_newptr(48);
                ASSERT_NE(p, nullptr);
                reused += free_set.count(p);
                descents += last && p < last;
                slabs.insert(reinterpret_cast<uintptr_t>(p) / kSlab);
                last = p;
            }
            EXPECT_GE(reused, freed.size() * 9 / 10) << "the freed blocks serve again";
            EXPECT_LE(descents, slabs.size()) << "one slab after another, each from its lowest block";
            for (char *p : made)
                if (!free_set.count(p))
                    sysmem_freeptr(p);
            free_all();
        }).join();
    }
}
#endif

#if !defined(VYL_PLAIN_HEAPS) && !defined(__SANITIZE_ADDRESS__) && !defined(MEMORY_TEST_ADDRESS_CHECKER)
/* A thread takes the pool's blocks a run at a time: records and headed
   blocks of one class, taken in turn, still come one after the other from
   the lowest free address, no two alike, and each is freed singly. */
TEST(Memory, BlocksTakenByTheRunComeInOrder)
{
    static constexpr size_t kRecords = 5000; // several slabs of 48-byte blocks
    static constexpr size_t kSlab = 64 * 1024;
    std::thread([] {
        std::vector<char *> made;
        std::set<uintptr_t> slabs;
        size_t descents = 0, steps_of_a_block = 0;
        for (size_t i = 0; i < kRecords; ++i) {
            // Records and headed blocks of the same class, taken in turn.
            char *p = i % 2 ? static_cast<char *>(sysmem_newrecord(48)) : sysmem_newptr(32);
            ASSERT_NE(p, nullptr);
            std::memset(p, 0x5A, 32);
            if (i % 2 == 0)
                p -= 16; // the block's start, before its header
            if (!made.empty()) {
                descents += p < made.back();
                steps_of_a_block += p == made.back() + 48;
            }
            slabs.insert(reinterpret_cast<uintptr_t>(p) / kSlab);
            made.push_back(p);
        }
        EXPECT_EQ(std::set<char *>(made.begin(), made.end()).size(), kRecords) << "no block handed out twice";
        EXPECT_LE(descents, slabs.size()) << "one slab after another, each from its lowest block";
        EXPECT_GE(steps_of_a_block, kRecords * 9 / 10) << "blocks made together lie together";
        for (size_t i = 0; i < kRecords; ++i) {
            if (i % 2)
                sysmem_freerecord(made[i]);
            else
                sysmem_freeptr(made[i] + 16);
        }
    }).join();
}
#endif

/* One thread makes blocks while another frees them as they arrive (as a
   queue's consumer does), and the maker frees some of its own: no block is
   handed out while still in use, and every block keeps what was written
   into it until it is freed. */
TEST(Memory, BlocksFreedWhileTheirMakerGoesOn)
{
    constexpr int kBlocks = 200000;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<char *> queue;
    std::map<char *, int> live; // each block in use and the number written into it
    bool done = false, reused_live = false;
    std::thread freer([&] {
        for (;;) {
            std::vector<char *> batch;
            {
                std::unique_lock<std::mutex> hold(lock);
                arrived.wait(hold, [&] { return done || !queue.empty(); });
                if (queue.empty())
                    return;
                batch.swap(queue);
                for (char *p : batch) {
                    EXPECT_EQ(std::memcmp(p, &live[p], sizeof(int)), 0) << "a block changed while in use";
                    live.erase(p);
                }
            }
            for (char *p : batch)
                sysmem_freeptr(p);
        }
    });
    for (int i = 0; i < kBlocks; ++i) {
        char *p = sysmem_newptr(sizeof(int) + i % 200);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, &i, sizeof i);
        if (i % 3 == 0) { // one of the maker's own, freed at once
            sysmem_freeptr(p);
            continue;
        }
        std::lock_guard<std::mutex> hold(lock);
        reused_live |= !live.emplace(p, i).second;
        queue.push_back(p);
        arrived.notify_one();
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        arrived.notify_one();
    }
    freer.join();
    EXPECT_FALSE(reused_live) << "a block was handed out again before it was freed";
}

/* Threads make blocks and free their own and each other's while another
   gives idle slabs back to the system again and again (as freeing a large
   document does): a slab, or a page of records, goes back only once none
   of its blocks is in use, and one given back serves again. */
TEST(Memory, IdleSlabsGoBackWhileOtherThreadsUseThePool)
{
    constexpr int kThreads = 4, kRounds = 6, kBlocks = 12000;
    auto size_of = [](int i) { return 8 + static_cast<size_t>(i * 7 % 480); };
    auto fill_of = [](int maker, int i) { return static_cast<char>((maker * 31 + i) & 0xFF); };
    auto intact = [&](const char *p, int maker, int i) {
        return sysmem_ptrsize(const_cast<char *>(p)) == size_of(i) &&
               std::all_of(p, p + size_of(i), [&](char c) { return c == fill_of(maker, i); });
    };
    std::atomic<bool> done{false};
    std::thread sweeper([&done] {
        while (!done.load())
            vyl::memory_pool::return_idle_slabs(0);
    });
    // Each thread frees the first half of its neighbour's blocks of a
    // round, the second half of its own.
    std::vector<std::vector<std::pair<char *, int>>> handed(kThreads);
    std::mutex handed_lock;
    std::atomic<int> changed{0};
    auto work = [&](int t) {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<char *> made(kBlocks);
            for (int i = 0; i < kBlocks; ++i) {
                made[i] = sysmem_newptr(size_of(i));
                std::memset(made[i], fill_of(t, i), size_of(i));
            }
            std::vector<std::pair<char *, int>> theirs;
            {
                std::lock_guard<std::mutex> hold(handed_lock);
                theirs.swap(handed[(t + 1) % kThreads]);
                for (int i = 0; i < kBlocks / 2; ++i)
                    handed[t].emplace_back(made[i], i);
            }
            for (auto [p, i] : theirs) {
                changed += !intact(p, (t + 1) % kThreads, i);
                sysmem_freeptr(p);
            }
            for (int i = kBlocks / 2; i < kBlocks; ++i) {
                changed += !intact(made[i], t, i);
                sysmem_freeptr(made[i]);
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back(work, t);
    for (std::thread &w : workers)
        w.join();
    done.store(true);
    sweeper.join();
    EXPECT_EQ(changed.load(), 0) << "blocks changed while in use";
    for (int t = 0; t < kThreads; ++t)
        for (auto [p, i] : handed[t]) {
            EXPECT_TRUE(intact(p, t, i));
            sysmem_freeptr(p);
        }
}
