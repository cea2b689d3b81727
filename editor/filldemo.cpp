/*
 * The gradient editor box "filldemo": it shows its fill ("bgcolor", which
 * follows the style's "bgfillcolor" until edited) and, in edit mode, lets
 * the mouse shape a linear gradient: two handles for its end points and a
 * dot on the line between them for its proportion.  Every edit rewrites
 * the box's fill dictionary and tells attached clients.
 */
#include <cmath>
#include <cstddef>

#include "vyl/color_attributes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/filldemo.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jgraphics_path.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/attr_dictionary.h"
#include "vyl/jbox.h"
#include "vyl/registration.h"
#include "vyl/jbox_paint.h"
#include "vyl/jfill.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_fill.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jstyle.h"

namespace {

// One gradient box. spec is the working copy of the fill: mouse drags and the angle and points
// setters change it, recalculate writes it out to "bgcolor", and readspec loads it again when that
// attribute changes. Points are kept in unit coordinates, 0 to 1 across the box, and turned into
// pixels only for drawing and hit tests.
struct t_filldemo {
    t_jbox box;
    char editmode;
    // What the mouse holds: 0 or 1 for an end point, 2 for the dot, -1 for nothing.
    int32_t dragindex;
    t_fillspec spec;
    // outside[i] is 1 while point i lies beyond the unit square. Code that moves a point must
    // refresh it, because visiblepoint trusts it.
    char outside[2];
    // Where each handle was last shown, kept as the fallback for when both points are outside.
    t_pt visible[2];
    double linelength;
};

t_class *s_class = nullptr;
const double kPi = 3.14159265358979323846;

// Returns a reference, so drag_to can assign through it.
t_pt &point(t_filldemo *x, int i)
{
    return i == 0 ? x->spec.pt1 : x->spec.pt2;
}

void checkpoints(t_filldemo *x)
{
    const t_rect unit = {0, 0, 1, 1};
    for (int i = 0; i < 2; i++)
        x->outside[i] = jgraphics_ptinrect(unit, point(x, i).x, point(x, i).y) ? 0 : 1;
}

// The flags derive from the points, so they are worked out again after each load.
void readspec(t_filldemo *x)
{
    object_attr_getfillspec(&x->box.b_ob, gensym("bgcolor"), &x->spec);
    checkpoints(x);
}

// Packs spec into a temporary dictionary and sets it as the "bgcolor" value. The dictionary
// belongs to this function and is freed once the attribute has been set.
void recalculate(t_filldemo *x)
{
    t_dictionary *d = dictionary_new();
    fillspec_setdictionary(&x->spec, d);
    t_atom a;
    atom_setobj(&a, d);
    object_attr_setvalueof(&x->box.b_ob, gensym("bgcolor"), 1, &a);
    object_free(d);
}

/* Where handle i shows, in unit coordinates: the point itself inside the
   box, else where the line to the other point leaves the box (towards the
   other's last shown place when both are outside). */
t_pt visiblepoint(t_filldemo *x, int i)
{
    const int j = 1 - i;
    t_pt other = point(x, j);
    // With both points outside, the line between them may miss the box, so it is aimed from the
    // other handle's last shown place, pulled just inside: a handle shown at x = 1 counts as 0.99.
    if (x->outside[0] && x->outside[1])
        other = {std::fmin(0.99, std::fmax(0.01, x->visible[j].x)), std::fmin(0.99, std::fmax(0.01, x->visible[j].y))};
    t_pt shown = point(x, i);
    if (x->outside[i]) {
        double ix = shown.x, iy = shown.y;
        // With the other point at (0.5, 0.5) and this one at (1.5, 0.5), the handle shows at (1,
        // 0.5). If no crossing is found, the point itself is kept.
        if (jgraphics_line_intersects_rect(other.x, other.y, shown.x, shown.y, {0, 0, 1, 1}, &ix, &iy))
            shown = {ix, iy};
    }
    x->visible[i] = shown;
    return shown;
}

struct Handles {
    t_pt p[2];
    double length;
};

// Gives both handles in pixels, and their distance. Each call also updates x->visible, handle 0
// first, so handle 1 may be worked out from the place just found for handle 0.
Handles handles(t_filldemo *x, double width, double height)
{
    Handles h;
    for (int i = 0; i < 2; i++) {
        const t_pt v = visiblepoint(x, i);
        h.p[i] = {v.x * width, v.y * height};
    }
    h.length = std::hypot(h.p[1].x - h.p[0].x, h.p[1].y - h.p[0].y);
    return h;
}

/* The dot stays 8 pixels from either handle; a short line has it midway. */
t_pt dot_position(const Handles &h, double proportion)
{
    // On a 100 pixel line the dot keeps between 0.08 and 0.92, so a proportion of 0.01 is drawn at
    // 0.08. At 16 pixels both limits meet at 0.5; below that they would cross, and a length of 0
    // would divide by zero.
    const double L = h.length;
    const double t = L <= 16 ? 0.5 : std::fmin(1 - 8 / L, std::fmax(8 / L, proportion));
    return {h.p[0].x + t * (h.p[1].x - h.p[0].x), h.p[0].y + t * (h.p[1].y - h.p[0].y)};
}

bool in_square(t_pt centre, t_pt mouse)
{
    return std::fabs(mouse.x - centre.x) <= 4 && std::fabs(mouse.y - centre.y) <= 4;
}

// Tests the places as drawn, not the stored points. The end handles come first, so they win over
// the dot where a short line makes them overlap, and handle 0 wins over handle 1.
int pt2index(t_filldemo *x, double width, double height, t_pt mouse)
{
    const Handles h = handles(x, width, height);
    for (int i = 0; i < 2; i++)
        if (in_square(h.p[i], mouse))
            return i;
    return in_square(dot_position(h, x->spec.proportion), mouse) ? 2 : -1;
}

// Projects the mouse onto the line, so sideways movement has no effect: with handles at (0, 0) and
// (100, 0), a mouse at (30, 40) gives 0.3.
double proportional_position(const Handles &h, t_pt mouse)
{
    const double dx = h.p[1].x - h.p[0].x, dy = h.p[1].y - h.p[0].y;
    const double d2 = dx * dx + dy * dy;
    if (d2 == 0)
        return 0;
    const double t = ((mouse.x - h.p[0].x) * dx + (mouse.y - h.p[0].y) * dy) / d2;
    return std::fmin(0.99, std::fmax(0.01, t));
}

t_rect view_rect(t_filldemo *x, t_object *view)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r;
}

