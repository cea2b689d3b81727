/*
 * The attribute editor (class "attreditor", "nobox"): one row of an
 * inspector box, the editor of one attribute for a list of objects.  It
 * remembers the value before the first change, whether the class has a
 * prototype value, and which tab it belongs to; its methods answer the
 * drag-and-drop questions about the row.
 */
#include "row_parts.h"

#include <cstddef>

#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/hashtab.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/jbox.h"
#include "vyl/patcherview.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

using vyl::inspector::first_of;

namespace {

// Keeps the state of one inspector row and acts on it when the row is dragged, dropped or edited.
// attreditor_new registers the class on first use, fills the row from the first object of the list
// and stores it in the inspector's table, where jinspector_editor finds it by name. The value kept
// for reverting is what attreditor_changed later compares with. A change may hold a controller
// transaction open; attreditor_endchange closes it, also when the row is freed. The notify method
// clears pointers to an attribute or controller that is going away.
t_class *s_class = nullptr;

// Count and pointer are reset together; a count of 0 is how attreditor_changed knows there is
// nothing to compare with.
void forget_revert(t_attreditor *e)
{
    sysmem_freeptr(e->revertvalue);
    e->revertvalue = nullptr;
    e->revertcount = 0;
}

t_symbol *attreditor_getname(t_attreditor *e)
{
    return e->name;
}

// An attribute may carry a separate name for messages in "msgattrname"; a missing or empty one
// falls back to the attribute's own name.
t_symbol *attreditor_getmsgname(t_attreditor *e)
{
    t_symbol *msgname = object_attr_attr_getsym(first_of(e), e->name, gensym("msgattrname"));
    return msgname && msgname->s_name[0] ? msgname : e->name;
}

void *attreditor_getformat(t_attreditor *e, void *a, void *b)
{
    return e->attr ? object_method(e->attr, gensym("getformat"), first_of(e), a, b) : nullptr;
}

// Reads the value afresh from the first object, so it can differ from the one kept for reverting.
t_kernel_err attreditor_getcurrentvalue(t_attreditor *e, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    return object_attr_getvalueof(first_of(e), e->name, count, atoms);
}

t_object *attreditor_getfirstobject(t_attreditor *e)
{
    return first_of(e);
}

// Lends out the editor's own array: the caller must not free it, and it is gone after
// attreditor_takerevertvalue or once the editor is freed.
void attreditor_getrevertvalues(t_attreditor *e, long *count, t_atom **atoms)
{
    if (count)
        *count = e->revertcount;
    if (atoms)
        *atoms = e->revertvalue;
}

/* The row sets a box attribute of an object box: one the attribute marks
   as the box's, or one the box has and its object has not. */
void attreditor_sendboxattr(t_attreditor *e, long *flag)
{
    if (!flag)
        return;
    *flag = 0;
    t_object *first = first_of(e);
    // Only boxes of class "newobj" can get a 1; any other first object leaves the flag at 0.
    if (!first || object_classname(first) != gensym("newobj"))
        return;
    t_object *wrapped = jbox_get_object(first);
    // The mark decides alone. Without it, an attribute found on both the box and the wrapped
    // object counts as the object's, so the flag stays 0.
    if (object_attr_attr_getlong(first, e->name, gensym("jboxattr")) ||
        (object_attr_get(first, e->name) && !(wrapped && object_attr_get(wrapped, e->name))))
        *flag = 1;
}

long attreditor_candrag(t_attreditor *e)
{
    return object_attr_attr_getlong(first_of(e), e->name, gensym("dragdisabled")) ? 0 : 1;
}

/* A message box "NAME $1" made in the patcher through its controller (one
   undoable edit), its outlet 0 corded to inlet 0 of the box when given. */
void attreditor_makeobject(t_attreditor *e, t_object *patcher, t_object *box)
{
    // Without a patcher or its controller nothing is made, since the edit has to go through the
    // controller.
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    if (!controller)
        return;
    // For an attribute named bgcolor the message text becomes "bgcolor $1".
    t_dictionary *inner = dictionary_sprintf("@vylclass message @text \"%s $1\" @fixwidth 1", e->name->s_name);
    if (!inner)
        return;
    t_dictionary *wrapper = dictionary_new();
    // From here the inner dictionary goes with the wrapper, so only the wrapper is freed at the
    // end.
    dictionary_appenddictionary(wrapper, gensym("box"), &inner->d_ob);
    // The box and its cord are one undoable step, named as a new box is.
    jpatchercontroller_wrapper_begin(controller, gensym("newobjects"));
    // Switched on before the box is made and off again after the cord, so that
    // jpatcher_getnewobjects can report the box in between.
    jpatchercontroller_setkeepnewobjects(controller, 1);
    t_object *made[] = {&wrapper->d_ob};
    jpatchercontroller_newobjects(controller, 0, 1, made);
    long count = 0;
    t_atom *news = nullptr;
    // The last object reported is the one corded: with a count of 3 it is the atom at index 2. If
    // no box was given or nothing is reported, the message box stays without a cord.
    if (box && jpatcher_getnewobjects(patcher, &count, &news) == KERNEL_ERR_NONE && count > 0)
        jpatchercontroller_connectobjects(controller, static_cast<t_object *>(atom_getobj(news + count - 1)), 0, box, 0,
                                          gensym("connect"));
    // Frees the array of atoms, not the new objects they point to.
    sysmem_freeptr(news);
    jpatchercontroller_setkeepnewobjects(controller, 0);
    jpatchercontroller_wrapper_end(controller, 0);
    object_free(wrapper);
}

// The target's "droprole" decides: a patcher gets a loose message box, a box gets one corded to
// it, and any other role, or no target, does nothing.
void attreditor_dropaction(t_attreditor *e, t_object *target, t_object *view)
{
    t_symbol *role = target ? object_attr_getsym(target, gensym("droprole")) : nullptr;
    // A target can have the patcher role without being a patcher; the patcher then comes from the
    // view.
    if (role == gensym("patcher"))
        attreditor_makeobject(e, jpatcher_is_patcher(target) ? target : patcherview_get_patcher(view), nullptr);
    else if (role == gensym("box"))
        attreditor_makeobject(e, jbox_get_patcher(target), target);
}

void attreditor_selectdropped(t_attreditor *, long *out)
{
    if (out)
        *out = 0;
}

/* The attribute object and a controller a change is open on tell when
   they go (the inspector box hears the objects' own changes). */
void attreditor_notify(t_attreditor *e, t_symbol *, t_symbol *msg, void *sender, void *)
{
    // Other messages are ignored; only a sender that is being freed matters here.
    if (!sender || msg != gensym("free"))
        return;
    // Forgetting the controller keeps attreditor_endchange from calling one that no longer exists.
    if (sender == e->changecontroller)
        e->changecontroller = nullptr;
    if (sender == e->attr) // an instance attribute deleted by another inspector
        e->attr = nullptr;
}

// The change is ended first, while the editor's fields are still intact. The attribute is detached
// only if notify has not already cleared it.
void attreditor_free(t_attreditor *e)
{
    attreditor_endchange(e); // a row that goes mid-change leaves no transaction open
    if (e->attr)
        object_detach_byptr(e, e->attr);
    forget_revert(e);
}

// On success the editor takes over the array and frees it later in forget_revert. An empty or
// failed read frees it here and leaves the fields untouched. An earlier value is not freed, so
// callers that may have one must call forget_revert first.
void take_current_value(t_attreditor *e, t_object *o)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(o, e->name, &count, &atoms) == KERNEL_ERR_NONE && count > 0) {
        e->revertvalue = atoms;
        e->revertcount = count;
    } else
        sysmem_freeptr(atoms);
}

