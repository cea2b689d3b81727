/*
 * Menus at run time: the update pass that asks each item's command whether
 * it is enabled, re-enumerating a menu, running, checking and enabling an
 * item by position, and popping a menu up for a window.  While a menu pops
 * up for a window its items ask what that window shows (the popup target)
 * instead of the target the pass was given.
 */
#include "vyl/internal/jmenu.h"

#include <set>
#include <vector>

#include "vyl/internal/jcommand.h"

#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"

namespace {

// Walks a menu's items and applies the rule for each kind: a command item follows the answer of
// its command, while a submenu item either asks the owner or has its own items updated in turn.
// The state goes into the item and its native row together, so the two agree. This pointer is set
// only while jmenu_popup runs, and jmenu_update prefers it to its argument. The calls by position
// find an item through the index it remembers.
t_object *s_popuptarget = nullptr;

t_jmenuitem *item_at(t_jmenu *menu, t_atom_long i)
{
    return static_cast<t_jmenuitem *>(linklist_getindex(menu->items, i));
}

// The item at a 1-based position; separators are never found.
t_jmenuitem *item_at_index(t_jmenu *menu, long index)
{
    // Positions count separators, so in a menu of A, separator, B the index of B is 3. The shared
    // separator record holds no position of its own, hence the test of its kind.
    for (t_atom_long i = 0; menu && i < linklist_getsize(menu->items); ++i) {
        t_jmenuitem *item = item_at(menu, i);
        if (item->kind != JMENUITEM_SEPARATOR && item->index == index)
            return item;
    }
    return nullptr;
}

void set_enabled(t_jmenuitem *item, long on)
{
    item->enabled = on ? 1 : 0;
    sysmenu_setitem(item->parent->native, item->index, item->enabled);
}

// What the owner says of the name through "updatecommand"; -1 counts as
// enabled, as a target that cannot decide leaves the submenu usable.
void enable_from_owner(t_jmenuitem *item, t_object *target, t_symbol *name)
{
    t_atom_long answer = 0;
    const long said =
        static_cast<long>(reinterpret_cast<t_ptr_int>(object_method(target, _sym_(updatecommand), name, &answer)));
    set_enabled(item, said != 0);
}

void update_command_item(t_jmenuitem *item, t_object *target)
{
    // Rows of an enumerated submenu are skipped, so this pass leaves the state they were added
    // with.
    if (!item->parent || (item->parent->flags & JMENU_FLAG_ENUMERATED) || !item->command)
        return;
    t_jcommand *command = item->command;
    // A replaced text lasts until the next pass, which puts the label back before asking the
    // command.
    if (item->textReplaced) {
        sysmenu_settext(item->parent->native, item->index, command->label->s_name);
        item->textReplaced = 0;
    }
    const long answer = jcommand_getenable(command, target);
    // Here -1 keeps the state the item already has, unlike in enable_from_owner, where it enables.
    if (answer != -1)
        set_enabled(item, answer);
}

void update_submenu_item(t_jmenuitem *item, t_object *target)
{
    if (!item->parent)
        return;
    // The item's own command decides first; with no target the submenu rules below apply instead.
    if (item->command && item->command->target == _sym_(owner) && target) {
        enable_from_owner(item, target, item->command->name);
        return;
    }
    t_jmenu *submenu = item->submenu;
    if (!submenu)
        return;
    // Without an enabler the pass goes down into the submenu's items. With one, at most the row
    // itself changes and the items inside are not visited.
    if (!submenu->enabler->s_name[0]) {
        jmenu_update(submenu, target);
        return;
    }
    t_jcommand *enabler = jcommand_lookup(submenu->enabler);
    if (enabler && enabler->target == _sym_(owner) && target)
        enable_from_owner(item, target, submenu->enabler);
}

} // namespace

void jmenu_updatecommand(t_jmenuitem *item, t_object *target)
{
    if (!item)
        return;
    if (item->kind == JMENUITEM_COMMAND)
        update_command_item(item, target);
    else if (item->kind == JMENUITEM_SUBMENU)
        update_submenu_item(item, target);
}

void jmenu_update(t_jmenu *menu, t_object *target)
{
    if (!menu || jmenu_updatesinhibited())
        return;
    t_object *asked = s_popuptarget ? s_popuptarget : target;
    for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i)
        jmenu_updatecommand(item_at(menu, i), asked);
}

void jmenu_invalidate(t_jmenu *menu, t_object *target)
{
    if (!menu || jmenu_updatesinhibited())
        return;
    // Names are gathered before anything is refilled, because refilling deletes and adds items in
    // the list being walked. The set keeps a command that filled ten rows from being refilled ten
    // times.
    std::set<t_symbol *> seen;
    std::vector<t_symbol *> names;
    for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i) {
        t_jmenuitem *item = item_at(menu, i);
        if (item->kind != JMENUITEM_SEPARATOR && item->command && item->command->enummsg->s_name[0] &&
            seen.insert(item->command->name).second)
            names.push_back(item->command->name);
    }
    for (t_symbol *name : names)
        jmenu_command_invalidate(name, menu, target);
}

short jmenu_processitem(t_jmenu *menu, long index, t_object *owner)
{
    t_jmenuitem *item = item_at_index(menu, index);
    if (!item || !item->command)
        return -1;
    return jmenuitem_process(item->command, item, 0, owner);
}

void jmenu_checkitem(t_jmenu *menu, long index, long state)
{
    if (item_at_index(menu, index))
        sysmenu_checkitem(menu->native, index, state);
}

void jmenu_enableitem(t_jmenu *menu, long index, long state)
{
    if (t_jmenuitem *item = item_at_index(menu, index))
        set_enabled(item, state);
}

void jmenu_popup(t_jmenu *menu, t_object *window, long x, long y, t_symbol *commandname)
{
    if (!menu)
        return;
    long preselected = 0;
    if (t_jcommand *command = commandname ? jcommand_lookup(commandname) : nullptr)
        for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i)
            if (t_jmenuitem *item = item_at(menu, i); item->kind != JMENUITEM_SEPARATOR && item->command == command) {
                preselected = item->index;
                break;
            }
    if (window) {
        // The target has to be in place before sysmenu_cmdid_popup, which sends the application
        // "updatemenu" before the menu is shown.
        jmenu_settargetwind(window);
        s_popuptarget = static_cast<t_object *>(object_method(window, _sym_(getassoc)));
    }
    const long chosen = sysmenu_cmdid_popup(menu->native, x, y, preselected);
    if (chosen)
        jmenu_process(chosen, window);
    // Cleared only after the chosen command has run; left set, it would override the target of
    // later update passes.
    s_popuptarget = nullptr;
    jmenu_cleartargetwind(jmenu_gettargetwind());
}
