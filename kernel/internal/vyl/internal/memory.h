/*
 * The internal side of vyl/memory.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_MEMORY_H
#define VYL_INTERNAL_MEMORY_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Set when the block heaps run low (and by class making that finds no
   memory); the loaders read it and refuse to make objects. */
extern short g_vyl_memislow;
/* The debug flag, switched by the application object's message "debug":
   while it is non-zero, class registration, freeing, attachment, the load
   bangs and the block heaps post what they do. */
extern short g_vyl_debug;

/* About bytes of small blocks are about to be taken at a go (a document
   being read into a tree), until the matching sysmem_expect_done: the
   blocks' pages are then made ready ahead of use, but not for more than
   was announced.  An estimate on the low side costs little time; one on
   the high side leaves memory in use that nobody asked for. */
void sysmem_expect(t_ptr_size bytes);
void sysmem_expect_done(void);
/* Gives the pages of free memory back to the system: the pool's wholly
   free slabs and the free pages of the C heap.  Both keep what was freed
   for reuse, so after a large document has gone the process would go on
   holding its peak; called once such a document is freed.  The bytes of
   the pool returned. */
t_ptr_size sysmem_returnfree(void);
/* Announcements of fewer bytes make no page ready: a caller that reads
   small texts by the thousand may leave them out, with their end. */
#define SYSMEM_EXPECT_LEAST ((t_ptr_size)2 * 1024 * 1024)

/* For tests of what callers do when memory runs out: the calling thread's
   next count block allocations (sysmem_newptr, and sysmem_resizeptr when
   it needs more memory) fail as when the system has none left;
   0 ends it early.  Other threads allocate as usual. */
void sysmem_fail_next_allocations(long count);
/* For tests of code that must allocate nothing: while counting, the
   calling thread adds one to *counter for every block it takes (pool
   blocks too, which never reach the C library's allocator); null ends
   the count. */
void sysmem_count_allocations(long *counter);

/* Bare blocks, without the header of sysmem_newptr, for the records every
   object or list element keeps (a 40-byte element would take 64 bytes with
   it): from the small-block pool where it serves the size, else plain.
   Only sysmem_freerecord frees them, and sysmem_ptrsize and
   sysmem_resizeptr do not know them. */
void *sysmem_newrecord(t_ptr_size size);
void *sysmem_newrecordclear(t_ptr_size size);
void sysmem_freerecord(void *record);

void sysmem_hlock(t_handle handle);
void sysmem_hunlock(t_handle handle);
t_kernel_err sysmem_appendtextptrtohand(const char *text, t_handle h);

void utils_init(void);
t_memoryheap *memoryheap_new(t_ptr_size chunksize, t_ptr_size granularity, t_ptr_size classes, t_ptr_size shift);
void memoryheap_poll(t_memoryheap *heap);
char *memoryheap_getbytes(t_memoryheap *heap, t_ptr_size size);
void memoryheap_freebytes(t_memoryheap *heap, void *block, t_ptr_size size);
char *getbytes16(t_ptr_size size);
void freebytes16(void *block, t_ptr_size size);
void utils_report(void);
void utils_resetcount(void);

VYL_EXTERN_C_END

#endif
