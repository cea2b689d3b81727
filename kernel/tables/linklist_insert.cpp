/*
 * Putting items into a list and moving them within it: at the tail, at an
 * index, in sorted place, beside another item.  Each insertion makes one
 * element; when that fails the list stays as it was.
 */
#include "vyl/memory.h"

#include "linklist_internal.h"

using namespace vyl::linklist_detail;

namespace {

// Makes the element outside the lock, then runs place(e) with the write lock
// held.  place answers the result; an answer equal to failure means the
// element was not linked, and it is freed.
template <class Result, class Place>
Result insert_new(t_linklist *x, void *item, Result failure, Place &&place)
{
    if (!x)
        return failure;
    t_llelem *e = element_new(item);
    if (!e)
        return failure;
    Result result;
    {
        Guard guard(x, Mode::write);
        result = place(e);
    }
    if (result == failure)
        sysmem_freeptr(e);
    return result;
}

// Links a new element for the item directly after (or before) the element
// holding ref; the new element's handle, or null.
t_llelem *insert_beside(t_linklist *x, void *item, void *ref, bool after)
{
    if (!ref)
        return nullptr;
    return insert_new(x, item, static_cast<t_llelem *>(nullptr), [x, ref, after](t_llelem *e) -> t_llelem * {
        t_llelem *at = element_holding(x, ref);
        if (!at)
            return nullptr;
        link_before(x, e, after ? at->l_next : at);
        return e;
    });
}

t_llelem *move_beside(t_linklist *x, void *item, void *ref, bool after)
{
    if (!x)
        return nullptr;
    Guard guard(x, Mode::write);
    t_llelem *moving = element_holding(x, item);
    t_llelem *at = element_holding(x, ref);
    if (!moving || !at)
        return nullptr;
    if (moving == at)
        return moving;
    unlink_element(x, moving);
    link_before(x, moving, after ? at->l_next : at);
    return moving;
}

t_atom_long index_of(const t_linklist *x, const t_llelem *target)
{
    t_atom_long index = 0;
    for (const t_llelem *e = x->l_head; e != target; e = e->l_next)
        ++index;
    return index;
}

} // namespace

t_atom_long linklist_append(t_linklist *x, void *item)
{
    return insert_new(x, item, t_atom_long{-1}, [x](t_llelem *e) { return append_nolock(x, e); });
}

void linklist_append_unique(t_linklist *x, void *item)
{
    insert_new(x, item, false, [x, item](t_llelem *e) {
        if (element_holding(x, item))
            return false;
        append_nolock(x, e);
        return true;
    });
}

t_atom_long linklist_insertindex(t_linklist *x, void *item, t_atom_long index)
{
    return insert_new(x, item, t_atom_long{-1}, [x, index](t_llelem *e) {
        t_atom_long at = index < 0 ? 0 : index;
        t_llelem *before = element_at(x, at);
        if (!before)
            at = count_of(x);
        link_before(x, e, before);
        return at;
    });
}

t_atom_long linklist_insert_sorted(t_linklist *x, void *item, t_cmpfn cmp)
{
    if (!cmp)
        return -1;
    return insert_new(x, item, t_atom_long{-1}, [x, item, cmp](t_llelem *e) {
        // Elements removed during a running walk hold no item to compare with.
        t_llelem *before = x->l_head;
        while (before && (!before->l_thing || !cmp(item, before->l_thing)))
            before = before->l_next;
        link_before(x, e, before);
        return index_of(x, e);
    });
}

t_llelem *linklist_insertafterobjptr(t_linklist *x, void *item, void *ref)
{
    return insert_beside(x, item, ref, true);
}

t_llelem *linklist_insertbeforeobjptr(t_linklist *x, void *item, void *ref)
{
    return insert_beside(x, item, ref, false);
}

t_llelem *linklist_moveafterobjptr(t_linklist *x, void *item, void *ref)
{
    return move_beside(x, item, ref, true);
}

t_llelem *linklist_movebeforeobjptr(t_linklist *x, void *item, void *ref)
{
    return move_beside(x, item, ref, false);
}
