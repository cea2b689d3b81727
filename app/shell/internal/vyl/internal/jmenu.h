/*
 * Menus of the interface model: menu objects with their items, each menu
 * mirrored by a native menu record (vyl/internal/sysmenu.h), and the entry
 * points through which the interface definition file's menu, menu-bar and
 * toolbar sections are built.  Items of a command carry a menu id of their
 * own; choosing one runs the command (vyl/internal/jcommand.h).  Main
 * thread only.
 */
#ifndef VYL_INTERNAL_JMENU_H
#define VYL_INTERNAL_JMENU_H

#include "vyl/dictionary.h"
#include "vyl/jcommand.h"
#include "vyl/jmenu.h"
#include "vyl/internal/sysmenu.h"

VYL_EXTERN_C_BEGIN

/* Kinds of item. */
enum { JMENUITEM_COMMAND = 1, JMENUITEM_SUBMENU = 2, JMENUITEM_SEPARATOR = 3 };
/* Item flags: a placeholder or an enumerated submenu's holder; a header
   when the menu is copied into a popup menu. */
enum { JMENUITEM_FLAG_PLACEHOLDER = 1, JMENUITEM_FLAG_HEADER = 2 };
/* Menu flags: an enumerated submenu made by the model; a toolbar button of
   the menu does not pop it up.  Folder submenus carry both low bits. */
enum { JMENU_FLAG_ENUMERATED = 1, JMENU_FLAG_NOPOPUP = 8, JMENU_FLAG_FOLDER = 3 };

struct _jmenu {
    t_object ob;
    t_symbol *name;
    t_symbol *label; /* translated */
    t_symbol *enabler;
    t_symbol *icon;
    t_symbol *downicon;
    t_symbol *caption;
    t_symbol *downcaption;
    t_symbol *defaultcommand;
    char navkey;
    struct linklist *items; /* of t_jmenuitem */
    t_atom_long flags;
    t_jm *native;
};

struct _jmenuitem {
    t_object ob;
    t_atom_long kind;
    t_jmenu *parent;
    t_jmenu *submenu;
    t_jcommand *command;
    t_atom_long id; /* 0 for submenu items */
    t_atom_long enabled;
    t_jshortcut shortcut;
    int16_t index;        /* 1-based position in the native menu */
    int16_t textReplaced; /* the text shown is not the command's label */
    char itemflags;
    t_atom_long value; /* handed back when an enumerated item is chosen */
};

/* Registers "menu" and "jmenuitem" and makes the menu table; once. */
void jmenu_initclass(void);
/* Registers "jmenubar" and gives the file reader the menu builders; once. */
void jmenubar_initclass(void);
/* Registers "jenum" and "menu_proxy"; once. */
void jmenu_enumerate_initclass(void);

void jmenu_addsymarray(t_jmenu *menu, long count, t_atom *names);
/* A plain command's new item (null for an enumerated command, which fills
   the menu at once instead). */
t_jmenuitem *jmenu_add(t_jmenu *menu, t_jcommand *command);
/* A submenu item that belongs to the command, so that clearing the
   command's items takes it and its submenu away. */
void jmenu_addcommandsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command);
/* An enabled item of the command with a new id and no shortcut; answers
   the id, and the item through item when it is not null. */
long jmenu_addenum2(t_jmenu *menu, t_jcommand *command, const char *text, t_jmenuitem **item);
long jmenu_addenum(t_jmenu *menu, t_jcommand *command, const char *text);
long jmenu_addenum3(t_jmenu *menu, t_jcommand *command, const char *text, t_jmenuitem **item, long enabled);
/* While set, update passes, invalidations and check-state changes do nothing. */
void jmenu_inhibitupdates(long flag);
long jmenu_updatesinhibited(void);

/* One "menus" element of the interface definition file. */
t_jmenu *jmenu_fromdictionary(t_dictionary *d);
/* Asks the command's enumeration target to fill the menu (flag 8: a
   submenu of its own); without a receiver a "standin" placeholder shows. */
void jmenu_enumerate(t_jmenu *menu, t_jcommand *command);

/* Clearing: every item; the command's items (the rest renumbered 1..n);
   the command's items of the menu, or of every menu it fills. */
void jmenu_clearitems(t_jmenu *menu);
void jmenu_clearcommands(t_jmenu *menu, t_jcommand *command);
/* Re-enumerates every enumerated command among the menu's items. */
void jmenu_invalidate(t_jmenu *menu, t_object *target);

/* One item of the update pass (the popup target is asked while a menu pops up). */
void jmenu_updatecommand(t_jmenuitem *item, t_object *target);
/* By 1-based position: runs the item as if chosen (separators do not
   count); sets its check mark or its enabled state. */
short jmenu_processitem(t_jmenu *menu, long index, t_object *owner);
void jmenu_checkitem(t_jmenu *menu, long index, long state);
void jmenu_enableitem(t_jmenu *menu, long index, long state);

/* Pops the menu up for a window at the mouse and runs what is chosen;
   the command named shows pre-selected. */
void jmenu_popup(t_jmenu *menu, t_object *window, long x, long y, t_symbol *commandname);

/* A folder listing with a filter of folders too; in database mode the
   files come from the search database (none here), the folders still
   become submenus. */
void jmenu_enumerate_path_ext(t_jmenu *menu, t_jcommand *command, short path, long flags, t_jmenu_filefilter filter,
                              t_jmenu_filefilter folderfilter, long types, struct hashtab *table, long dbmode,
                              t_symbol *name);
/* The first file of that name; -1 when none. */
long jmenu_enumerate_getfilebyname(struct hashtab *table, t_symbol *name, t_fourcc *type, char *namebuf, short *path,
                                   long *extra);

/* The menu bar: menus in order, each shown in the native bar unless
   position is -1; names that are no menu are skipped. */
typedef struct _jmenubar {
    t_object ob;
    t_symbol *name;
    struct linklist *menus; /* of t_jmenu, not owned */
} t_jmenubar;

t_jmenubar *jmenubar_new(t_symbol *name, long position, long count, t_atom *names);
void jmenubar_addmenu(t_jmenubar *bar, t_jmenu *menu, long position);
/* The bar of a dictionary: named name (null: its "id"), its menus read
   from key; shown unless the key's text begins with "_". */
t_jmenubar *jmenubar_fromdictionary(t_dictionary *d, t_symbol *name, const char *key);

/* The builders of the interface definition file's sections after
   "commands", in the file's order; an empty entry skips its section. */
typedef struct _interface_builders {
    void (*menu)(t_dictionary *entry);
    void (*menubar)(t_dictionary *menubar);
    void (*control)(t_dictionary *entry);
    void (*commandgroup)(t_dictionary *entry);
    void (*toolbar)(t_dictionary *entry);
    void (*toolbargroup)(t_dictionary *entry);
    /* Shows the menu bar built from the file (the event pump's first pass). */
    void (*install_menubar)(void);
} t_interface_builders;

extern t_interface_builders g_interface_builders;

/* Runs the menu bar's installation (jmenu_startup): the event pump calls it
   on its first pass, after the file was read. */
void jmenu_startup(void);

VYL_EXTERN_C_END

#endif
