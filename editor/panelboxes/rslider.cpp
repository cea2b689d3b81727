/*
 * The range bar "rslider": a span from low to high on a scale of "size"
 * steps from "min", drawn across the box in "color" over its background.
 * "list low high" (or "set low high") sets the span it shows; unless the
 * box ignores clicks, a drag across it picks a span, sends it out as
 * "list low high" and tells the attached clients "modified".  Its value
 * (getvalueof, setvalueof) is the span.
 */
#include "panel_boxes.h"

#include <algorithm>
#include <cmath>

#include "panel_box.h"
#include "vyl/attr_attr.h"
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

// Keeps the span as two steps and passes each change of it through show, which fits it to the
// scale, puts it in order and redraws. Telling the outside is a separate step: the mouse methods
// and rslider_setvalueof call send_span after show, while rslider_list and the scale setters
// don't. step_at turns a point into a step for the mouse, and rslider_paint turns steps back into
// a rectangle, so the two must agree on direction and scale.
struct t_rslider {
    t_jbox box;
    t_outlet *outlet;
    t_jrgba bgcolor;
    t_jrgba bordercolor;
    t_atom_long min;
    t_atom_long size;
    // Once show has run, low <= high, and both are steps on the scale; high is itself part of the
    // span.
    t_atom_long low;
    t_atom_long high;
    t_atom_long anchor; // where a drag began
};

t_class *s_class = nullptr;

constexpr t_atom_long kFlags = BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN;

// Far enough for any scale, near enough that sums of two never overflow.
constexpr t_atom_long kScaleLimit = t_atom_long(1) << 40;

void rslider_defaults(void *made)
{
    auto *x = static_cast<t_rslider *>(made);
    x->bgcolor = {0.87, 0.87, 0.87, 1};
    // Set before the dictionary is applied, since the setter of "min" already fits the span to a
    // scale of this size.
    x->size = 128;
}

void *rslider_new(t_symbol *, long argc, t_atom *argv)
{
    t_outlet *outlet = nullptr;
    auto *x = static_cast<t_rslider *>(new_box(s_class, kFlags, argc, argv, &outlet, rslider_defaults));
    if (!x)
        return nullptr;
    x->outlet = outlet;
    jbox_ready(&x->box);
    return x;
}

void rslider_free(t_rslider *x)
{
    jbox_free(&x->box);
}

// The last step is min + size - 1, so min 0 and size 128 allow 0 to 127. The max with 0 keeps the
// upper bound from falling below min, which std::clamp requires.
t_atom_long clamp(const t_rslider *x, t_atom_long v)
{
    return std::clamp(v, x->min, x->min + std::max<t_atom_long>(x->size - 1, 0));
}

void show(t_rslider *x, t_atom_long low, t_atom_long high)
{
    low = clamp(x, low);
    high = clamp(x, high);
    // The ends may come in either order: 200 and 10 on a scale of 0 to 127 become 10 to 127.
    x->low = std::min(low, high);
    x->high = std::max(low, high);
    jbox_redraw(&x->box);
}

void rslider_list(t_rslider *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2)
        return;
    // Floats go to the nearest step, so 2.6 becomes 3. Nothing is sent out, so a list coming in
    // can't echo back through the outlet.
    show(x, t_atom_long(std::lround(atom_getfloat(argv))), t_atom_long(std::lround(atom_getfloat(argv + 1))));
}

/* The step under the point, along the box's longer side. */
t_atom_long step_at(t_rslider *x, t_object *view, t_pt pt)
{
    t_rect r{};
    if (jbox_get_rect_for_view(&x->box.b_ob, view, &r) != KERNEL_ERR_NONE)
        return x->min;
    const bool across = r.width >= r.height;
    const double length = across ? r.width : r.height;
    // Upright, the scale runs from the bottom up while y grows downwards, hence the subtraction.
    const double along = across ? pt.x : r.height - pt.y;
    const double fraction = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
    // At width 256 and size 128, x = 100 gives 0.390625 * 128 = step 50. The far edge gives 128,
    // one past the end, which clamp brings back to 127.
    return clamp(x, x->min + t_atom_long(std::floor(fraction * double(x->size))));
}

void send_span(t_rslider *x)
{
    t_atom span[2];
    atom_setlong(span, x->low);
    atom_setlong(span + 1, x->high);
    // The atoms are filled before the clients are told, so a client that changes the span in
    // answer doesn't alter the list sent here.
    object_notify(x, gensym("modified"), nullptr);
    outlet_list(x->outlet, nullptr, 2, span);
}

