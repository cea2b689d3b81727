/*
 * Native menu records: the plain tree of items that every model menu keeps
 * in step with its items (texts, enable states, check marks, headers,
 * submenus, menu ids), and from which the window toolkit's menu bar and
 * popup menus are built.  A record serves as a menu and as an item; items
 * are addressed by their 1-based position.  Toolkit-free.
 */
#ifndef VYL_INTERNAL_SYSMENU_H
#define VYL_INTERNAL_SYSMENU_H

#include "vyl/sysmenu.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Item texts and menu titles keep at most this many bytes. */
enum { SYSMENU_TEXT_MAX = 511 };

struct _jm {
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
};

/* Registers "_jm"; once. */
void sysmenu_initclass(void);

void sysmenu_setheader(t_jm *menu, long index, long header);
void *sysmenu_getreference(t_jm *menu);
/* An empty text shows as one blank, and a text of two or more characters
   beginning with "-" gets a blank in front, so that neither reads as a
   separator. */
void sysmenu_processitemtext(t_jm *menu, long index, const char *text);
/* Asks the toolkit's menu bar to show the records' present state; nothing
   while no menu bar is shown. */
void sysmenu_update(void);

/* The calls kept for the menu code outside the model. */
void sysmenu_setcmd(void);
void sysmenu_cmdid_seticonindex(t_jm *menu, long index, long icon);
void sysmenu_shutdown(void);

/* Shows the bar's menus in every window that has a menu bar, or none. */
void sysmenu_setbar(void *model);
void sysmenu_clearbar(void);
void *sysmenu_getbar(void);
void sysmenu_destroybar(void *model);
/* A copy of the bar as it is, which sysmenu_restorebar puts back (and
   frees); the bar itself stays. */
void *sysmenu_savebar(void);
void sysmenu_restorebar(void *saved);

/* A key press in the toolkit's terms: its key code, modifier flags and
   text character. */
typedef struct _jm_keypress {
    long keycode;
    long modifiers;
    long character;
} t_jm_keypress;

/* Top-level menus the bar holds at most. */
enum { SYSMENU_BAR_MAX = 100 };

/* What the application's toolkit bar does for the records; empty entries
   do nothing (headless, there is no bar to show). */
typedef struct _sysmenu_toolkit {
    /* The menu records changed: the bar rebuilds. */
    void (*update)(void);
    /* The bar is shown (non-zero) in every window that wants one, or hidden. */
    void (*setbar)(long shown);
    /* Pops the record up at the mouse over view; the chosen menu id, 0 for none. */
    long (*popup)(t_jm *menu, void *view);
    /* The toolkit's command manager of the bar. */
    void *(*commandmanager)(void);
    /* Every window's menu bar is made visible (non-zero) or hidden. */
    void (*showbars)(long shown);
} t_sysmenu_toolkit;

extern t_sysmenu_toolkit g_sysmenu_toolkit;

/* The bar's contents as the toolkit shows them. */
long jm_barcount(void);
t_jm *jm_barmenu(long i);
/* The menu titled "<apple>": its items join the application menu. */
t_jm *jm_appmenu(void);
long jm_commandcount(void);
long jm_commandid(long i);
/* The key press of a menu id; 0 when it has none. */
long jm_getkeypress(long id, t_jm_keypress *keypress);
/* The command manager, null while a menu is being rebuilt for the bar. */
void *jm_getcommandmanager(void);
void jm_update(void);
/* Lets the application object set the record's model menu for the front
   window ("updatemenu"); the bar's updates are inert meanwhile. */
void jm_updatemenu_forbar(t_jm *menu);
/* The next spare id of an item without a menu id (3000 first). */
long jm_nextspareid(void);

VYL_EXTERN_C_END

#endif
