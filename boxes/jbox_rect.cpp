/*
 * A box's two rectangles: the attribute setters that read them from atoms,
 * jbox_setrect (the one place where a rectangle changes: size rules, then
 * store and announce, nothing when the result is unchanged), the size
 * rules of jbox_checksize, and the re-validation when a box becomes ready.
 */
#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"

namespace vyl::boxes {
namespace {

// Names are compared as interned symbols, by pointer. The result points into the box itself, so a
// write through it changes the box. Any other name gives null, which the setters turn into an
// error and jbox_checksize and jbox_getrect into doing nothing.
t_rect *rect_named(t_jbox *b, t_symbol *rectname)
{
    if (rectname == _sym_(patching_rect))
        return &b->b_patching_rect;
    if (rectname == _sym_(presentation_rect))
        return &b->b_presentation_rect;
    return nullptr;
}

/* The two values of a size attribute-attribute ("min", "max"). */
bool size_limit(t_jbox *b, t_symbol *which, double *w, double *h)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_attr_getvalueof(&b->b_ob, syms().patching_size, which, &count, &atoms) != KERNEL_ERR_NONE)
        return false;
    // With fewer than two values w and h stay untouched and the caller skips this limit; the atoms
    // are freed either way.
    bool two = count >= 2 && atoms;
    if (two) {
        *w = atom_getfloat(atoms);
        *h = atom_getfloat(atoms + 1);
    }
    sysmem_freeptr(atoms);
    return two;
}

/* At most `most` values replace x, y (and width, height) of the named
   rectangle starting at `first`. */
t_kernel_err set_part(t_jbox *b, t_symbol *rectname, long first, long most, long count, t_atom *atoms)
{
    t_rect *r = rect_named(b, rectname);
    if (!b || !r)
        return KERNEL_ERR_GENERIC;
    // Starting from the stored values keeps whatever the atoms don't supply: with 10 10 50 22
    // stored, first 2 and atoms 80 30 give 10 10 80 30.
    double v[4] = {r->x, r->y, r->width, r->height};
    // The callers keep first + most within 4, the size of v. Surplus atoms are ignored, and a
    // count of 0 proposes the stored rectangle again.
    for (long k = 0; k < count && k < most; ++k)
        v[first + k] = atom_getfloat(atoms + k);
    return jbox_setrect(b, rectname, v[0], v[1], v[2], v[3]);
}

t_kernel_err set_size(t_jbox *b, t_symbol *rectname, long count, t_atom *atoms)
{
    // Exactly two values are required here, while the position setters also take one value or
    // ignore extra ones.
    if (!b || count != 2)
        return KERNEL_ERR_GENERIC;
    return set_part(b, rectname, 2, 2, count, atoms);
}

/* An inlet or outlet box that moved re-places its record in the box that
   holds its patcher, whose inlets or outlets follow the boxes' x order;
   the other boxes of its kind may have changed number. */
void replace_subpatcher_record(t_jbox *b)
{
    static t_symbol *const inlet = gensym("inlet"), *const outlet = gensym("outlet");
    t_symbol *cls = object_classname(&b->b_ob);
    auto *holder = b->b_patcher && (cls == inlet || cls == outlet)
                       ? reinterpret_cast<t_jbox *>(jpatcher_get_box(b->b_patcher))
                       : nullptr;
    if (!holder)
        return;
    t_inlet *in = nullptr;
    t_outlet *out = nullptr;
    if (cls == inlet && jinlet_get_inlet(&b->b_ob, &in) == KERNEL_ERR_NONE)
        jbox_moveinlet(holder, in);
    else if (cls == outlet && joutlet_get_outlet(&b->b_ob, &out) == KERNEL_ERR_NONE)
        jbox_moveoutlet(holder, out);
    jbox_redraw(b);
    jbox_redrawpeers(b);
}

