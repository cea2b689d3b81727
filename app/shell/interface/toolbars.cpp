/*
 * Toolbars and their items (vyl/internal/jtoolbar.h): a toolbar lists
 * names, each made an item that stands for a command, a menu or a
 * control, resolved once when the item is made.  A later toolbar of a
 * name wins the lookup; the earlier one stays, since a toolbar on screen
 * may still show it.  The classes of every definition are registered
 * here, and the file reader's builders of their sections are set.
 */
#include "vyl/internal/jtoolbar.h"


#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

#include "toolbar_definitions.h"

namespace {

t_class *s_toolbar_class = nullptr;
t_class *s_item_class = nullptr;
// Made once and never destroyed: definitions live until the process ends.
auto &s_toolbars = *new vyl::toolbars::Table<t_jtoolbar>;

t_symbol *empty()
{
    return gensym("");
}

bool named(t_symbol *s)
{
    return s && s->s_name[0];
}

void toolbar_free(t_jtoolbar *x)
{
    object_free(x->items);
}

void build_toolbar(t_dictionary *d)
{
    jtoolbar_fromdictionary(d);
}

} // namespace

void jtoolbar_initclass(void)
{
    if (s_toolbar_class)
        return;
    s_toolbar_class =
        class_new("toolbar", nullptr, as_method(toolbar_free), sizeof(t_jtoolbar), nullptr, 0);
    class_register(_sym_(nobox), s_toolbar_class);
    s_item_class = class_new("toolbaritem", nullptr, nullptr, sizeof(t_jtoolbaritem), nullptr, 0);
    class_addmethod(s_item_class, as_method(jtoolbaritem_getname), "getname", ATOMTYPE_CANT, 0);
    class_addmethod(s_item_class, as_method(jtoolbaritem_getlabel), "getlabel", ATOMTYPE_CANT, 0);
    class_addattr(s_item_class, attr_offset_new("dragrole", _sym_(symbol), 0, nullptr, nullptr,
                                                offsetof(t_jtoolbaritem, dragrole)));
    class_register(_sym_(nobox), s_item_class);
    vyl::toolbars::definitions_initclass();
    g_interface_builders.toolbar = build_toolbar;
    g_interface_builders.control = vyl::toolbars::build_control;
    g_interface_builders.commandgroup = vyl::toolbars::build_commandgroup;
    g_interface_builders.toolbargroup = vyl::toolbars::build_toolbargroup;
}

t_jtoolbar *jtoolbar_new(t_symbol *name, long count, t_atom *names)
{
    if (!s_toolbar_class)
        return nullptr;
    auto *x = static_cast<t_jtoolbar *>(object_alloc(s_toolbar_class));
    if (!x)
        return nullptr;
    x->name = name ? name : empty();
    x->items = linklist_new();
    s_toolbars.enter(x->name, x);
    for (long i = 0; i < count; ++i)
        jtoolbar_appendcommand(x, atom_gettype(names + i) == ATOMTYPE_SYM ? atom_getsym(names + i) : empty());
    return x;
}

t_jtoolbar *jtoolbar_fromdictionary(t_dictionary *d)
{
    if (!d)
        return nullptr;
    long count = 0;
    t_atom *names = nullptr;
    jmenu_platform_getatomarray(d, "commands", &count, &names);
    t_jtoolbar *x = nullptr;
    if (count > 0) {
        t_symbol *id = nullptr;
        dictionary_getsym(d, gensym("id"), &id);
        x = jtoolbar_new(id, count, names);
        t_atom_long flags = 0;
        if (x && dictionary_getlong(d, gensym("flags"), &flags) == KERNEL_ERR_NONE)
            x->flags = flags;
    }
    sysmem_freeptr(names);
    return x;
}

long jtoolbar_appendcommand(t_jtoolbar *toolbar, t_symbol *name)
{
    t_jtoolbaritem *item = toolbar ? jtoolbaritem_new(name) : nullptr;
    if (!item)
        return -1;
    linklist_append(toolbar->items, item);
    return 0;
}

t_jtoolbar *jtoolbar_lookup(t_symbol *name)
{
    return s_toolbars.find(name);
}

void jtoolbar_funall(t_jtoolbar *toolbar, method fn, void *arg)
{
    if (toolbar && fn)
        linklist_funall(toolbar->items, fn, arg);
}

t_jtoolbaritem *jtoolbaritem_new(t_symbol *name)
{
    if (!s_item_class || !name)
        return nullptr;
    auto *x = static_cast<t_jtoolbaritem *>(object_alloc(s_item_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->dragrole = gensym("object");
    x->command = jcommand_lookup(name);
    if (!x->command) {
        x->menu = jmenu_lookup(name);
        if (x->menu && named(x->menu->defaultcommand))
            x->command = jcommand_lookup(x->menu->defaultcommand);
        else if (!x->menu)
            x->control = jcontrol_lookup(name);
    }
    return x;
}

void jtoolbaritem_getname(t_jtoolbaritem *item, t_symbol **name)
{
    if (!item || !name)
        return;
    *name = item->menu && named(item->menu->defaultcommand) ? item->menu->defaultcommand : item->name;
}

void jtoolbaritem_getlabel(t_jtoolbaritem *item, t_symbol **label)
{
    if (!item || !label)
        return;
    if (item->menu)
        *label = item->menu->label;
    else if (item->command)
        *label = item->command->label;
    else if (item->control && item->control->label)
        *label = item->control->label;
    else
        *label = empty();
    if (!*label)
        *label = empty();
}

long jtoolbaritem_getstatus(t_jtoolbaritem *item, t_object *owner, long *state, long *enabled)
{
    t_jcommand *command = item ? item->command : nullptr;
    if (!command && item && item->control)
        command = vyl::toolbars::enabler_of(item->control);
    if (!command)
        return 0;
    if (enabled) {
        const long answer = jcommand_getenable(command, owner);
        if (answer != -1)
            *enabled = answer ? 1 : 0;
    }
    if (state)
        *state = static_cast<long>(command->state);
    return 0;
}

void jtoolbaritem_processclick(t_jtoolbaritem *item, t_object *owner, t_object *target, long popup, long x, long y)
{
    if (!item)
        return;
    if (popup && item->menu) {
        jmenu_invalidate(item->menu, target);
        if (item->menu->flags & JMENU_FLAG_NOPOPUP)
            return;
        jmenu_popup(item->menu, owner, x, y, item->name);
        return;
    }
    if (item->command) {
        jmenu_command_process(item->command, static_cast<long>(item->command->id), owner);
        return;
    }
    post("click, but no command object!");
}
