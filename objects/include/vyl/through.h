/*
 * The named send and receive bus "through" (nobox).  One bus is bound as
 * the thing of its name's symbol; "send" and "value" objects post to it and
 * "receive" objects listen on it.  Receivers of each scheduler hang on that
 * scheduler's peer of the bus.  A message reaches receivers of the sending
 * scheduler at once, and those of another, unchained scheduler later, on
 * that scheduler, through a clock and with a copy of the atoms taken at the
 * send.  Any thread may send; receivers are added and removed on the main
 * thread.
 */
#ifndef VYL_THROUGH_H
#define VYL_THROUGH_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct scheduler;
typedef struct through t_through;

/* Called once per send, when no delivery of it is waiting any more. */
typedef void (*t_through_completion)(void *arg);

/* Flag of a send: receivers on another, unchained scheduler are skipped. */
enum { THROUGH_FLAG_NODEFER = 1 };

VYL_EXTERN_C_END

#endif
