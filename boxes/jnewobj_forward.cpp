/*
 * What the object box hands on to the object it holds: double-clicks,
 * drops of items the object reads, and the entries the object adds to the
 * box's context menu.  Also the answers the box gives for messages other
 * box classes act on (autolocking, presets, images), which an object box
 * has nothing of its own to do with.
 */
#include "jbox_internal.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

t_object *object_of(t_jbox *b)
{
    return b ? b->b_firstin : nullptr;
}

/* The object's "dblclick" when it has one (what it opens), else its own
   double-click handler with the click. */
void forward_mousedoubleclick(t_jbox *b, t_object *view, t_pt point, long modifiers)
{
    t_object *object = object_of(b);
    if (!object)
        return;
    static t_symbol *const dblclick = gensym("dblclick"), *const mousedoubleclick = gensym("mousedoubleclick");
    if (zgetfn(object, dblclick))
        object_method(object, dblclick);
    else if (method fn = zgetfn(object, mousedoubleclick))
        vyl::native::call_as<void *>(fn, static_cast<void *>(object), static_cast<void *>(view), point, modifiers);
}

/* Only a box showing a view of its own keeps clicks when its patcher is
   locked for unselected boxes. */
t_atom_long noautolockunselected(t_jbox *b)
{
    return jbox_get_jboxview(&b->b_ob) ? 0 : 1;
}

void *drag_newobj_message(t_jbox *b, t_object *drag, long, t_object *, void *selector)
{
    t_object *object = object_of(b);
    if (!object || !drag || !selector)
        return nullptr;
    return vyl::boxes::send_drag_items(object, drag, static_cast<t_symbol *>(selector));
}

/* The menu protocol's arguments are handed on as they came. */
void *forward_to_object(t_jbox *b, t_symbol *selector, void *a, void *c)
{
    t_object *object = object_of(b);
    method fn = object ? zgetfn(object, selector) : nullptr;
    return fn ? vyl::native::call_as<void *>(fn, static_cast<void *>(object), a, c) : nullptr;
}

void *objectspecific_enumerate(t_jbox *b, void *count, void *items)
{
    static t_symbol *const selector = gensym("objectspecific_enumerate");
    return forward_to_object(b, selector, count, items);
}

void *objectspecific_itemchosen(t_jbox *b, void *index, void *extra)
{
    static t_symbol *const selector = gensym("objectspecific_itemchosen");
    return forward_to_object(b, selector, index, extra);
}

void does_nothing(t_jbox *) {}

void *no_image(t_jbox *)
{
    return nullptr;
}

} // namespace

void jnewobj_addforwarding(t_class *c)
{
    struct Method {
        const char *name;
        method fn;
    };
    const Method methods[] = {
        {"mousedoubleclick", as_method(forward_mousedoubleclick)},
        {"noautolockunselected", as_method(noautolockunselected)},
        {"drag_newobj_message", as_method(drag_newobj_message)},
        {"objectspecific_enumerate", as_method(objectspecific_enumerate)},
        {"objectspecific_itemchosen", as_method(objectspecific_itemchosen)},
        {"setimage", as_method(does_nothing)},
        {"getimage", as_method(no_image)},
    };
    for (const Method &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(does_nothing), "preset", 0);
}
