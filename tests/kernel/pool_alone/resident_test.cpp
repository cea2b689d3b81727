// What a program holds in memory after taking blocks, measured in a process
// that has done nothing else: the pool's state is shared by every test of a
// program, so each case runs in a child forked from a parent that never
// touched the pool.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "memory_pool.h"
#include "temp_home.h"
#include "vyl/internal/memory.h"

namespace {

// VmRSS, in bytes.
long resident_bytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    return 0;
}

struct Case {
    const char *what;
    size_t announced; // bytes announced before taking (0: none)
    size_t taken;     // bytes of 64-byte blocks taken (80 with the header)
    double most;      // the resident growth allowed, per byte taken
};

// Takes the blocks the case asks for and answers whether what came into
// memory stayed within what it allows (beyond a few pages of records).
bool stays_within(const Case &c)
{
    constexpr size_t kBlock = 64, kTotal = kBlock + 16;
    // Beyond the blocks: the pool's records, and what the C library and
    // the paging thread touch of their own (a loaded machine shows a few
    // dozen more pages of those than a quiet one).
    constexpr long kRecords = 512 * 1024;
    // The first block brings in the code that takes and gives back too.
    sysmem_freeptr(sysmem_newptr(kBlock));
    const long before = resident_bytes();
    if (c.announced)
        sysmem_expect(c.announced);
    std::vector<char *> blocks;
    blocks.reserve(c.taken / kTotal);
    const long vector_bytes = static_cast<long>(blocks.capacity() * sizeof(char *));
    for (size_t i = 0; i < c.taken / kTotal; ++i)
        blocks.push_back(sysmem_newptr(kBlock));
    // A reader works between its blocks: the thread bringing pages in has
    // time to run as far ahead as it is let.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (c.announced)
        sysmem_expect_done();
    const long grown = resident_bytes() - before - vector_bytes;
    const bool within = grown <= static_cast<long>(c.most * static_cast<double>(c.taken)) + kRecords;
    if (!within)
        std::fprintf(stderr, "%s: %ld bytes came in for %zu taken\n", c.what, grown, c.taken);
    return within;
}

// Runs the check in a child forked from this process, which never touched
// the pool; whether it held.
template <typename Check>
bool in_a_child(Check check)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(check() ? 0 : 1);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(PoolResident, PagesComeInForWhatIsTaken)
{
#if defined(VYL_POOL_OFF) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "no pool here, or a checker whose own memory grows with every page touched";
#endif
    TempHome home;
    const Case cases[] = {
        // Runs of fresh pages double as a program keeps taking slabs, so a
        // small one holds at most about twice what it used.
        {"a small program", 0, 256 * 1024, 2.0},
        {"a small announced burst", 1024 * 1024, 1024 * 1024, 1.1},
        // Pages for an announced burst come in ahead, but not past it.
        {"a large announced burst", 8 * 1024 * 1024, 8 * 1024 * 1024, 1.1},
        {"a burst that takes more than announced", 4 * 1024 * 1024, 8 * 1024 * 1024, 1.1},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(in_a_child([&c] { return stays_within(c); })) << c.what;
}

namespace {

// Takes and frees bytes of 64-byte blocks, announced as one burst, then
// gives the idle slabs back; whether what stayed in memory is within the
// bound.
bool gives_back_after(size_t bytes, long bound, const char *what)
{
    constexpr size_t kBlock = 64, kTotal = kBlock + 16;
    sysmem_freeptr(sysmem_newptr(kBlock));
    const long before = resident_bytes();
    {
        std::vector<char *> blocks(bytes / kTotal);
        sysmem_expect(bytes);
        for (char *&p : blocks)
            p = sysmem_newptr(kBlock);
        sysmem_expect_done();
        for (char *p : blocks)
            sysmem_freeptr(p);
    }
    sysmem_returnfree();
    const long stayed = resident_bytes() - before;
    if (stayed > bound)
        std::fprintf(stderr, "%s: %ld bytes stayed\n", what, stayed);
    return stayed <= bound;
}

} // namespace

// A large burst of blocks fills several arenas; once it is freed and the
// idle slabs are given back, neither their pages nor their records stay
// (the records of an arena's slabs are some 700 KB), and the slabs given
// back serve a second burst just as well.
TEST(PoolResident, ALargeFreeLeavesNeitherPagesNorRecords)
{
#if defined(VYL_POOL_OFF) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "no pool here, or a checker whose own memory grows with every page touched";
#endif
    TempHome home;
    constexpr size_t kBurst = 200 * 1024 * 1024; // three arenas and more
    constexpr long kBound = 512 * 1024;
    EXPECT_TRUE(in_a_child([] {
        return gives_back_after(kBurst, kBound, "the first burst") && gives_back_after(kBurst, kBound, "the second");
    }));
}
