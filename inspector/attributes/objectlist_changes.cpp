/*
 * The object list's changes, each made to every object in order: setting
 * an attribute directly or as an undoable edit of a patcher's controller,
 * returning to the style's value, instance attributes, units, attaching,
 * notifying, redrawing and revealing.
 */
#include "vyl/internal/objectlist.h"

#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace {

// Carries one change to the objects of a list. Most functions go through each, which calls a small
// change function per object; objectlist_setattr and objectlist_show instead hand over the whole
// list in one call. Edits meant to be undoable go to a patcher controller, as object atoms, and
// the rest act on the object directly. A missing attribute name, client, message or controller
// generally makes the call do nothing.
template <typename Change>
void each(t_objectlist *x, Change change)
{
    // Null slots are skipped. The count is read again on every pass, so a list that gets shorter
    // during a change is not read past its new end.
    for (long k = 0; k < objectlist_count(x); ++k)
        if (x->objects[k])
            change(x->objects[k]);
}

/* The objects as object atoms, for the controller. */
struct Targets {
    // The member initialisers run before this body, although they stand below it, so count is 0
    // and atoms null if objectlist_toatoms fails.
    explicit Targets(t_objectlist *x) { objectlist_toatoms(x, &count, &atoms); }
    ~Targets() { sysmem_freeptr(atoms); }
    // A copy would free the same array a second time.
    Targets(const Targets &) = delete;
    Targets &operator=(const Targets &) = delete;
    long count = 0;
    t_atom *atoms = nullptr;
};

// Wraps the single object in an atom, since the controller takes its targets as an atom array.
void set_through_controller(t_object *controller, t_object *o, t_symbol *attrname, long inherited, long count,
                            t_atom *atoms)
{
    t_atom target;
    atom_setobj(&target, o);
    jpatchercontroller_setattr(controller, 1, &target, attrname, inherited, count, atoms);
}

/* A patcher sets its own attributes as undoable edits. */
void set_value(t_object *o, t_symbol *attrname, long count, t_atom *atoms)
{
    // Lives until the function returns, so it covers whichever of the two ways of setting is
    // taken.
    vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_NONE, 0, object_top_patcher(o));
    // A patcher without a controller is set directly, like any other object.
    t_object *controller = jpatcher_is_patcher(o) ? jpatcher_get_controller(o) : nullptr;
    if (controller)
        jpatchercontroller_setpatcherattr(controller, attrname, count, atoms);
    else
        object_attr_setvalueof(o, attrname, count, atoms);
}

// The attribute name is first mapped for styles, then the value read under the mapped name is set
// again under that same name. What sets this apart from a plain edit is the `inherited` argument
// passed on to the controller. If the value can't be read, nothing is set.
void return_to_style(t_object *controller, t_object *o, t_symbol *attrname, long inherited)
{
    t_symbol *mapped = object_attr_attrname_forstylemap(o, attrname);
    long count = 0;
    t_atom *value = nullptr;
    if (object_attr_getvalueof(o, mapped, &count, &value) == KERNEL_ERR_NONE)
        set_through_controller(controller, o, mapped, inherited, count, value);
    sysmem_freeptr(value);
}

/* A new instance attribute of the object, or null. */
t_object *add_instance_attribute(t_object *o, t_symbol *attrname, t_symbol *type, long flags, long count,
                                 t_atom *atoms)
{
    t_object *attr = attribute_new(attrname->s_name, type, flags, nullptr, nullptr);
    if (!attr)
        return nullptr;
    // Until this succeeds the attribute belongs to this function, which must free it; afterwards
    // the object has it.
    if (object_addattr(o, attr) != KERNEL_ERR_NONE) {
        object_free(attr);
        return nullptr;
    }
    // The value is set by name through the object, so the attribute has to be added first.
    if (count > 0 && atoms)
        object_attr_setvalueof(o, attrname, count, atoms);
    // Marks the new attribute itself with "instanceattr" at 1.
    object_attr_addattr_parse(o, attrname->s_name, "instanceattr", _sym_(long), 0, "1");
    return attr;
}

