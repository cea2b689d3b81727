/*
 * The class "linklist": making lists of each lock kind, releasing them,
 * their ownership flags and read-only mode.  Every operation is also a
 * method of argument type cant, so generic code reaches it by selector.
 *
 * The lock of a list, by lock kind: a plain mutex (kind 0, skipped while
 * the list is read-only), a system reader-writer lock (kind 1), or none.
 * Lookups take it for reading and changes for writing; a mutex serves both.
 */
#include <iterator>

#include "vyl/internal/linklist_elements.h"
#include "vyl/internal/class.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_referred.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/types.h"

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
    c->c_flags |= CLASS_FLAG_NOCLEAR | CLASS_FLAG_CONTAINER_RECORD;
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

namespace {

// Empties a list that no walk runs over and nothing was set aside for;
// answers its elements, or false (nothing taken) when walks or set-aside
// items need the clear's rules.
bool take_elements(t_linklist *x, t_llelem **head)
{
    Guard guard(x, Mode::write);
    if (walks_of(x) != 0 || x->l_pending)
        return false;
    *head = x->l_head;
    x->l_head = x->l_tail = nullptr;
    set_count(x, 0);
    set_cursor(x, nullptr);
    return true;
}

// Frees the elements taken from a list, releasing each item by the flags
// in list order right after its element; the list is already empty, as an
// item's free function finds it after a clear.  The next element loads
// while the item is released.
void free_taken(t_linklist *x, t_llelem *e)
{
    while (e) {
        t_llelem *next = e->l_next;
        if (next)
            __builtin_prefetch(next);
        const Release r = take_item(x, e, false);
        element_free(e);
        release_item(r);
        e = next;
    }
}

} // namespace

void linklist_free(t_linklist *x)
{
    if (!x)
        return;
    t_llelem *head = nullptr;
    if (take_elements(x, &head)) {
        free_taken(x, head);
    } else {
        linklist_clear(x);
        // A list is not freed while walks run over it, so no walk can still
        // need what a clear during an earlier walk set aside.  The clear
        // held the lock last, so the pending mark reads without it.
        if (x->l_pending)
            sweep(x);
    }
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

namespace vyl::linklist_detail {

namespace {

// The system reader-writer lock, not the spinning one.
constexpr long kSystemRwlock = SYSTHREAD_RWLOCK_NORMAL;

} // namespace

void make_lock(t_linklist *x)
{
    if (x->l_locktype == LINKLIST_LOCK_MUTEX) {
        t_systhread_mutex mutex = nullptr;
        systhread_mutex_new(&mutex, SYSTHREAD_MUTEX_NORMAL);
        x->l_lock = mutex;
    } else if (x->l_locktype == LINKLIST_LOCK_RWLOCK) {
        t_systhread_rwlock rwlock = nullptr;
        systhread_rwlock_new(&rwlock, kSystemRwlock);
        x->l_lock = rwlock;
    }
}

void free_lock(t_linklist *x)
{
    if (!x->l_lock)
        return;
    if (x->l_locktype == LINKLIST_LOCK_MUTEX)
        systhread_mutex_free(static_cast<t_systhread_mutex>(x->l_lock));
    else if (x->l_locktype == LINKLIST_LOCK_RWLOCK)
        systhread_rwlock_free(static_cast<t_systhread_rwlock>(x->l_lock));
    x->l_lock = nullptr;
}

} // namespace vyl::linklist_detail
