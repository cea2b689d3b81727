/*
 * The radio group "radiogroup", in its least form: one item of type 1, a
 * check box that a click ticks and unticks.  "set" shows a value without
 * telling anyone; a click, "int" and a new value through the object's
 * value tell the attached clients "modified" and send the value out.
 * Other item types and several items are not built.
 */
#include <algorithm>

#include "../panelboxes/panel_box.h"
#include "../panelboxes/panel_boxes.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"
#include "vyl/outlet.h"
#include "vyl/registration.h"

namespace vyl::editor::panels {

namespace {

// Keeps one on/off state as 0 or 1, draws it and lets clicks and messages switch it. Handlers that
// alter the state go through show(), which stores and redraws, or change(), which calls show() and
// then notifies and sends. radiogroup_initclass() binds the handlers to their messages and has to
// run before an object is made, because radiogroup_new() builds from the s_class it sets.
struct t_radiogroup {
    t_jbox box;
    t_outlet *outlet;
    t_jrgba bgcolor;
    t_jrgba activecolor;
    t_atom_long itemtype;
    t_atom_long size;
    t_atom_long value;
};

t_class *s_class = nullptr;

// Passed to new_box() as a callback. The two colours repeat the default strings given to
// add_colour() in radiogroup_initclass(), so change both places together.
void radiogroup_defaults(void *made)
{
    auto *x = static_cast<t_radiogroup *>(made);
    x->bgcolor = {1, 1, 1, 1};
    x->activecolor = {0.2, 0.2, 0.2, 1};
    x->itemtype = 1;
    x->size = 1;
}

void *radiogroup_new(t_symbol *, long argc, t_atom *argv)
{
    t_outlet *outlet = nullptr;
    auto *x = static_cast<t_radiogroup *>(new_box(s_class, 0, argc, argv, &outlet, radiogroup_defaults));
    if (!x)
        return nullptr;
    x->outlet = outlet;
    jbox_ready(&x->box);
    return x;
}

void radiogroup_free(t_radiogroup *x)
{
    jbox_free(&x->box);
}

// Folds the input to 0 or 1: 5 and -3 both become 1. The redraw is requested even when the value
// stays the same.
void show(t_radiogroup *x, t_atom_long value)
{
    x->value = value != 0 ? 1 : 0;
    jbox_redraw(&x->box);
}

// Stores first, so a client that reads the value on hearing "modified" gets the new one. The
// outlet sends the folded value, so an incoming 5 leaves as 1. Nothing compares old and new:
// repeating a value notifies and sends again.
void change(t_radiogroup *x, t_atom_long value)
{
    show(x, value);
    object_notify(x, gensym("modified"), nullptr);
    outlet_int(x->outlet, x->value);
}

void radiogroup_set(t_radiogroup *x, t_atom_long value)
{
    show(x, value);
}

void radiogroup_int(t_radiogroup *x, t_atom_long value)
{
    change(x, value);
}

void radiogroup_mousedown(t_radiogroup *x, t_object *, t_pt, long)
{
    change(x, !x->value);
}

// Allocates a fresh atom on each call and keeps no pointer to it, so releasing it falls to the
// caller. The count is written only once the allocation has succeeded.
t_kernel_err radiogroup_getvalueof(t_radiogroup *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_GENERIC;
    *count = 1;
    atom_setlong(*atoms, x->value);
    return KERNEL_ERR_NONE;
}

t_kernel_err radiogroup_setvalueof(t_radiogroup *x, long count, t_atom *atoms)
{
    // Only the first atom counts. An empty list changes nothing and still reports success.
    if (count > 0 && atoms)
        change(x, atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

void radiogroup_paint(t_radiogroup *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (!g)
        return;
    if (x->bgcolor.alpha > 0)
        fill_rect(g, x->bgcolor, 0, 0, r.width, r.height);
    // Leaves at least 4 units around the square. A box of 100 by 20 gives side 12, left 44 and top
    // 4; when either dimension is 8 or less, only the background is drawn.
    const double side = std::min(r.width, r.height) - 8;
    if (side <= 0)
        return;
    const double left = (r.width - side) / 2, top = (r.height - side) / 2;
    fill_rect(g, x->activecolor, left, top, side, 1);
    fill_rect(g, x->activecolor, left, top + side - 1, side, 1);
    fill_rect(g, x->activecolor, left, top, 1, side);
    fill_rect(g, x->activecolor, left + side - 1, top, 1, side);
    // An inset of 3 leaves a gap of 2 inside the outline of 1: side 12 gives a mark of 6 by 6.
    if (x->value)
        fill_rect(g, x->activecolor, left + 3, top + 3, side - 6, side - 6);
}

} // namespace

void radiogroup_initclass()
{
    t_class *c = class_new("radiogroup", as_method(radiogroup_new), as_method(radiogroup_free),
                           sizeof(t_radiogroup), nullptr, ATOMTYPE_GIMME, 0);
    jbox_initclass(c, 0);
    add_colour(c, "bgcolor", long(offsetof(t_radiogroup, bgcolor)), "Background Color", "1. 1. 1. 1.");
    add_colour(c, "activecolor", long(offsetof(t_radiogroup, activecolor)), "Active Color", "0.2 0.2 0.2 1.");
    add_saved(c, "itemtype", "long", nullptr, long(offsetof(t_radiogroup, itemtype)), "Item Type");
    add_saved(c, "size", "long", nullptr, long(offsetof(t_radiogroup, size)), "Number of Items");
    class_addmethod(c, as_method(radiogroup_set), "set", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(radiogroup_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(radiogroup_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(radiogroup_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(radiogroup_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(radiogroup_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
