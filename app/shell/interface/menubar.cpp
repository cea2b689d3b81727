/*
 * Menus and the menu bar as the interface definition file describes them:
 * one "menus" element becomes a menu, and the "menubar" object a bar of
 * menus left to right, each shown in the native bar.  A bar names menus
 * only; a name that is no menu is skipped without a word, since the bar
 * lists menus of every edition.
 */
#include "vyl/internal/jmenu.h"

#include "vyl/internal/jcommand.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_bar_class = nullptr;
t_jmenubar *s_interface_bar = nullptr;

void bar_free(t_jmenubar *x)
{
    object_free(x->menus);
}

t_symbol *getsym(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE ? s : nullptr;
}

t_symbol *translated(t_symbol *s)
{
    return s && s->s_name[0] ? symbol_tr(s) : s;
}

void build_menu(t_dictionary *d)
{
    jmenu_fromdictionary(d);
}

/* A later definition's bar replaces the earlier one, which goes. */
void build_menubar(t_dictionary *d)
{
    t_jmenubar *bar = jmenubar_fromdictionary(d, nullptr, "menus_runtime");
    if (!bar)
        return;
    if (s_interface_bar)
        object_free(s_interface_bar);
    s_interface_bar = bar;
}

void install_menubar()
{
    sysmenu_setbar(sysmenu_getbar());
}

} // namespace

void jmenubar_initclass(void)
{
    if (s_bar_class)
        return;
    s_bar_class = class_new("jmenubar", nullptr, as_method(bar_free), sizeof(t_jmenubar), nullptr, 0);
    class_register(_sym_(nobox), s_bar_class);
    g_interface_builders.menu = build_menu;
    g_interface_builders.menubar = build_menubar;
    g_interface_builders.install_menubar = install_menubar;
}

t_jmenu *jmenu_fromdictionary(t_dictionary *d)
{
    if (!d)
        return nullptr;
    long count = 0;
    t_atom *names = nullptr;
    jmenu_platform_getatomarray(d, "commands", &count, &names);
    t_symbol *navkey = getsym(d, "navkey");
    t_jmenu *menu = jmenu_new(getsym(d, "id"), translated(jmenu_platform_getsym(d, "label")), getsym(d, "enabler"),
                              getsym(d, "icon"), getsym(d, "downicon"), translated(getsym(d, "caption")),
                              translated(getsym(d, "downcaption")), getsym(d, "defaultcommand"),
                              navkey ? navkey->s_name[0] : 0, jmenu_platform_getlong(d, "flags"), count, names);
    sysmem_freeptr(names);
    return menu;
}

t_jmenubar *jmenubar_new(t_symbol *name, long position, long count, t_atom *names)
{
    if (!s_bar_class)
        return nullptr;
    auto *x = static_cast<t_jmenubar *>(object_alloc(s_bar_class));
    if (!x)
        return nullptr;
    x->name = name ? name : gensym("");
    x->menus = linklist_new();
    linklist_flags(x->menus, OBJ_FLAG_REF);
    for (long i = 0; i < count; ++i)
        if (atom_gettype(names + i) == ATOMTYPE_SYM)
            jmenubar_addmenu(x, jmenu_lookup(atom_getsym(names + i)), position);
    return x;
}

void jmenubar_addmenu(t_jmenubar *bar, t_jmenu *menu, long position)
{
    if (!bar || !menu)
        return;
    linklist_append(bar->menus, menu);
    sysmenu_insert(menu->native, position);
}

t_jmenubar *jmenubar_fromdictionary(t_dictionary *d, t_symbol *name, const char *key)
{
    if (!d || !key)
        return nullptr;
    long count = 0;
    t_atom *names = nullptr;
    jmenu_platform_getatomarray(d, key, &count, &names);
    const long position = key[0] == '_' ? -1 : 0;
    t_jmenubar *bar = jmenubar_new(name ? name : getsym(d, "id"), position, count, names);
    sysmem_freeptr(names);
    return bar;
}
