/*
 * The order of a subpatcher's inlets and outlets as its holding box shows
 * them: each record of the subpatcher object's chain is keyed by the x of
 * the inlet or outlet box inside that feeds it, and re-placed before the
 * first record whose key is not smaller, so the holding box's inlets and
 * outlets read left to right as the boxes inside do.  Moving a record
 * also re-derives the numbers of the holding box's cords.
 */
#include "jbox_internal.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"

using vyl::boxes::syms;

namespace {

double box_x(t_object *box)
{
    return box ? reinterpret_cast<t_jbox *>(box)->b_patching_rect.x : 0;
}

/* An inlet record leads to the outlet of the inlet box that owns it. */
double key_of(t_inlet *record)
{
    auto *out = reinterpret_cast<t_outlet *>(record->i_dest);
    return out && !object_isinlet(out) ? box_x(out->o_owner) : 0;
}

/* An outlet record is fed by the inlet of the outlet box that owns it. */
double key_of(t_outlet *record)
{
    return record->o_feeder ? box_x(record->o_feeder->i_owner) : 0;
}

t_inlet *&next_of(t_inlet *r)
{
    return r->i_next;
}

t_outlet *&next_of(t_outlet *r)
{
    return r->o_nextout;
}

/* Takes the record out of the chain at `head` (when there) and puts it
   back before the first record whose key is greater or equal. */
template <typename Record>
void relink(Record *&head, Record *record)
{
    for (Record **link = &head; *link; link = &next_of(*link))
        if (*link == record) {
            *link = next_of(record);
            break;
        }
    double key = key_of(record);
    Record **link = &head;
    while (*link && key_of(*link) < key)
        link = &next_of(*link);
    next_of(record) = *link;
    *link = record;
}

t_object *object_of(t_jbox *b)
{
    return b ? jbox_get_object(&b->b_ob) : nullptr;
}

} // namespace

void jbox_inrelink(t_jbox *b, t_inlet *record)
{
    t_object *object = object_of(b);
    if (!object || !record)
        return;
    auto *&head = reinterpret_cast<t_inlet *&>(object->o_inlet);
    t_inlet *first = head;
    relink(head, record);
    // The owner's extension table stays with whatever record stands first.
    if (first && first != head && first->i_extension) {
        head->i_extension = first->i_extension;
        first->i_extension = nullptr;
    }
    jbox_io(b);
}

void jbox_outrelink(t_jbox *b, t_outlet *record)
{
    t_object *object = object_of(b);
    if (!object || !record)
        return;
    relink(reinterpret_cast<t_outlet *&>(object->o_outlet), record);
    jbox_io(b);
}

namespace {

/* After a record moved, the cords at that side of the box re-derive
   their numbers and the views hear of it. */
void cords_follow(t_jbox *b, method update)
{
    jpatcher_applytolines(b->b_patcher, update, b);
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, syms().inletoutlet);
    jbox_redraw(b);
}

} // namespace

void jbox_moveinlet(t_jbox *b, t_inlet *record)
{
    if (!b || !record)
        return;
    jbox_inrelink(b, record);
    cords_follow(b, as_method(jbox_updatelineifattachedtoinlet));
}

void jbox_moveoutlet(t_jbox *b, t_outlet *record)
{
    if (!b || !record)
        return;
    jbox_outrelink(b, record);
    cords_follow(b, as_method(jbox_updatelineifattachedtooutlet));
}

void jbox_inlet(t_jbox *b, t_inlet *record)
{
    if (!b)
        return;
    jbox_io(b);
    jbox_moveinlet(b, record);
}

void jbox_outlet(t_jbox *b, t_outlet *record)
{
    if (!b)
        return;
    jbox_io(b);
    jbox_moveoutlet(b, record);
}