void announce(t_jbox *b, t_symbol *attrname)
{
    // The attribute object travels as the notice's data: jbox_notify passes it to
    // attribute_changed, which reads its name and its "paint" setting.
    object_notify(b, _sym_(attr_modified), object_attr_get(&b->b_ob, attrname));
}

} // namespace

t_kernel_err attrsetrect(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    // This result is dropped and only the patching one is returned. Both notices go out even when
    // a rectangle did not change.
    jbox_setrect_fromatoms(b, _sym_(presentation_rect), count, atoms);
    announce(b, _sym_(presentation_rect));
    t_kernel_err err = jbox_setrect_fromatoms(b, _sym_(patching_rect), count, atoms);
    announce(b, _sym_(patching_rect));
    return err;
}

t_kernel_err attrgetpresentation_rect(t_jbox *b, t_object *, long *count, t_atom **atoms)
{
    // A box that is not in presentation answers with its patching rectangle, whatever its
    // presentation rectangle holds.
    const t_rect &r = b->b_presentation ? b->b_presentation_rect : b->b_patching_rect;
    const double v[4] = {r.x, r.y, r.width, r.height};
    return answer_floats(count, atoms, v, 4);
}

t_kernel_err attrsetpresentation_rect(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return jbox_setrect_fromatoms(b, _sym_(presentation_rect), count, atoms);
}

t_kernel_err attrsetpatching_rect(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return jbox_setrect_fromatoms(b, _sym_(patching_rect), count, atoms);
}

t_kernel_err attrsetposition(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    set_part(b, _sym_(presentation_rect), 0, 2, count, atoms);
    return set_part(b, _sym_(patching_rect), 0, 2, count, atoms);
}

t_kernel_err attrsetpresentation_position(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return set_part(b, _sym_(presentation_rect), 0, 2, count, atoms);
}

t_kernel_err attrsetpatching_position(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return set_part(b, _sym_(patching_rect), 0, 2, count, atoms);
}

t_kernel_err attrsetsize(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    t_kernel_err err = set_size(b, _sym_(presentation_rect), count, atoms);
    // A count other than 2 fails on the presentation rectangle first, so neither size changes.
    return err == KERNEL_ERR_NONE ? set_size(b, _sym_(patching_rect), count, atoms) : err;
}

t_kernel_err attrsetpresentation_size(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return set_size(b, _sym_(presentation_rect), count, atoms);
}

t_kernel_err attrsetpatching_size(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    return set_size(b, _sym_(patching_rect), count, atoms);
}

} // namespace vyl::boxes

using namespace vyl::boxes;

t_kernel_err jbox_setrect_fromatoms(t_jbox *b, t_symbol *rectname, long count, t_atom *atoms)
{
    return set_part(b, rectname, 0, 4, count, atoms);
}

// Adjusts the proposed rectangle in place, before it is stored. The object's own oksize comes
// first, then the minimum, then the maximum, so the maximum wins if the two conflict: with min 40
// and max 30, a width of 20 becomes 40, then 30.
void jbox_checksize(t_jbox *b, t_symbol *rectname, t_rect *rect)
{
    if (!b || !rect || (b->b_state & JBOX_STATE_DEFERRED))
        return;
    t_rect *stored = rect_named(b, rectname);
    if (!stored)
        return;
    // A ready box that only moves keeps its size and skips the rules. During validation the
    // proposed size is the stored one, so this shortcut would skip the very check being asked for;
    // the validating bit turns it off.
    bool settled = (b->b_state & (JBOX_STATE_READY | JBOX_STATE_VALIDATING)) == JBOX_STATE_READY;
    if (settled && stored->width > 0 && stored->height > 0 && stored->width == rect->width &&
        stored->height == rect->height)
        return;
    // An empty presentation rectangle stays 0 by 0 while the box is out of presentation; otherwise
    // a minimum of 20 20 would give it a size.
    if (stored == &b->b_presentation_rect && !b->b_presentation && rect->width == 0 && rect->height == 0)
        return;
    t_object *object = jbox_get_object(&b->b_ob);
    // An oksize that returns zero has the last word: the min and max limits are not applied after
    // it.
    if (object && zgetfn(object, syms().oksize) &&
        !object_method(object, syms().oksize, b, rect, rectname))
        return;
    double w = 0, h = 0;
    if (size_limit(b, syms().min, &w, &h)) {
        rect->width = rect->width < w ? w : rect->width;
        rect->height = rect->height < h ? h : rect->height;
    }
    if (size_limit(b, syms().max, &w, &h)) {
        rect->width = rect->width > w ? w : rect->width;
        rect->height = rect->height > h ? h : rect->height;
    }
}

