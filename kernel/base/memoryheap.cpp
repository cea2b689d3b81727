/*
 * Small-block heaps: blocks carved from large chunks with one free list per
 * size class, aligned to the heap's granularity.  Sizes at or above the
 * largest class go to plain blocks.  Chunks are never given back; a spare
 * chunk is kept ready so the switch to a new chunk never has to allocate
 * while the heap is exhausted.  Built with VYL_PLAIN_HEAPS every request is
 * a plain block, so memory checkers see each one.
 */
#include <atomic>
#include <initializer_list>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systhread.h"

// Rounds each request up to the heap's granularity, then serves it from a last-in-first-out free
// list, from the current chunk or, when it is large, from sysmem_newptr. A release works out the
// same route again from the size, so callers must pass a size that rounds to the same value. One
// lock guards the lists and chunks of every heap, while the byte counters are atomic and updated
// outside it. utils_init has to run before the 16-byte calls, the report or the counter reset,
// which use the heaps without checking them.
struct memoryheap {
    char *current;
    char *first_chunk;
    char *end;
    char *low_water;
    char *spare;
    char **free_lists;
    t_ptr_size chunk_size;
    t_ptr_size granularity;
    t_ptr_size classes;
    uint64_t large_mask;
    std::atomic<uint64_t> bytes_got;
    std::atomic<uint64_t> bytes_freed;
    t_ptr_size shift;
};
static_assert(sizeof(memoryheap) == 13 * 8, "thirteen words");

namespace {

t_systhread_mutex g_memheap_critical;
t_memoryheap *heap8;
t_memoryheap *heap16;
bool heaps_exist;

constexpr t_ptr_size kLowWaterMargin = 1024;

t_ptr_size rounded(const t_memoryheap *heap, t_ptr_size size)
{
    // Adds the distance to the next multiple, which needs a power-of-two granularity: with 8, size
    // 13 gives 7 & -13 = 3, hence 16, while 0 stays 0.
    return size + ((heap->granularity - 1) & (0 - size));
}

bool is_large(const t_memoryheap *heap, t_ptr_size r)
{
#ifdef VYL_PLAIN_HEAPS
    return true;
#else
    return (r & heap->large_mask) != 0;
#endif
}

char *aligned_chunk_start(char *block, t_ptr_size granularity)
{
    // The result lies 1 to granularity bytes past the block, which new_chunk's extra granularity
    // bytes cover: with 16, 0x1008 becomes 0x1010 and 0x1010 becomes 0x1020.
    auto address = reinterpret_cast<uintptr_t>(block) + granularity;
    return reinterpret_cast<char *>(address & ~(uintptr_t(granularity) - 1));
}

char *new_chunk(const t_memoryheap *heap)
{
    char *block = sysmem_newptr(heap->chunk_size + heap->granularity);
    return block ? aligned_chunk_start(block, heap->granularity) : nullptr;
}

void use_chunk(t_memoryheap *heap, char *chunk)
{
    heap->current = chunk;
    heap->end = chunk + heap->chunk_size;
    heap->low_water = heap->end - kLowWaterMargin;
}

void mark_memory_low()
{
    if (g_vyl_debug)
        post("setting g_vyl_memislow");
    g_vyl_memislow = 1;
}

// Carves r bytes from the current chunk, switching to the spare when the
// chunk is used up.  Called with the heap lock held.
char *carve(t_memoryheap *heap, t_ptr_size r)
{
    if (!heap->spare) {
        memoryheap_poll(heap);
        // Without a spare the flag goes up before the chunk runs out: a 32768-byte chunk raises it
        // once a block would end past byte 31744.
        if (!heap->spare && reinterpret_cast<uintptr_t>(heap->current + r) > reinterpret_cast<uintptr_t>(heap->low_water))
            mark_memory_low();
    }
    // The unused tail of the old chunk is abandoned. The fit is not tested again after the switch,
    // so a chunk must be larger than the largest class.
    if (reinterpret_cast<uintptr_t>(heap->current) + r > reinterpret_cast<uintptr_t>(heap->end)) {
        if (!heap->spare)
            return nullptr;
        use_chunk(heap, heap->spare);
        heap->spare = nullptr;
        memoryheap_poll(heap);
    }
    char *block = heap->current;
    heap->current += r;
    return block;
}

} // namespace

