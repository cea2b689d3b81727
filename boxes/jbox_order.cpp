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
#include "vyl/internal/symbol.h"

namespace {

/* The background boxes of the patcher: the size of the section at the back
   of its stacking order. */
long background_count(t_jbox *b)
{
    long n = 0;
    for (t_object *box = jpatcher_get_firstobject(b->b_patcher); box; box = jbox_get_nextobject(box))
        n += jbox_get_background(box) ? 1 : 0;
    return n;
}

long place_of(t_jbox *b)
{
    return b ? jpatcher_boxindex(b->b_patcher, &b->b_ob) : -1;
}

void told_zorder(t_jbox *b)
{
    static t_symbol *const zorder = gensym("zorder");
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, zorder);
}

/* Takes the box out and puts it at the place the section rule chooses. */
long move_within_section(t_jbox *b, bool to_front)
{
    // A new box linked at the front and brought there (every pasted box
    // is) stays put: no walk of the list.
    if (b && to_front && !b->b_background && jpatcher_get_lastobject(b->b_patcher) == &b->b_ob) {
        told_zorder(b);
        return 0;
    }
    if (place_of(b) < 0)
        return -1;
    bool background = b->b_background != 0;
    long others_behind = background_count(b) - (background ? 1 : 0);
    long place = to_front && !background ? jpatcher_get_count(b->b_patcher) : to_front || !background ? others_behind : 0;
    jpatcher_placebox(b->b_patcher, &b->b_ob, place);
    told_zorder(b);
    return 0;
}

/* Defers the move while the list is being walked; true when it did. */
bool deferred(t_jbox *b, long (*move)(t_jbox *))
{
    if (!b || !jpatcher_walkingboxes(b->b_patcher))
        return false;
    auto run = [](t_object *box, t_symbol *, short, t_atom *argv) {
        reinterpret_cast<long (*)(t_jbox *)>(atom_getobj(argv))(reinterpret_cast<t_jbox *>(box));
    };
    t_atom a;
    atom_setobj(&a, reinterpret_cast<void *>(move));
    defer_low(b, as_method(+run), nullptr, 1, &a);
    return true;
}

long section_limit(t_jbox *b)
{
    return b->b_background ? background_count(b) : jpatcher_get_count(b->b_patcher);
}

long move_relative(t_jbox *b, t_object *other, bool before)
{
    if (!b || !other || jbox_get_patcher(other) != b->b_patcher || place_of(b) < 0)
        return -1;
    long moved = jpatcher_placeboxby(b->b_patcher, &b->b_ob, other, before ? 0 : 1);
    told_zorder(b);
    return moved;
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
    long index = place_of(b);
    if (index < 0)
        return -1;
    if (index < section_limit(b) - 1)
        jpatcher_placeboxby(b->b_patcher, &b->b_ob, jpatcher_getnthobject(b->b_patcher, index + 1), 1);
    told_zorder(b);
    return 0;
}

long jbox_sendbackward(t_jbox *b)
{
    if (deferred(b, jbox_sendbackward))
        return 0;
    long index = place_of(b);
    if (index <= 0)
        return -1;
    // A foreground box at the front of the background section stays: one
    // step back would put it among the background boxes.
    if (b->b_background || index > background_count(b))
        jpatcher_placeboxby(b->b_patcher, &b->b_ob, jpatcher_getnthobject(b->b_patcher, index - 1), 0);
    told_zorder(b);
    return 0;
}

long jbox_canmoveforward(t_jbox *b)
{
    long index = place_of(b);
    return index >= 0 && index < section_limit(b) - 1 ? 1 : 0;
}

long jbox_canmovebackward(t_jbox *b)
{
    long index = place_of(b);
    return index >= 1 && (b->b_background || index > background_count(b)) ? 1 : 0;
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
    t_object *next = b ? jbox_get_nextobject(&b->b_ob) : nullptr;
    return next ? jbox_orderafter(b, next) : -1;
}

long jbox_orderdecrement(t_jbox *b)
{
    t_object *previous = b ? jbox_get_prevobject(&b->b_ob) : nullptr;
    return previous ? jbox_orderbefore(b, previous) : -1;
}