void filldemo_paint(t_filldemo *x, t_object *view)
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g)
        return;
    t_rect r = view_rect(x, view);
    // Drawing uses the box's own coordinates, with the origin at its top left corner.
    r.x = r.y = 0;
    jgraphics_attr_fillrect(&x->box.b_ob, g, gensym("bgcolor"), &r);
    if (!x->editmode)
        return;
    const Handles h = handles(x, r.width, r.height);
    jgraphics_set_line_width(g, 2.0);
    jgraphics_set_source_rgba(g, 0.8, 0.8, 0.8, 1.0);
    jgraphics_move_to(g, h.p[0].x, h.p[0].y);
    jgraphics_line_to(g, h.p[1].x, h.p[1].y);
    jgraphics_stroke(g);
    x->linelength = h.length;
    const t_pt dot = dot_position(h, x->spec.proportion);
    jgraphics_ellipse(g, dot.x - 3, dot.y - 3, 6, 6);
    jgraphics_fill(g);
    // Drawn after the line so that they cover its ends. The radius of 4 matches the reach of
    // in_square.
    for (int i = 0; i < 2; i++) {
        jgraphics_ellipse(g, h.p[i].x - 4, h.p[i].y - 4, 8, 8);
        jgraphics_set_source_rgba(g, 1, 1, 1, 1);
        jgraphics_fill(g);
        jgraphics_ellipse(g, h.p[i].x - 4, h.p[i].y - 4, 8, 8);
        // A paler outline marks a handle whose real point lies outside the box.
        const double grey = x->outside[i] ? 0.85 : 0.25;
        jgraphics_set_source_rgba(g, grey, grey, grey, 1);
        jgraphics_stroke(g);
    }
}

