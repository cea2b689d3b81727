/*
 * What the two files of the "menubar" object share: its record with the
 * menu slots and item records, and the routines of its custom menu bar
 * (menubar_bar.cpp) that its script messages (menubar.cpp) call.
 */
#ifndef VYL_OBJECTS_MENUBAR_INTERNAL_H
#define VYL_OBJECTS_MENUBAR_INTERNAL_H

#include <map>
#include <vector>

#include "vyl/types.h"

struct _jcommand;
struct _jmenubar;

namespace vyl::objects::menubar {

constexpr long k_max_menus = 64;

/* An item of a menu (class "mbitem"). */
struct Item {
    t_object ob;
    long slot;
    long number;
    t_symbol *text;
    char shortcut; // 0 when none
    char enabled;
    char notsaved;    // added by "append"
    char buildpending; // added by "append" while the bar was down
};

struct Slot {
    std::vector<Item *> *items; // null: no items list
    t_symbol *scripttitle;
    bool initialized;
    void *outlet;
    std::vector<struct _jcommand *> *commands;
    t_symbol *menuname;
    t_symbol *title; // displayed
};

struct Menubar {
    t_object ob;
    long count;   // N
    long options; // B
    t_symbol *about;
    long openitem, newitem, saveasitem;
    char closeitem;
    Slot slots[k_max_menus];
    std::map<long, Item *> *table; // menu item id -> item
    struct _jmenubar *bar;
    bool shown;
    bool reading;
    t_object *patcher;
};

Item *item_new(long slot, long number, t_symbol *text, char shortcut, char enabled);
void release_slots(Menubar *x);
void initial_state(Menubar *x);

// The custom bar (menubar_bar.cpp).
void show_bar(Menubar *x);
void restore_bar(Menubar *x);
/* A command for the item, added to the slot's menu; enters its id. */
void add_item_command(Menubar *x, long slot, Item *item);
void refresh_bar();
void receiver_init();
void chosen(Menubar *x, t_symbol *what, long argc, t_atom *argv);

} // namespace vyl::objects::menubar

#endif