// Patchers and patch lines have redraw calls of their own and are dealt with first. Anything else
// needs its box: the object itself if it wraps another, otherwise the one found under "#B". With
// no box there is nothing to redraw.
void redraw(t_object *o)
{
    if (jpatcher_is_patcher(o)) {
        jpatcher_redraw(o);
        return;
    }
    if (object_classname(o) == _sym_(jpatchline)) {
        jpatchline_notifychanged(o);
        return;
    }
    static t_symbol *const its_box = gensym("#B");
    t_object *box = jbox_get_object(o) ? o : nullptr;
    if (!box)
        object_obex_lookup(o, its_box, &box);
    if (box)
        jbox_redraw(reinterpret_cast<t_jbox *>(box));
}

} // namespace

void objectlist_attach(t_objectlist *x, t_object *client)
{
    if (client)
        each(x, [client](t_object *o) { object_attach_byptr_register(client, o, _sym_(box)); });
}

void objectlist_detach(t_objectlist *x, t_object *client)
{
    if (client)
        each(x, [client](t_object *o) { object_detach_byptr(client, o); });
}

void objectlist_attr_setvalueof(t_objectlist *x, t_symbol *attrname, long count, t_atom *atoms)
{
    if (attrname)
        each(x, [=](t_object *o) { set_value(o, attrname, count, atoms); });
}

// All targets go to the controller in one call, where objectlist_attr_setvalueof sets them one by
// one. An empty list makes no edit, and the atoms are freed by Targets on every return.
void objectlist_setattr(t_objectlist *x, t_symbol *attrname, t_object *controller, long count, t_atom *atoms)
{
    Targets targets(x);
    if (!attrname || !controller || targets.count == 0)
        return;
    if (count == 1 && atoms && atomisdictionary(atoms)) {
        // Each entry is an edit of its own: one transaction makes them one.
        jpatchercontroller_begintransaction(controller, "setattr");
        jpatchercontroller_dictionary_setattr(controller, attrname, static_cast<t_dictionary *>(atom_getobj(atoms)),
                                              0, targets.count, targets.atoms);
        jpatchercontroller_endtransaction(controller);
        return;
    }
    jpatchercontroller_setattr(controller, targets.count, targets.atoms, attrname, 0, count, atoms);
}

// One controller call per object, because each object's own value is read and passed back.
void objectlist_setinherited(t_objectlist *x, t_symbol *attrname, t_object *controller, long inherited)
{
    if (attrname && controller)
        each(x, [=](t_object *o) { return_to_style(controller, o, attrname, inherited); });
}

// Every object gets an attribute of its own, but only the first object's is returned. Null
// therefore doesn't mean that nothing was added: the first may have failed and later ones
// succeeded.
t_object *objectlist_addattr(t_objectlist *x, t_symbol *attrname, t_symbol *type, long flags, long count,
                             t_atom *atoms)
{
    t_object *first = nullptr;
    if (attrname && type)
        each(x, [&](t_object *o) {
            t_object *made = add_instance_attribute(o, attrname, type, flags, count, atoms);
            if (o == x->objects[0])
                first = made;
        });
    return first;
}

void objectlist_deleteattr(t_objectlist *x, t_symbol *attrname)
{
    if (attrname)
        each(x, [attrname](t_object *o) { object_deleteattr(o, attrname); });
}

void objectlist_attr_setunits(t_objectlist *x, t_symbol *attrname, t_symbol *unit)
{
    static t_symbol *const setunitsym = _sym_(setunitsym);
    each(x, [=](t_object *o) { object_method(o, setunitsym, attrname, unit); });
}

void objectlist_notify(t_objectlist *x, t_symbol *message, void *data)
{
    if (message)
        each(x, [=](t_object *o) { object_notify(o, message, data); });
}

void objectlist_redraw(t_objectlist *x)
{
    each(x, redraw);
}

// The hook gets the array itself rather than a copy. Where no hook is installed the call does
// nothing.
void objectlist_show(t_objectlist *x)
{
    if (objectlist_count(x) > 0 && g_kernel_hooks.object_show)
        g_kernel_hooks.object_show(objectlist_count(x), x->objects, 1);
}
