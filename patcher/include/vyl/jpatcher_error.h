/*
 * Error banners of a patcher: grave errors shown in the message bar of
 * its window until the user dismisses them.  Each entry names the object
 * it concerns and, optionally, an owner that is sent "errordismissed"
 * with the entry's parameter when the entry is dismissed.  A patcher
 * without a visible window posts the text as an error of the object.
 */
#ifndef VYL_JPATCHER_ERROR_H
#define VYL_JPATCHER_ERROR_H

#include "vyl/post.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds an entry unless one with the same text is there.  owner,
   linktext, hyperlink and dontshowid (the simple preference that, when
   set, keeps the banner hidden) may be NULL. */
VYL_EXPORT void jpatcher_error_obtrusive_owner(t_object *patcher, t_object *object, const char *text, t_object *owner,
                                               t_atom_long param, const char *linktext, const char *hyperlink,
                                               t_symbol *dontshowid);
/* The same without owner. */
VYL_EXPORT void jpatcher_error_obtrusive(t_object *patcher, t_object *object, const char *text, const char *linktext,
                                         const char *hyperlink, t_symbol *dontshowid);
/* An error about `x` as a banner of its patcher (the text formatted into at
   most 2048 bytes); an object outside any patcher gets a console error. */
VYL_EXPORT void object_error_obtrusive(t_object *x, const char *format, ...) VYL_PRINTF(2, 3);
/* Reads the entry at index (0 the oldest, the one shown); every out
   pointer may be NULL; the texts stay valid until the entry is dismissed.
   0, or -1 (object and text cleared) when there is no such entry. */
VYL_EXPORT long jpatcher_get_obtrusiveerror(t_object *patcher, long index, t_object **object, const char **text,
                                            t_object **owner, t_atom_long *param, const char **linktext,
                                            const char **hyperlink, t_symbol **dontshowid);
/* Dismisses the entry at index, telling its owner; 0, or -1 when there
   is none. */
VYL_EXPORT long jpatcher_clear_obtrusiveerror(t_object *patcher, long index);
/* Dismisses every entry, then frees the list. */
VYL_EXPORT void jpatcher_clearall_obtrusiveerrors(t_object *patcher);
/* Acts on a clicked link of an entry: a link "vyl:<message>" is sent to
   the application object as that message; other links do nothing here. */
VYL_EXPORT void jpatcher_obtrusiveerror_linkclicked(t_object *patcher, long index, const char *link);

VYL_EXTERN_C_END

#endif