// An entry without atoms counts as no prototype value.
bool prototype_has(t_object *o, t_symbol *name)
{
    t_dictionary *prototype = dictionary_prototypefromclass(object_class(o));
    long count = 0;
    t_atom *atoms = nullptr;
    return prototype && dictionary_getatoms(prototype, name, &count, &atoms) == KERNEL_ERR_NONE && count > 0;
}

// The methods are registered as ATOMTYPE_CANT under the names by which other objects call them.
// "dragrole" is tied to its field by offset, so the field's type has to stay a symbol.
void register_class()
{
    t_class *c = class_new("attreditor", nullptr, as_method(attreditor_free), sizeof(t_attreditor), nullptr, 0);
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {as_method(attreditor_getname), "getname"},
        {as_method(attreditor_getmsgname), "getmsgname"},
        {as_method(attreditor_getformat), "getformat"},
        {as_method(attreditor_getcurrentvalue), "getcurrentvalue"},
        {as_method(attreditor_getfirstobject), "getfirstobject"},
        {as_method(attreditor_getrevertvalues), "getrevertvalues"},
        {as_method(attreditor_sendboxattr), "sendboxattr"},
        {as_method(attreditor_candrag), "candrag"},
        {as_method(attreditor_selectdropped), "selectdropped"},
        {as_method(attreditor_dropaction), "dropaction"},
        {as_method(attreditor_notify), "notify"},
    };
    for (const auto &entry : cant)
        class_addmethod(c, entry.m, entry.name, ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), ATTR_SET_OPAQUE_USER, nullptr, nullptr,
                                     long(offsetof(t_attreditor, dragrole))));
    class_register(gensym("nobox"), c);
    // Set last; attreditor_new takes a null s_class to mean that the class still has to be
    // registered.
    s_class = c;
}

} // namespace

