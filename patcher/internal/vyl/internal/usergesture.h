/*
 * The user gesture in progress on this thread (a mouse press on a box,
 * say), so that what one gesture changes can be grouped.  One gesture at
 * a time per thread, known by its name.
 */
#ifndef VYL_INTERNAL_USERGESTURE_H
#define VYL_INTERNAL_USERGESTURE_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Makes a gesture of the name the thread's current one. */
void usergesture_begin(t_symbol *name);
/* Ends the thread's current gesture, if any. */
void usergesture_end(void);
/* Non-zero when the thread's current gesture has the name. */
long usergesture_isopen(t_symbol *name);

VYL_EXTERN_C_END

#endif
