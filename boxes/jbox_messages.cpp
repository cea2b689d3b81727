/*
 * The small messages every box answers: forwarding a message or a
 * question to the object it shows (and its help, reference page and
 * subpatchers), progress shown on the box, the drag
 * highlight while something is dragged over it, a dump of what it is, and
 * the notices the box sends itself when one of its attributes changes.
 */
#include <cstdint>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_generation.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/jpatcher.h"
#include "vyl/legacy.h"

namespace {

/* The object the box wraps, or null for a box that is its own object. */
t_object *wrapped(t_jbox *b)
{
    return b && b->b_firstin && b->b_firstin != &b->b_ob ? b->b_firstin : nullptr;
}

void tell(t_jbox *b, const char *event)
{
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, gensym(event));
}

/* The attributes last found with no "paint" of their own, each with the
   attribute tables' count it was found at: a value changed again and again
   is not looked up again while no attribute table has changed.  One cache
   per thread, as notices come from any thread. */
struct NoPaint {
    t_object *attr;
    t_class *kind;
    uint64_t generation;
};
constexpr size_t kNoPaintSlots = 64;
thread_local NoPaint t_no_paint[kNoPaintSlots];

NoPaint &no_paint_slot(t_object *attr)
{
    return t_no_paint[(reinterpret_cast<uintptr_t>(attr) >> 4) % kNoPaintSlots];
}

/* An attribute whose change repaints the box says so with its "paint"
   attribute-attribute. */
bool paints(t_object *attr)
{
    static t_symbol *const paint = gensym("paint");
    const uint64_t generation = attr_tables_generation();
    NoPaint &slot = no_paint_slot(attr);
    t_class *kind = object_class(attr);
    if (slot.attr == attr && slot.kind == kind && slot.generation == generation)
        return false;
    // Most attributes have none: found without reading a value.
    if (!object_attr_get(attr, paint)) {
        if (attr_own_attrs_follow_count(attr))
            slot = {attr, kind, generation};
        return false;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    bool on =
        object_attr_getvalueof(attr, paint, &count, &atoms) == KERNEL_ERR_NONE && count > 0 && atom_getlong(atoms) != 0;
    sysmem_freeptr(atoms);
    return on;
}

void attribute_changed(t_jbox *b, t_object *attr)
{
    // Every change of every attribute of a box comes here: the names are
    // interned once.
    static t_symbol *const viewvisibility = gensym("viewvisibility"), *const locked_bgcolor = gensym("locked_bgcolor"),
                           *const bgmode = gensym("bgmode"), *const border = gensym("border"),
                           *const textcolor = gensym("textcolor");
    t_symbol *name = reinterpret_cast<t_attr *>(attr)->name;
    if (name == viewvisibility)
        tell(b, "viewvisibilitychanged");
    else if (name == locked_bgcolor || name == bgmode || name == border) {
        if (name == border)
            tell(b, "inletoutlet");
        jbox_redraw_imp(b, 2);
        return;
    } else if (name == textcolor && b->b_textfield && object_attr_getchar(b->b_textfield, gensym("isediting")))
        tell(b, "textchanged");
    if (paints(attr))
        jbox_redraw_imp(b, 2);
}

} // namespace

void jbox_message(t_jbox *b, t_symbol *, long count, t_atom *atoms)
{
    t_object *target = jbox_get_object(b ? &b->b_ob : nullptr);
    if (target && count > 0 && atom_gettype(atoms) == ATOMTYPE_SYM)
        typedmess(target, atom_getsym(atoms), static_cast<short>(count - 1), atoms + 1);
}

t_kernel_err jbox_understands(t_jbox *b, t_symbol *, long count, t_atom *atoms, t_atom *answer)
{
    t_object *target = wrapped(b);
    long knows = target && count > 0 && atom_gettype(atoms) == ATOMTYPE_SYM && zgetfn(target, atom_getsym(atoms));
    if (answer)
        atom_setlong(answer, knows ? 1 : 0);
    return KERNEL_ERR_NONE;
}

void jbox_help(t_jbox *b, t_symbol *, long, t_atom *)
{
    if (b)
        object_openhelp(jbox_get_object(&b->b_ob));
}

void jbox_reference(t_jbox *b, t_symbol *, long, t_atom *)
{
    if (b)
        object_openrefpage(jbox_get_object(&b->b_ob));
}

void jbox_openquery(t_jbox *b, t_symbol *, long, t_atom *)
{
    if (b)
        object_openquery(jbox_get_object(&b->b_ob));
}

t_kernel_err jbox_subpatcher(t_jbox *b, t_symbol *, long count, t_atom *atoms, t_atom *answer)
{
    t_object *target = wrapped(b);
    long index = count > 0 ? static_cast<long>(atom_getlong(atoms)) : 0;
    t_object *sub = target && count > 0 ? object_subpatcher(target, &index, nullptr) : nullptr;
    if (answer)
        atom_setobj(answer, sub);
    return KERNEL_ERR_NONE;
}

t_atom_long jbox_bpupdate(t_jbox *b, void *argument)
{
    static t_symbol *const pupdate = gensym("pupdate");
    t_object *target = jbox_get_object(b ? &b->b_ob : nullptr);
    if (!target || !zgetfn(target, pupdate))
        return 0;
    return reinterpret_cast<t_atom_long>(object_method(target, pupdate, argument));
}

void jbox_startprogress(t_jbox *b, void *argument)
{
    if (b && b->b_patcher)
        object_method(b->b_patcher, gensym("startprogress"), b, argument);
}

void jbox_stopprogress(t_jbox *b)
{
    if (b && b->b_patcher)
        object_method(b->b_patcher, gensym("stopprogress"), b);
}

void jbox_dump(t_jbox *b)
{
    if (!b)
        return;
    t_object *object = jbox_get_object(&b->b_ob);
    post("jbox: varname=[%s] vylclass=[%s] background=[%d]", b->b_name ? b->b_name->s_name : "",
         object ? object_classname(object)->s_name : "", b->b_background ? 1 : 0);
}

void jbox_dragenter(t_jbox *b)
{
    if (!b)
        return;
    b->b_hilitedrag = 1;
    jbox_redraw(b);
}

void jbox_dragexit(t_jbox *b)
{
    if (!b)
        return;
    b->b_hilitedrag = 0;
    jbox_redraw(b);
}

void jbox_dragmove(t_jbox *) {}

t_atom_long jbox_notify(t_jbox *b, t_symbol *, t_symbol *message, void *sender, void *data)
{
    if (!b || sender != b)
        return 0;
    static t_symbol *const attr_modified = gensym("attr_modified"), *const freeview = gensym("freecontainedview"),
                           *const rebuildview = gensym("rebuildcontainedview");
    if (message == attr_modified && data)
        attribute_changed(b, static_cast<t_object *>(data));
    // "free" reaches the views from jbox_free itself, which also frees the
    // box's lines: a second one here would free them twice.
    else if (message == freeview || message == rebuildview)
        jpatcher_boxnotify(b->b_patcher, &b->b_ob, message);
    return 0;
}
