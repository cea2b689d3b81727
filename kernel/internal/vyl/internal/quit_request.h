/*
 * The user's request to quit (SIGINT, SIGTERM or the desktop's), which a
 * long load and a long pass of queued work look at between boxes and
 * between items, so that a load taking minutes still stops when asked.
 * Setting it is safe in a signal handler; any thread may read it.
 */
#ifndef VYL_INTERNAL_QUIT_REQUEST_H
#define VYL_INTERNAL_QUIT_REQUEST_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Records the request; answers 1 when one was recorded before. */
int quit_request_set(void);
/* 1 once a quit was asked for: loops stop taking new work. */
int quit_request_pending(void);

VYL_EXTERN_C_END

#endif
