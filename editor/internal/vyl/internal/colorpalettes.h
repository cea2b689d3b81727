/*
 * The colour popup's palettes: one list for the whole run, built once when
 * the popup class is registered.  It holds three user palettes kept in the
 * simple preferences ("userpalettes"), the palettes shipped in the
 * application's and the packages' "palettes" folders (palette files
 * ".vylpalette" and palette patchers ".vylpat"), two palettes of the host's
 * colours and one of the global style's colours, and grows by imports.
 *
 * A palette is a dictionary in one of two forms.  Slot form: "label",
 * "usercolors" (30 dictionaries, empty or holding "colorinfo": the colour,
 * the colour again, a variation's name, 0, 0.0) and "readonly".  List
 * form: "label", "colors" (red, green, blue, alpha of each), "count",
 * "filename" and "readonly" 1.  The current palette (index and name) is
 * shared by every popup.  Main thread only.
 */
#ifndef VYL_INTERNAL_COLORPALETTES_H
#define VYL_INTERNAL_COLORPALETTES_H

#include "vyl/dictionary.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { COLORPOPUP_SLOTS = 30 };

/* What the palette calls need of a popup: the label naming the current
   palette ("set" with a text), the colour grid ("palette" with a palette,
   "getcolorinfo" with a slot number) and whether a user palette was
   changed through it. */
typedef struct _colorpopup_palettehost {
    t_object *namelabel;
    t_object *grid;
    char palettechanged;
} t_colorpopup_palettehost;

/* The host's colours: colour n into rgba (as sorn_default_color_rgba) and
   how many there are.  Set before the list is built; without, the two
   host palettes are empty. */
void colorpopup_set_host_colors(t_jrgba *(*color)(t_jrgba *rgba, long n), long count);

void colorpopup_initpalettes(void);
/* Forgets the list and the current palette (the next build starts anew). */
void colorpopup_freepalettes(void);

long colorpopup_palettecount(void);
t_dictionary *colorpopup_palette(long index);
/* "label", else "filename", else the empty symbol; the empty symbol past
   the list. */
t_symbol *colorpopup_palettename(long index);
/* A new array of the names (free with sysmem_freeptr). */
void colorpopup_getpalettenames(long *count, t_symbol ***names);

/* The current palette: index 0 and its name once the first popup asks. */
void colorpopup_ensurecurrentpalette(void);
long colorpopup_currentpalette(void);
void colorpopup_setcurrentpalette(long index);
long colorpopup_currentpaletteisreadonly(void);

void colorpopup_setpalette(t_colorpopup_palettehost *popup);
void colorpopup_nextpalette(t_colorpopup_palettehost *popup);
void colorpopup_prevpalette(t_colorpopup_palettehost *popup);
/* The palette menu, opened below the rectangle (screen coordinates). */
void colorpopup_choosepalette(t_colorpopup_palettehost *popup, t_rect below);
void colorpopup_storecolorinuserpalette(t_colorpopup_palettehost *popup, long slot);
/* Writes the user palettes into the simple preferences. */
void colorpopup_storeuserpalettes(void);
void colorpopup_importpalette(void);
void colorpopup_exportpalette(void);

void colorpopup_initpalette(t_dictionary *palette, t_symbol *label);
void colorpopup_store(t_dictionary *palette, long slot, const t_jrgba *color);
void colorpopup_setstylecolors(t_object *style, t_dictionary *palette);

/* The two readers, for shipped and imported files: a palette to append
   (the caller owns it), or null for a file that makes none. */
t_dictionary *colorpopup_readpalettefile(const char *name, short path);
t_dictionary *colorpopup_readpalettepatcher(const char *name, short path);
/* The same over dictionaries already read (null when they make none). */
t_dictionary *colorpopup_palettefromfile(t_dictionary *file);
t_dictionary *colorpopup_palettefrompatcher(t_dictionary *patcher, t_symbol *filename);

VYL_EXTERN_C_END

#endif
