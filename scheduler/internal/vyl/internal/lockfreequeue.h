/*
 * The internal side of vyl/lockfreequeue.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LOCKFREEQUEUE_H
#define VYL_INTERNAL_LOCKFREEQUEUE_H

#include "vyl/lockfreequeue.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_lockfreequeue *lockfreequeue_new(long capacity, long elementsize);
long lockfreequeue_resize(t_lockfreequeue *q, long capacity, long elementsize);
long lockfreequeue_push(t_lockfreequeue *q, const void *element);
long lockfreequeue_pop(t_lockfreequeue *q, void *element);
void lockfreequeue_free(t_lockfreequeue *q);

VYL_EXTERN_C_END

#endif
