/*
 * Adding methods to a class.  Every method lives twice: as an entry of the
 * class's method list, which instances point into, and as a method object in
 * the class's "methods" table, which can carry attributes and serves the
 * lookup of large classes.
 *
 * Instances hold a pointer into the method list, so a list block that moves
 * when it grows must stay readable for the instances made before: the
 * replaced blocks are kept (they still name the class in entry 0) and the
 * list grows by doubling, so that the kept blocks add up to less than the
 * live one.
 */
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "class_internal.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"

namespace {

constexpr long kMethodTableSlots = 101;

/* Both live to the end of the process: classes outlast static destructors. */
std::mutex &retired_mutex()
{
    static auto *m = new std::mutex;
    return *m;
}

std::unordered_map<t_class *, std::vector<t_messlist *>> &retired_lists()
{
    static auto *lists = new std::unordered_map<t_class *, std::vector<t_messlist *>>;
    return *lists;
}

void retire_list(t_class *c, t_messlist *list)
{
    std::lock_guard<std::mutex> lock(retired_mutex());
    retired_lists()[c].push_back(list);
}

long capacity_of(const t_messlist *list)
{
    return static_cast<long>(sysmem_ptrsize(const_cast<t_messlist *>(list)) / sizeof(t_messlist));
}

t_messlist *find_entry(t_class *c, t_symbol *selector)
{
    for (t_messlist *e = c->c_messlist + 1; e->m_sym; ++e)
        if (e->m_sym == selector)
            return e;
    return nullptr;
}

t_method_object *stored_method_object(t_class *c, t_symbol *selector)
{
    t_object *mo = nullptr;
    hashtab_lookup(vyl::classes::method_table(c), selector, &mo);
    return reinterpret_cast<t_method_object *>(mo);
}

/* A selector that is listed already keeps its place and takes the new
   function and types. */
void update_method_list(t_class *c, const t_messlist &entry)
{
    t_messlist *old = find_entry(c, entry.m_sym);
    if (old)
        *old = entry;
    else
        vyl::classes::method_list_append(c, entry);
    class_methodindex_forget(c);
}

t_hashtab *instance_attributes(void *x)
{
    t_object *attrs = nullptr;
    object_obex_lookup(x, _sym_(attributes), &attrs);
    return reinterpret_cast<t_hashtab *>(attrs);
}

/* A method re-defined in a subclass keeps what was said about it. */
void carry_over_attributes(t_method_object *from, t_method_object *to)
{
    t_hashtab *attrs = instance_attributes(from);
    if (attrs)
        object_attrhash_apply(&to->mo_ob, attrs);
}

t_kernel_err add_method_variadic(t_class *c, method m, const char *name, va_list ap)
{
    if (!c || !name)
        return KERNEL_ERR_INVALID_PTR;
    return vyl::classes::add_method_entry(c, vyl::classes::make_entry(name, m, ap, true));
}

} // namespace

namespace vyl::classes {

bool method_list_append(t_class *c, const t_messlist &entry)
{
    long count = c->c_messcount + 1;
    t_messlist *list = c->c_messlist;
    if (capacity_of(list) < count) {
        auto *grown = reinterpret_cast<t_messlist *>(sysmem_newptrclear(2 * count * sizeof(t_messlist)));
        if (!grown)
            return false;
        std::memcpy(grown, list, c->c_messcount * sizeof(t_messlist));
        retire_list(c, list);
        list = c->c_messlist = grown;
    }
    list[count - 2] = entry;
    list[count - 1] = t_messlist{};
    c->c_messcount = count;
    return true;
}

void method_list_free(t_class *c)
{
    std::lock_guard<std::mutex> lock(retired_mutex());
    auto found = retired_lists().find(c);
    if (found != retired_lists().end()) {
        for (t_messlist *list : found->second)
            sysmem_freeptr(list);
        retired_lists().erase(found);
    }
    sysmem_freeptr(c->c_messlist);
    c->c_messlist = nullptr;
}

t_hashtab *method_table(t_class *c)
{
    if (c->c_methods)
        return static_cast<t_hashtab *>(c->c_methods);
    return reinterpret_cast<t_hashtab *>(class_extra_lookup(c, _sym_(methods)));
}

t_kernel_err add_method_entry(t_class *c, const t_messlist &entry)
{
    t_method_object *old = stored_method_object(c, entry.m_sym);
    if (!(c->c_flags & CLASS_FLAG_CLOSED_METHODS))
        update_method_list(c, entry);

    t_method_object *mo = method_object_new_messlist(const_cast<t_messlist *>(&entry));
    if (!mo)
        return KERNEL_ERR_NONE;
    t_hashtab *sticky = extra_subtable(c, _sym_(sticky_method), kNoTable, false);
    if (sticky)
        object_attrhash_apply(&mo->mo_ob, sticky);
    if (old && c->c_superclass)
        carry_over_attributes(old, mo);

    t_hashtab *table = method_table(c);
    if (!table)
        table = extra_subtable(c, _sym_(methods), kMethodTableSlots, false);
    if (table)
        hashtab_store(table, entry.m_sym, &mo->mo_ob);
    else
        freeobject(mo);
    class_methodindex_forget(c);
    return KERNEL_ERR_NONE;
}

} // namespace vyl::classes

t_kernel_err class_addmethod(t_class *c, method m, const char *name, ...)
{
    va_list ap;
    va_start(ap, name);
    t_kernel_err err = add_method_variadic(c, m, name, ap);
    va_end(ap);
    return err;
}

t_kernel_err class_replacemethod(t_class *c, method m, const char *name, ...)
{
    if (!c)
        return KERNEL_ERR_INVALID_PTR;
    uint64_t closed = c->c_flags & CLASS_FLAG_CLOSED_METHODS;
    c->c_flags &= ~CLASS_FLAG_CLOSED_METHODS;
    va_list ap;
    va_start(ap, name);
    t_kernel_err err = add_method_variadic(c, m, name, ap);
    va_end(ap);
    c->c_flags |= closed;
    return err;
}

t_method_object *class_getmethod_object(t_class *c, t_symbol *selector)
{
    if (!c || !c->c_methods)
        return nullptr;
    t_object *mo = nullptr;
    hashtab_lookup(static_cast<t_hashtab *>(c->c_methods), selector, &mo);
    return reinterpret_cast<t_method_object *>(mo);
}
