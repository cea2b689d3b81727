/*
 * The box's side of drag and drop: which drops a box offers actions for
 * (attributes and messages connected by a message box, colours applied to
 * its colour attributes, whatever its object takes), the drop itself, and
 * the actions that connect a new message box or set a colour.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "jbox_internal.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/fileformat.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/object_prototypes.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace {

// The boxes whose drop is running; a box freed by its own drop leaves.
std::vector<t_jbox *> s_dropping;

bool is_attribute_of(t_object *object, t_symbol *name)
{
    return object && name && object_attr_get(object, name) != nullptr;
}

// With no names the answer is true, so accept_attribute_names tests the count itself before it
// offers anything.
bool all_attributes_of(t_object *object, long count, const t_atom *names)
{
    for (long i = 0; i < count; i++)
        if (!is_attribute_of(object, atom_getsym(names + i)))
            return false;
    return true;
}

// Returns 1 when an action was added to the drag, else 0. Names that all belong to one object lead
// to drag_attr_connectmessage; otherwise the first name that is not an attribute decides alone, as
// a possible message, whether drag_connectmessage is offered.
long accept_attribute_names(t_jbox *b, t_object *target, t_object *drag)
{
    t_object *box = &b->b_ob;
    long count = 0;
    t_atom *names = nullptr;
    jdrag_attribute_getnames(drag, &count, &names);
    long offered = 0;
    // One object must have the whole set: with two names, one found only on the target and the
    // other only on the box, neither test passes and the else branch runs.
    if (all_attributes_of(target, count, names) || (target != box && all_attributes_of(box, count, names))) {
        if (count > 0) {
            jdrag_add(drag, box, gensym("drag_attr_connectmessage"), str_tr("Connect a message box to this object"),
                      nullptr);
            offered = 1;
        }
    } else {
        t_object *owner = target == box ? target : box;
        for (long i = 0; i < count; i++) {
            t_symbol *name = atom_getsym(names + i);
            if (is_attribute_of(owner, name))
                continue;
            if (zgetfn(target, name)) {
                jdrag_add(drag, box, gensym("drag_connectmessage"), str_tr("Connect a message box to this object"),
                          nullptr);
                offered = 1;
            }
            // The first name that is not an attribute of owner settles the matter, whether or not
            // the target has a method for it; names after it are not looked at.
            break;
        }
    }
    sysmem_freeptr(names);
    return offered;
}

// Gives null when the lookup fails, comes back empty or holds something other than a symbol, so a
// caller can also use the result as a yes or no. The atoms are freed here; only the symbol pointer
// leaves.
t_symbol *attr_attr_symbol(t_object *box, t_symbol *attr, const char *which)
{
    long n = 0;
    t_atom *v = nullptr;
    t_symbol *value = nullptr;
    if (object_attr_attr_getvalueof(box, attr, gensym(which), &n, &v) == KERNEL_ERR_NONE && n > 0 &&
        atom_gettype(v) == ATOMTYPE_SYM)
        value = atom_getsym(v);
    sysmem_freeptr(v);
    return value;
}

bool attr_attr_on(t_object *box, t_symbol *attr, const char *which)
{
    long n = 0;
    t_atom *v = nullptr;
    bool on = object_attr_attr_getvalueof(box, attr, gensym(which), &n, &v) == KERNEL_ERR_NONE && n > 0 &&
              atom_getlong(v) != 0;
    sysmem_freeptr(v);
    return on;
}

// Adds a drag_applycolor action for each attribute that passes the filter in the loop. The label
// of the first dragged object is compared with attribute names, not with their labels, to choose
// which offer comes first.
long accept_color(t_jbox *b, t_object *drag)
{
    t_object *box = &b->b_ob;
    t_object *first = jdrag_getobject(drag, 0);
    t_symbol *label = first ? object_attr_getsym(first, gensym("label")) : nullptr;
    long count = 0;
    t_symbol **names = nullptr;
    object_attr_getnames(box, &count, &names);
    // The names are copied because their array is freed at once, while the list is still to be
    // reordered and walked.
    std::vector<t_symbol *> order(names, names + count);
    sysmem_freeptr(names);
    // The rotation moves just the match to the front and keeps the others in order: a, b, c, d
    // with the label c becomes c, a, b, d. Without a label, or without a match, the order stays as
    // it is and forcemenu is set on the drag.
    auto labelled = std::find(order.begin(), order.end(), label);
    if (label && label->s_name[0] && labelled != order.end())
        std::rotate(order.begin(), labelled, labelled + 1);
    else
        object_attr_setchar(drag, gensym("forcemenu"), 1);
    long offered = 0;
    for (t_symbol *attr : order) {
        if (attr_attr_symbol(box, attr, "style") != gensym("rgba") || attr_attr_on(box, attr, "invisible") ||
            attr_attr_symbol(box, attr, "alias"))
            continue;
        t_symbol *shown = attr_attr_symbol(box, attr, "label");
        std::string name = shown ? shown->s_name : attr->s_name;
        // sprintf_tr is given no buffer size, so the translated text around the name has to fit in
        // the 256 extra bytes, closing null included. For the name "textcolor" the buffer has 265
        // bytes and the English text takes 14.
        std::vector<char> text(name.size() + 256);
        sprintf_tr(text.data(), "Set %s", name.c_str());
        // The attribute travels as the action's argument; jbox_drag_applycolor receives it as its
        // last parameter and sets that attribute.
        jdrag_add(drag, box, gensym("drag_applycolor"), text.data(), attr);
        offered = 1;
    }
    return offered;
}

/* The prototype a dragged item names: its file name, without a patcher or
   prototype suffix; empty without an item. */
