/*
 * The browser pane that slides out over a patcher view, and the view's
 * slide-outs around a drag.
 */
#ifndef VYL_PATCHERBROWSER_H
#define VYL_PATCHERBROWSER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The browser pane open over the view, or NULL. */
VYL_EXPORT t_object *patcherbrowser_visiblefortarget(t_object *view);
/* Around a drag from a slide-out: 1 shrinks the view's pane to one
   pixel, 0 frees it. */
VYL_EXPORT void patcherview_hideslideouts(t_object *view, long shrink);
/* Lets the view's unpinned toolbar on that side hide again. */
VYL_EXPORT void patcherview_unlockunpinnedtoolbar(t_object *view, long side);

VYL_EXTERN_C_END

#endif
