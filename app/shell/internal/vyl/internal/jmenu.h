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
#include "vyl/internal/sysmenu.h"

VYL_EXTERN_C_BEGIN

/* Kinds of item. */
enum { JMENUITEM_COMMAND = 1, JMENUITEM_SUBMENU = 2, JMENUITEM_SEPARATOR = 3 };
/* Item flags: a placeholder or an enumerated submenu's holder; a header
   when the menu is copied into a popup menu. */
enum { JMENUITEM_FLAG_PLACEHOLDER = 1, JMENUITEM_FLAG_HEADER = 2 };
/* Menu flags: an enumerated submenu made by the model. */
enum { JMENU_FLAG_ENUMERATED = 1 };

typedef struct _jmenu {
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
} t_jmenu;

typedef struct _jmenuitem {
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
} t_jmenuitem;

/* Registers "menu" and "jmenuitem" and makes the menu table; once. */
void jmenu_initclass(void);

/* Makes a menu, replacing one of the same name in the table, and appends
   the names: "-" a separator, a command its item, an earlier menu a
   submenu; others post "jmenu: %s: reference to undefined command or
   submenu". */
t_jmenu *jmenu_new(t_symbol *name, t_symbol *label, t_symbol *enabler, t_symbol *icon, t_symbol *downicon,
                   t_symbol *caption, t_symbol *downcaption, t_symbol *defaultcommand, char navkey, t_atom_long flags,
                   long count, t_atom *names);
t_jmenu *jmenu_lookup(t_symbol *name);
void jmenu_addsymarray(t_jmenu *menu, long count, t_atom *names);
/* A plain command's new item (null for an enumerated command, which fills
   the menu at once instead). */
t_jmenuitem *jmenu_add(t_jmenu *menu, t_jcommand *command);
void jmenu_addsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command);
void jmenu_addseparator(t_jmenu *menu);
/* An enabled item of the command with a new id and no shortcut; answers
   the id, and the item through item when it is not null. */
long jmenu_addenum2(t_jmenu *menu, t_jcommand *command, const char *text, t_jmenuitem **item);
/* Appends the item with its text to the menu and its native menu; a
   command item enters the id and item tables. */
void jmenu_appenditem(t_jmenu *menu, t_jmenuitem *item, const char *text);
/* While set, update passes, invalidations and check-state changes do nothing. */
void jmenu_inhibitupdates(long flag);
long jmenu_updatesinhibited(void);
/* Clears an enumerated command's items from the menu (null: from every
   menu it fills) and fills them again; for a target given and the
   enumeration target "owner", "owner" names the target meanwhile. */
void jmenu_command_invalidate(t_symbol *name, t_jmenu *menu, t_object *target);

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
