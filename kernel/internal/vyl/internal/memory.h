/*
 * The internal side of vyl/memory.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_MEMORY_H
#define VYL_INTERNAL_MEMORY_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

extern short g_vyl_memislow;
extern short g_vyl_debug;

void sysmem_setmempagealign(char flag);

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
