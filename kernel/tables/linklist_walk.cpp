/*
 * Walking a list: calling a function or sending a method to every item, or
 * to one item by index, and pruning by a test.  Walks let go of the lock
 * around every call, so the called code may change the same list; removals
 * it makes are deferred as linklist_internal.h describes.
 */
#include "vyl/mess.h"

#include "linklist_internal.h"
#include "variadic_words.h"

using namespace vyl::linklist_detail;

namespace {

constexpr t_atom_long k_no_messages = OBJ_FLAG_DATA | OBJ_FLAG_MEMORY;

bool takes_messages(t_linklist *x)
{
    return !(linklist_getflags(x) & k_no_messages);
}

} // namespace

t_atom_long linklist_funall(t_linklist *x, method fn, void *arg)
{
    if (!x || !fn)
        return 0;
    walk(x, Mode::read, false, [&](t_llelem *, void *item, const WalkRecord &) {
        fn(item, arg);
        return false;
    });
    return 0;
}

t_atom_long linklist_funall_break(t_linklist *x, method fn, void *arg)
{
    if (!x || !fn)
        return 0;
    bool stopped = false;
    walk(x, Mode::read, false, [&](t_llelem *, void *item, const WalkRecord &) { return stopped = fn(item, arg) != nullptr; });
    return stopped ? 1 : 0;
}

void *linklist_funindex(t_linklist *x, t_atom_long index, method fn, void *arg)
{
    if (!fn)
        return nullptr;
    void *item = linklist_getindex(x, index);
    return item ? fn(item, arg) : nullptr;
}

void linklist_methodall_imp(t_linklist *x, t_symbol *selector, void *a1, void *a2, void *a3, void *a4, void *a5,
                            void *a6, void *a7, void *a8)
{
    if (!x || !takes_messages(x))
        return;
    walk(x, Mode::read, false, [&](t_llelem *, void *item, const WalkRecord &) {
        object_method_imp(item, selector, a1, a2, a3, a4, a5, a6, a7, a8);
        return false;
    });
}

void linklist_methodall(t_linklist *x, t_symbol *selector, ...)
{
    va_list ap;
    va_start(ap, selector);
    auto a = vyl::variadic_words<8>(ap);
    va_end(ap);
    linklist_methodall_imp(x, selector, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

void *linklist_methodindex_imp(t_linklist *x, t_atom_long index, t_symbol *selector, void *a1, void *a2, void *a3,
                               void *a4, void *a5, void *a6, void *a7)
{
    if (!x || !takes_messages(x))
        return nullptr;
    void *item = linklist_getindex(x, index);
    return item ? object_method_imp(item, selector, a1, a2, a3, a4, a5, a6, a7, nullptr) : nullptr;
}

void *linklist_methodindex(t_linklist *x, t_atom_long index, t_symbol *selector, ...)
{
    va_list ap;
    va_start(ap, selector);
    auto a = vyl::variadic_words<7>(ap);
    va_end(ap);
    return linklist_methodindex_imp(x, index, selector, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

void linklist_prune(t_linklist *x, t_cmpfn test, void *arg, t_atom_long flags)
{
    if (!x || !test)
        return;
    bool keep_items = (flags & OBJ_FLAG_REF) != 0;
    // The element is needed after the test, so the walk says so: nobody
    // else may free it meanwhile (they mark it instead).
    walk(x, Mode::write, true, [&](t_llelem *e, void *item, const WalkRecord &record) {
        if (!test(item, arg))
            return false;
        Release released;
        {
            Guard guard(x, Mode::write);
            if (e->l_thing != item)
                return false;
            remove_element(x, e, keep_items, released, &record);
        }
        release_item(released);
        return false;
    });
}
