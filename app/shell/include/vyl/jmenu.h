/*
 * Menus of the interface model: named menus of command items, submenus
 * and separators, each mirrored by a native menu record, and the menus
 * whose items an object, a folder or a callback supplies at run time.
 * Main thread only.
 */
#ifndef VYL_JMENU_H
#define VYL_JMENU_H

#include "vyl/fileformat.h"
#include "vyl/hashtab.h"
#include "vyl/jcommand.h"
#include "vyl/sysmenu.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _jmenu t_jmenu;
typedef struct _jmenuitem t_jmenuitem;

/* Makes a menu, replacing one of the same name, and appends the names:
   "-" a separator, a command its item, an earlier menu a submenu; others
   post "jmenu: %s: reference to undefined command or submenu". */
VYL_EXPORT t_jmenu *jmenu_new(t_symbol *name, t_symbol *label, t_symbol *enabler, t_symbol *icon, t_symbol *downicon,
                              t_symbol *caption, t_symbol *downcaption, t_symbol *defaultcommand, char navkey,
                              t_atom_long flags, long count, t_atom *names);
VYL_EXPORT t_jmenu *jmenu_lookup(t_symbol *name);
VYL_EXPORT void jmenu_addseparator(t_jmenu *menu);
VYL_EXPORT void jmenu_addsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command);
/* Appends the item with its text to the menu and its native menu. */
VYL_EXPORT void jmenu_appenditem(t_jmenu *menu, t_jmenuitem *item, const char *text);
/* The command's items of the menu, or (null) of every menu it fills. */
VYL_EXPORT void jmenu_clearenums(t_jmenu *menu, t_jcommand *command);
/* Clears an enumerated command's items from the menu (null: from every
   menu it fills) and fills them again; for a target given and the
   enumeration target "owner", "owner" names the target meanwhile. */
VYL_EXPORT void jmenu_command_invalidate(t_symbol *name, t_jmenu *menu, t_object *target);
/* The update pass: every item asks its command's target whether it is on. */
VYL_EXPORT void jmenu_update(t_jmenu *menu, t_object *target);
/* A temporary menu of the names popped up for the object's window: "-"
   separators, "(" disabled items.  Answers the chosen name's position
   (separators counted), -1 for none or without a window. */
VYL_EXPORT long jmenu_proxy_popup(long count, t_symbol **names, t_object *object, long x, long y);

/* Flags of a folder listing: folders become submenus, suffixes of known
   types are dropped, "..." follows each name, the command's items stay. */
enum {
    JMENU_ENUMPATH_FOLDERS = 1,
    JMENU_ENUMPATH_STRIPSUFFIX = 2,
    JMENU_ENUMPATH_ELLIPSIS = 4,
    JMENU_ENUMPATH_KEEPITEMS = 8
};
/* Answers non-zero for an entry not to list. */
typedef long (*t_jmenu_filefilter)(t_fourcc type, const char *name, short path);
/* Lists the folder's files (types: a bit set of file-type groups, 0 for
   every type); table gets a "jenum" record of each under its item's id. */
VYL_EXPORT void jmenu_enumerate_path(t_jmenu *menu, t_jcommand *command, short path, long flags,
                                     t_jmenu_filefilter filter, long types, t_hashtab *table, t_symbol *name);
/* The file behind a menu id of such a table; non-zero when absent. */
VYL_EXPORT t_kernel_err jmenu_enumerate_getfile(t_hashtab *table, long id, t_fourcc *type, char *name, short *path,
                                                long *extra);
/* Items from a callback asked for i = 0, 1, ... until it answers 0; a
   value it gives is stored in table under the item's id. */
typedef long (*t_jmenu_datacallback)(long i, void *data, char *name, void **value);
VYL_EXPORT void jmenu_enumerate_data(t_jmenu *menu, t_jcommand *command, long ignored, t_jmenu_datacallback callback,
                                     void *data, t_hashtab *table);

VYL_EXTERN_C_END

#endif