t_kernel_err jbox_setrect(t_jbox *b, t_symbol *rectname, double x, double y, double width, double height)
{
    t_rect *stored = b ? rect_named(b, rectname) : nullptr;
    if (!stored)
        return KERNEL_ERR_GENERIC;
    t_rect proposed = {x, y, width, height};
    // The rules run before the comparison, so a request they bring back to the stored size counts
    // as no change: stored width 20, minimum 20, asked 10 gives 20 again, and no notice is sent.
    jbox_checksize(b, rectname, &proposed);
    if (proposed.x == stored->x && proposed.y == stored->y && proposed.width == stored->width &&
        proposed.height == stored->height)
        return KERNEL_ERR_NONE;
    *stored = proposed;
    if (stored == &b->b_patching_rect)
        jbox_io(b);
    // The rectangle's name is itself the notice, sent once the new values are stored.
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, rectname);
    // This must follow the store, as the record's place depends on the box's new x.
    if (stored == &b->b_patching_rect)
        replace_subpatcher_record(b);
    return KERNEL_ERR_NONE;
}

void jbox_validaterects(t_jbox *b)
{
    if (!b || (b->b_state & JBOX_STATE_DEFERRED))
        return;
    b->b_state |= JBOX_STATE_VALIDATING;
    const t_rect p = b->b_patching_rect;
    jbox_setrect(b, _sym_(patching_rect), p.x, p.y, p.width, p.height);
    // Out of presentation, the presentation rectangle is left unchecked.
    if (b->b_presentation) {
        const t_rect q = b->b_presentation_rect;
        jbox_setrect(b, _sym_(presentation_rect), q.x, q.y, q.width, q.height);
    }
    // Cleared only after both rectangles are done, so that later moves can skip the size rules
    // again.
    b->b_state &= ~JBOX_STATE_VALIDATING;
}

void jbox_getrect(t_jbox *b, t_symbol *rectname, t_rect *rect)
{
    // Gives the stored values as they are, without the patching fallback of
    // attrgetpresentation_rect. A null box or unknown name leaves rect untouched.
    t_rect *stored = b ? rect_named(b, rectname) : nullptr;
    if (stored && rect)
        *rect = *stored;
}

t_kernel_err jbox_get_patching_size(t_object *box, t_size *size)
{
    if (!is_box(box) || !size)
        return KERNEL_ERR_GENERIC;
    // Called before the rectangle is read, so that any change it makes to the size is in the
    // answer.
    jpatcher_update_box_before_vis(box);
    const t_rect &r = reinterpret_cast<t_jbox *>(box)->b_patching_rect;
    *size = {r.width, r.height};
    return KERNEL_ERR_NONE;
}

t_kernel_err jbox_get_presentation_size(t_object *box, t_size *size)
{
    if (!is_box(box) || !size)
        return KERNEL_ERR_GENERIC;
    jpatcher_update_box_before_vis(box);
    // This is the stored size even when the box is out of presentation, so it can be 0 by 0.
    const t_rect &r = reinterpret_cast<t_jbox *>(box)->b_presentation_rect;
    *size = {r.width, r.height};
    return KERNEL_ERR_NONE;
}
