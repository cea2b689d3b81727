/*
 * Menus of the interface model and their items (see vyl/internal/jmenu.h):
 * a menu keeps its items in order and mirrors them in its native menu,
 * whose 1-based positions the items remember.  Command items take a menu
 * id of their own and enter the id and item tables; enumerated commands
 * fill the menus they are added to by asking their enumeration target.
 * All separators share one item record.
 */
#include "vyl/internal/jmenu.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "vyl/internal/jcommand.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

// Keeps two lists in step for each menu: the item records here and the rows of the native menu,
// where list position i is row i + 1. A plain command adds one item; a command with an enumeration
// message has its target add the items, and jmenu_command_invalidate later clears and refills
// them. The lists do not own their items, so the code that takes an item out also frees it and has
// its id forgotten. jmenu_initclass must run first, as jmenu_new returns null without it.
t_interface_builders g_interface_builders = {};

namespace {

t_class *s_menu_class = nullptr;
t_class *s_item_class = nullptr;
// Many lists can hold this one record, even one list several times, so it is recognised by
// address, is never freed with a menu and never gets a parent or an index.
t_jmenuitem *s_separator = nullptr;
// Made once and never destroyed: menus live until the process ends.
auto &s_menus = *new std::unordered_map<t_symbol *, t_jmenu *>;
// A later menu of a name wins the lookup; the earlier one may still be
// another menu's submenu or in a bar, so it is kept to the end.
auto &s_replaced = *new std::vector<t_jmenu *>;
long s_inhibited = 0;

t_symbol *empty()
{
    return gensym("");
}

// The caller sets id, submenu and shortcut before handing the item to jmenu_appenditem, which
// fills in the parent and the index.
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
    // Separators take up a position but store none: in separator, B the item B gets 2. Stale
    // indexes would send later native calls to the wrong row.
    for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i)
        if (t_jmenuitem *item = item_at(menu, i); item != s_separator)
            item->index = static_cast<int16_t>(i + 1);
}

// Takes a submenu out of the table and frees it, with the command's items.
void drop_submenu(t_jmenu *submenu, t_jcommand *command)
{
    jmenu_clearcommands(submenu, command);
    // Freeing runs menu_free, which gives up the table entry and the native menu.
    object_free(submenu);
}

// Clears one item of the command: a submenu item goes with its submenu, an
// enumerated submenu's holder loses its submenu and stays, a placeholder
// of a submenu command stays, any other item goes.
void item_clear(t_jmenu *menu, t_atom_long i, t_jcommand *command)
{
    t_jmenuitem *item = item_at(menu, i);
    if (item == s_separator || item->command != command)
        return;
    if (item->kind == JMENUITEM_SUBMENU) {
        // The native row lets go of the submenu before the submenu's native menu is disposed of,
        // so it never points at a freed record.
        sysmenu_assignsubmenu(menu->native, item->index, nullptr);
        if (item->submenu)
            drop_submenu(item->submenu, command);
        sysmenu_deleteitem(menu->native, static_cast<long>(i + 1));
        linklist_chuckindex(menu->items, i);
        object_free(item);
        return;
    }
    if (item->submenu) {
        sysmenu_assignsubmenu(menu->native, item->index, nullptr);
        drop_submenu(item->submenu, command);
        item->submenu = nullptr;
        // The row keeps its place in the menu, so own_submenu can hang the next submenu on it
        // without moving its neighbours.
        return;
    }
    if ((command->flags & JCOMMAND_FLAG_SUBMENU) && (item->itemflags & JMENUITEM_FLAG_PLACEHOLDER))
        return;
    // The id table refers to the item, so the id has to go before the item is freed.
    jmenu_id_forget(static_cast<long>(item->id));
    sysmenu_deleteitem(menu->native, static_cast<long>(i + 1));
    linklist_chuckindex(menu->items, i);
    object_free(item);
}

t_jmenuitem *item_of_command(t_jmenu *menu, t_jcommand *command)
{
    for (t_atom_long i = 0; i < linklist_getsize(menu->items); ++i)
        if (t_jmenuitem *item = item_at(menu, i); item != s_separator && item->command == command)
            return item;
    return nullptr;
}