std::string dragged_prototype_name(t_object *drag, long item)
{
    const char *text = jdrag_getitemstring(drag, item, 0, 0);
    if (!text)
        return {};
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    // Text without a slash is taken as a name already. A path that does not resolve is kept whole,
    // folders included; snprintf cuts either one to the size of name.
    if (!std::strchr(text, '/') || path_frompathname(text, &folder, name) != 0)
        std::snprintf(name, sizeof name, "%s", text);
    const t_fourcc types[] = {vyl_fourcc("JSON"), vyl_fourcc("vylb"), vyl_fourcc("TEXT"), vyl_fourcc("ZyvX")};
    fileformat_stripsuffix(name, types, short(sizeof types / sizeof types[0]));
    // A prototype file dragged from its folder names its prototype too.
    const size_t length = std::strlen(name), suffix = std::strlen(".vylproto");
    // The strict comparison keeps a name that is nothing but the suffix from becoming empty.
    // "big.vylproto" has 12 characters and the suffix 9, so the null goes to index 3 and leaves
    // "big".
    if (length > suffix && std::strcmp(name + length - suffix, ".vylproto") == 0)
        name[length - suffix] = 0;
    return name;
}

/* A prototype of the box's class with the dragged name is offered to be
   applied to the box. */
long accept_prototype(t_jbox *b, t_object *drag)
{
    // Only the first item is examined for the offer, while jbox_drag_applyprototype uses the item
    // number it is called with.
    std::string name = dragged_prototype_name(drag, 0);
    // Prototypes are looked up under the class of the object inside the box; a box without such an
    // object is looked up under its own class.
    t_object *object = jbox_get_object(&b->b_ob);
    t_symbol *classname = object_classname(object ? object : &b->b_ob);
    if (name.empty() || !prototype_getnamed(classname, gensym(name.c_str())))
        return 0;
    std::vector<char> text(name.size() + 256);
    sprintf_tr(text.data(), "Apply the %s prototype to this object", name.c_str());
    jdrag_add(drag, &b->b_ob, gensym("drag_applyprototype"), text.data(), nullptr);
    return 1;
}

// A target without the method answers 0, the same as one that refuses the drag. Otherwise the
// method's pointer-sized return value is read as a number.
long answer_of(t_object *target, const char *message, t_object *drag, t_object *view)
{
    if (!zgetfn(target, gensym(message)))
        return 0;
    return static_cast<long>(reinterpret_cast<intptr_t>(object_method(target, gensym(message), drag, view)));
}

