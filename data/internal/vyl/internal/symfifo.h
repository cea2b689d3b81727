/*
 * The internal side of vyl/symfifo.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYMFIFO_H
#define VYL_INTERNAL_SYMFIFO_H

#include "vyl/symfifo.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_fifo *fifo_new(long capacity);
void fifo_free(t_fifo *x);
long fifo_getitemcount(t_fifo *x);
void *fifo_add(t_fifo *x, void *item);
void *fifo_add_unique(t_fifo *x, void *item);
void fifo_deleteindex(t_fifo *x, long index);
void fifo_clear(t_fifo *x);
long fifo_contains(t_fifo *x, void *item);
t_kernel_err fifo_getall_newestfirst(t_fifo *x, long *count, void ***items);
t_kernel_err fifo_symbols_toatoms_newestfirst(t_fifo *x, long *count, t_atom **atoms);
void fifo_symbols_fromatoms(t_fifo *x, long count, t_atom *atoms, long flags);

VYL_EXTERN_C_END

#endif