// A command with flag 8 fills a submenu of its own, made anew each time,
// shown under the command's item (a holder) in the menu.
t_jmenu *own_submenu(t_jmenu *menu, t_jcommand *command)
{
    // The name ties the submenu to both menu and command: menu "file" and command "recent" give
    // "file_recent_submenu". The lookup below finds the one left from the last filling by this
    // name.
    std::string name = std::string(menu->name->s_name) + "_" + command->name->s_name + "_submenu";
    t_jmenuitem *found = item_of_command(menu, command);
    // The holder must drop its pointer before the old submenu is freed. If the holder has a
    // different submenu from the one in the table, both are freed. After jmenu_clearcommands there
    // is usually nothing left to find here.
    if (t_jmenu *old = jmenu_lookup(gensym(name.c_str()))) {
        if (found && found->submenu == old) {
            found->submenu = nullptr;
        } else if (found && found->submenu) {
            jmenu_clearitems(found->submenu);
            object_free(found->submenu);
            found->submenu = nullptr;
        }
        jmenu_clearitems(old);
        object_free(old);
    }
    // The flag stops jmenu_enumerate from filling a menu inside this one, and keeps update passes
    // off its command items.
    t_jmenu *submenu = jmenu_new(gensym(name.c_str()), command->label, empty(), nullptr, nullptr, nullptr, nullptr,
                                 nullptr, command->navkey, JMENU_FLAG_ENUMERATED, 0, nullptr);
    if (!submenu)
        return nullptr;
    if (!found) {
        // The holder is appended as a submenu item so that jmenu_appenditem attaches the native
        // submenu and enters no id. It becomes a command item only afterwards, which makes
        // item_clear keep it and drop just its submenu. The placeholder flag keeps it even when
        // the submenu is already gone.
        found = item_new(JMENUITEM_SUBMENU, command);
        if (!found)
            return submenu;
        found->submenu = submenu;
        jmenu_appenditem(menu, found, command->label->s_name);
        found->kind = JMENUITEM_COMMAND;
        found->itemflags |= JMENUITEM_FLAG_PLACEHOLDER;
        return submenu;
    }
    found->submenu = submenu;
    sysmenu_assignsubmenu(menu->native, found->index, submenu->native);
    return submenu;
}

void menu_free(t_jmenu *x)
{
    // A later menu of the same name may hold the table entry by now, and that entry must survive
    // the end of the earlier menu.
    auto found = s_menus.find(x->name);
    if (found != s_menus.end() && found->second == x)
        s_menus.erase(found);
    for (t_atom_long i = 0; i < linklist_getsize(x->items); ++i) {
        t_jmenuitem *item = item_at(x, i);
        if (item == s_separator)
            continue;
        if (item->kind == JMENUITEM_COMMAND)
            jmenu_id_forget(static_cast<long>(item->id));
        if (item->command) {
            jcommand_removemenu(item->command, &x->ob);
            if (item->command->mastermenus) // an enumerated command fills it no more
                linklist_chuckobject(item->command->mastermenus, x);
        }
        // Only the item goes; a submenu it points to is not freed here and must be dealt with
        // beforehand by whoever owns it.
        object_free(item);
    }
    object_free(x->items);
    sysmenu_dispose(x->native);
}

} // namespace

void jmenu_clearcommands(t_jmenu *menu, t_jcommand *command)
{
    if (!menu || !command)
        return;
    // Goes from the end so that a deletion moves only rows already visited. With the command at
    // rows 3 and 4 of five, row 4 goes, then row 3, and renumber gives the last item index 3.
    for (t_atom_long i = linklist_getsize(menu->items) - 1; i >= 0; --i)
        item_clear(menu, i, command);
    renumber(menu);
    jcommand_removemenu(command, &menu->ob);
}

void jmenu_clearenums(t_jmenu *menu, t_jcommand *command)
{
    // A given menu is cleared alone. With no menu, the command is cleared from the menus it fills,
    // or from all its menus if it keeps no such list.
    if (menu || !command) {
        jmenu_clearcommands(menu, command);
        return;
    }
    t_linklist *menus = command->mastermenus ? command->mastermenus : command->menus;
    for (t_atom_long i = 0; i < linklist_getsize(menus); ++i)
        jmenu_clearcommands(static_cast<t_jmenu *>(linklist_getindex(menus, i)), command);
}

void jmenu_clearitems(t_jmenu *menu)
{
    if (!menu)
        return;
    for (t_atom_long i = linklist_getsize(menu->items) - 1; i >= 0; --i) {
        t_jmenuitem *item = item_at(menu, i);
        if (item != s_separator && item->kind == JMENUITEM_COMMAND) {
            // Only a holder's submenu is dropped. The submenu of a true submenu item is left
            // alive, since other menus may show it too.
            if (item->submenu)
                drop_submenu(item->submenu, item->command);
            jmenu_id_forget(static_cast<long>(item->id));
        }
        if (item != s_separator && item->command)
            jcommand_removemenu(item->command, &menu->ob);
        if (item != s_separator)
            object_free(item);
        sysmenu_deleteitem(menu->native, static_cast<long>(i + 1));
    }
    // The pointers in the list are dead by now except the separator's; the list does not own them,
    // so clearing it frees nothing twice.
    linklist_clear(menu->items);
}

