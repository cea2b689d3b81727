/*
 * The patcher's geometric operations on several boxes at once, as the
 * editing controller records them: moving and sizing boxes in one of the
 * two layouts, their stacking order and background layer, scaling every
 * box or every font, the grid, and the holding box's offset.
 */
#include <algorithm>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "jpatchline_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using vyl::patcher::as_patcher;

/* The boxes the atoms name; atoms that name none are skipped. */
std::vector<t_object *> named_boxes(t_object *patcher, long argc, t_atom *argv)
{
    std::vector<t_object *> boxes;
    for (long k = 0; argv && k < argc; ++k)
        if (t_object *box = jpatcher_boxfromatom(patcher, argv + k))
            boxes.push_back(box);
    return boxes;
}

/* Mid-points of the lines from `box` to one of the moved boxes follow
   the move, so cords between them keep their shape. */
void offset_lines_between(t_jpatcher *x, t_object *box, const std::vector<t_object *> &moved, double dx, double dy)
{
    for (t_object *line : x->p_lines->items()) {
        t_jpatchline *l = vyl::patcher::as_line(line);
        if (!l || l->l_box1 != box || l->l_midcount <= 0)
            continue;
        for (t_object *other : moved)
            if (other == l->l_box2)
                jpatchline_offsetmidpoints(line, dx, dy);
    }
}

t_atom_long move_or_size(t_object *patcher, long argc, t_atom *argv, bool move)
{
    if (!as_patcher(patcher) || argc < 4 || !argv)
        return -1;
    t_symbol *name = atom_getsym(argv);
    double dx = atom_getfloat(argv + 1), dy = atom_getfloat(argv + 2);
    std::vector<t_object *> boxes = named_boxes(patcher, argc - 3, argv + 3);
    t_atom_long result = 0;
    for (t_object *box : boxes) {
        t_rect r = {0, 0, 0, 0};
        jbox_getrect(reinterpret_cast<t_jbox *>(box), name, &r);
        if (move) {
            r.x += dx;
            r.y += dy;
        } else {
            r.width += dx;
            r.height += dy;
        }
        t_kernel_err err = jbox_set_rect_for_sym(box, name, &r);
        if (move) {
            result = err;
            if (name == _sym_(patching_rect))
                offset_lines_between(as_patcher(patcher), box, boxes, dx, dy);
        }
    }
    return result;
}

using BoxMove = long (*)(t_jbox *);

/* Brings the marked boxes, none in the background, to the front in one
   pass: moving each to the end in turn leaves the others in order and the
   marked ones after them in theirs, so the list is rebuilt so at once and
   a paste of n boxes costs one walk, not one per box.  False (nothing
   done) while the list is walked or when a marked box is in the
   background, whose section the per-box move keeps. */
bool bring_to_front_at_once(t_object *patcher, vyl::patcher::ItemList *list, const std::vector<t_object *> &walk)
{
    static t_symbol *const zorder = gensym("zorder");
    if (list->walking())
        return false;
    std::vector<t_object *> order, moved;
    for (t_object *box : walk) {
        const bool marked = jpatcher_box_checktemp(patcher, box) != 0;
        if (marked && jbox_get_background(box))
            return false;
        (marked ? moved : order).push_back(box);
    }
    order.insert(order.end(), moved.begin(), moved.end());
    list->assign(order);
    for (t_object *box : moved)
        jpatcher_boxnotify(patcher, box, zorder);
    return true;
}

/* Marks the boxes and sends each its own move once, walking the list in
   the direction that keeps the moved boxes in their previous order. */
void restack(t_object *patcher, long argc, t_atom *argv, BoxMove move, bool from_back)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_cleartemp(patcher);
    jpatcher_box_marktemp(patcher, argc, argv);
    // Each box is met once, in the order the walk started with, so a box
    // the move put further along is not moved twice.
    std::vector<t_object *> walk = x->p_boxes->items();
    if (!from_back)
        std::reverse(walk.begin(), walk.end());
    if (move == jbox_bringtofront && bring_to_front_at_once(patcher, x->p_boxes, walk)) {
        jpatcher_box_poptemp(patcher);
        return;
    }
    for (t_object *box : walk)
        if (jpatcher_box_checktemp(patcher, box)) {
            jpatcher_box_settemp(patcher, box, 0);
            move(reinterpret_cast<t_jbox *>(box));
        }
    jpatcher_box_poptemp(patcher);
}

void set_background_of(t_object *patcher, long argc, t_atom *argv, char on)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_cleartemp(patcher);
    jpatcher_box_marktemp(patcher, argc, argv);
    std::vector<t_object *> walk = x->p_boxes->items();
    std::reverse(walk.begin(), walk.end());
    for (t_object *box : walk)
        if (jpatcher_box_checktemp(patcher, box)) {
            jpatcher_box_settemp(patcher, box, 0);
            jbox_set_background(box, on);
        }
    jpatcher_box_poptemp(patcher);
}