// A message box made by make(), placed above the box and feeding its
// first inlet, all one edit.
template <typename Make>
void connect_new_box(t_jbox *b, t_object *drag, t_object *view, Make make)
{
    t_object *controller = b->b_patcher ? jpatcher_get_controller(b->b_patcher) : nullptr;
    if (!controller)
        return;
    // Each path from here has to reach the matching endtransaction, so a make() that returns null
    // skips only the connecting. The location goes into the drag before make() runs, because
    // make() is passed no position.
    jpatchercontroller_begintransaction_localized(controller, gensym("insertobject"));
    jdrag_setboxlocation(drag, &b->b_ob);
    t_object *made = make();
    if (made) {
        // The controller holds the view just while the connection is made; it is set back to null
        // before the transaction ends.
        jpatchercontroller_setpatcherview(controller, view);
        jpatchercontroller_connectobjects(controller, made, 0, &b->b_ob, 0, nullptr);
        jpatchercontroller_setpatcherview(controller, nullptr);
    }
    jpatchercontroller_endtransaction(controller);
}

// The patcher's handler makes the new box. If the patcher lacks that handler the lambda returns
// null, and connect_new_box closes its transaction with nothing connected.
void connect_patcher_made(t_jbox *b, t_object *drag, long item, t_object *view, void *argument, const char *handler)
{
    connect_new_box(b, drag, view, [&]() -> t_object * {
        if (!b->b_patcher || !zgetfn(b->b_patcher, gensym(handler)))
            return nullptr;
        return static_cast<t_object *>(object_method(b->b_patcher, gensym(handler), drag,
                                                     reinterpret_cast<void *>(static_cast<intptr_t>(item)), view,
                                                     argument));
    });
}

} // namespace

// The order of the tests matters. A locked view hands the whole decision to the target; a null
// view counts as unlocked. When unlocked, a drag with the attribute, message, prototype or color
// role is settled here and does not reach the target's acceptsdrag_unlocked, even if nothing was
// offered for it.
long jbox_acceptsdrag(t_jbox *b, t_object *drag, t_object *view)
{
    if (!b || !drag)
        return 0;
    long locked = view ? object_attr_getlong(view, gensym("locked")) : 0;
    t_object *target = jbox_get_dragtarget(&b->b_ob, locked);
    if (!target)
        target = &b->b_ob;
    if (locked)
        return answer_of(target, "acceptsdrag_locked", drag, view);
    if (jdrag_matchdragrole(drag, gensym("attribute"), 0) || jdrag_matchdragrole(drag, gensym("message"), 0))
        return accept_attribute_names(b, target, drag);
    if (jdrag_matchdragrole(drag, gensym("prototype"), 0))
        return accept_prototype(b, drag);
    if (jdrag_matchdragrole(drag, gensym("color"), 0))
        return accept_color(b, drag);
    return answer_of(target, "acceptsdrag_unlocked", drag, view);
}

void jbox_dragdrop(t_jbox *b, t_object *drag, t_object *view, void *, long x, long y)
{
    if (!b)
        return;
    b->b_dropview = view;
    // The entry must be in the list before the drop is processed, since the action may free the
    // box and jbox_forgetdrop can only remove what is there.
    s_dropping.push_back(b);
    jdrag_process_drop(drag, &b->b_ob, view, gensym("dropaction"), static_cast<double>(x), static_cast<double>(y));
    // Until the entry is found, b may point to freed memory, so it is compared as an address and
    // not dereferenced. The fields are reset only after that.
    auto still = std::find(s_dropping.begin(), s_dropping.end(), b);
    if (still == s_dropping.end())
        return; // the drop freed or replaced the box
    s_dropping.erase(still);
    b->b_hilitedrag = 0;
    jbox_redraw(b);
    b->b_dropview = nullptr;
}

// Removes every entry for the box, so that nested drops on it all find it gone. It has to run
// before the box's memory is released, as jbox_dragdrop trusts a remaining entry to mean a live
// box. A box that is not listed changes nothing.
void jbox_forgetdrop(t_jbox *b)
{
    s_dropping.erase(std::remove(s_dropping.begin(), s_dropping.end(), b), s_dropping.end());
}

void jbox_drag_attr_connectmessage(t_jbox *b, t_object *drag, long item, t_object *view, void *argument)
{
    connect_patcher_made(b, drag, item, view, argument, "drag_attr_attrui");
}

void jbox_drag_connectmessage(t_jbox *b, t_object *drag, long item, t_object *view, void *argument)
{
    connect_patcher_made(b, drag, item, view, argument, "drag_message");
}

