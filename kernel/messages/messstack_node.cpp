/*
 * Nodes of the message stacks: one outlet call each, with a copy of at
 * most the first 256 arguments.  The debugger window walks them upward
 * from the base and shows what each one carries; highlighting a node pulses
 * the patchline it travels and picks up that line's watchpoint.  Also the
 * statistics record, registered with the stack classes but never made.
 */
#include <algorithm>
#include <cstring>

#include "legacy_class_internal.h"
#include "messstack_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/types.h"

using vyl::legacy::attribute_atom;
using vyl::legacy::attribute_object;

namespace {

constexpr long kStatsAtomsMax = 4;

t_class *s_node_class = nullptr;
t_class *s_stats_class = nullptr;

typedef struct msg_stack_stats {
    t_object s_ob;
    t_symbol *s_class;
    t_symbol *s_selector;
    t_atom_long s_count;
    t_atom s_atoms[kStatsAtomsMax];
} t_msg_stack_stats;

void msg_stack_node_free(t_msg_stack_node *x)
{
    sysmem_freeptr(x->n_atoms);
}

void msg_stack_stats_free(t_msg_stack_stats *) {}

t_symbol *sym_none()
{
    static t_symbol *const s = gensym("<none>");
    return s;
}

/* The patcher an object sits in: its "#P" entry, else its attribute. */
t_object *patcher_of(t_object *x)
{
    t_object *patcher = nullptr;
    if (object_obex_lookup(x, _sym_(pound_P), &patcher) == KERNEL_ERR_NONE && patcher)
        return patcher;
    return attribute_object(x, _sym_(patcher));
}

t_class *register_class(const char *name, method mnew, method mfree, long size)
{
    t_class *c = class_new(name, mnew, mfree, size, nullptr, ATOMTYPE_CANT, 0);
    if (c && class_register(_sym_(nobox), c) == KERNEL_ERR_NONE)
        return c;
    return nullptr;
}

} // namespace

namespace vyl::messstack {

void make_node_classes()
{
    t_class *c = class_new("msg_stack_node", as_method(msg_stack_node_new), as_method(msg_stack_node_free),
                           sizeof(t_msg_stack_node), nullptr, ATOMTYPE_CANT, 0);
    if (c) {
        class_addmethod(c, as_method(msg_stack_node_getsize), "getsize", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(msg_stack_node_getindex), "getindex", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(msg_stack_node_getsrc), "getsrc", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(msg_stack_node_getdst), "getdst", ATOMTYPE_CANT, 0);
        if (class_register(_sym_(nobox), c) == KERNEL_ERR_NONE)
            s_node_class = c;
    }
    s_stats_class = register_class("msg_stack_stats", as_method(msg_stack_stats_new),
                                   as_method(msg_stack_stats_free), sizeof(t_msg_stack_stats));
}

t_object *receiving_object(void *destination)
{
    if (destination && object_isinlet(destination))
        return static_cast<t_inlet *>(destination)->i_owner;
    return static_cast<t_object *>(destination);
}

t_symbol *class_name_of(void *x)
{
    t_class *c = x ? object_class(x) : nullptr;
    if (!c && x)
        c = legacy_class_of(x);
    return c && c->c_sym ? c->c_sym : ps_;
}

} // namespace vyl::messstack

using namespace vyl::messstack;

t_msg_stack_node *msg_stack_node_new(t_object *destination, t_symbol *s, long argc, t_atom *argv)
{
    if (!s_node_class)
        msg_stack_init();
    auto *x = s_node_class ? static_cast<t_msg_stack_node *>(object_alloc(s_node_class)) : nullptr;
    if (!x)
        return nullptr;
    x->n_destination = receiving_object(destination);
    x->n_selector = s;
    long count = argv ? std::clamp<long>(argc, 0, MSG_STACK_NODE_MAXATOMS) : 0;
    if (count > 0) {
        x->n_atoms = reinterpret_cast<t_atom *>(sysmem_newptr(count * sizeof(t_atom)));
        if (x->n_atoms)
            std::memcpy(x->n_atoms, argv, count * sizeof(t_atom));
        else
            count = 0;
    }
    x->n_count = count;
    return x;
}

t_atom_long msg_stack_node_getsize(t_msg_stack_node *x)
{
    t_atom_long size = 0;
    for (; x; x = x->n_above)
        ++size;
    return size;
}

t_msg_stack_node *msg_stack_node_getindex(t_msg_stack_node *x, t_atom_long n)
{
    if (n < 0)
        return nullptr;
    for (; x && n > 0; --n)
        x = x->n_above;
    return x;
}

t_object *msg_stack_node_getsrc(t_msg_stack_node *x)
{
    return x ? x->n_source : nullptr;
}

t_object *msg_stack_node_getdst(t_msg_stack_node *x)
{
    return x ? x->n_destination : nullptr;
}

t_symbol *msg_stack_node_classsym(t_msg_stack_node *x)
{
    return x && x->n_destination ? class_name_of(x->n_destination) : sym_none();
}

t_symbol *msg_stack_node_senderclasssym(t_msg_stack_node *x)
{
    return x ? class_name_of(x->n_source) : ps_;
}

t_symbol *msg_stack_node_patchersym(t_msg_stack_node *x)
{
    t_object *patcher = x && x->n_destination ? patcher_of(x->n_destination) : nullptr;
    t_atom name;
    if (patcher && attribute_atom(patcher, _sym_(name), &name) && atom_gettype(&name) == ATOMTYPE_SYM)
        return atom_getsym(&name);
    return sym_none();
}

void msg_stack_node_breakpoint(t_msg_stack_node *x, t_atom *value)
{
    if (!value)
        return;
    if (x && x->n_breakpoint)
        atom_setlong(value, x->n_breakpoint);
    else
        atom_setsym(value, ps_);
}

t_object *msg_stack_node_hilite(t_msg_stack_node *x)
{
    t_object *patcher = x && x->n_destination ? patcher_of(x->n_destination) : nullptr;
    if (!patcher)
        return nullptr;
    auto *line = static_cast<t_object *>(object_method(patcher, gensym("linefromobjects"), x->n_source,
                                                       x->n_destination, reinterpret_cast<void *>(x->n_outlet),
                                                       reinterpret_cast<void *>(x->n_inlet)));
    if (!line)
        return nullptr;
    if (g_kernel_hooks.object_reveal)
        g_kernel_hooks.object_reveal(x->n_source, 1);
    object_method(line, _sym_(pulsate), reinterpret_cast<void *>(1));
    t_atom id;
    if (t_object *watchpoint = attribute_object(line, _sym_(wiretap)))
        if (attribute_atom(watchpoint, _sym_(id), &id))
            x->n_breakpoint = atom_getlong(&id);
    return line;
}

t_object *msg_stack_stats_new(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    auto *stats = s_stats_class ? static_cast<t_msg_stack_stats *>(object_alloc(s_stats_class)) : nullptr;
    if (!stats)
        return nullptr;
    stats->s_class = class_name_of(x);
    stats->s_selector = s;
    long count = argv ? std::clamp<long>(argc, 0, kStatsAtomsMax) : 0;
    std::memcpy(stats->s_atoms, argv, count * sizeof(t_atom));
    stats->s_count = count;
    return &stats->s_ob;
}