void jmenu_enumerate(t_jmenu *menu, t_jcommand *command)
{
    if (!menu || !command || (menu->flags & JMENU_FLAG_ENUMERATED))
        return;
    t_object *receiver = command->enumtarget ? command->enumtarget->s_thing : nullptr;
    // From here on menu means the command's own submenu, so whatever the receiver adds lands there
    // and not in the menu passed in.
    if ((command->flags & JCOMMAND_FLAG_SUBMENU) && !(menu = own_submenu(menu, command)))
        return;
    if (receiver) {
        // The receiver's owner answers in its place if it knows the message; the receiver is asked
        // only when it has no such owner.
        t_object *owner = object_attr_getobj(receiver, _sym_(owner));
        if (owner && object_getmethod(owner, command->enummsg)) {
            object_method(owner, command->enummsg, menu, command);
            return;
        }
        object_method(receiver, command->enummsg, menu, command);
        return;
    }
    // With nobody to ask, one row marks the command's place. Unless the command fills a submenu,
    // jmenu_clearcommands removes it before the next filling.
    t_jmenuitem *standin = nullptr;
    jmenu_addenum2(menu, command, "standin", &standin);
    if (standin)
        standin->itemflags |= JMENUITEM_FLAG_PLACEHOLDER;
}

void jmenu_initclass(void)
{
    if (s_menu_class)
        return;
    sysmenu_initclass();
    s_item_class = class_new("jmenuitem", nullptr, nullptr, sizeof(t_jmenuitem), nullptr, 0);
    class_register(_sym_(nobox), s_item_class);
    s_menu_class = class_new("menu", nullptr, as_method(menu_free), sizeof(t_jmenu), nullptr, 0);
    class_register(_sym_(nobox), s_menu_class);
    // Needs the item class, so it comes after that class is registered.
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
    // Menus without a name share the table entry of the empty name, where the latest one stands.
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
    t_jmenu *&named = s_menus[x->name];
    if (named)
        s_replaced.push_back(named);
    named = x;
    // The items come last because they need the list and the native menu, and because the table
    // must already give this menu for its own name: that is how a menu listing itself is refused.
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
    // Each name is tried as a separator, then as a command, then as a menu, so a command hides a
    // menu of the same name. Lookup happens now, so a submenu must exist before the menu that
    // lists it. Unknown names are reported and the rest still added.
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
    // For an enumerated command null is the normal result, even though the menu has been filled.
    // The command remembers the menu once only, or a refill would visit it twice.
    if (command->enummsg->s_name[0]) {
        if (linklist_objptr2index(command->mastermenus, menu) < 0)
            linklist_append(command->mastermenus, menu);
        jmenu_enumerate(menu, command);
        return nullptr;
    }
    t_jmenuitem *item = item_new(JMENUITEM_COMMAND, command);
    if (!item)
        return nullptr;
    // Id and shortcut must be set before appending, which copies them to the native row.
    item->id = jmenu_id_new(command);
    item->shortcut = command->shortcut;
    jmenu_appenditem(menu, item, command->label->s_name);
    // The first plain command becomes the default when the menu names none.
    if (!menu->defaultcommand || !menu->defaultcommand->s_name[0])
        menu->defaultcommand = command->name;
    return item;
}

void jmenu_addsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command)
{
    // The item itself carries no command; the enabler, if any, is tied to the submenu instead.
    t_jmenuitem *item = menu && submenu ? item_new(JMENUITEM_SUBMENU, nullptr) : nullptr;
    if (!item)
        return;
    item->submenu = submenu;
    jmenu_appenditem(menu, item, submenu->label->s_name);
    if (command)
        jcommand_addmenu(command, &submenu->ob);
}

void jmenu_addcommandsubmenu(t_jmenu *menu, t_jmenu *submenu, t_jcommand *command)
{
    // Here the item carries the command, so update passes can ask the owner about it, and clearing
    // the command from the menu also frees the submenu.
    t_jmenuitem *item = menu && submenu ? item_new(JMENUITEM_SUBMENU, command) : nullptr;
    if (!item)
        return;
    item->submenu = submenu;
    jmenu_appenditem(menu, item, submenu->label->s_name);
}

