/*
 * Box redraw requests: a box marks itself (1 its contents, 2 the whole
 * box) and sets its patcher's redraw queue element; the element's one run
 * on the main thread raises one event per marked box.  Requests come from
 * any thread that changes what a box shows, so the mark is only ever read
 * and written as a relaxed atomic: it is a hint, and the queue element
 * carries the ordering.
 */
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/object.h"

void jbox_redraw_imp(t_jbox *b, long kind)
{
    if (!b)
        return;
    __atomic_store_n(&b->b_redrawmark, static_cast<char>(kind), __ATOMIC_RELAXED);
    if (b->b_patcher)
        jpatcher_spoolredraw(b->b_patcher);
}

char jbox_takeredrawmark(t_jbox *b)
{
    if (!b || !__atomic_load_n(&b->b_redrawmark, __ATOMIC_RELAXED))
        return 0;
    return __atomic_exchange_n(&b->b_redrawmark, static_cast<char>(0), __ATOMIC_RELAXED);
}

void jbox_redraw(t_jbox *b)
{
    jbox_redraw_imp(b, 2);
}

void jbox_redrawcontents(t_jbox *b)
{
    jbox_redraw_imp(b, 1);
}

void jbox_redrawifpeer(t_jbox *candidate, t_jbox *b)
{
    if (candidate && b && candidate != b && object_class(&candidate->b_ob) == object_class(&b->b_ob))
        jbox_redraw(candidate);
}

void jbox_redrawpeers(t_jbox *b)
{
    t_object *patcher = b ? b->b_patcher : nullptr;
    if (!patcher || jpatcher_isfreeing(patcher))
        return;
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box))
        jbox_redrawifpeer(reinterpret_cast<t_jbox *>(box), b);
}
