/*
 * The class "linklist": making lists of each lock kind, releasing them,
 * their ownership flags and read-only mode.  Every operation is also a
 * method of argument type cant, so generic code reaches it by selector.
 */
#include <iterator>

#include "vyl/class.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/object.h"

#include "linklist_internal.h"

using namespace vyl::linklist_detail;

namespace {

t_class *s_linklist_class = nullptr;

t_linklist *list_alloc(t_atom_long kind, t_atom_long readonly)
{
    auto *x = static_cast<t_linklist *>(object_alloc(s_linklist_class));
    if (!x)
        return nullptr;
    // The class leaves instances uncleared: every field is set here.
    x->l_count = 0;
    x->l_head = x->l_tail = nullptr;
    x->l_readonly = readonly;
    x->l_lock = nullptr;
    x->l_cursor = nullptr;
    x->l_flags = 0;
    x->l_visiting = nullptr;
    x->l_iterating = 0;
    x->l_pending = 0;
    x->l_locktype = kind;
    if (!readonly)
        make_lock(x);
    return x;
}

const Selector k_methods[] = {
    {"chuck", as_method(linklist_chuck)},
    {"chuckindex", as_method(linklist_chuckindex)},
    {"getsize", as_method(linklist_getsize)},
    {"getindex", as_method(linklist_getindex)},
    {"objptr2index", as_method(linklist_objptr2index)},
    {"append", as_method(linklist_append)},
    {"insert", as_method(linklist_insertindex)},
    {"delete", as_method(linklist_deleteindex)},
    {"clear", as_method(linklist_clear)},
    {"makearray", as_method(linklist_makearray)},
    {"reverse", as_method(linklist_reverse)},
    {"rotate", as_method(linklist_rotate)},
    {"shuffle", as_method(linklist_shuffle)},
    {"swap", as_method(linklist_swap)},
    {"findfirst", as_method(linklist_findfirst)},
    {"findall", as_method(linklist_findall)},
    {"methodall", as_method(linklist_methodall)},
    {"methodindex", as_method(linklist_methodindex)},
    {"sort", as_method(linklist_sort)},
    {"funall", as_method(linklist_funall)},
    {"funallsafe", as_method(linklist_funall)},
    {"funall_break", as_method(linklist_funall_break)},
    {"funindex", as_method(linklist_funindex)},
    {"substitute", as_method(linklist_substitute)},
    {"prev", as_method(linklist_prev)},
    {"next", as_method(linklist_next)},
    {"last", as_method(linklist_last)},
    {"readonly", as_method(linklist_readonly)},
    {"flags", as_method(linklist_flags)},
    {"getflags", as_method(linklist_getflags)},
    {"objptrflags", as_method(linklist_objptrflags)},
    {"getobjptrflags", as_method(linklist_getobjptrflags)},
    {"isiterating", as_method(linklist_isiterating)},
};

} // namespace

namespace vyl::linklist_detail {

t_class *container_class_new(const char *name, method constructor, method destructor, long size,
                             const Selector *methods, size_t count)
{
    t_class *c = class_new(name, constructor, destructor, size, nullptr, ATOMTYPE_CANT, 0);
    if (!c)
        return nullptr;
    c->c_flags |= CLASS_FLAG_NOCLEAR;
    for (size_t i = 0; i < count; ++i)
        class_addmethod(c, methods[i].fn, methods[i].name, ATOMTYPE_CANT, 0);
    return c;
}

} // namespace vyl::linklist_detail

void linklist_initclass(void)
{
    if (!s_linklist_class)
        s_linklist_class = container_class_new("linklist", as_method(linklist_new), as_method(linklist_free),
                                               sizeof(t_linklist), k_methods, std::size(k_methods));
}

t_class *linklist_getclass(void)
{
    return s_linklist_class;
}

t_linklist *linklist_new(void)
{
    return list_alloc(LINKLIST_LOCK_MUTEX, 0);
}

t_linklist *linklist_new_locktype(t_atom_long kind)
{
    return list_alloc(kind, 0);
}

t_linklist *linklist_new_readonly(t_atom_long readonly)
{
    return list_alloc(LINKLIST_LOCK_MUTEX, readonly);
}

void linklist_free(t_linklist *x)
{
    if (!x)
        return;
    linklist_clear(x);
    // A list is not freed while walks run over it, so no walk can still
    // need what a clear during an earlier walk set aside.
    sweep(x);
    free_lock(x);
}

void linklist_chuck(t_linklist *x)
{
    if (!x)
        return;
    t_llelem *head;
    {
        Guard guard(x, Mode::write);
        head = x->l_head;
        x->l_head = x->l_tail = nullptr;
        set_count(x, 0);
        set_cursor(x, nullptr);
        set_visiting(x, nullptr);
    }
    free_chain(head);
    sweep(x);
    freeobject(x);
}

t_atom_long linklist_getsize(t_linklist *x)
{
    return x ? count_of(x) : 0;
}

t_atom_long linklist_isiterating(t_linklist *x)
{
    return x ? walks_of(x) : 0;
}

t_atom_long linklist_getflags(t_linklist *x)
{
    if (!x)
        return 0;
    Guard guard(x, Mode::read);
    return x->l_flags;
}

void linklist_flags(t_linklist *x, t_atom_long flags)
{
    if (!x)
        return;
    Guard guard(x, Mode::write);
    x->l_flags = flags;
}

void linklist_readonly(t_linklist *x, t_atom_long readonly)
{
    if (!x)
        return;
    Guard guard(x, Mode::write);
    x->l_readonly = readonly;
    if (!readonly && !x->l_lock)
        make_lock(x);
}
