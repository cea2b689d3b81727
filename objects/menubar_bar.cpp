/*
 * The custom menu bar of "menubar": putting it up in place of the
 * application's bar (which is kept aside, one at a time) and taking it
 * down again, the commands made for the items, and the one shared
 * receiver "mbreceiver" to which those commands go, which passes each
 * choice on to the menubar whose bar is up.
 */
#include <string>

#include "menubar_internal.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/types.h"
#include "vyl/jcommand.h"
#include "vyl/jmenu.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::objects::menubar {

namespace {

// Showing a bar saves the application's bar, builds the box's own from the interface dictionary
// and its slots, and attaches the box to the shared receiver. A chosen command reaches the
// receiver, which notifies the attached box, and chosen() turns the notification into an outlet
// value or a default action. Item choices are found through the table from menu item id to Item,
// which is filled while the menus are built. Restoring reverses this: the box is detached first
// and the saved bar is put back last.
t_class *s_receiver_class = nullptr;
t_object *s_receiver = nullptr;
void *s_saved_bar = nullptr; // the application's bar while a custom one is up

// Each command gets a unique name, so two items with the same text stay separate commands. The
// shortcut character becomes a one-letter symbol, or null when the item has none.
t_jcommand *command_for(const Item *item)
{
    const char shortcut[2] = {item->shortcut, 0};
    return jcommand_new(symbol_unique(), item->text, gensym("menubar"), nullptr, nullptr, nullptr, nullptr,
                        item->shortcut ? gensym(shortcut) : nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, 0, nullptr);
}

/* The slot's menu, cleared of the commands made for it before, given its
   items; an item added while the bar was down is added now. */
void fill_menu(Menubar *x, long slot, t_jmenu *menu)
{
    Slot &s = x->slots[slot];
    for (t_jcommand *command : *s.commands)
        jmenu_clearcommands(menu, command);
    s.commands->clear();
    if (!s.items)
        return;
    for (Item *item : *s.items) {
        // An item from "append" is built once: if it was added with the bar down, the first
        // showing adds it and clears the flag, and later showings skip it as notsaved. Items from
        // the script are built every time.
        if (item->buildpending)
            item->buildpending = 0;
        else if (item->notsaved)
            continue;
        add_item_command(x, slot, item);
    }
}

t_dictionary *interface_menubar()
{
    t_dictionary *interface = jmenu_interface_getdictionary();
    t_object *menubar = nullptr;
    if (!interface || dictionary_getdictionary(interface, gensym("menubar"), &menubar) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(menubar);
}

// Makes the bar afresh at each showing. The id table is emptied first, because the menu items
// added below bring new ids.
void build(Menubar *x)
{
    if (jcommand_lookup(gensym("customabout")))
        jmenu_command_settext(gensym("customabout"), x->about->s_name);
    if (x->bar)
        object_free(x->bar);
    x->bar = jmenubar_fromdictionary(interface_menubar(), symbol_unique(), "menus_menubar");
    x->table->clear();
    if (t_jmenu *file = jmenu_lookup(gensym("customfilemenu"))) {
        jmenu_command_enable(gensym("close"), x->closeitem);
        fill_menu(x, 1, file);
    }
    if (t_jmenu *edit = jmenu_lookup(gensym("customeditmenu"))) {
        // Bits of options turn commands off: 1 disables "overdrive", 2 disables "resume", and 3
        // disables both. restore_bar enables both again.
        jmenu_command_enable(gensym("overdrive"), !(x->options & 1));
        jmenu_command_enable(gensym("resume"), !(x->options & 2));
        fill_menu(x, 2, edit);
    }
    if (!x->bar)
        return;
    // Extra menus go in by slot order, and only those given a title; the window and help menus
    // follow, so they end up to their right.
    for (long k = 4; k < k_max_menus; k++)
        if (x->slots[k].initialized)
            if (t_jmenu *menu = jmenu_lookup(x->slots[k].menuname)) {
                fill_menu(x, k, menu);
                jmenubar_addmenu(x->bar, menu, 0);
            }
    for (const char *name : {"windowmenu", "customhelpmenu"})
        if (t_jmenu *menu = jmenu_lookup(gensym(name)))
            jmenubar_addmenu(x->bar, menu, 0);
}

void restore_later(Menubar *x)
{
    // The call was deferred, so the bar may have come down in the meantime.
    if (x->shown)
        restore_bar(x);
}

/* The patcher of the window the menu's command acts on. */
t_object *target_patcher()
{
    t_object *window = jmenu_gettargetwind();
    return window ? static_cast<t_object *>(object_method(window, gensym("getassoc"))) : nullptr;
}

void out(Menubar *x, long slot, long value)
{
    if (slot < x->count && x->slots[slot].outlet)
        outlet_int(static_cast<t_outlet *>(x->slots[slot].outlet), value);
}

// A nonzero number replaces the command's normal action with that number from the File outlet.
// Otherwise the message goes to the application object if one is named, or else to the patcher of
// the target window.
void file_command(Menubar *x, long number, const char *app_message, const char *patcher_message)
{
    if (number) {
        out(x, 1, number);
        return;
    }
    if (app_message) {
        if (t_object *app = gensym("vyl")->s_thing)
            object_method(app, gensym(app_message));
    } else if (t_object *patcher = target_patcher())
        object_method(patcher, gensym(patcher_message));
}

// ---- The shared receiver ----

void notify_chosen(t_symbol *what, long argc, t_atom *argv)
{
    // The notification carries only the address of the first atom, so a message without arguments
    // has nothing to pass on.
    if (argc < 1)
        return;
    object_notify(s_receiver, what, argv);
}

// Drops the selector and reports "itemchosen"; the commands with a meaning of their own are
// registered by name in receiver_init and keep theirs.
void receiver_anything(t_object *, t_symbol *, long argc, t_atom *argv)
{
    notify_chosen(gensym("itemchosen"), argc, argv);
}

void receiver_named(t_object *, t_symbol *s, long argc, t_atom *argv)
{
    notify_chosen(s, argc, argv);
}

} // namespace

void add_item_command(Menubar *x, long slot, Item *item)
{
    t_jmenu *menu = jmenu_lookup(x->slots[slot].menuname);
    t_jcommand *command = menu ? command_for(item) : nullptr;
    t_jmenuitem *added = command ? jmenu_add(menu, command) : nullptr;
    if (!added)
        return;
    // The new menu item can be disabled only after jmenu_add, which supplies its index.
    if (!item->enabled)
        jmenu_enableitem(menu, added->index, 0);
    // Kept so that fill_menu and release_slots can clear the command again; the id entered next is
    // how chosen() finds the item.
    x->slots[slot].commands->push_back(command);
    (*x->table)[long(added->id)] = item;
}

void refresh_bar()
{
    sysmenu_setbar(sysmenu_getbar());
    sysmenu_update();
}

void show_bar(Menubar *x)
{
    // Saved only when nothing is held yet, so a custom bar already up is never taken for the
    // application's.
    if (!s_saved_bar)
        s_saved_bar = sysmenu_savebar();
    sysmenu_destroybar(sysmenu_getbar());
    build(x);
    refresh_bar();
    x->shown = true;
    object_attach_byptr(x, s_receiver);
}

void restore_bar(Menubar *x)
{
    object_detach_byptr(x, s_receiver);
    // Cleared before the early return, so the box counts as not shown even when no bar is held to
    // restore.
    x->shown = false;
    if (!s_saved_bar)
        return;
    jmenu_command_enable(gensym("overdrive"), 1);
    jmenu_command_enable(gensym("resume"), 1);
    if (x->bar) {
        object_free(x->bar);
        x->bar = nullptr;
    }
    sysmenu_restorebar(s_saved_bar); // shown again as it was
    s_saved_bar = nullptr;
    sysmenu_update();
}

void chosen(Menubar *x, t_symbol *what, long argc, t_atom *argv)
{
    const long number = argc > 0 ? long(atom_getlong(argv)) : 0;
    if (what == gensym("itemchosen")) {
        // An id that is not in the table belongs to none of this box's items and is ignored.
        const auto found = x->table->find(number);
        if (found == x->table->end())
            return;
        const Slot &slot = x->slots[found->second->slot];
        if (slot.initialized && slot.outlet)
            out(x, found->second->slot, found->second->number);
    } else if (what == gensym("customabout"))
        out(x, 0, 1);
    else if (what == gensym("customnew"))
        file_command(x, x->newitem, "newjpatcher", nullptr);
    else if (what == gensym("customopen"))
        file_command(x, x->openitem, "jopen", nullptr);
    else if (what == gensym("customsaveas"))
        file_command(x, x->saveasitem, nullptr, "windsaveas");
    else if (what == gensym("customsave"))
        file_command(x, x->saveasitem ? x->saveasitem - 1 : 0, nullptr, "windsave");
    else if (what == gensym("backtovyl"))
        defer_low(x, as_method(restore_later), nullptr, 0, nullptr);
    else if (what == gensym("windowmenuindex"))
        out(x, 3, number);
}

// Creates the one receiver that all menubar boxes share; later calls return at once.
void receiver_init()
{
    if (s_receiver_class)
        return;
    t_class *c = class_new("mbreceiver", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, as_method(receiver_anything), "anything", ATOMTYPE_GIMME, 0);
    for (const char *name : {"customabout", "customnew", "customopen", "customclose", "customsaveas", "customsave",
                             "backtovyl", "windowmenuindex"})
        class_addmethod(c, as_method(receiver_named), name, ATOMTYPE_GIMME, 0);
    class_register(gensym("nobox"), c);
    s_receiver_class = c;
    s_receiver = static_cast<t_object *>(object_alloc(c));
    // The pointer answered by object_register is the one kept, since show_bar attaches boxes to it
    // and notify_chosen sends through it.
    s_receiver = static_cast<t_object *>(object_register(gensym("nobox"), symbol_unique(), s_receiver));
    gensym("menubar")->s_thing = s_receiver;
}

} // namespace vyl::objects::menubar
