/*
 * The colour popup's calls that need no window: where the popup goes under
 * its anchor, and the texts its hex menu copies and pastes.
 */
#ifndef VYL_INTERNAL_COLORPOPUP_H
#define VYL_INTERNAL_COLORPOPUP_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Creation flags of "colorpopup". */
enum { COLORPOPUP_CAPTION = 1, COLORPOPUP_FILLTYPE = 8 };
enum { COLORPOPUP_WIDTH = 204 };

/* The popup's rectangle for an anchor (screen coordinates), its flags and
   vertical offset, kept within the display rectangle given. */
t_rect colorpopup_placement(t_rect anchor, long flags, double offset, t_rect display);
/* The same within the display that holds the anchor's top left corner. */
t_rect colorpopup_placement_onscreen(t_rect anchor, long flags, double offset);

/* "RRGGBB" of a colour (upper case, alpha left out) and its four numbers
   "%.3f %.3f %.3f %.3f"; each into a buffer of at least 64 bytes. */
void colorpopup_hextext(const t_jrgba *color, char *text);
void colorpopup_floattext(const t_jrgba *color, char *text);
/* A pasted text as a colour: three or four numbers (alpha 1 when three),
   each clamped to 0..1, or six hexadecimal digits, with blanks around and
   at most one "#" before them (opaque).  0 for any other text. */
long colorpopup_parsecolortext(const char *text, t_jrgba *color);

/* The class "colorpopup" (namespace "nobox"), made with its owner, the
   vertical offset and the flags (or the owner and the flags); registering it
   builds the palette list. */
void colorpopup_initclass(void);
/* The popup showing now, or null. */
t_object *colorpopup_current(void);
/* The view that shows a popup's patcher (null before "show"). */
t_object *colorpopup_patcherview(t_object *popup);

VYL_EXTERN_C_END

#endif
