/*
 * The object palette "palettepopup" (namespace "box"): a small locked
 * patcher window ("Palette") showing, per category, a grid of object
 * icons; resting on an icon shows the object's name, its insert shortcut
 * and its digest, a click asks the owner view to "insertincenter" the
 * object.  Beside it the class "webtest", which holds nothing.
 */
#ifndef VYL_INTERNAL_PALETTEPOPUP_H
#define VYL_INTERNAL_PALETTEPOPUP_H

#include "vyl/dictionary.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { PALETTEPOPUP_MAXCATEGORIES = 6 };

/* The grid for icons shown: with one category the rows and columns of
   its icons, with several one row as wide as the largest category. */
typedef struct _palettelayout {
    long rows, columns;
    double width, height;
} t_palettelayout;

t_palettelayout palettepopup_computelayout(long icons, long categories, long maxicons);

/* Registers "palettepopup" and "webtest" in "box", once. */
void palettepopup_initclass(void);

/* A new palette for the owner view over the description ("categories",
   each with "name", "primary_classes" and "secondary_classes"; the palette
   keeps a copy), shown at once; command (or null) is the menu command
   whose check mark tells that it is open.  Null when it cannot be made. */
t_object *palettepopup_open(t_object *ownerview, t_dictionary *description, t_symbol *command);
/* The palette open for an owner view, or null. */
t_object *palettepopup_for(t_object *ownerview);
/* The palette's own patcher view, or null. */
t_object *palettepopup_patcherview(t_object *palette);
/* A description of the database's palette categories ("Basic" first, then
   by name, at most six), each listing its objects by name; the caller
   frees it.  Null while the database has none. */
t_dictionary *palettepopup_database_description(void);

VYL_EXTERN_C_END

#endif
