/*
 * Named interface colours: every colour of the environment's own interface
 * (toolbars, palettes, menus, tabs) is a "jcolor" found by its id in one
 * table, the thing of "jcolor_id2color".  The interface definition file
 * defines them first, a colour theme (a ".vyltheme" file) then overwrites
 * them.  Every change is announced by a "color_modified" notification of
 * the table with the id as data; colour listeners keep attributes of their
 * owners equal to a colour.  Main thread only.
 */
#ifndef VYL_INTERNAL_JCOLOR_H
#define VYL_INTERNAL_JCOLOR_H

#include "vyl/dictionary.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Flag of a named colour: it has no off colour. */
enum { JCOLOR_FLAG_NOOFFCOLOR = 1 };

/* Flag of the theme calls: the default colours of the global style go too. */
enum { JCOLOR_THEME_STYLEDEFAULTS = 2 };

typedef struct _jcolor {
    t_object ob;
    t_symbol *id;
    t_jrgba oncolor;
    t_jrgba offcolor; /* meaningless with JCOLOR_FLAG_NOOFFCOLOR */
    t_atom_long flags;
    t_symbol *label;    /* null when none */
    t_symbol *category; /* null when none */
} t_jcolor;

/* Registers "jcolor" and makes the id table; once. */
void jcolor_initclass(void);
/* Registers "jcolorlistener"; once. */
void jcolorlistener_initclass(void);

/* Makes a colour and stores it under its id, freeing the one it replaces;
   sends no notification.  label and category may be null. */
t_jcolor *jcolor_new(t_symbol *id, const t_jrgba *on, const t_jrgba *off, t_atom_long flags, const char *label,
                     const char *category);
t_jcolor *jcolor_lookup(t_symbol *id);
/* 0, or -1 when the id names no colour (outputs untouched); the off colour
   is copied only when the colour has one. */
long jcolor_getcolor(t_symbol *id, t_jrgba *on, t_jrgba *off);
/* Replaces the on colour when given and the off colour when given and the
   colour has one, then notifies; an unknown id does nothing. */
void jcolor_setcolor(t_symbol *id, const t_jrgba *on, const t_jrgba *off);
/* The ids of the table, in an array the caller frees (sysmem_freeptr). */
void jcolor_getnames(long *count, t_symbol ***ids);
/* Fewer than 3 atoms: opaque black; else 3 (alpha 1) or 4 components, a
   float taken as it is and any other atom as an integer times 1/255. */
void jcolor_atoms2color(long argc, const t_atom *argv, t_jrgba *out);
/* One colour entry ("id", "oncolor", "offcolor", "flags", "label",
   "category") made into a colour, then notified; an entry without "id"
   does nothing and answers an error. */
t_kernel_err jcolor_fromdictionary(t_dictionary *entry);

/* Keeps the client's attribute equal to the named colour's on colour, now
   and after every change; answers the attribute setter's result. */
t_kernel_err jcolor_linkcolor(t_object *client, t_symbol *id, t_symbol *attrname);
void jcolorlistener_link(t_object *listener, t_symbol *id, t_symbol *attrname);

/* Themes.  Loading answers the reader's error, or that of its last lookup
   (with JCOLOR_THEME_STYLEDEFAULTS, 0 exactly when "styledefaults" was
   there; without, 0 exactly when "colors" was). */
t_kernel_err jcolor_loadtheme(const char *name, short path, long flags);
/* The current colours as a theme dictionary; null when there are none. */
t_dictionary *jcolor_create_current_theme_dictionary(long flags);
/* 0, or -1 when there was nothing to write. */
long jcolor_savetheme(const char *name, short path, long flags);
/* Builds the theme list from the "themes" folders of the interfaces folder
   and of the packages' interfaces folders, loads "default.vyltheme" and
   defines the "colortheme" preference; registers "themecolor". */
void jcolor_initthemes(short interfaces);
/* The theme names joined by one blank, newly allocated (sysmem_freeptr),
   or null when there are none. */
void jcolor_theme_getenumstring(char **text);
void jcolor_theme_initpreferences(void);

/* The box class that reports and sets a named colour from a patcher. */
void themecolor_initclass(void);

VYL_EXTERN_C_END

#endif
