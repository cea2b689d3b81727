/*
 * Toolbar groups, which name the toolbars of a window's four bars, and
 * command groups, named lists of command names (vyl/internal/jtoolbar.h);
 * each kept by name, a later one of a name winning the lookup.
 */

#include "toolbar_definitions.h"

#include "vyl/internal/jcommand.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

t_class *s_toolbargroup_class = nullptr;
t_class *s_commandgroup_class = nullptr;
auto &s_toolbargroups = *new vyl::toolbars::Table<t_jtoolbargroup>;
auto &s_commandgroups = *new vyl::toolbars::Table<t_jcommandgroup>;

t_symbol *getsym(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE ? s : nullptr;
}

void commandgroup_free(t_jcommandgroup *x)
{
    sysmem_freeptr(x->commands);
}

} // namespace

namespace vyl::toolbars {

void control_initclass();

void definitions_initclass()
{
    control_initclass();
    if (s_toolbargroup_class)
        return;
    s_toolbargroup_class = class_new("toolbargroup", nullptr, nullptr, sizeof(t_jtoolbargroup), nullptr, 0);
    class_register(_sym_(nobox), s_toolbargroup_class);
    s_commandgroup_class =
        class_new("jcommandgroup", nullptr, as_method(commandgroup_free), sizeof(t_jcommandgroup), nullptr, 0);
    class_register(_sym_(nobox), s_commandgroup_class);
}

void build_commandgroup(t_dictionary *d)
{
    jcommandgroup_fromdictionary(d);
}

void build_toolbargroup(t_dictionary *d)
{
    jtoolbargroup_fromdictionary(d);
}

} // namespace vyl::toolbars

t_jtoolbargroup *jtoolbargroup_new(t_symbol *name, t_symbol *toolbar, t_symbol *toptoolbar, t_symbol *lefttoolbar,
                                   t_symbol *righttoolbar)
{
    if (!s_toolbargroup_class || !name)
        return nullptr;
    auto *x = static_cast<t_jtoolbargroup *>(object_alloc(s_toolbargroup_class));
    if (!x)
        return nullptr;
    x->name = name;
    x->toolbar = toolbar;
    x->toptoolbar = toptoolbar;
    x->lefttoolbar = lefttoolbar;
    x->righttoolbar = righttoolbar;
    s_toolbargroups.enter(name, x);
    return x;
}

t_jtoolbargroup *jtoolbargroup_fromdictionary(t_dictionary *d)
{
    t_symbol *id = d ? getsym(d, "id") : nullptr;
    if (!id)
        return nullptr;
    return jtoolbargroup_new(id, getsym(d, "toolbar"), getsym(d, "toptoolbar"), getsym(d, "lefttoolbar"),
                             getsym(d, "righttoolbar"));
}

t_jtoolbargroup *jtoolbargroup_lookup(t_symbol *name)
{
    return s_toolbargroups.find(name);
}

t_jcommandgroup *jcommandgroup_new(t_symbol *name, long count, t_atom *atoms)
{
    if (!s_commandgroup_class || !name)
        return nullptr;
    auto *x = static_cast<t_jcommandgroup *>(object_alloc(s_commandgroup_class));
    if (!x)
        return nullptr;
    x->name = name;
    if (count > 0 && atoms) {
        x->commands = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<t_ptr_size>(count * sizeof(t_symbol *))));
        if (!x->commands) {
            object_free(x);
            return nullptr;
        }
        x->count = count;
        for (long i = 0; i < count; ++i) {
            t_atom a = atoms[i];
            jmenu_platform_atomname(&a);
            x->commands[i] = atom_gettype(&a) == ATOMTYPE_SYM ? atom_getsym(&a) : gensym("");
        }
    }
    s_commandgroups.enter(name, x);
    return x;
}

t_jcommandgroup *jcommandgroup_fromdictionary(t_dictionary *d)
{
    t_symbol *id = d ? getsym(d, "id") : nullptr;
    if (!id)
        return nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym("commands"), &count, &atoms) != KERNEL_ERR_NONE)
        count = 0;
    return jcommandgroup_new(id, count, atoms);
}

long jcommandgroup_contains(t_symbol *group, t_jcommand *command)
{
    const t_jcommandgroup *x = s_commandgroups.find(group);
    if (!x || !command)
        return 0;
    for (long i = 0; i < x->count; ++i)
        if (x->commands[i] == command->name)
            return 1;
    return 0;
}
