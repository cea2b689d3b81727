/*
 * Menus of the interface model and their items (see vyl/internal/jmenu.h):
 * a menu keeps its items in order and mirrors them in its native menu,
 * whose 1-based positions the items remember.  Command items take a menu
 * id of their own and enter the id and item tables; enumerated commands
 * fill the menus they are added to by asking their enumeration target.
 * All separators share one item record.
 */
#include "vyl/internal/jmenu.h"

#include <unordered_map>

#include "vyl/internal/jcommand.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

t_interface_builders g_interface_builders = {};

namespace {

t_class *s_menu_class = nullptr;
t_class *s_item_class = nullptr;
t_jmenuitem *s_separator = nullptr;
// Made once and never destroyed: menus live until the process ends.
auto &s_menus = *new std::unordered_map<t_symbol *, t_jmenu *>;
long s_inhibited = 0;

t_symbol *empty()
{
    return gensym("");
}

t_jmenuitem *item_new(t_atom_long kind, t_jcommand *command)
{
    auto *x = static_cast<t_jmenuitem *>(object_alloc(s_item_class));
    if (!x)
        return nullptr;
    x->kind = kind;
    x->command = command;
    x->enabled = 1;
    return x;
}

t_jmenuitem *item_at(t_jmenu *menu, t_atom_long i)
{
    return static_cast<t_jmenuitem *>(linklist_getindex(menu->items, i));
}

void renumber(t_jmenu *menu)
{
    for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i)
        if (t_jmenuitem *item = item_at(menu, i); item != s_separator)
            item->index = static_cast<int16_t>(i + 1);
}

// Takes the command's own items out of the menu, its tables and its native menu.
void clear_commands(t_jmenu *menu, t_jcommand *command)
{
    for (t_atom_long i = linklist_getsize(menu->items) - 1; i >= 0; --i) {
        t_jmenuitem *item = item_at(menu, i);
        if (item == s_separator || item->command != command || item->kind != JMENUITEM_COMMAND)
            continue;
        jmenu_id_forget(static_cast<long>(item->id));
        sysmenu_deleteitem(menu->native, static_cast<long>(i + 1));
        linklist_chuckindex(menu->items, i);
        object_free(item);
    }
    renumber(menu);
    jcommand_removemenu(command, &menu->ob);
}

// Asks the command's enumeration target to fill the menu; without one a
// placeholder shows.
void enumerate(t_jmenu *menu, t_jcommand *command)
{
    if (menu->flags & JMENU_FLAG_ENUMERATED)
        return;
    t_object *receiver = command->enumtarget ? command->enumtarget->s_thing : nullptr;
    if (!receiver) {
        t_jmenuitem *standin = nullptr;
        jmenu_addenum2(menu, command, "standin", &standin);
        if (standin)
            standin->itemflags |= JMENUITEM_FLAG_PLACEHOLDER;
        return;
    }
    object_method(receiver, command->enummsg, menu, command);
}

void menu_free(t_jmenu *x)
{
    auto found = s_menus.find(x->name);
    if (found != s_menus.end() && found->second == x)
        s_menus.erase(found);
    for (t_atom_long i = 0; i < linklist_getsize(x->items); ++i) {
        t_jmenuitem *item = item_at(x, i);
        if (item == s_separator)
            continue;
        if (item->kind == JMENUITEM_COMMAND)
            jmenu_id_forget(static_cast<long>(item->id));
        if (item->command)
            jcommand_removemenu(item->command, &x->ob);
        object_free(item);
    }
    object_free(x->items);
    sysmenu_dispose(x->native);
}

} // namespace

void jmenu_initclass(void)
{
    if (s_menu_class)
        return;
    sysmenu_initclass();
    s_item_class = class_new("jmenuitem", nullptr, nullptr, sizeof(t_jmenuitem), nullptr, 0);
    class_register(_sym_(nobox), s_item_class);
    s_menu_class = class_new("menu", nullptr, as_method(menu_free), sizeof(t_jmenu), nullptr, 0);
    class_register(_sym_(nobox), s_menu_class);
    s_separator = item_new(JMENUITEM_SEPARATOR, nullptr);
}

t_jmenu *jmenu_new(t_symbol *name, t_symbol *label, t_symbol *enabler, t_symbol *icon, t_symbol *downicon,
                   t_symbol *caption, t_symbol *downcaption, t_symbol *defaultcommand, char navkey, t_atom_long flags,
                   long count, t_atom *names)
{
    if (!s_menu_class)
        return nullptr;
    auto *x = static_cast<t_jmenu *>(object_alloc(s_menu_class));
    if (!x)
        return nullptr;
    x->name = name ? name : empty();
    x->label = label ? label : empty();
    x->enabler = enabler ? enabler : empty();
    x->icon = icon;
    x->downicon = downicon;
    x->caption = caption;
    x->downcaption = downcaption;
    x->defaultcommand = defaultcommand;
    x->navkey = navkey;
    x->flags = flags;
    x->items = linklist_new();
    linklist_flags(x->items, OBJ_FLAG_REF); // the shared separator is no menu's own
    x->native = sysmenu_new(0, x->label->s_name);
    sysmenu_setreference(x->native, x);
    s_menus[x->name] = x;
    jmenu_addsymarray(x, count, names);
    return x;
}

