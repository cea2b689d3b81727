/*
 * The one shared colour panel: the kernel object "colorpanel" between the
 * floating "Colors" window and whoever wants colours from it.  A client
 * makes a colour proxy with a callback and enables it; the panel then
 * serves that proxy alone, in gestures: phase 1 begins one, 2 changes the
 * colour within it, 3 ends it (the mouse button went up), 4 the panel left
 * the proxy.  Without a client, a picked colour colours the selection of
 * the front patcher as one undoable edit.  Main thread only.
 */
#ifndef VYL_INTERNAL_COLORPANEL_H
#define VYL_INTERNAL_COLORPANEL_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef void (*t_colorproxy_callback)(void *arg, long phase, const t_jrgba *color);

/* Registers "colorpanel", "colorproxy" and the box class "colorselector",
   and makes the one panel. */
void colorpanel_initclass(void);
/* With a colour: the client becomes the panel's (the old one detached),
   and the window shows the colour, opened with show.  Without: the client
   is detached when it is the panel's. */
void colorpanel_enable(t_object *client, const t_jrgba *color, long show);
/* A proxy in state 1; null without a callback.  Freed with object_free. */
t_object *colorproxy_new(t_colorproxy_callback callback, void *arg);
/* colorpanel_enable, except while dialogs are suppressed for tests. */
void colorproxy_enable(t_object *proxy, const t_jrgba *color, long show);
/* Shows the colour on the panel, when the proxy is its client; no
   "colorchanged" comes back. */
void colorproxy_setcolor(t_object *proxy, const t_jrgba *color);

/* Whether a changed selection's colour should go to the panel (shown,
   without a client), and the colour it gets then. */
long colorpanel_wantsselection(void);
void colorpanel_showselection(const t_jrgba *color);

/* The window's side: opened for the receiver, shown with a colour and its
   alpha control, or given a colour without echo.  The receiver gets
   "colorchanged" (a pointer to four doubles) for a colour the user picks
   and "panelclosing" when the window closes. */
void cocoa_utils_colorpanel_init(t_object *receiver);
void cocoa_utils_colorpanel_show(const t_jrgba *color, long showalpha);
void cocoa_utils_colorpanel_setcolor(const t_jrgba *color);
/* The window, hidden (as its close button does). */
void colorpanel_window_close(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
/* Called by a canvas whose selection changed: its selection's colour goes
   to the panel when the panel is shown without a client. */
template <class Canvas>
void colorpanel_notify_selection_changed(Canvas &canvas)
{
    t_jrgba colour;
    if (colorpanel_wantsselection() && canvas.getColorOfSelection(&colour))
        colorpanel_showselection(&colour);
}
#endif

#endif
