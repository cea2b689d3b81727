/*
 * Commands of the interface model: the named messages behind every menu
 * item, toolbar button and keyboard shortcut, read from the interface
 * definition file "vylinterface.json" at start-up.  A command sends its
 * name to its target ("vyl", "window", "owner" or any bound name) when one
 * of its items is chosen.  Main thread only.
 */
#ifndef VYL_JCOMMAND_H
#define VYL_JCOMMAND_H

#include <stddef.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Kinds of shortcut. */
enum { JSHORTCUT_NONE = 0, JSHORTCUT_KEY = 1, JSHORTCUT_FKEY = 2 };
/* Modifiers of a shortcut; the Command key is added by the menus to plain keys. */
enum { JSHORTCUT_SHIFT = 1, JSHORTCUT_OPTION = 2, JSHORTCUT_CONTROL = 4 };
/* The special key "del". */
enum { JSHORTCUT_KEY_DELETE = 9, JSHORTCUT_SPECIAL_DELETE = 23 };

typedef struct _jshortcut {
    int64_t key;       /* character code; 16 for a function key */
    int16_t kind;      /* JSHORTCUT_NONE, _KEY or _FKEY */
    int16_t fkey;      /* function-key number */
    int16_t modifiers; /* JSHORTCUT_SHIFT | _OPTION | _CONTROL */
    int16_t special;   /* 0, or JSHORTCUT_SPECIAL_DELETE */
} t_jshortcut;

/* Flags of a command. */
enum {
    JCOMMAND_FLAG_TOGGLE = 1,         /* choosing inverts the check mark and sends it */
    JCOMMAND_FLAG_NOOPTIONSDIRTY = 2, /* a toggle that does not mark the options changed */
    JCOMMAND_FLAG_SUBMENU = 8,        /* enumerates into a submenu of its own */
    JCOMMAND_FLAG_CHECKED = 16,       /* the check mark starts on */
    JCOMMAND_FLAG_HEADER = 512        /* items show as section headers */
};

/* A command: an object of class "command" that can carry attributes. */
typedef struct _jcommand {
    t_object ob;
    t_symbol *name;   /* the message sent, and the key of the name table */
    t_symbol *label;  /* translated */
    t_symbol *target; /* "window", "owner", or the name of a bound object */
    t_symbol *invmsg;
    t_symbol *invlabel; /* translated */
    t_symbol *enummsg;  /* not empty: items are made at run time */
    t_symbol *enumtarget;
    t_symbol *icon;
    t_symbol *downicon;
    t_symbol *downcaption; /* translated */
    t_symbol *caption;     /* translated */
    t_symbol *cluename;    /* empty: the name */
    t_symbol *color;       /* a named interface colour */
    t_atom_long flags;
    t_jshortcut shortcut;
    t_atom_long state; /* the check state */
    char navkey;
    t_atom_long id;               /* the menu id of the item made last */
    struct linklist *menus;       /* the menus showing the command's items */
    struct linklist *mastermenus; /* enumerated commands: the menus they fill */
    struct linklist *watchers;    /* folder watchers, made on first use */
    void *obex;
} t_jcommand;

/* Starts the interface model's classes and tables; once. */
VYL_EXPORT void jmenu_init(void);
/* Reads an interface definition file of the folder: -1 when it is not
   there, 0 without reading for a file of a type other than 'TEXT' or
   'JSON', else the reader's result. */
VYL_EXPORT t_kernel_err jmenu_interface_fromfile(const char *filename, short path);

VYL_EXPORT t_jcommand *jcommand_lookup(t_symbol *name);
/* Gives a command a fixed menu id; -1 when there is no such command or the
   id is taken. */
VYL_EXPORT long jmenu_command_setid(t_symbol *name, long id);

/* By command name; each answers -1 when no command has the name. */
VYL_EXPORT long jmenu_command_enable(t_symbol *name, long state);
VYL_EXPORT long jmenu_command_setstate(t_symbol *name, long state);
VYL_EXPORT long jmenu_command_getstate(t_symbol *name, long *state);
VYL_EXPORT long jmenu_command_settext(t_symbol *name, const char *text);
VYL_EXPORT long jmenu_command_invert(t_symbol *name, long inverted);
/* Every item of every command with that target becomes enabled or not. */
VYL_EXPORT void jmenu_command_enableall_fortarget(t_symbol *target, long state);

/* Runs the command of a menu id for a window (or null); -1 for an id that
   names no command. */
VYL_EXPORT short jmenu_process(long id, t_object *owner);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_jshortcut) == 16, "the shortcut record is a key and four halves");
static_assert(offsetof(t_jshortcut, kind) == 8 && offsetof(t_jshortcut, fkey) == 10 &&
                  offsetof(t_jshortcut, modifiers) == 12 && offsetof(t_jshortcut, special) == 14,
              "the shortcut record's halves follow the key");
#endif

#endif
