/*
 * Windows whose text font the font panel edits ("font-panel clients"):
 * a window class takes the client attributes, and the window sets and
 * reads the font it shows.  The panel itself reads these attributes of
 * the active window's view.
 */
#ifndef VYL_INTERNAL_FONTPANEL_CLIENT_H
#define VYL_INTERNAL_FONTPANEL_CLIENT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds to the class "fonttarget" (the window itself, read only),
   "fontname", "fontface", "fontsize", "fontcolor",
   "fontpanel_isclientwindow" (always 1, read only) and
   "fontpanel_isfixedwidth".  The font attributes keep their value in the
   attribute, shared by the class's windows. */
void fontpanel_clientwindow_initclass(t_class *c);
/* Sets the window's "fontname", "fontsize" and "fontface". */
void fontpanel_clientwindow_setfontinfo(t_object *window, t_symbol *name, char face, double size);
/* Reads them back; any out pointer may be null. */
void fontpanel_clientwindow_getfontinfo(t_object *window, t_symbol **name, double *size, char *face);

VYL_EXTERN_C_END

#endif
