/*
 * Taking items out of a list: by index, by item, by element handle, or all
 * at once.  "delete" releases the item by the ownership flags, "chuck"
 * never does.  While a walk runs, a removed element may stay linked and
 * marked until the walk ends (linklist_internal.h tells when), and a clear
 * sets the whole chain aside for the walks still stepping through it.
 */
#include <vector>

#include "linklist_internal.h"

using namespace vyl::linklist_detail;

namespace {

t_atom_long remove_at(t_linklist *x, t_atom_long index, bool keep_item)
{
    if (!x)
        return -1;
    Release released;
    bool unlinked;
    {
        Guard guard(x, Mode::write);
        t_llelem *e = element_at(x, index);
        if (!e)
            return -1;
        unlinked = remove_element(x, e, keep_item, released);
    }
    release_item(released);
    return unlinked ? index : -1;
}

// Finding and removing happen under one hold of the lock, so that another
// thread cannot slip a different item under the index in between.
t_kernel_err remove_item(t_linklist *x, void *item, bool keep_item)
{
    if (!x || !item)
        return -1;
    Release released;
    {
        Guard guard(x, Mode::write);
        t_llelem *e = element_holding_from_head(x, item);
        if (!e)
            return -1;
        remove_element(x, e, keep_item, released);
    }
    release_item(released);
    return 0;
}

} // namespace

t_atom_long linklist_deleteindex(t_linklist *x, t_atom_long index)
{
    return remove_at(x, index, false);
}

t_atom_long linklist_chuckindex(t_linklist *x, t_atom_long index)
{
    return remove_at(x, index, true);
}

t_kernel_err linklist_deleteobject(t_linklist *x, void *item)
{
    return remove_item(x, item, false);
}

t_kernel_err linklist_chuckobject(t_linklist *x, void *item)
{
    return remove_item(x, item, true);
}

t_atom_long linklist_chuckptr(t_linklist *x, t_llelem *element)
{
    if (!x || !element)
        return -1;
    Release kept;
    Guard guard(x, Mode::write);
    // A handle is checked before use: a stale or foreign one must not be
    // unlinked from this list.
    if (!element_belongs(x, element))
        return -1;
    return remove_element(x, element, true, kept) ? count_of(x) : -1;
}

void linklist_clear(t_linklist *x)
{
    if (!x)
        return;
    std::vector<Release> released;
    t_llelem *head;
    bool walking;
    {
        Guard guard(x, Mode::write);
        head = x->l_head;
        walking = walks_of(x) != 0;
        for (t_llelem *e = head; e; e = e->l_next) {
            Release r = take_item(x, e, false);
            if (walking && r.item && holders_of(x, e, nullptr).visited_elsewhere)
                defer_release(x, r);
            else
                released.push_back(r);
        }
        x->l_head = x->l_tail = nullptr;
        set_count(x, 0);
        set_cursor(x, nullptr);
        if (walking)
            bury_chain(x, head);
    }
    if (!walking)
        free_chain(head);
    for (const Release &r : released)
        release_item(r);
}
