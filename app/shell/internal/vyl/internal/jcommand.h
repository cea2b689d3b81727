/*
 * The internal side of vyl/jcommand.h: making commands, their tables and
 * menu ids, shortcuts, asking a command's target whether it is enabled,
 * running an item, check-mark attributes, Clue texts and folder watchers;
 * and the interface definition file's reader.
 */
#ifndef VYL_INTERNAL_JCOMMAND_H
#define VYL_INTERNAL_JCOMMAND_H

#include "vyl/dictionary.h"
#include "vyl/jcommand.h"

VYL_EXTERN_C_BEGIN

struct _jmenuitem;

/* Menu ids before the first counted one: the first new id is 4353. */
enum { JMENU_ID_BASE = 4352 };

/* Registers "command"; once. */
void jcommand_initclass(void);

/* Makes a command and enters it in the name table; a name already there
   is logged as a duplicate and replaced.  An empty shortcut means none. */
t_jcommand *jcommand_new(t_symbol *name, t_symbol *label, t_symbol *target, t_symbol *enumtarget, t_symbol *enummsg,
                         t_symbol *invmsg, t_symbol *invlabel, t_symbol *shortcut, t_atom_long flags, char navkey,
                         t_symbol *icon, t_symbol *downicon, t_symbol *caption, t_symbol *downcaption,
                         t_symbol *cluename, t_symbol *color, long attrcount, t_atom *attrs);
/* One "commands" element of the interface definition file. */
t_jcommand *jcommand_fromdictionary(t_dictionary *d);
t_jcommand *jcommand_fromid(long id);
struct _jmenuitem *jmenuitem_fromid(long id);

/* A new menu id for an item of the command, entered for the command. */
long jmenu_id_new(t_jcommand *command);
/* Enters an item's id (id to command, id to item) and makes it the
   command's latest id. */
void jmenu_id_enter(t_jcommand *command, long id, struct _jmenuitem *item);
/* Takes an item's id out of the tables. */
void jmenu_id_forget(long id);
/* Adds the menu to the command's menus (once), for a plain command. */
void jcommand_addmenu(t_jcommand *command, t_object *menu);
void jcommand_removemenu(t_jcommand *command, t_object *menu);

/* Calls fn for every item of the command, or of every command. */
void jcommand_foreachitem(t_jcommand *command, void (*fn)(struct _jmenuitem *item, void *arg), void *arg);
void jmenu_foreachitem(void (*fn)(struct _jmenuitem *item, void *arg), void *arg);

void jcommand_setshortcut(t_jcommand *command, t_symbol *text);
void jmenu_parseshortcut(const char *text, t_jshortcut *shortcut);

/* The target's answer to "updatecommand": non-zero enabled, 0 disabled,
   -1 no answer (also without a target that understands it). */
long jcommand_getenable(t_jcommand *command, t_object *owner);
void jcommand_enable(t_jcommand *command, long state);

short jmenu_command_process(t_jcommand *command, long id, t_object *owner);
short jmenuitem_process(t_jcommand *command, struct _jmenuitem *item, long id, t_object *owner);
/* The window the running command acts for; null outside a run. */
t_object *jmenu_gettargetwind(void);
void jmenu_cleartargetwind(t_object *window);
/* Makes the window the one commands act for, while a menu pops up for it. */
void jmenu_settargetwind(t_object *window);

void jcommand_showclue(t_jcommand *command, const char *headline);
void jmenu_showcmdclue(long id);

/* One "attributes" element: an attribute whose value moves a check mark
   among the command's items. */
void jcommand_addattr_fromdictionary(t_jcommand *command, t_dictionary *d);

void jcommand_watchpath(t_jcommand *command, short path, void *data);
long jcommand_iswatchingpath(t_jcommand *command, short path);

/* The interface definition file. */
t_kernel_err jmenu_interface_fromjsonfile(const char *filename, short path);
t_kernel_err jmenu_interface_fromdictionary(t_dictionary *interface);
/* The "interface" dictionary kept from the file read; null before. */
t_dictionary *jmenu_interface_getdictionary(void);
/* Symbols of the plain key, else its "%s_mac" form; the empty symbol or 0
   when neither is there. */
t_symbol *jmenu_platform_getsym(t_dictionary *d, const char *key);
t_atom_long jmenu_platform_getlong(t_dictionary *d, const char *key);
/* The first of the "%s_runtime", "%s_runtime_mac", plain and "%s_mac" keys
   present, as a new block of atoms (objects replaced by their text) the
   caller frees with sysmem_freeptr; 0 atoms when none is there. */
void jmenu_platform_getatomarray(t_dictionary *d, const char *key, long *count, t_atom **atoms);
/* An element of a name list made the symbol it stands for: an object
   becomes its text; other atoms stay as they are. */
void jmenu_platform_atomname(t_atom *a);

/* The interface start-up: the "interfaces" folder, the model, the file,
   the colour themes and the fixed ids of "quit", "about", "preferences". */
void interface_init(void);

VYL_EXTERN_C_END

#endif
