/*
 * The load bang: the queue of patchers made since the last load-bang run
 * that still wait for their load bang, and the sending of a patcher tree's
 * load bang.  The queue is a chain from its head, the newest patcher,
 * through each patcher's next link ("getnextloadbang", "setnextloadbang"),
 * so subpatchers made during a load come before the patcher holding them.
 * Main thread only.
 */
#ifndef VYL_LOADBANG_H
#define VYL_LOADBANG_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Makes the patcher the head of the queue; the patcher model calls it for
   every patcher it makes. */
VYL_EXPORT void loadbang_queueobject(t_object *patcher);
/* Unlinks the patcher from the queue, keeping the links of the others; the
   patcher model calls it when a patcher is freed. */
VYL_EXPORT void loadbang_deleteobject(t_object *patcher);
/* Forgets the queue, except while a queued run is in progress. */
VYL_EXPORT void loadbang_clearqueue(void);
/* Sends the load bangs of every queued patcher tree, subpatchers first;
   does nothing when called from inside a run. */
VYL_EXPORT void loadbang_dequeue(void);
/* Sends the load bang of a patcher tree now, without touching the queue. */
VYL_EXPORT void loadbang_patcher(t_object *patcher);

VYL_EXTERN_C_END

#endif
