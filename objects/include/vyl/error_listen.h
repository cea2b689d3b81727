/*
 * Listening to errors: an object that subscribes receives every error row
 * posted by anyone as the message "error" with the poster's name and the
 * text as atoms, on the thread that posted.
 */
#ifndef VYL_ERROR_LISTEN_H
#define VYL_ERROR_LISTEN_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds the object to the listeners (once); it must answer "error". */
VYL_EXPORT void error_subscribe(t_object *x);
/* Takes it off again; nothing when it was not listening. */
VYL_EXPORT void error_unsubscribe(t_object *x);

VYL_EXTERN_C_END

#endif
