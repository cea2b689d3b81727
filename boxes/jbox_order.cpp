/*
 * A box's place in the drawing order: the patcher's box list, back first.
 * Background boxes keep a section at its back; the moves to the front or
 * the back stay within the box's own section, and a move asked during a
 * walk of the list waits for the main queue, so the walk never sees the
 * list change under it.
 */
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/symbol.h"

namespace {

t_linklist *boxes_of(t_jbox *b)
{
    return b ? jpatcher_get_boxlist(b->b_patcher) : nullptr;
}

/* The background boxes of the list: the size of the section at its back. */
t_atom_long background_count(t_linklist *list)
{
    t_atom_long n = 0;
    for (t_llelem *e = list->l_head; e; e = e->l_next)
        if (e->l_thing && !e->l_marked)
            n += jbox_get_background(static_cast<t_object *>(e->l_thing)) ? 1 : 0;
    return n;
}

void told_zorder(t_jbox *b)
{
    static t_symbol *const zorder = gensym("zorder");
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, zorder);
}

/* Takes the box out and puts it at the index the section rule chooses. */
long move_within_section(t_jbox *b, bool to_front)
{
    t_linklist *list = boxes_of(b);
    // A new box linked at the front and brought there (every pasted box
    // is) stays put: no walk of the list.
    if (list && to_front && !b->b_background && list->l_tail && list->l_tail->l_thing == b && !list->l_tail->l_marked) {
        told_zorder(b);
        return 0;
    }
    if (!list || linklist_objptr2index(list, b) < 0)
        return -1;
    linklist_chuckobject(list, b);
    t_atom_long bgcount = background_count(list);
    bool background = b->b_background != 0;
    if (to_front && !background)
        linklist_append(list, b);
    else
        linklist_insertindex(list, b, to_front || !background ? bgcount : 0);
    told_zorder(b);
    return 0;
}

/* Defers the move while the list is being walked; true when it did. */
bool deferred(t_jbox *b, long (*move)(t_jbox *))
{
    t_linklist *list = boxes_of(b);
    if (!list || !linklist_isiterating(list))
        return false;
    auto run = [](t_object *box, t_symbol *, short, t_atom *argv) {
        reinterpret_cast<long (*)(t_jbox *)>(atom_getobj(argv))(reinterpret_cast<t_jbox *>(box));
    };
    t_atom a;
    atom_setobj(&a, reinterpret_cast<void *>(move));
    defer_low(b, as_method(+run), nullptr, 1, &a);
    return true;
}

t_atom_long section_limit(t_jbox *b, t_linklist *list)
{
    return b->b_background ? background_count(list) : linklist_getsize(list);
}

long move_relative(t_jbox *b, t_object *other, bool before)
{
    t_linklist *list = boxes_of(b);
    if (!list || !other || jbox_get_patcher(other) != b->b_patcher || linklist_objptr2index(list, b) < 0 ||
        linklist_objptr2index(list, other) < 0)
        return -1;
    t_llelem *moved = before ? linklist_movebeforeobjptr(list, b, other) : linklist_moveafterobjptr(list, b, other);
    told_zorder(b);
    return moved ? 0 : -1;
}

} // namespace

long jbox_bringtofront(t_jbox *b)
{
    if (deferred(b, jbox_bringtofront))
        return 0;
    return move_within_section(b, true);
}

long jbox_sendtoback(t_jbox *b)
{
    if (deferred(b, jbox_sendtoback))
        return 0;
    return move_within_section(b, false);
}

long jbox_bringforward(t_jbox *b)
{
    if (deferred(b, jbox_bringforward))
        return 0;
    t_linklist *list = boxes_of(b);
    t_atom_long index = list ? linklist_objptr2index(list, b) : -1;
    if (index < 0)
        return -1;
    if (index < section_limit(b, list) - 1)
        linklist_moveafterobjptr(list, b, linklist_getindex(list, index + 1));
    told_zorder(b);
    return 0;
}

long jbox_sendbackward(t_jbox *b)
{
    if (deferred(b, jbox_sendbackward))
        return 0;
    t_linklist *list = boxes_of(b);
    t_atom_long index = list ? linklist_objptr2index(list, b) : -1;
    if (index <= 0)
        return -1;
    // A foreground box at the front of the background section stays: one
    // step back would put it among the background boxes.
    if (b->b_background || index > background_count(list))
        linklist_movebeforeobjptr(list, b, linklist_getindex(list, index - 1));
    told_zorder(b);
    return 0;
}

long jbox_canmoveforward(t_jbox *b)
{
    t_linklist *list = boxes_of(b);
    t_atom_long index = list ? linklist_objptr2index(list, b) : -1;
    return index >= 0 && index < section_limit(b, list) - 1 ? 1 : 0;
}

long jbox_canmovebackward(t_jbox *b)
{
    t_linklist *list = boxes_of(b);
    t_atom_long index = list ? linklist_objptr2index(list, b) : -1;
    return index >= 1 && (b->b_background || index > background_count(list)) ? 1 : 0;
}

long jbox_orderbefore(t_jbox *b, t_object *other)
{
    if (!other)
        return jbox_bringtofront(b);
    return move_relative(b, other, true);
}

long jbox_orderafter(t_jbox *b, t_object *other)
{
    if (!other)
        return jbox_sendtoback(b);
    return move_relative(b, other, false);
}

long jbox_orderincrement(t_jbox *b)
{
    t_linklist *list = boxes_of(b);
    t_object *next = nullptr;
    linklist_next(list, b, reinterpret_cast<void **>(&next));
    if (!list || !next)
        return -1;
    return jbox_orderafter(b, next);
}

long jbox_orderdecrement(t_jbox *b)
{
    t_linklist *list = boxes_of(b);
    t_object *previous = nullptr;
    linklist_prev(list, b, reinterpret_cast<void **>(&previous));
    if (!list || !previous)
        return -1;
    return jbox_orderbefore(b, previous);
}