void drag_to(t_filldemo *x, t_object *view, t_pt mouse)
{
    if (x->dragindex < 0)
        return;
    const t_rect r = view_rect(x, view);
    // The size is a divisor below.
    if (r.width <= 0 || r.height <= 0)
        return;
    if (x->dragindex < 2) {
        // Not clamped: in a box 200 pixels wide, a mouse at x = 300 stores 1.5, and the handle is
        // then shown at the edge.
        point(x, x->dragindex) = {mouse.x / r.width, mouse.y / r.height};
        x->spec.haspoints = 1;
        x->outside[x->dragindex] = (mouse.x < 0 || mouse.y < 0 || mouse.x > r.width || mouse.y > r.height) ? 1 : 0;
    } else {
        // Measured between the handles as shown, so the dot follows the mouse even when an end
        // point is outside.
        x->spec.proportion = proportional_position(handles(x, r.width, r.height), mouse);
    }
    // The fill is written before clients are told, so they find the new one when they look.
    recalculate(x);
    object_notify(x, gensym("fill_dictionary_changed"), nullptr);
    jbox_redraw(&x->box);
}

void filldemo_mousedown(t_filldemo *x, t_object *view, t_pt mouse, long)
{
    if (!x->editmode)
        return;
    const t_rect r = view_rect(x, view);
    // A miss stores -1, which makes drag_to ignore the moves that follow.
    x->dragindex = pt2index(x, r.width, r.height, mouse);
    object_notify(x, gensym("drag_start"), nullptr);
}

void filldemo_mousedrag(t_filldemo *x, t_object *view, t_pt mouse, long)
{
    if (x->editmode)
        drag_to(x, view, mouse);
}

void filldemo_mouseup(t_filldemo *x, t_object *view, t_pt mouse, long)
{
    if (!x->editmode)
        return;
    // The release counts as a last drag step, so "drag_end" follows the final change.
    drag_to(x, view, mouse);
    object_notify(x, gensym("drag_end"), nullptr);
}

t_atom_long filldemo_notify(t_filldemo *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    // Picks out changes to this box's own "bgcolor", whoever made them, so spec and the handles
    // keep up. Every message still goes on to jbox_notify.
    if (msg == gensym("attr_modified") && sender == x && data &&
        object_method(data, gensym("getname")) == static_cast<void *>(gensym("bgcolor")))
        readspec(x);
    return jbox_notify(&x->box, s, msg, sender, data);
}

t_kernel_err angle_get(t_filldemo *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    // The sign is flipped because y grows downwards: a line from (0, 1) up to (0, 0) has atan2 at
    // -90 and reads as 90. Adding 360 before fmod brings negative angles into 0 to 360.
    const double a = std::atan2(x->spec.pt2.y - x->spec.pt1.y, x->spec.pt2.x - x->spec.pt1.x) * -180.0 / kPi;
    atom_setfloat(*atoms, std::fmod(a + 360.0, 360.0));
    *count = 1;
    return KERNEL_ERR_NONE;
}