double clamp_scale(double factor)
{
    return std::clamp(factor, 1.0, 10.0);
}

std::vector<t_object *> all_boxes(t_jpatcher *x)
{
    return x->p_boxes->items();
}

t_kernel_err attr_set_gridsize(t_jpatcher *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_GENERIC;
    double gx = atom_getfloat(argv), gy = argc >= 2 ? atom_getfloat(argv + 1) : gx;
    jpatcher_setgridsize(&x->p_ob, gx, gy);
    return KERNEL_ERR_NONE;
}

} // namespace

t_atom_long jpatcher_moveboxes(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    return move_or_size(patcher, argc, argv, true);
}

t_atom_long jpatcher_sizeboxes(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    return move_or_size(patcher, argc, argv, false);
}

t_atom_long jpatcher_bringtofront(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    restack(patcher, argc, argv, jbox_bringtofront, true);
    return 0;
}

t_atom_long jpatcher_bringforward(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    restack(patcher, argc, argv, jbox_bringforward, true);
    return 0;
}

t_atom_long jpatcher_sendtoback(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    restack(patcher, argc, argv, jbox_sendtoback, false);
    return 0;
}

t_atom_long jpatcher_sendbackward(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    restack(patcher, argc, argv, jbox_sendbackward, false);
    return 0;
}

t_atom_long jpatcher_includebg(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    set_background_of(patcher, argc, argv, 1);
    return 0;
}

t_atom_long jpatcher_excludebg(t_object *patcher, t_symbol *, long argc, t_atom *argv)
{
    set_background_of(patcher, argc, argv, 0);
    return 0;
}

void jpatcher_scalebox(t_object *box, double *ratio)
{
    t_rect r = {0, 0, 0, 0};
    const double k = *ratio;
    if (jbox_get_patching_rect(box, &r) == KERNEL_ERR_NONE) {
        t_rect scaled = {r.x * k, r.y * k, r.width * k, r.height * k};
        jbox_set_patching_rect(box, &scaled);
    }
    if (jbox_get_presentation_rect(box, &r) == KERNEL_ERR_NONE) {
        t_rect scaled = {r.x * k, r.y * k, r.width * k, r.height * k};
        jbox_set_presentation_rect(box, &scaled);
    }
}

void jpatcher_scaleboxfont(t_object *box, double *ratio)
{
    jbox_set_fontsize(box, jbox_get_fontsize(box) * *ratio);
}

void jpatcher_scale(t_object *patcher, double factor)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    factor = clamp_scale(factor);
    double ratio = factor / x->p_scale;
    for (t_object *box : all_boxes(x))
        jpatcher_scalebox(box, &ratio);
    x->p_scale = factor;
}

void jpatcher_scalefonts(t_object *patcher, double factor)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x)
        return;
    factor = clamp_scale(factor);
    double ratio = factor / x->p_fontscale;
    for (t_object *box : all_boxes(x))
        jpatcher_scaleboxfont(box, &ratio);
    x->p_fontscale = factor;
}

void jpatcher_offset(t_object *patcher, t_atom_long x, t_atom_long y)
{
    t_jpatcher *p = as_patcher(patcher);
    if (!p || !p->p_box || !object_attr_get(p->p_box, _sym_(offset)))
        return;
    t_atom values[2];
    atom_setlong(values, x);
    atom_setlong(values + 1, y);
    object_attr_setvalueof(p->p_box, _sym_(offset), 2, values);
}

void jpatcher_setgridsize(t_object *patcher, double x, double y)
{
    t_jpatcher *p = as_patcher(patcher);
    if (!p || (x == p->p_gridsize[0] && y == p->p_gridsize[1]))
        return;
    // A grid finer than a pixel would snap every point onto itself; 0 or
    // less turns the grid off in that direction.
    if (x > 1 || x <= 0)
        p->p_gridsize[0] = x;
    if (y > 1 || y <= 0)
        p->p_gridsize[1] = y;
    jpatcher_snaptogrid_notify(patcher);
}

void jpatcher_snaptogrid_notify(t_object *patcher)
{
    static t_symbol *const snaptogrid = gensym("snaptogrid");
    jpatcher_patchernotify(patcher, snaptogrid);
}

namespace vyl::patcher {

void geometry_addmessages(t_class *c)
{
    class_addmethod(c, as_method(jpatcher_moveboxes), "moveboxes", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_sizeboxes), "sizeboxes", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_bringtofront), "bringtofront", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_sendtoback), "sendtoback", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_bringforward), "bringforward", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_sendbackward), "sendbackward", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_includebg), "includebg", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_excludebg), "excludebg", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jpatcher_scale), "scale", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(jpatcher_scalefonts), "scalefonts", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(jpatcher_offset), "offset", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(jpatcher_snaptogrid_notify), "snaptogrid_notify", 0);
    set_setter(c, "gridsize", as_method(attr_set_gridsize));
}

} // namespace vyl::patcher
