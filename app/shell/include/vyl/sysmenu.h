/*
 * Native menu records: the plain menus behind every model menu and the
 * menu bar, with items addressed by their 1-based position.  A record
 * serves as a menu and as an item.  Main thread only.
 */
#ifndef VYL_SYSMENU_H
#define VYL_SYSMENU_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _jm t_jm;

VYL_EXPORT t_jm *sysmenu_new(long id, const char *title);
VYL_EXPORT void sysmenu_dispose(t_jm *menu);
VYL_EXPORT void sysmenu_appendseparator(t_jm *menu);
/* The text as it is. */
VYL_EXPORT void sysmenu_appendrawitem(t_jm *menu, const char *text);
/* A text that ends in "/" and one character (not after a digit) whole; an
   empty one as a blank; one of two or more characters beginning with "-"
   with a blank in front, so that it reads as no separator. */
VYL_EXPORT void sysmenu_appenditem(t_jm *menu, const char *text);
VYL_EXPORT long sysmenu_itemcount(t_jm *menu);
VYL_EXPORT void sysmenu_deleteitem(t_jm *menu, long index);
VYL_EXPORT void sysmenu_deleteallitems(t_jm *menu);
VYL_EXPORT void sysmenu_settext(t_jm *menu, long index, const char *text);
/* Copies the item's text into text (512 bytes); an index outside the menu
   leaves it alone. */
VYL_EXPORT void sysmenu_gettext(t_jm *menu, long index, char *text);
VYL_EXPORT void sysmenu_gettitle(t_jm *menu, char *text);
/* A record's menu id. */
VYL_EXPORT long sysmenu_getid(t_jm *record);
VYL_EXPORT void sysmenu_setitem(t_jm *menu, long index, long enabled);
VYL_EXPORT void sysmenu_checkitem(t_jm *menu, long index, long ticked);
/* 0 also for an index outside the menu. */
VYL_EXPORT long sysmenu_getcheck(t_jm *menu, long index);
VYL_EXPORT void sysmenu_cmdid_set(t_jm *menu, long index, long id);
/* Shows submenu under the item (null: none). */
VYL_EXPORT void sysmenu_assignsubmenu(t_jm *menu, long index, t_jm *submenu);
VYL_EXPORT void sysmenu_setreference(t_jm *menu, void *reference);
VYL_EXPORT void sysmenu_copyitems(t_jm *from, t_jm *to);
/* A shortcut of kind 1 (a key) or 2 (a function key) for the menu id; the
   first one given for an id stays. */
VYL_EXPORT void sysmenu_setshortcut(t_jm *menu, long id, long index, long kind, long key, long modifiers, long fkey,
                                    long special);
/* Shows the menu in the menu bar (position -1: not at all). */
VYL_EXPORT void sysmenu_insert(t_jm *menu, long position);
VYL_EXPORT void sysmenu_insertsubmenu(t_jm *menu);
VYL_EXPORT long sysmenu_gethelp(void);
/* Pops the menu up at the mouse over the front window; the chosen item's
   menu id, 0 for none. */
VYL_EXPORT long sysmenu_cmdid_popup(t_jm *menu, long x, long y, long index);

VYL_EXTERN_C_END

#endif
