/*
 * The application object's side of the interface model: enabling the
 * commands for the window in front, the Window menu, the snippet menus'
 * rebuild flags, key commands, and running a chosen menu item.  Main
 * thread only.
 */
#ifndef VYL_INTERNAL_INTERFACE_MENUS_H
#define VYL_INTERNAL_INTERFACE_MENUS_H

#include "vyl/internal/jmenu.h"
#include "vyl/internal/jwind.h"

VYL_EXTERN_C_BEGIN

/* The application object's "activewindow" and "activenonfloatingwindow". */
t_object *interface_gettopwindow(void);
t_object *interface_gettopnonfloatingwindow(void);
/* Runs a chosen menu id for the window, then refreshes the menu bar. */
short interface_process(long id, t_object *window);
/* While set, the Edit menu's standard commands stay enabled. */
void interface_editmenuoverride_enable(long flag);
long interface_editmenuoverride_enabled(void);
/* Disables the commands of windows and their contents (the edit commands
   stay on under the override). */
void interface_setmenus_default(void);
/* Enables the commands for the window (or the one a running command acts
   for) and updates the model menu behind the record for what it shows. */
void interface_setmenus_forwindow(t_object *window, t_jm *menu);
void interface_setmatrixprobestate(void);
/* The application object's answer to "updatecommand": 1, 0 or -1. */
long interface_updatecommand(t_object *app, t_symbol *name);
/* The Window menu: the listed windows' items, choosing one, and telling
   the menu-bar object the chosen item's index. */
void interface_listwindows(t_jmenu *menu, t_jcommand *command);
void interface_selectwindow_fromcmd(long id);
void interface_menubar_process(long id);
/* The recent files' and projects' menus: the command's enumerated items
   become one per recent entry, by file name. */
void recent_enumerate(t_jmenu *menu, t_jcommand *item);
void recent_project_enumerate(t_jmenu *menu, t_jcommand *item);
/* Marks the snippet menu's list for rebuilding, once until "dbupdated". */
void interface_update_enuerated_menus(t_jmenu *menu);
/* The clippings and snippets folders in listing order (every package's
   clippings, the user's snippets, every package's snippets), each with its
   label: "User Snippets", "Wuz" or the name of the folder holding it. */
void interface_clippingfolders(void (*fn)(short folder, const char *label, void *arg), void *arg);
/* Fills the snippet menu with a submenu per clippings and snippets folder
   (labelled "User Snippets", "Wuz" or by the package), listing the files
   the filter keeps; *table is replaced by the new listing's files. */
void interface_listclippings_withhashtab_andfilter(t_jmenu *menu, t_jcommand *owner, struct hashtab **table,
                                                   t_jmenu_filefilter filter, t_symbol *registry);
/* The Extras menu's sections: the application's own extras folder (for an
   English interface) and the packages' extras folders; patchers only. */
void extras_enumerate(t_jmenu *menu, t_jcommand *section);
void extras_packages_enumerate(t_jmenu *menu, t_jcommand *section);
/* The preference editors' patchers, "..." after each, without the audio
   status window's. */
void prefeditors_enumerate(t_jmenu *menu, t_jcommand *section);
/* The application's folder of that name (its support folder first), 0
   when there is none. */
short interface_applicationfolder(const char *name);
/* The file behind a menu id of the last filling of each of those menus;
   non-zero when none.  By name: the built-in extras first, then the
   packages'. */
t_kernel_err extras_menufile(long id, char *name, short *path);
t_kernel_err extras_packages_menufile(long id, char *name, short *path);
t_kernel_err prefeditors_menufile(long id, char *name, short *path);
long extras_menufilebyname(t_symbol *file, char *name, short *path);
/* The Examples menu: the example patchers, subfolders as submenus; the
   filter leaves out the folder "lib" and every file whose name holds none
   of ".vylpat", ".vylhelp", ".avyd" (0 keeps). */
void examples_enumerate(t_jmenu *menu, t_jcommand *command);
long examples_filter(t_fourcc type, const char *name, short path);
t_kernel_err examples_menufile(long id, char *name, short *path);
long examples_menufilebyname(t_symbol *file, char *name, short *path);
/* The colour files: the shipped ones, then the user's saved ones. */
void coloreditor_listcolorfiles(t_jmenu *menu, t_jcommand *command);
/* Registers the interface colour editor "coloreditor" (namespace "nobox"). */
void coloreditor_initclass(void);
/* The snippet menus' filters (0 keeps): patchers and plain snippets; audio
   code snippets; video code snippets. */
long interface_clippingfilter_box(t_fourcc type, const char *name, short path);
long interface_clippingfilter_dsp(t_fourcc type, const char *name, short path);
long interface_clippingfilter_qiv(t_fourcc type, const char *name, short path);
/* The key whose command inserts an object of the class, or null. */
t_symbol *interface_lookupinsertobj(t_symbol *classname);
/* Whether a key command's entry may run in a patcher of the registry. */
long interface_keycommand_enabled(t_atom *entry, t_symbol *registry);
void windowlist_traverse(long (*fn)(t_object *owner, void *arg, t_jwind *window), void *arg);
/* Adds these messages to the application object's class. */
void interface_vylclass(t_class *c);

VYL_EXTERN_C_END

#endif