t_attreditor *attreditor_new(t_jinspector *inspector, t_objectlist *list, t_symbol *name, long shown, long objectattr)
{
    t_object *first = objectlist_getfirst(list);
    // Checked before anything is allocated; an empty list has no first object and so gets no
    // editor.
    if (!inspector || !first || !name)
        return nullptr;
    if (!s_class)
        register_class();
    auto *e = static_cast<t_attreditor *>(object_alloc(s_class));
    if (!e)
        return nullptr;
    e->inspectorbox = &inspector->j_box.b_ob;
    // The list is kept by pointer, not copied, so later reads see changes made to it.
    e->list = list;
    e->name = name;
    e->dragrole = gensym("attribute");
    e->filekind = gensym("");
    e->shown = char(shown ? 1 : 0);
    e->isobjectattr = char(objectattr ? 1 : 0);
    // The attribute object comes from the first object alone. Attaching to it is what lets
    // attreditor_notify clear this pointer when the attribute is freed.
    e->attr = object_attr_get(first, name);
    if (e->attr)
        object_attach_byptr_register(e, e->attr, gensym("nobox"));
    // Several objects may hold different values, so a value to revert to and a prototype are
    // looked for only when there is one object.
    if (objectlist_count(list) == 1) {
        take_current_value(e, first);
        e->hasprototype = char(prototype_has(first, name));
    }
    // "varname" counts as basic even when the attribute is not marked so.
    e->basic = char(objectlist_attr_allbasic(list, name) || name == gensym("varname"));
    e->isboxattr = char(objectlist_attr_alljboxattr(list, name) ? 1 : 0);
    hashtab_store(inspector->editors, name, &e->a_ob); // frees an editor of the same name
    return e;
}

// Makes the present value of the first object the new point of comparison. The old array must be
// dropped first, or its only pointer would be overwritten.
void attreditor_takerevertvalue(t_attreditor *e)
{
    forget_revert(e);
    take_current_value(e, first_of(e));
}

// Ends the open change, if there is one, and returns 1 only if the transaction held something. A
// second call finds no controller and returns 0.
long attreditor_endchange(t_attreditor *e)
{
    t_object *controller = e->changecontroller;
    if (!controller)
        return 0;
    // Cleared before the controller is called, so a call that comes back here meanwhile finds no
    // open change and can't end the transaction twice.
    e->changecontroller = nullptr;
    object_detach_byptr(e, controller);
    // Has to be asked before the transaction ends, while it is still the current one.
    const bool recorded = !jpatchercontroller_currenttransactionisempty(controller);
    jpatchercontroller_endtransaction(controller);
    return recorded;
}

// Tells whether the first object's value differs from the kept one. With 1, 2 kept, a current 1, 3
// differs at i = 1 and 1, 2, 3 differs by its count. With nothing kept, or a value that is empty
// or can't be read, the answer is 0.
long attreditor_changed(t_attreditor *e)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!e->revertcount || object_attr_getvalueof(first_of(e), e->name, &count, &atoms) != KERNEL_ERR_NONE ||
        count < 1) {
        sysmem_freeptr(atoms);
        return 0;
    }
    // Unequal counts settle it at once and skip the loop, which would otherwise read past the
    // shorter array.
    bool differs = count != e->revertcount;
    for (long i = 0; !differs && i < count; ++i)
        differs = !atom_equal(atoms + i, e->revertvalue + i);
    sysmem_freeptr(atoms);
    return differs;
}

// Gives null for a missing inspector, table or name as well as for a name without an editor, so
// callers need only one test.
t_attreditor *jinspector_editor(t_jinspector *x, t_symbol *name)
{
    t_object *found = nullptr;
    if (!x || !x->editors || !name || hashtab_lookup(x->editors, name, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_attreditor *>(found);
}