t_jmenu *jmenu_lookup(t_symbol *name)
{
    auto found = s_menus.find(name);
    return found == s_menus.end() ? nullptr : found->second;
}

void jmenu_addsymarray(t_jmenu *menu, long count, t_atom *names)
{
    for (long i = 0; menu && i < count; ++i) {
        if (atom_gettype(names + i) != ATOMTYPE_SYM)
            continue;
        t_symbol *name = atom_getsym(names + i);
        if (name == gensym("-")) {
            jmenu_addseparator(menu);
        } else if (t_jcommand *command = jcommand_lookup(name)) {
            jmenu_add(menu, command);
        } else if (t_jmenu *submenu = jmenu_lookup(name); submenu && submenu != menu) {
            jmenu_addsubmenu(menu, submenu, jcommand_lookup(submenu->enabler));
        } else {
            error("jmenu: %s: reference to undefined command or submenu", name->s_name);
        }
    }
}

t_jmenuitem *jmenu_add(t_jmenu *menu, t_jcommand *command)
{
    if (!menu || !command)
        return nullptr;
    jcommand_addmenu(command, &menu->ob);
    if (command->enummsg->s_name[0]) {
        if (linklist_objptr2index(command->mastermenus, menu) < 0)
            linklist_append(command->mastermenus, menu);
        enumerate(menu, command);
        return nullptr;
    }
    t_jmenuitem *item = item_new(JMENUITEM_COMMAND, command);
    if (!item)
        return nullptr;
    item->id = jmenu_id_new(command);
    item->shortcut = command->shortcut;
    jmenu_appenditem(menu, item, command->label->s_name);
    if (!menu->defaultcommand || !menu->defaultcommand->s_name[0])
        menu->defaultcommand = command->name;
    return item;
}

void jmenu_addsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command)
{
    t_jmenuitem *item = menu && submenu ? item_new(JMENUITEM_SUBMENU, nullptr) : nullptr;
    if (!item)
        return;
    item->submenu = submenu;
    jmenu_appenditem(menu, item, submenu->label->s_name);
    if (command)
        jcommand_addmenu(command, &submenu->ob);
}

void jmenu_addseparator(t_jmenu *menu)
{
    if (menu)
        jmenu_appenditem(menu, s_separator, "-");
}

long jmenu_addenum2(t_jmenu *menu, t_jcommand *command, const char *text, t_jmenuitem **made)
{
    t_jmenuitem *item = menu && command ? item_new(JMENUITEM_COMMAND, command) : nullptr;
    if (made)
        *made = item;
    if (!item)
        return 0;
    item->id = jmenu_id_new(command);
    jcommand_addmenu(command, &menu->ob);
    jmenu_appenditem(menu, item, text);
    return static_cast<long>(item->id);
}

void jmenu_appenditem(t_jmenu *menu, t_jmenuitem *item, const char *text)
{
    linklist_append(menu->items, item);
    if (item == s_separator) {
        sysmenu_appendseparator(menu->native);
        return;
    }
    item->parent = menu;
    if (text && text[0] == '-' && !text[1])
        sysmenu_appendseparator(menu->native);
    else
        sysmenu_appendrawitem(menu->native, text);
    const long index = sysmenu_itemcount(menu->native);
    item->index = static_cast<int16_t>(index);
    if (item->kind == JMENUITEM_SUBMENU && item->submenu) {
        sysmenu_assignsubmenu(menu->native, index, item->submenu->native);
    } else if (item->kind == JMENUITEM_COMMAND && item->command) {
        t_jcommand *command = item->command;
        sysmenu_cmdid_set(menu->native, index, static_cast<long>(item->id));
        if (command->state)
            sysmenu_checkitem(menu->native, index, 1);
        if (command->flags & JCOMMAND_FLAG_HEADER)
            sysmenu_setheader(menu->native, index, 1);
        jmenu_id_enter(command, static_cast<long>(item->id), item);
    }
    if (!item->enabled)
        sysmenu_setitem(menu->native, index, 0);
}

void jmenu_inhibitupdates(long flag)
{
    s_inhibited = flag;
}

long jmenu_updatesinhibited(void)
{
    return s_inhibited;
}

void jmenu_command_invalidate(t_symbol *name, t_jmenu *menu, t_object *target)
{
    t_jcommand *command = jcommand_lookup(name);
    if (s_inhibited || !command || !command->enummsg->s_name[0])
        return;
    const bool bind_owner = target && command->enumtarget == _sym_(owner);
    t_object *previous = _sym_(owner)->s_thing;
    if (bind_owner)
        _sym_(owner)->s_thing = target;
    auto refill = [command](t_jmenu *m) {
        clear_commands(m, command);
        enumerate(m, command);
    };
    if (menu) {
        refill(menu);
    } else {
        for (t_atom_long i = 0; i < linklist_getsize(command->mastermenus); ++i)
            refill(static_cast<t_jmenu *>(linklist_getindex(command->mastermenus, i)));
    }
    if (bind_owner)
        _sym_(owner)->s_thing = previous;
}

void jmenu_startup(void)
{
    if (g_interface_builders.install_menubar)
        g_interface_builders.install_menubar();
}
