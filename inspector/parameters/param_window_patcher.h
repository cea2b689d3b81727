/*
 * What the windows of a patcher's parameters share: their title, a name
 * filled into a translated format as one typed value, and the locked
 * window patcher made from typed attributes (so no name reads as
 * attributes of the window).
 */
#ifndef VYL_PARAM_WINDOW_PATCHER_H
#define VYL_PARAM_WINDOW_PATCHER_H

#include "vyl/object.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {

/* The format filled with the name, at most 255 bytes. */
t_symbol *param_window_title(const char *format, const char *name);
/* A locked "nobox" patcher shown as a window without a menu, at the
   rectangle, with the title and the toolbar; null when it cannot be made. */
t_object *param_window_patcher(const double rect[4], t_symbol *title, t_symbol *toolbar);

/* Keeps the view's rectangle (when it has one) for the next window. */
void param_window_remember_rect(t_object *view, double rect[4]);

} // namespace vyl::paramwindows

#endif