// Each call allocates a new array and hands it over; the box keeps no pointer to it. The count is
// written only once the allocation has succeeded.
t_kernel_err rslider_getvalueof(t_rslider *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(2 * sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_GENERIC;
    *count = 2;
    atom_setlong(*atoms, x->low);
    atom_setlong(*atoms + 1, x->high);
    return KERNEL_ERR_NONE;
}

t_kernel_err rslider_setvalueof(t_rslider *x, long count, t_atom *atoms)
{
    if (count < 2 || !atoms)
        return KERNEL_ERR_GENERIC;
    show(x, atom_getlong(atoms), atom_getlong(atoms + 1));
    send_span(x);
    return KERNEL_ERR_NONE;
}

void rslider_mousedown(t_rslider *x, t_object *view, t_pt pt, long)
{
    // The press shrinks the span to one step and fixes the end from which the drag is measured.
    x->anchor = step_at(x, view, pt);
    show(x, x->anchor, x->anchor);
    send_span(x);
}

void rslider_mousedrag(t_rslider *x, t_object *view, t_pt pt, long)
{
    // Measured from the anchor, not from low, so a drag may cross its start: from 50, moving to 30
    // shows 30 to 50, and moving on to 70 shows 50 to 70.
    show(x, x->anchor, step_at(x, view, pt));
    send_span(x);
}

void rslider_paint(t_rslider *x, t_object *view)
{
    t_rect r{};
    t_jgraphics *g = paint_context(&x->box, view, &r);
    if (!g)
        return;
    if (x->bgcolor.alpha > 0)
        fill_rect(g, x->bgcolor, 0, 0, r.width, r.height);
    if (x->bordercolor.alpha > 0)
        frame_rect(g, x->bordercolor, r.width, r.height);
    // Guards the divisions by size below.
    if (x->size <= 0)
        return;
    t_jrgba colour{};
    jbox_get_color(&x->box.b_ob, &colour);
    const double from = double(x->low - x->min) / double(x->size);
    // The 1 counts the high step in full: with min 0 and size 128, steps 32 to 63 cover 0.25 to
    // 0.5, which is 64 pixels from x = 64 at width 256. A span of a single step thus stays one
    // step wide.
    const double to = double(x->high - x->min + 1) / double(x->size);
    if (r.width >= r.height)
        fill_rect(g, colour, from * r.width, 0, (to - from) * r.width, r.height);
    else
        fill_rect(g, colour, 0, (1 - to) * r.height, r.width, (to - from) * r.height);
}

/* "min" and "size": the span shown stays on the scale. */
template <t_atom_long t_rslider::*Field, t_atom_long Least>
t_kernel_err set_scale(t_rslider *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1)
        return KERNEL_ERR_GENERIC;
    // A size of 0 or less becomes 1, so a scale set here has at least one step.
    x->*Field = std::clamp(atom_getlong(argv), Least, kScaleLimit);
    // Pulls the old span onto the new scale: 20 to 40 becomes 30 to 40 when min rises to 30.
    show(x, x->low, x->high);
    return KERNEL_ERR_NONE;
}

} // namespace

void rslider_initclass()
{
    t_class *c = class_new("rslider", as_method(rslider_new), as_method(rslider_free), sizeof(t_rslider), nullptr,
                           ATOMTYPE_GIMME, 0);
    jbox_initclass(c, kFlags);
    add_colour(c, "bgcolor", long(offsetof(t_rslider, bgcolor)), "Background Color", "0.87 0.87 0.87 1.");
    add_colour(c, "bordercolor", long(offsetof(t_rslider, bordercolor)), "Border Color", "0. 0. 0. 0.");
    // Adds just a label to "color"; its value isn't in this record, and rslider_paint asks for it
    // with jbox_get_color.
    class_attr_addattr_parse(c, "color", "label", gensym("symbol"), 0, "Range Color");
    add_saved(c, "min", "long", as_method((set_scale<&t_rslider::min, -kScaleLimit>)), long(offsetof(t_rslider, min)),
              "Minimum");
    add_saved(c, "size", "long", as_method((set_scale<&t_rslider::size, 1>)), long(offsetof(t_rslider, size)),
              "Number of Steps");
    class_addmethod(c, as_method(rslider_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(rslider_list), "set", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(rslider_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rslider_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rslider_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rslider_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(rslider_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_register(gensym("box"), c);
    s_class = c;
}

} // namespace vyl::editor::panels