/* Only the points: the fill and the picture change at the next edit. */
t_kernel_err angle_set(t_filldemo *x, t_object *, long count, t_atom *atoms)
{
    if (count != 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    const double theta = atom_getfloat(atoms) * kPi / 180.0;
    // Places the points on opposite sides of a circle of radius 0.45 about the centre: 0 degrees
    // gives (0.05, 0.5) and (0.95, 0.5).
    x->spec.pt1 = {0.5 - 0.45 * std::cos(theta), 0.5 + 0.45 * std::sin(theta)};
    x->spec.pt2 = {0.5 + 0.45 * std::cos(theta), 0.5 - 0.45 * std::sin(theta)};
    // That radius keeps both points inside, so the flags can be cleared without a check.
    x->outside[0] = x->outside[1] = 0;
    return KERNEL_ERR_NONE;
}

t_kernel_err points_get(t_filldemo *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    // The same order that points_set takes.
    const double v[] = {x->spec.pt1.x, x->spec.pt1.y, x->spec.pt2.x, x->spec.pt2.y};
    for (int i = 0; i < 4; i++)
        atom_setfloat(*atoms + i, v[i]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

t_kernel_err points_set(t_filldemo *x, t_object *, long count, t_atom *atoms)
{
    if (count != 4 || !atoms)
        return KERNEL_ERR_GENERIC;
    x->spec.pt1 = {atom_getfloat(atoms), atom_getfloat(atoms + 1)};
    x->spec.pt2 = {atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)};
    x->spec.haspoints = 1; // else the rewritten fill would forget them
    // The values may lie outside 0 to 1, so the flags must be renewed before the redraw.
    checkpoints(x);
    recalculate(x);
    jbox_redraw(&x->box);
    return KERNEL_ERR_NONE;
}

void *filldemo_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_filldemo *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, 67, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Defaults go in before attr_dictionary_process, which would otherwise have its saved values
    // overwritten.
    x->editmode = 0;
    x->dragindex = -1;
    x->spec = {};
    x->spec.type = 0;
    x->spec.haspoints = 1;
    x->spec.proportion = 0.5;
    x->outside[0] = x->outside[1] = 0;
    // The centre gives visiblepoint a start inside the box if both points are outside at the first
    // paint.
    x->visible[0] = x->visible[1] = {0.5, 0.5};
    x->linelength = 0;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    // Comes last, so that spec and the flags match the "bgcolor" the box ends up with.
    readspec(x);
    return x;
}

void filldemo_free(t_filldemo *x)
{
    jbox_free(&x->box);
}

} // namespace

void filldemo_initclass(void)
{
    // Makes a repeated call harmless: the class is registered once.
    if (s_class)
        return;
    t_class *c = class_new("filldemo", as_method(filldemo_new), as_method(filldemo_free), sizeof(t_filldemo),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY; // made only from a box dictionary
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(filldemo_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(filldemo_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(filldemo_mousedrag), "mousedrag", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(filldemo_mouseup), "mouseup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(filldemo_notify), "notify", ATOMTYPE_CANT, 0);
    // The colour is stored straight in spec.color, so the plain colour and the gradient share one
    // record.
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, offsetof(t_filldemo, spec.color)));
    class_attr_addattr_parse(c, "bgcolor", "paint", gensym("long"), 0, "1");
    class_attr_addattr_format(c, "bgcolor", "label", gensym("symbol"), 0, "s", gensym_tr("Fill"));
    class_attr_addattr_parse(c, "bgcolor", "stylemap", gensym("symbol"), 0, "bgfillcolor");
    class_attr_setstyle(c, "bgcolor");
    class_attr_setfill(c, "bgcolor", 0);
    class_addattr(c, attr_offset_new("editmode", gensym("char"), 0, nullptr, nullptr, offsetof(t_filldemo, editmode)));
    class_addattr(c, attribute_new("angle", gensym("float64"), 0, as_method(angle_get), as_method(angle_set)));
    class_addattr(c, attribute_new("points", gensym("float64"), 0, as_method(points_get), as_method(points_set)));
    // Stored directly in spec, without a setter; dot_position applies its own limits when drawing.
    class_addattr(c, attr_offset_new("proportion", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_filldemo, spec.proportion)));
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_register(gensym("box"), c);
    s_class = c;
}
