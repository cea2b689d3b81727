/*
 * Obtrusive errors of a patcher: messages shown over the patcher until the
 * user clears them.  Each entry names the object it concerns and a
 * listener that is sent "errordismissed" with the entry's parameter when
 * the entry is cleared.  Until patchers have views, an entry is posted on
 * its owner and kept so that it can still be cleared.
 */
#ifndef VYL_JPATCHER_ERROR_H
#define VYL_JPATCHER_ERROR_H

#include "vyl/post.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds an entry unless one with the same text is there.  linktext,
   hyperlink and dontshowid (the simple preference that, when set, keeps
   the banner hidden) may be NULL. */
VYL_EXPORT void jpatcher_error_obtrusive_owner(t_object *patcher, t_object *owner, const char *text, t_object *listener,
                                               t_atom_long param, const char *linktext, const char *hyperlink,
                                               t_symbol *dontshowid);
/* An error about `x` as a banner of its patcher (the text formatted into at
   most 2048 bytes); an object outside any patcher gets a console error. */
VYL_EXPORT void object_error_obtrusive(t_object *x, const char *format, ...) VYL_PRINTF(2, 3);

VYL_EXTERN_C_END

#endif