// Unlike the two actions above, this one does not ask the patcher: jdrag_createmessage builds the
// box from the given message and atoms.
void jbox_drag_generic_connectmessage(t_jbox *b, t_object *drag, long item, t_object *view, t_symbol *message,
                                      long count, t_atom *atoms)
{
    connect_new_box(b, drag, view, [&] { return jdrag_createmessage(drag, view, message, count, atoms, item); });
}

// Ignores the item number and goes through the whole drag. Each item gets its own message box and
// its own transaction, so three items make three of both.
void jbox_drag_jbox_connect(t_jbox *b, t_object *drag, long, t_object *view, void *message)
{
    for (long i = 0, n = jdrag_itemcount(drag); i < n; i++) {
        t_atom name;
        atom_setsym(&name, gensym(jdrag_getitemstring(drag, i, 0, 0)));
        jbox_drag_generic_connectmessage(b, drag, i, view, static_cast<t_symbol *>(message), 1, &name);
    }
}

void *jbox_drag_jbox_message(t_jbox *b, t_object *drag, long, t_object *, void *selector)
{
    return vyl::boxes::send_drag_items(&b->b_ob, drag, static_cast<t_symbol *>(selector));
}

// The colour is read from the first dragged object, whatever the item number. It is set through
// the patcher's controller, so a box without a patcher or controller is left unchanged.
void jbox_drag_applycolor(t_jbox *b, t_object *drag, long, t_object *, void *attribute)
{
    t_object *first = jdrag_getobject(drag, 0);
    long count = 0;
    t_atom *values = nullptr;
    t_object *controller = b->b_patcher ? jpatcher_get_controller(b->b_patcher) : nullptr;
    if (first && controller && object_attr_getvalueof(first, gensym("color"), &count, &values) == KERNEL_ERR_NONE &&
        count > 0) {
        t_atom target;
        atom_setobj(&target, &b->b_ob);
        jpatchercontroller_setattr(controller, 1, &target, static_cast<t_symbol *>(attribute), -1, count, values);
    }
    sysmem_freeptr(values);
}

/* The dragged item names a prototype, by file name without a patcher or
   prototype suffix; the box becomes itself with that prototype applied. */
void jbox_drag_applyprototype(t_jbox *b, t_object *drag, long item, t_object *, void *)
{
    std::string name = dragged_prototype_name(drag, item);
    t_object *controller = b->b_patcher ? jpatcher_get_controller(b->b_patcher) : nullptr;
    // The box may be replaced by this call, so b must not be used after it.
    if (!name.empty() && controller)
        jpatchercontroller_applyboxprototype(controller, &b->b_ob, gensym(name.c_str()), 0);
}

void jbox_drop_addmessages(t_class *c)
{
    // The drag_ names must match the symbols given to jdrag_add above, since an action is known by
    // its name alone.
    const struct {
        const char *name;
        method fn;
    } messages[] = {
        {"acceptsdrag", as_method(jbox_acceptsdrag)},
        {"dragdrop", as_method(jbox_dragdrop)},
        {"drag_attr_connectmessage", as_method(jbox_drag_attr_connectmessage)},
        {"drag_connectmessage", as_method(jbox_drag_connectmessage)},
        {"drag_generic_connectmessage", as_method(jbox_drag_generic_connectmessage)},
        {"drag_jbox_connect", as_method(jbox_drag_jbox_connect)},
        {"drag_jbox_message", as_method(jbox_drag_jbox_message)},
        {"drag_applycolor", as_method(jbox_drag_applycolor)},
        {"drag_applyprototype", as_method(jbox_drag_applyprototype)},
    };
    for (const auto &m : messages)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

namespace vyl::boxes {

void *send_drag_items(t_object *receiver, t_object *drag, t_symbol *selector)
{
    // One result atom serves all the calls, so the return value is what it holds after the last
    // item. It starts at 0, which is the answer for a drag without items.
    t_atom result;
    atom_setlong(&result, 0);
    for (long i = 0, n = jdrag_itemcount(drag); i < n; i++) {
        t_atom name;
        atom_setsym(&name, gensym(jdrag_getitemstring(drag, i, 0, 0)));
        object_method_typed(receiver, selector, 1, &name, &result);
    }
    return reinterpret_cast<void *>(static_cast<intptr_t>(atom_getlong(&result)));
}

} // namespace vyl::boxes
