/*
 * User gestures: the gesture in progress on this thread (a mouse press on
 * a box, say), to which code subscribes a function that runs once when
 * the gesture ends, so that what one gesture changes can be grouped (as
 * one undo step of a host program, for example).  Each thread sees only
 * its own gesture.
 */
#ifndef VYL_USERGESTURE_H
#define VYL_USERGESTURE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _usergesture t_usergesture;
/* What a subscriber runs at the end of the gesture, with its argument. */
typedef void (*t_usergesture_fn)(void *arg);

/* Makes a gesture of the name, with no subscribers, the thread's current
   one (in place of an open one, which ends first) and answers it. */
VYL_EXPORT t_usergesture *usergesture_begin(t_symbol *name);
/* Runs the subscribers of the thread's current gesture in the order they
   came, then ends it; nothing when none is open. */
VYL_EXPORT void usergesture_end(void);
/* Non-zero when the thread's current gesture has the name. */
VYL_EXPORT long usergesture_isopen(t_symbol *name);
/* While a gesture is open, subscribes the pair unless it already is: 1
   when added, else 0. */
VYL_EXPORT long usergesture_add_sorn_undo_subscriber(t_usergesture_fn fn, void *arg);

VYL_EXTERN_C_END

#endif
