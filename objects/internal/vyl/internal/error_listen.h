/*
 * The internal side of vyl/error_listen.h: the entry points the console's
 * posting path reaches through its listeners, and the "error" class.
 */
#ifndef VYL_INTERNAL_ERROR_LISTEN_H
#define VYL_INTERNAL_ERROR_LISTEN_H

#include "vyl/error_listen.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* An error row was posted by x (or NULL) under the post name `name`. */
void error_dispatch(t_object *x, const char *name, const char *text);
/* An ordinary post; nothing listens to those. */
void post_dispatch(t_object *x, const char *name, const char *text);

/* The box class "error". */
void error_initclass(void);

VYL_EXTERN_C_END

#endif
