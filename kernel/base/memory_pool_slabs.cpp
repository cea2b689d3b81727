/*
 * Arenas, the map from an address to its slab, and the spare slabs.
 *
 * The map from arena number to the arena's slab records is reserved once
 * and filled as arenas appear.  Spare slabs are
 * taken last-in-first-out, so the slab freed most recently (still warm)
 * serves first; those idle for a while give their pages back (the
 * addresses stay mapped and read as zeros afterwards) and leave the spare
 * slabs, to serve again, lowest first, before fresh ones.  A page of slab
 * records left holding only such slabs, or slabs not yet cut, goes back
 * too: after a large document is freed, the arenas it filled keep
 * neither pages nor records of their idle slabs.  Fresh slabs have
 * their pages brought in before they are filled: by runs that grow while a
 * program keeps taking them, and, once it has taken a few megabytes (or
 * from the start of a large read that announces itself), by a thread of
 * their own that clears pages a little ahead of the slabs being cut.
 */
#include "memory_pool_slabs.h"

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/mman.h>

#include "vyl/internal/memory.h"

namespace vyl::memory_pool {

std::atomic<uint32_t> g_sweeps{0};
std::atomic<std::atomic<Slab *> *> g_arena_map{nullptr};

namespace {

constexpr size_t kMostArenas = kArenaNumbers / 1024;
constexpr uintptr_t kPage = 4096; // the smallest page, by which records go back

// An arena's records: those of its slabs, each array whole pages, then the
// arena's own, on a page of its own that always stays.
struct Arena {
    Slab slabs[kSlabsPerArena];
    SlabShared shared[kSlabsPerArena];
    // Under the slabs' lock.
    char *base;
    Arena *older;    // the arena made before this one
    size_t cut;      // slabs cut so far, from the arena's start
    size_t returned; // slabs whose pages went back, each a bit:
    uint64_t returned_bits[kSlabsPerArena / 64];
};
static_assert(sizeof(Slab) * kSlabsPerArena % kPage == 0 && sizeof(SlabShared) * kSlabsPerArena % kPage == 0,
              "the records of a slab never share a page with the arena's own");


// The longest run of fresh pages brought in at once, and the boundary no
// run crosses (that of a huge page).
constexpr size_t kMostRun = 2 * 1024 * 1024;
static_assert(SYSMEM_EXPECT_LEAST <= kMostRun, "a smaller announcement brings no run in");

// How far ahead of the slabs being cut the populating thread brings pages
// in, and how much it takes on at a time (little enough that the slabs
// being cut seldom overtake it inside one piece).
constexpr size_t kPopulateAhead = 4 * 1024 * 1024;
constexpr size_t kPopulatePiece = 256 * 1024;

// Slabs not yet cut from the newest arena (those below populated have their
// pages in already, or being brought in), the length of the next run of
// pages to bring in, how far the populating thread is asked to bring them
// in, the spare slabs and their count, the slabs given back, the arenas
// made, and the bursts announced and the fresh bytes they are still
// expected to take, all under one lock: a slab changes hands here only
// once per 64 KB of blocks.
struct Slabs {
    std::mutex lock;
    std::condition_variable asked;
    char *next = nullptr;
    char *populated = nullptr;
    char *wanted = nullptr;
    char *end = nullptr;
    size_t run = kSlabBytes;
    Slab *spare = nullptr;
    size_t spares = 0;
    size_t returned = 0;     // slabs whose pages went back, in every arena
    Arena *newest = nullptr; // the arena being cut
    size_t arenas = 0;
    unsigned bursts = 0;
    size_t expected = 0;
};

// Pages to bring in before a slab is filled, and whether the populating
// thread has been asked for more.
struct Pages {
    char *start = nullptr;
    size_t bytes = 0;
    bool ahead = false;
};

Slabs &slabs()
{
    // Never destroyed: threads still release blocks during process exit.
    static Slabs *const all = new Slabs;
    return *all;
}

std::atomic<Slab *> *arena_map()
{
    std::atomic<Slab *> *map = g_arena_map.load(std::memory_order_acquire);
    if (map)
        return map;
    // Reserved, not committed: only the pages of arenas in use are touched.
    void *mapped = mmap(nullptr, kArenaNumbers * sizeof(*map), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    map = static_cast<std::atomic<Slab *> *>(mapped);
    g_arena_map.store(map, std::memory_order_release);
    return map;
}

char *map_aligned_arena()
{
    const size_t reserved = 2 * kArenaBytes;
    void *mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kArenaBytes - 1) & ~(uintptr_t(kArenaBytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const size_t tail = start + reserved - (aligned + kArenaBytes))
        munmap(reinterpret_cast<void *>(aligned + kArenaBytes), tail);
    return reinterpret_cast<char *>(aligned);
}

// A region of address space on huge-page boundaries.  It is not marked for
// huge pages: with the system's usual "madvise" setting every first touch
// of such a region would fault in (and clear, and often first compact
// memory for) a whole 2 MB page, which made a program's first large read
// pay mostly in system time; the system may still back the region with
// huge pages when its setting is "always".  The records are mapped
// cleared, so their pages too are touched only as slabs come into use (and
// a page of them given back reads as cleared again).  Called under the
// slabs' lock.
char *new_arena(Slabs &all)
{
    std::atomic<Slab *> *map = arena_map();
    if (!map || all.arenas == kMostArenas)
        return nullptr;
    void *records = mmap(nullptr, sizeof(Arena), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    auto *arena = records == MAP_FAILED ? nullptr : static_cast<Arena *>(records);
    char *base = arena ? map_aligned_arena() : nullptr;
    if (!base) {
        if (arena)
            munmap(arena, sizeof(Arena));
        return nullptr;
    }
    arena->base = base;
    arena->older = all.newest;
    all.newest = arena;
    map[reinterpret_cast<uintptr_t>(base) >> kArenaShift].store(arena->slabs, std::memory_order_release);
    ++all.arenas;
    return base;
}

Arena &arena_of(const Slab *slab)
{
    const auto at = reinterpret_cast<uintptr_t>(slab->base);
    return *reinterpret_cast<Arena *>(g_arena_map.load(std::memory_order_relaxed)[at >> kArenaShift].load(
        std::memory_order_relaxed));
}

// The record of the arena's slab at index, made ready to serve: one whose
// page went back reads as cleared.
Slab *ready(Arena &arena, size_t index)
{
    Slab *slab = &arena.slabs[index];
    slab->base = arena.base + index * kSlabBytes;
    slab->shared = &arena.shared[index];
    return slab;
}

// The pages to bring in ahead of the fresh slab at all.next.  A program
// that keeps taking fresh slabs gets their pages in ever longer runs (one
// system call each rather than one per slab), doubling until a whole
// kMostRun is due, which the populating thread then takes over; a small
// one gets a slab's worth, so it never holds more than about twice the
// pages it has used.  Called under the slabs' lock.
Pages pages_ahead(Slabs &all)
{
    if (all.next < all.populated)
        return {};
    const size_t offset = static_cast<size_t>(all.next - (all.end - kArenaBytes));
    const Pages ahead{all.next, std::min(all.run, kMostRun - offset % kMostRun)};
    all.populated = all.next + ahead.bytes;
    all.run = std::min(2 * all.run, kMostRun);
    return ahead;
}

// Asks the populating thread for the pages up to distance past all.next;
// true when that leaves it something to do.
bool ask_ahead(Slabs &all, size_t distance)
{
    all.wanted = std::min(all.end, all.next + distance);
    if (all.populated >= all.wanted)
        return false;
    all.asked.notify_one();
    return true;
}

// Once a program takes fresh slabs by whole runs it is reading something
// large: the populating thread then clears the pages a few megabytes ahead
// on another core while this one fills slabs.  The slab about to be filled
// is still brought in here when the other thread has not got to it (and is
// all that is, where that thread could not be started, or nothing more is
// to be asked).
Pages pages_from_elsewhere(Slabs &all, size_t distance)
{
    Pages own;
    if (all.next >= all.populated) {
        own = {all.next, kSlabBytes};
        all.populated = all.next + kSlabBytes;
    }
    own.ahead = ask_ahead(all, distance);
    return own;
}

// While a burst is announced, pages come in no further ahead than it is
// still expected to take (the slab being cut included): a program that
// goes on taking more after the estimate runs out gets its slabs one by
// one, so nothing brought in for a burst is left unused after it.
Pages pages_for_burst(Slabs &all)
{
    const Pages pages = pages_from_elsewhere(all, std::min(all.expected, kPopulateAhead));
    all.expected -= std::min(all.expected, kSlabBytes);
    return pages;
}

[[noreturn]] void populate_ahead()
{
    Slabs &all = slabs();
    std::unique_lock<std::mutex> hold(all.lock);
    for (;;) {
        all.asked.wait(hold, [&all] { return all.populated < all.wanted; });
        char *from = all.populated;
        const size_t bytes = std::min(kPopulatePiece, static_cast<size_t>(all.wanted - from));
        all.populated = from + bytes;
        hold.unlock();
        madvise(from, bytes, MADV_POPULATE_WRITE);
        hold.lock();
    }
}

// Started outside the slabs' lock: making a thread allocates.
void start_populating_thread()
{
    static std::once_flag started;
    std::call_once(started, [] {
        try {
            std::thread(populate_ahead).detach();
        } catch (const std::system_error &) {
            // Slabs are then brought in one by one as they are cut.
        }
    });
}

// A slab nobody has had yet, and the pages to bring in for it; called
// under the slabs' lock.
Slab *fresh_slab(Slabs &all, Pages &pages)
{
    if (all.next == all.end) {
        all.next = all.populated = all.wanted = new_arena(all);
        all.end = all.next ? all.next + kArenaBytes : nullptr;
        if (!all.next)
            return nullptr;
    }
    if (all.bursts)
        pages = pages_for_burst(all);
    else
        pages = all.run == kMostRun ? pages_from_elsewhere(all, kPopulateAhead) : pages_ahead(all);
    all.next += kSlabBytes;
    return ready(*all.newest, all.newest->cut++);
}

// The lowest slab whose pages went back, of the newest arena that has one;
// called under the slabs' lock when there is one.
Slab *returned_slab(Slabs &all)
{
    Arena *arena = all.newest;
    while (!arena->returned)
        arena = arena->older;
    size_t word = 0;
    while (!arena->returned_bits[word])
        ++word;
    uint64_t &bits = arena->returned_bits[word];
    const auto index = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
    bits &= bits - 1;
    --arena->returned;
    --all.returned;
    return ready(*arena, index);
}

// The most recent spare slab, else one whose pages went back (and its pages
// to bring in), else a fresh one (and the pages to bring in for it).
Slab *spare_or_fresh_slab(Pages &pages)
{
    Slabs &all = slabs();
    std::lock_guard<std::mutex> hold(all.lock);
    if (Slab *slab = all.spare) {
        all.spare = slab->next;
        --all.spares;
        return slab;
    }
    if (!all.returned)
        return fresh_slab(all, pages);
    Slab *slab = returned_slab(all);
    pages = {slab->base, kSlabBytes};
    return slab;
}

bool in_use(const Arena &arena, size_t index)
{
    return index < arena.cut && !(arena.returned_bits[index / 64] >> (index % 64) & 1);
}

// Gives back the pages of the array of records, around the one at index,
// that hold no record of a slab in use.
template <typename Record>
void return_record_pages(const Arena &arena, const Record *records, size_t index)
{
    const auto first = reinterpret_cast<uintptr_t>(records);
    const uintptr_t end = first + (index + 1) * sizeof(Record);
    for (uintptr_t page = (first + index * sizeof(Record)) & ~(kPage - 1); page < end; page += kPage) {
        const size_t last = std::min(kSlabsPerArena, (page + kPage - first + sizeof(Record) - 1) / sizeof(Record));
        bool idle = true;
        for (size_t i = (page - first) / sizeof(Record); i < last && idle; ++i)
            idle = !in_use(arena, i);
        if (idle)
            madvise(reinterpret_cast<void *>(page), kPage, MADV_DONTNEED);
    }
}

// A spare slab gives its pages back and leaves the spare slabs; it serves
// no class until it is taken again, and the pages of records it leaves
// with none in use go back too.  No thread reads its record meanwhile: no
// block of it is in use.  Called under the slabs' lock.
void return_slab(Slabs &all, Slab *slab)
{
    madvise(slab->base, kSlabBytes, MADV_DONTNEED);
    slab->class_plus_one.store(0, std::memory_order_relaxed);
    Arena &arena = arena_of(slab);
    const auto index = static_cast<size_t>(slab - arena.slabs);
    arena.returned_bits[index / 64] |= uint64_t(1) << (index % 64);
    ++arena.returned;
    ++all.returned;
    return_record_pages(arena, arena.slabs, index);
    return_record_pages(arena, arena.shared, index);
}

void set_all_free(Slab *slab, size_t blocks)
{
    const size_t whole = blocks / 64;
    std::memset(slab->free_bits, 0xFF, whole * sizeof(uint64_t));
    std::memset(slab->free_bits + whole, 0, (kBitWords - whole) * sizeof(uint64_t));
    if (const size_t rest = blocks % 64)
        slab->free_bits[whole] = (uint64_t(1) << rest) - 1;
}

} // namespace

Slab *acquire_slab(size_t cls, ThreadCache *owner)
{
    Pages pages;
    Slab *slab = spare_or_fresh_slab(pages);
    if (!slab)
        return nullptr;
    // The slab is about to be filled: its pages come in with one system call
    // rather than a fault each (where the system lacks the call, they fault
    // in as they are used).  Outside the lock: a thread that takes a slab of
    // the same run meanwhile merely faults in what is not in yet.
    if (pages.bytes)
        madvise(pages.start, pages.bytes, MADV_POPULATE_WRITE);
    if (pages.ahead)
        start_populating_thread();
    slab->blocks = static_cast<uint32_t>(kSlabBytes / class_bytes(cls));
    slab->used = 0;
    slab->in_list = false;
    slab->prev = slab->next = nullptr;
    set_all_free(slab, slab->blocks);
    slab->owner.store(owner, std::memory_order_release);
    slab->class_plus_one.store(static_cast<uint8_t>(cls + 1), std::memory_order_release);
    return slab;
}

void release_slab(Slab *slab)
{
    Slabs &all = slabs();
    slab->owner.store(nullptr, std::memory_order_release);
    std::lock_guard<std::mutex> hold(all.lock);
    slab->idle_since = g_sweeps.load(std::memory_order_relaxed);
    slab->next = all.spare;
    all.spare = slab;
    ++all.spares;
}

void expect_blocks(size_t bytes)
{
    Slabs &all = slabs();
    bool ahead = false;
    {
        std::lock_guard<std::mutex> hold(all.lock);
        ++all.bursts;
        // Spare and returned slabs serve first; a burst too small to be
        // worth another thread has its slabs brought in one by one.
        const size_t spare = (all.spares + all.returned) * kSlabBytes;
        const size_t fresh = bytes > spare ? bytes - spare : 0;
        if (fresh >= kMostRun) {
            all.expected += fresh;
            ahead = all.next && ask_ahead(all, std::min(all.expected, kPopulateAhead));
        }
    }
    if (ahead)
        start_populating_thread();
}

void expected_done()
{
    Slabs &all = slabs();
    std::lock_guard<std::mutex> hold(all.lock);
    if (!all.bursts || --all.bursts)
        return;
    all.expected = 0;
    all.wanted = std::min(all.wanted, all.populated);
}

size_t return_spare_slabs(uint32_t idle_sweeps)
{
    Slabs &all = slabs();
    const uint32_t now = g_sweeps.load(std::memory_order_relaxed);
    size_t returned = 0;
    std::lock_guard<std::mutex> hold(all.lock);
    for (Slab **link = &all.spare; Slab *slab = *link;) {
        if (now - slab->idle_since < idle_sweeps) {
            link = &slab->next;
            continue;
        }
        *link = slab->next;
        --all.spares;
        return_slab(all, slab);
        returned += kSlabBytes;
    }
    return returned;
}

} // namespace vyl::memory_pool
