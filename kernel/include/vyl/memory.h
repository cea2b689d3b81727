/*
 * Memory blocks, relocatable handles and small-block heaps.  Every block the
 * kernel, its classes and plug-ins allocate comes from here.
 */
#ifndef VYL_MEMORY_H
#define VYL_MEMORY_H

#include "vyl/types.h"

/* Callers get plain blocks, handles that reach their block through a second pointer, and getbytes
   blocks whose size is passed again to freebytes. */
VYL_EXTERN_C_BEGIN

typedef char **t_handle;
typedef struct memoryheap t_memoryheap;

VYL_EXPORT char *sysmem_newptr(t_ptr_size size);
VYL_EXPORT char *sysmem_newptrclear(t_ptr_size size);
VYL_EXPORT t_ptr_size sysmem_ptrsize(void *ptr);
/* The block may move, so continue with the returned pointer, not the one passed in. */
VYL_EXPORT char *sysmem_resizeptr(void *ptr, t_ptr_size newsize);
VYL_EXPORT char *sysmem_resizeptrclear(void *ptr, t_ptr_size newsize);
VYL_EXPORT void sysmem_freeptr(void *ptr);
/* The source comes first, the reverse of memcpy; swapped arguments can still compile. */
VYL_EXPORT void sysmem_copyptr(const void *src, void *dst, t_ptr_size bytes);

VYL_EXPORT t_handle sysmem_newhandle(t_ptr_int size);
VYL_EXPORT t_handle sysmem_newhandleclear(t_ptr_int size);
VYL_EXPORT t_ptr_int sysmem_lockhandle(t_handle handle, int32_t lock);
/* The handle is passed by value and stays the same while its block may move, so read *handle again
   afterwards. */
VYL_EXPORT t_kernel_err sysmem_resizehandle(t_handle handle, t_ptr_int newsize);
VYL_EXPORT t_ptr_int sysmem_handlesize(t_handle handle);
VYL_EXPORT void sysmem_freehandle(t_handle handle);
VYL_EXPORT t_kernel_err sysmem_ptrandhand(const void *p, t_handle h, t_ptr_int size);
VYL_EXPORT t_kernel_err sysmem_ptrbeforehand(const void *p, t_handle h, t_ptr_int size);
VYL_EXPORT t_kernel_err sysmem_nullterminatehandle(t_handle h);

VYL_EXPORT char *getbytes(t_ptr_size size);
VYL_EXPORT void freebytes(void *block, t_ptr_size size);
VYL_EXPORT void freeraw(void *object, t_class *cls);

VYL_EXTERN_C_END

#endif