void jmenu_addseparator(t_jmenu *menu)
{
    if (menu)
        jmenu_appenditem(menu, s_separator, "-");
}

long jmenu_addenum(t_jmenu *menu, t_jcommand *command, const char *text)
{
    return jmenu_addenum3(menu, command, text, nullptr, 1);
}

long jmenu_addenum2(t_jmenu *menu, t_jcommand *command, const char *text, t_jmenuitem **made)
{
    return jmenu_addenum3(menu, command, text, made, 1);
}

long jmenu_addenum3(t_jmenu *menu, t_jcommand *command, const char *text, t_jmenuitem **made, long enabled)
{
    t_jmenuitem *item = menu && command ? item_new(JMENUITEM_COMMAND, command) : nullptr;
    // The caller's pointer is set even on failure, to null, and the returned id is then 0.
    if (made)
        *made = item;
    if (!item)
        return 0;
    item->id = jmenu_id_new(command);
    item->enabled = enabled ? 1 : 0;
    jcommand_addmenu(command, &menu->ob);
    jmenu_appenditem(menu, item, text);
    return static_cast<long>(item->id);
}

void jmenu_appenditem(t_jmenu *menu, t_jmenuitem *item, const char *text)
{
    linklist_append(menu->items, item);
    // The shared record must leave before parent and index are written, or one menu's values would
    // show up in every other.
    if (item == s_separator) {
        sysmenu_appendseparator(menu->native);
        return;
    }
    item->parent = menu;
    // A text of exactly "-" draws a native separator, yet the item keeps its own record, index and
    // id. A longer text such as "--" stays a normal row.
    if (text && text[0] == '-' && !text[1])
        sysmenu_appendseparator(menu->native);
    else
        sysmenu_appendrawitem(menu->native, text);
    // The row was just added at the end, so the count is its 1-based index.
    const long index = sysmenu_itemcount(menu->native);
    item->index = static_cast<int16_t>(index);
    if (item->kind == JMENUITEM_SUBMENU && item->submenu) {
        sysmenu_assignsubmenu(menu->native, index, item->submenu->native);
    } else if (item->kind == JMENUITEM_COMMAND && item->command) {
        t_jcommand *command = item->command;
        sysmenu_cmdid_set(menu->native, index, static_cast<long>(item->id));
        const t_jshortcut &k = item->shortcut;
        if (k.kind == JSHORTCUT_KEY || k.kind == JSHORTCUT_FKEY)
            sysmenu_setshortcut(menu->native, static_cast<long>(item->id), index, k.kind, static_cast<long>(k.key),
                                k.modifiers, k.fkey, k.special);
        if (command->state)
            sysmenu_checkitem(menu->native, index, 1);
        if (command->flags & JCOMMAND_FLAG_HEADER)
            sysmenu_setheader(menu->native, index, 1);
        jmenu_id_enter(command, static_cast<long>(item->id), item);
    }
    // Native rows start enabled, so only a disabled item has to be passed on.
    if (!item->enabled)
        sysmenu_setitem(menu->native, index, 0);
}

void jmenu_inhibitupdates(long flag)
{
    // The last value wins and calls are not counted: after two calls with 1, a single 0 lets
    // updates through again.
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
    // A command enumerated by the owner finds its receiver through the owner symbol, so the symbol
    // points at the target during the refill. The former value is put back afterwards, which also
    // keeps nested calls in order.
    const bool bind_owner = target && command->enumtarget == _sym_(owner);
    t_object *previous = _sym_(owner)->s_thing;
    if (bind_owner)
        _sym_(owner)->s_thing = target;
    auto refill = [command](t_jmenu *m) {
        jmenu_clearcommands(m, command);
        jmenu_enumerate(m, command);
    };
    if (menu) {
        refill(menu);
    } else {
        // Clearing a menu leaves it in mastermenus, so this walk keeps its place while each one is
        // refilled.
        for (t_atom_long i = 0; i < linklist_getsize(command->mastermenus); ++i)
            refill(static_cast<t_jmenu *>(linklist_getindex(command->mastermenus, i)));
    }
    if (bind_owner)
        _sym_(owner)->s_thing = previous;
}

void jmenu_startup(void)
{
    // Set by jmenubar_initclass; without it startup does nothing.
    if (g_interface_builders.install_menubar)
        g_interface_builders.install_menubar();
}
