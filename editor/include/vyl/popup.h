/*
 * Object popups: a short text in a bubble that points at an object's own
 * box, on the canvas of its patcher's first view, for 1.5 seconds after
 * each request.  `popup_show` may be called from any thread; the bubble
 * is made and shown on the main thread, where `popup_free` must be
 * called.  Null handles are ignored.
 */
#ifndef VYL_POPUP_H
#define VYL_POPUP_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* An opaque handle. */
VYL_EXPORT void *popup_new(void);
/* Shows the text at the owner's box; calls before the bubble is shown
   show only the last text.  Nothing shows without an open view. */
VYL_EXPORT void popup_show(void *handle, t_object *owner, const char *text);
/* Removes a bubble that still shows. */
VYL_EXPORT void popup_free(void *handle);

VYL_EXTERN_C_END

#endif
