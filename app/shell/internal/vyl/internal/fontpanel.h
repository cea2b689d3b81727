/*
 * The font panel as its users reach it: the one panel object, which takes
 * its targets ("set") and is asked to show ("show"), and its lists of
 * recently used and favourite fonts, dictionaries whose keys are font
 * names.  Until the panel's window exists, "show" posts that it is not
 * available.
 */
#ifndef VYL_INTERNAL_FONTPANEL_H
#define VYL_INTERNAL_FONTPANEL_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

t_object *fontpanel_getinstance(void);
/* The panel's own dictionary; with the flag a copy of it holding only the
   fixed-width fonts, which the caller frees. */
struct dictionary *fontpanel_getrecent(long fixedwidthonly);
struct dictionary *fontpanel_getfavorites(void);
/* Nothing for the empty symbol or a font already there. */
void fontpanel_addfavorite(t_symbol *name);

VYL_EXTERN_C_END

#endif