t_memoryheap *memoryheap_new(t_ptr_size chunksize, t_ptr_size granularity, t_ptr_size classes, t_ptr_size shift)
{
    vyl::SysMutexLock lock(&g_memheap_critical, SYSTHREAD_MUTEX_NORMAL);
    auto *heap = reinterpret_cast<t_memoryheap *>(sysmem_newptrclear(sizeof(t_memoryheap)));
    if (!heap)
        return nullptr;
    heap->chunk_size = chunksize;
    heap->granularity = granularity;
    heap->classes = classes;
    heap->shift = shift;
    // For a power-of-two product this sets every bit from the product up, plus bit 0, which
    // rounded sizes leave clear. In heap8 the product is 16384, so 16376 still uses the last list,
    // 2047, and 16384 is large.
    heap->large_mask = 1 - classes * granularity;
    heap->free_lists = reinterpret_cast<char **>(sysmem_newptrclear(classes * sizeof(char *)));
    char *chunk = new_chunk(heap);
    if (!heap->free_lists || !chunk) {
        sysmem_freeptr(heap->free_lists);
        sysmem_freeptr(heap);
        return nullptr;
    }
    heap->first_chunk = chunk;
    use_chunk(heap, chunk);
    return heap;
}

// Takes no lock itself, because carve calls it with the heap lock already held.
void memoryheap_poll(t_memoryheap *heap)
{
    if (!heap->spare)
        heap->spare = new_chunk(heap);
}

char *memoryheap_getbytes(t_memoryheap *heap, t_ptr_size size)
{
    t_ptr_size r = rounded(heap, size);
    heap->bytes_got.fetch_add(r, std::memory_order_relaxed);
    if (is_large(heap, r))
        return sysmem_newptr(r);
    vyl::SysMutexLock lock(&g_memheap_critical, SYSTHREAD_MUTEX_NORMAL);
    char **list = &heap->free_lists[r >> heap->shift];
    if (char *block = *list) {
        *list = *reinterpret_cast<char **>(block);
        return block;
    }
    return carve(heap, r);
}

void memoryheap_freebytes(t_memoryheap *heap, void *block, t_ptr_size size)
{
    t_ptr_size r = rounded(heap, size);
    heap->bytes_freed.fetch_add(r, std::memory_order_relaxed);
    if (is_large(heap, r)) {
        sysmem_freeptr(block);
        return;
    }
    vyl::SysMutexLock lock(&g_memheap_critical, SYSTHREAD_MUTEX_NORMAL);
    // The link to the next free block overwrites the block's first word, so even the smallest
    // class must have room for a pointer.
    char **list = &heap->free_lists[r >> heap->shift];
    *reinterpret_cast<char **>(block) = *list;
    *list = static_cast<char *>(block);
}

void utils_init(void)
{
    if (heaps_exist)
        return;
    heap8 = memoryheap_new(262144, 8, 2048, 3);
    heap16 = memoryheap_new(32768, 16, 512, 4);
    heaps_exist = true;
    gensym("willfree");
}

char *getbytes(t_ptr_size size)
{
    return size ? sysmem_newptr(size) : nullptr;
}

void freebytes(void *block, t_ptr_size size)
{
    sysmem_freeptr(block);
}

char *getbytes16(t_ptr_size size)
{
    return memoryheap_getbytes(heap16, size);
}

void freebytes16(void *block, t_ptr_size size)
{
    // A zero-byte block from a chunk shares its address with the next one carved, so listing it
    // would overwrite a neighbour.
    if (size)
        memoryheap_freebytes(heap16, block, size);
}

void utils_report(void)
{
    post("s_util_heap_vyl_mem: gb %ld, fb %ld", static_cast<long>(heap8->bytes_got.load()), static_cast<long>(heap8->bytes_freed.load()));
    post("s_util_heap_vyl_16mem: gb %ld, fb %ld", static_cast<long>(heap16->bytes_got.load()), static_cast<long>(heap16->bytes_freed.load()));
}

void utils_resetcount(void)
{
    for (t_memoryheap *heap : {heap8, heap16}) {
        // Blocks still out at a reset are counted only when freed, so fb can then exceed gb.
        heap->bytes_got = 0;
        heap->bytes_freed = 0;
    }
}

void freeraw(void *object, t_class *cls)
{
    // The class's function runs while the object is still intact, and must leave releasing the
    // object's own memory to the call below.
    if (cls && cls->c_freefun)
        reinterpret_cast<void (*)(void *)>(cls->c_freefun)(object);
    sysmem_freeptr(object);
}
