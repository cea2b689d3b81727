/*
 * Native menu records: the plain tree of items that every model menu keeps
 * in step with its items (texts, enable states, check marks, headers,
 * submenus, menu ids), and from which the window toolkit's menu bar and
 * popup menus are built.  A record serves as a menu and as an item; items
 * are addressed by their 1-based position.  Toolkit-free.
 */
#ifndef VYL_INTERNAL_SYSMENU_H
#define VYL_INTERNAL_SYSMENU_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Item texts and menu titles keep at most this many bytes. */
enum { SYSMENU_TEXT_MAX = 511 };

typedef struct _jm {
    t_object ob;
    struct linklist *items;
    t_symbol *text;
    char separator;
    char enabled;
    char ticked;
    char header;
    t_atom_long cmdid;
    struct _jm *submenu;
    void *reference; /* the model menu that owns it */
} t_jm;

/* Registers "_jm"; once. */
void sysmenu_initclass(void);

t_jm *sysmenu_new(long id, const char *title);
void sysmenu_dispose(t_jm *menu);
void sysmenu_appendseparator(t_jm *menu);
void sysmenu_appendrawitem(t_jm *menu, const char *text);
long sysmenu_itemcount(t_jm *menu);
void sysmenu_deleteitem(t_jm *menu, long index);
void sysmenu_settext(t_jm *menu, long index, const char *text);
/* Copies the item's text into text (SYSMENU_TEXT_MAX + 1 bytes); an index
   outside the menu leaves it alone. */
void sysmenu_gettext(t_jm *menu, long index, char *text);
void sysmenu_setitem(t_jm *menu, long index, long enabled);
void sysmenu_checkitem(t_jm *menu, long index, long ticked);
/* 0 also for an index outside the menu. */
long sysmenu_getcheck(t_jm *menu, long index);
void sysmenu_setheader(t_jm *menu, long index, long header);
void sysmenu_cmdid_set(t_jm *menu, long index, long id);
/* Shows submenu under the item (null: none). */
void sysmenu_assignsubmenu(t_jm *menu, long index, t_jm *submenu);
void sysmenu_setreference(t_jm *menu, void *reference);
void *sysmenu_getreference(t_jm *menu);
/* Asks the toolkit's menu bar to show the records' present state; nothing
   while no menu bar is shown. */
void sysmenu_update(void);

VYL_EXTERN_C_END

#endif
