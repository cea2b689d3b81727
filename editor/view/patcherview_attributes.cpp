/*
 * The patcher view's attributes: the flags it keeps, and those it reads
 * from or hands to its canvas, frame, window, owner or patcher.
 */
#include <cstddef>
#include <string>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/translation.h"

namespace vyl::editor::view {
namespace {

using vyl::atoms::answer;
using vyl::atoms::answer_long;
using vyl::atoms::answer_object;
using vyl::atoms::answer_symbol;

// Entries carrying these flags are registered without a setter. The flags matter most for the ones
// backed by a field, such as "patcher": an offset attribute without a setter would otherwise be
// written straight into the record.
constexpr long k_readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;

// Symbols are interned, so the same text gives the same pointer and names can be compared with ==.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Lets one getter or setter serve several attributes: it asks the attribute it was called for its
// name, then branches on that name or passes it on to the owner or patcher.
t_symbol *name_of(t_object *attr)
{
    return static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
}

// The values go out as x, y, width, height, the order rect_of reads, so a rectangle read from one
// attribute can be set back unchanged.
t_kernel_err answer_rect(long *count, t_atom **atoms, const t_rect &r)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    const double values[] = {r.x, r.y, r.width, r.height};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(*atoms + k, values[k]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

// Needs at least four atoms and ignores further ones. On false r is left untouched; the setters
// pass it uninitialised, so they must return before using it.
bool rect_of(long count, t_atom *atoms, t_rect &r)
{
    if (count < 4 || !atoms)
        return false;
    r = {atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)};
    return true;
}

// Tests whether the owner has the attribute at all, not whether reading it succeeds. An owner that
// has it is the one to answer, even when its answer is empty or an error.
bool owner_has_attribute(t_patcherview *x, t_symbol *name)
{
    return x->owner && object_attr_get(x->owner, name);
}

/* ---- Delegated to the owner, else the patcher ---- */

t_kernel_err owner_or_patcher_get(t_patcherview *x, t_object *attr, long *count, t_atom **atoms)
{
    // The owner is tried first and the patcher is asked for the same name when there is no owner
    // or the owner's call fails. Serves "dirty" as well as "name", "filepath", "savefilepath" and
    // "filename".
    t_symbol *name = name_of(attr);
    if (x->owner && object_attr_getvalueof(x->owner, name, count, atoms) == KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    return object_attr_getvalueof(x->patcher, name, count, atoms);
}

t_kernel_err owner_or_patcher_set(t_patcherview *x, t_object *attr, long count, t_atom *atoms)
{
    // Mirrors the getter: a value the owner accepts stops here and never reaches the patcher, so a
    // successful write lands in one place, the same one a read tries first.
    t_symbol *name = name_of(attr);
    if (x->owner && object_attr_setvalueof(x->owner, name, count, atoms) == KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    return object_attr_setvalueof(x->patcher, name, count, atoms);
}

/* ---- Selection ---- */

t_kernel_err canvas_boxes(t_patcherview *x, long *count, t_atom **atoms)
{
    // A view without a canvas has an empty selection, which is a success with count 0 and not an
    // error. Callers must therefore check the count as well as the result.
    if (!x->patchercomponent) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    // A caller that passes no array may leave any number in the count; clearing it keeps the
    // canvas from being given a null array with a nonzero length.
    if (!*atoms)
        *count = 0;
    x->patchercomponent->getSelectedBoxes(count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err selectedboxes_get(t_patcherview *x, t_object *attr, long *count, t_atom **atoms)
{
    // An owner with a selection of its own replaces the canvas's answer entirely; the two are not
    // merged.
    t_symbol *name = name_of(attr);
    if (owner_has_attribute(x, name))
        return object_attr_getvalueof(x->owner, name, count, atoms);
    return canvas_boxes(x, count, atoms);
}

t_kernel_err selectedboxes_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    // Goes to this view's canvas without asking the owner, and succeeds without effect when there
    // is no canvas.
    if (x->patchercomponent)
        x->patchercomponent->setSelectedBoxes(count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err selectedlines_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // Same rules as for the boxes, no canvas meaning an empty answer, except that the owner is not
    // consulted.
    if (!x->patchercomponent) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    if (!*atoms)
        *count = 0;
    x->patchercomponent->getSelectedLines(count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err selectedlines_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (x->patchercomponent)
        x->patchercomponent->setSelectedLines(count, atoms);
    return KERNEL_ERR_NONE;
}

/* The box whose text the canvas edits, or null. */
t_object *edited_box(t_patcherview *x)
{
    // The text edit belongs to the canvas's gestures and may hold no box, so both the canvas and
    // the box component are checked before the object is taken.
    BoxComponent *c = x->patchercomponent ? x->patchercomponent->getGestures().textEdit.getBox() : nullptr;
    return c ? c->getObject() : nullptr;
}

/* Font commands reach the box being edited, else the selected boxes, or
   the patcher when none is. */
t_kernel_err fonttarget_get(t_patcherview *x, t_object *attr, long *count, t_atom **atoms)
{
    // Text being edited wins over everything, including an owner that has a "fonttarget" of its
    // own.
    if (t_object *box = edited_box(x))
        return answer_object(count, atoms, box);
    t_symbol *name = name_of(attr);
    if (owner_has_attribute(x, name))
        return object_attr_getvalueof(x->owner, name, count, atoms);
    // canvas_boxes can set the count to 0 or change the array pointer even when nothing is
    // selected. The caller's own values are kept so that the fallback to the patcher starts from
    // what was passed in.
    t_atom *given = *atoms;
    long given_count = *count;
    if (canvas_boxes(x, count, atoms) == KERNEL_ERR_NONE && *count > 0)
        return KERNEL_ERR_NONE;
    *atoms = given;
    *count = given_count;
    return answer_object(count, atoms, x->patcher);
}

t_kernel_err editbox_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // With no box being edited the answer is an empty list and success, unlike "fonttarget", which
    // falls back to the patcher.
    if (t_object *box = edited_box(x))
        return answer_object(count, atoms, box);
    *count = 0;
    return KERNEL_ERR_NONE;
}

/* ---- Appearance ---- */

t_patcherview *active_view(t_patcherview *x)
{
    // A view without a frame stands for itself. With one, the frame's current view is taken, which
    // may be null, so callers check the result and its patcher.
    if (!x->patcherframe)
        return x;
    return as_view(x->patcherframe->getActivePatcherview());
}

t_kernel_err transparentbg_get(t_patcherview *x, t_object *attr, long *count, t_atom **atoms)
{
    t_patcherview *active = active_view(x);
    if (!active || !active->patcher)
        return KERNEL_ERR_GENERIC;
    // Read from the patcher of the active view, which need not be this view's own patcher.
    return object_attr_getvalueof(active->patcher, name_of(attr), count, atoms);
}

t_kernel_err bgcolor_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    t_patcherview *active = active_view(x);
    if (!active || !active->patcher)
        return KERNEL_ERR_GENERIC;
    // The patcher keeps two colours and the active view's lock picks one: a locked view reads
    // "locked_bgcolor", an unlocked one "editing_bgcolor". The attribute's own name is therefore
    // not passed on.
    t_symbol *which = sym(active->locked ? "locked_bgcolor" : "editing_bgcolor");
    return object_attr_getvalueof(active->patcher, which, count, atoms);
}

t_kernel_err refuse(t_patcherview *, t_object *, long, t_atom *)
{
    // Setter for "bgcolor", which is registered without the read-only flags: an attempt to set it
    // gets an error back and changes nothing.
    return KERNEL_ERR_GENERIC;
}

/* ---- Geometry ---- */

t_kernel_err zoomfactor_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    t_atom a;
    // Without a canvas the zoom reads as 1.0, that is, unscaled.
    atom_setfloat(&a, x->patchercomponent ? x->patchercomponent->getZoomFactor() : 1.0);
    return answer(count, atoms, a);
}

t_kernel_err zoomfactor_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // The factor is kept by the canvas and not in the view, so a value set before a canvas exists
    // is dropped, though the call still reports success.
    if (x->patchercomponent)
        x->patchercomponent->ZoomTo(atom_getfloat(atoms), false, t_pt{0, 0});
    return KERNEL_ERR_NONE;
}

t_kernel_err rect_get(t_patcherview *x, t_object *attr, long *count, t_atom **atoms)
{
    t_rect r = {0, 0, 0, 0};
    // Shared by "rect" and "windowrect". Any other name would take the window branch, so a third
    // attribute registered with this getter needs a case of its own here and in rect_set.
    if (name_of(attr) == _sym_(rect))
        patcherview_getrect(&x->ob, &r);
    else
        patcherview_getwindowrect(&x->ob, &r);
    return answer_rect(count, atoms, r);
}

t_kernel_err rect_set(t_patcherview *x, t_object *attr, long count, t_atom *atoms)
{
    // Filled by rect_of; fewer than four atoms is an error and moves nothing.
    t_rect r;
    if (!rect_of(count, atoms, r))
        return KERNEL_ERR_GENERIC;
    if (name_of(attr) == _sym_(rect))
        patcherview_setrect(&x->ob, &r);
    else
        patcherview_setwindowrect(&x->ob, &r);
    return KERNEL_ERR_NONE;
}

t_kernel_err viewspan_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    t_rect r = {0, 0, 0, 0};
    patcherview_getviewspan(&x->ob, &r);
    return answer_rect(count, atoms, r);
}

t_kernel_err visiblecanvasrect_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // Also answers "unclippedcanvasrect", which is registered with this same getter and so gives
    // the same rectangle.
    t_rect r = {0, 0, 0, 0};
    patcherview_getvisiblecanvasrect(&x->ob, &r);
    return answer_rect(count, atoms, r);
}

t_kernel_err visiblecanvasrect_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    t_rect r;
    if (!rect_of(count, atoms, r))
        return KERNEL_ERR_GENERIC;
    patcherview_setvisiblecanvasrect(&x->ob, &r);
    return KERNEL_ERR_NONE;
}

/* Without a resizable window, the room right of the view on its display. */
t_kernel_err drawerwidth_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // The stored width stands when there is no window, when the window can grow, or when no
    // display is found. The drawer controller reads 0 here as "no width of its own" and uses its
    // preference instead.
    t_atom_long width = x->drawerwidth;
    if (x->wind && !object_attr_getlong(x->wind, sym("hasgrow"))) {
        t_rect r = {0, 0, 0, 0};
        patcherview_getrect(&x->ob, &r);
        // The display is looked up by the view's top right corner, and 40 is kept free beside the
        // view. For a view at x 100 and 800 wide, right is 900; on a display ending at 1920 the
        // answer is 1920 - 940 = 980. A view ending at 1900 gives -20, as nothing clamps the
        // result.
        double right = r.x + r.width;
        const juce::Displays::Display *display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint({accurate_round(right), accurate_round(r.y)});
        if (display)
            width = static_cast<t_atom_long>(display->totalArea.getRight() - (right + 40));
    }
    return answer_long(count, atoms, width);
}

/* ---- Structure ---- */

t_kernel_err nextview_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    static t_symbol *const getnthview = gensym("getnthview");
    t_object *next = nullptr;
    // Walks the patcher's views by index until it meets this one, then asks for the index after
    // it. With views A, B, C and this view B, the match is at k = 1 and index 2 gives C. The loop
    // relies on a null answer past the end; a view that is not in the list gets null.
    for (t_atom_long k = 0;; ++k) {
        auto *view = static_cast<t_object *>(object_method(x->patcher, getnthview, reinterpret_cast<void *>(k)));
        if (!view || view == &x->ob) {
            if (view)
                next = static_cast<t_object *>(object_method(x->patcher, getnthview, reinterpret_cast<void *>(k + 1)));
            break;
        }
    }
    return answer_object(count, atoms, next);
}

t_kernel_err topview_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    PatcherComponent *top = nullptr;
    // Climbs from this canvas to the outermost component and keeps overwriting top, so the last
    // canvas met, the outermost one, wins. A canvas that is not nested in another answers its own
    // view; without a canvas the answer is null.
    for (juce::Component *c = x->patchercomponent; c; c = c->getParentComponent())
        if (auto *canvas = dynamic_cast<PatcherComponent *>(c))
            top = canvas;
    return answer_object(count, atoms, top ? top->getPatcherView() : nullptr);
}

t_kernel_err viewownswindow_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // The flag alone is not enough: there must also be a window, and its class must be "jwind". A
    // view flagged as owner inside a window of another class answers 0.
    bool owns = x->viewownswindow && x->wind && object_classname(x->wind) == sym("jwind");
    return answer_long(count, atoms, owns ? 1 : 0);
}

/* The owner is stored whatever it is; the answer is always a refusal, so
   callers read "owner" back. */
t_kernel_err owner_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    // An empty list leaves the owner as it was; a null object clears it.
    if (count > 0 && atoms)
        x->owner = static_cast<t_object *>(atom_getobj(atoms));
    return KERNEL_ERR_GENERIC;
}

/* ---- Title ---- */

t_kernel_err title_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // Order of precedence: the owner's title, the title set on this view, then one built from the
    // patcher's window title.
    if (x->owner && object_attr_getvalueof(x->owner, _sym_(title), count, atoms) == KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    if (x->title)
        return answer_symbol(count, atoms, x->title);
    long explicit_title = 0;
    t_symbol *windowtitle = jpatcher_get_windowtitle(x->patcher, &explicit_title);
    std::string text;
    // Brackets mark a patcher that sits in a box and whose title was not given explicitly. A
    // window title "osc" then shows as "[osc]", an explicit one as plain "osc".
    bool bracketed = jpatcher_get_box(x->patcher) && !explicit_title;
    // A locked view outside presentation, without brackets, gets the window title as it stands, so
    // its title may be empty. The other cases go on and replace an empty title with the "sub
    // patch" text.
    if (!bracketed && x->locked && !x->presentation)
        return answer_symbol(count, atoms, windowtitle ? windowtitle : _sym_(nothing));
    if (bracketed)
        text = "[";
    if (!windowtitle || windowtitle == _sym_(nothing))
        text += str_tr("sub patch");
    else
        text += windowtitle->s_name;
    if (bracketed)
        text += "]";
    // The cut to 511 bytes is made last and so counts the brackets too.
    return answer_symbol(count, atoms, gensym(text.substr(0, 511).c_str()));
}

t_kernel_err titleoverride_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    long explicit_title = 0;
    jpatcher_get_windowtitle(x->patcher, &explicit_title);
    // An owner counts as overriding as soon as it has a "title" attribute, whatever its value.
    // Otherwise the view's own title counts, and failing that the patcher's explicit flag is
    // passed through.
    bool overridden = owner_has_attribute(x, _sym_(title)) || x->title;
    return answer_long(count, atoms, overridden ? 1 : explicit_title);
}

/* ---- Switches ---- */

t_kernel_err visible_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // Showing and hiding are done by these calls; the setter does not write the field itself. The
    // same holds for "presentation" below.
    if (atom_getlong(atoms))
        patcherview_dovisible(&x->ob, 1);
    else
        patcherview_invis(&x->ob);
    return KERNEL_ERR_NONE;
}

/* A view's lock follows its patcher's; setting it here changes nothing. */
t_kernel_err locked_set(t_patcherview *, t_object *, long count, t_atom *atoms)
{
    return count < 1 || !atoms ? KERNEL_ERR_GENERIC : KERNEL_ERR_NONE;
}

t_kernel_err presentation_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    patcherview_setpresentation(&x->ob, atom_getlong(atoms) != 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err scroll_set(t_patcherview *x, t_object *attr, long count, t_atom *atoms)
{
    // Exactly one atom is accepted here, where the other switches take one or more.
    if (count != 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_symbol *name = name_of(attr);
    char on = atom_getlong(atoms) ? 1 : 0;
    // "enablehscroll" and "hashorizscroll" are two names for one field; the remaining two names
    // registered with this setter share the vertical one.
    if (name == sym("enablehscroll") || name == sym("hashorizscroll"))
        x->enablehscroll = on;
    else
        x->enablevscroll = on;
    // The viewport takes both settings at once, vertical first, so the unchanged one is passed
    // along with the new one.
    if (x->patchercomponent)
        x->patchercomponent->getViewport()->setScrollBarsShown(x->enablevscroll, x->enablehscroll);
    return KERNEL_ERR_NONE;
}

t_kernel_err grid_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // Reduced to 0 or 1 before comparing, so that setting 5 on a grid already shown counts as no
    // change and causes no repaint.
    char on = atom_getlong(atoms) ? 1 : 0;
    if (on == x->grid)
        return KERNEL_ERR_NONE;
    x->grid = on;
    if (x->patchercomponent)
        x->patchercomponent->getContentComponent()->repaint();
    return KERNEL_ERR_NONE;
}

t_kernel_err toolbarid_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // The old id is read before it is overwritten. The frame rebuilds its toolbar only when one id
    // replaces a different one while the toolbar is visible; a first id is just stored.
    t_symbol *previous = x->toolbarid;
    x->toolbarid = atom_getsym(atoms);
    if (previous && previous != x->toolbarid && x->toolbarvisible && x->patcherframe)
        x->patcherframe->toolbarChanged();
    return KERNEL_ERR_NONE;
}

bool in_kiosk_mode(t_patcherview *x)
{
    juce::Component *kiosk = juce::Desktop::getInstance().getKioskModeComponent();
    juce::Component *canvas = x->patchercomponent;
    // True when the canvas is the kiosk component itself or lies anywhere inside it. Both pointers
    // are null-checked first, as there may be no kiosk component and no canvas.
    return kiosk && canvas && (kiosk == canvas || kiosk->isParentOf(canvas));
}

t_kernel_err toolbarvisible_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // A canvas shown in kiosk mode keeps the screen to itself.
    if (in_kiosk_mode(x))
        return KERNEL_ERR_NONE;
    char on = atom_getlong(atoms) ? 1 : 0;
    if (on == x->toolbarvisible)
        return KERNEL_ERR_NONE;
    // The frame is told before the field changes, so during these calls "toolbarvisible" still
    // reads the old value. Without a frame the field alone is set.
    if (x->patcherframe) {
        x->patcherframe->setToolbarMode(on ? PatcherToolbarComponent::dynamic : PatcherToolbarComponent::noToolbars,
                                        true);
        // toolbarid_set asks for no rebuild while the toolbar is hidden, so showing it asks for
        // one here and an id changed in the meantime is taken up.
        if (on)
            x->patcherframe->toolbarChanged();
    }
    x->toolbarvisible = on;
    return KERNEL_ERR_NONE;
}

/* The target is attached, so that its freeing clears the field before
   anything asks it to redraw. */
t_kernel_err explorertarget_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // Setting the same target again must stop here: going on would attach it a second time and
    // then detach it as the previous one.
    t_object *previous = x->explorertarget;
    auto *target = static_cast<t_object *>(atom_getobj(atoms));
    if (previous == target)
        return KERNEL_ERR_NONE;
    // Stored before the old target is redrawn, so that the box already finds itself no longer the
    // target. A null object clears the target.
    x->explorertarget = target;
    if (target)
        object_attach_byptr_register(x, target, _sym_(nobox));
    if (previous) {
        // The old target is cast to a box for the redraw, so anything set as a target must be a
        // box. The new target is not redrawn here.
        object_detach_byptr(x, previous);
        jbox_redraw(reinterpret_cast<t_jbox *>(previous));
    }
    return KERNEL_ERR_NONE;
}

t_kernel_err fitinwindow_set(t_patcherview *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    x->fitinwindow = atom_getlong(atoms) ? 1 : 0;
    return KERNEL_ERR_NONE;
}

t_kernel_err patcherframe_get(t_patcherview *x, t_object *, long *count, t_atom **atoms)
{
    // Answers through frame_of, not with the value of the field, although the attribute is
    // registered at the field's offset.
    return answer_object(count, atoms, frame_of(x));
}

/* ---- Registration ---- */

void add(t_class *c, const char *name, t_symbol *type, long flags, method get, method set)
{
    // For attributes with no field behind them: the getter computes the answer, and a null setter
    // goes with the read-only flags.
    class_addattr(c, attribute_new(name, type, flags, get, set));
}

void add_field(t_class *c, const char *name, t_symbol *type, long flags, size_t offset, method set = nullptr)
{
    // Reading uses the field directly. Without a setter a write goes straight into it too, so the
    // type given must match the field's, such as char for the switches, and no range check or 0/1
    // reduction takes place.
    class_addattr(c, attr_offset_new(name, type, flags, nullptr, set, static_cast<long>(offset)));
}

void add_rect(t_class *c, const char *name, long flags, method get, method set)
{
    class_addattr(c, attribute_new(name, _sym_(float64), flags, get, set));
}

} // namespace

// The offsets are those of t_patcherview, so the class passed must be the one whose instances are
// that record.
void add_attributes(t_class *c)
{
    t_symbol *ch = _sym_(char), *obj = _sym_(object), *f64 = _sym_(float64), *symb = _sym_(symbol);
    add_field(c, "visible", ch, 0, offsetof(t_patcherview, visible), as_method(visible_set));
    add_field(c, "locked", ch, 0, offsetof(t_patcherview, locked), as_method(locked_set));
    add_field(c, "autolockunselected", ch, 0, offsetof(t_patcherview, autolockunselected));
    add_field(c, "operateselected", ch, 0, offsetof(t_patcherview, operateselected));
    add_field(c, "unlockedinteraction", ch, 0, offsetof(t_patcherview, unlockedinteraction));
    add_field(c, "presentation", ch, 0, offsetof(t_patcherview, presentation), as_method(presentation_set));
    add(c, "zoomfactor", f64, 0, as_method(zoomfactor_get), as_method(zoomfactor_set));
    add(c, "nextview", obj, k_readonly, as_method(nextview_get), nullptr);
    add_rect(c, "rect", 0, as_method(rect_get), as_method(rect_set));
    add_rect(c, "windowrect", 0, as_method(rect_get), as_method(rect_set));
    add_rect(c, "viewspan", k_readonly, as_method(viewspan_get), nullptr);
    // A fixed array of four doubles kept in the record, unlike the other rectangles, which are
    // computed by their getters.
    class_addattr(c, attr_offset_array_new("minimumviewspan", f64, 4, 0, nullptr, nullptr, 0,
                                           static_cast<long>(offsetof(t_patcherview, minimumviewspan))));
    add_rect(c, "visiblecanvasrect", 0, as_method(visiblecanvasrect_get), as_method(visiblecanvasrect_set));
    add_rect(c, "unclippedcanvasrect", k_readonly, as_method(visiblecanvasrect_get), nullptr);
    add_field(c, "patcher", obj, k_readonly, offsetof(t_patcherview, patcher));
    add(c, "topview", obj, k_readonly, as_method(topview_get), nullptr);
    add(c, "viewownswindow", obj, k_readonly, as_method(viewownswindow_get), nullptr);
    add_field(c, "owner", obj, 0, offsetof(t_patcherview, owner), as_method(owner_set));
    add_field(c, "listwindow", ch, 0, offsetof(t_patcherview, listwindow));
    add_field(c, "enablehscroll", ch, 0, offsetof(t_patcherview, enablehscroll), as_method(scroll_set));
    add_field(c, "enablevscroll", ch, 0, offsetof(t_patcherview, enablevscroll), as_method(scroll_set));
    add_field(c, "hashorizscroll", ch, 0, offsetof(t_patcherview, enablehscroll), as_method(scroll_set));
    add_field(c, "hasvertscroll", ch, 0, offsetof(t_patcherview, enablevscroll), as_method(scroll_set));
    add(c, "selectedboxes", obj, 0, as_method(selectedboxes_get), as_method(selectedboxes_set));
    add(c, "selectedlines", obj, 0, as_method(selectedlines_get), as_method(selectedlines_set));
    add(c, "fonttarget", obj, k_readonly, as_method(fonttarget_get), nullptr);
    add(c, "editbox", obj, k_readonly, as_method(editbox_get), nullptr);
    add(c, "dirty", ch, 0, as_method(owner_or_patcher_get), as_method(owner_or_patcher_set));
    // Setting stores the view's own title in the field, while reading goes through title_get, so
    // an owner's title can still hide what was set.
    class_addattr(c, attr_offset_new("title", symb, 0, as_method(title_get), nullptr,
                                     static_cast<long>(offsetof(t_patcherview, title))));
    add(c, "titleoverride", ch, k_readonly, as_method(titleoverride_get), nullptr);
    // One getter serves all four names, since it takes the name from the attribute it is called
    // for.
    for (const char *name : {"name", "filepath", "savefilepath", "filename"})
        add(c, name, symb, k_readonly, as_method(owner_or_patcher_get), nullptr);
    add(c, "enabletransparentbgwithtitlebar", ch, k_readonly, as_method(transparentbg_get), nullptr);
    add(c, "bgcolor", f64, 0, as_method(bgcolor_get), as_method(refuse));
    add_field(c, "active", ch, 0, offsetof(t_patcherview, active));
    add_field(c, "showcpuusage", ch, 0, offsetof(t_patcherview, showcpuusage));
    add_field(c, "grid", ch, 0, offsetof(t_patcherview, grid), as_method(grid_set));
    add_field(c, "gridsnap", ch, 0, offsetof(t_patcherview, gridsnap));
    add_field(c, "snaptoobjects", ch, 0, offsetof(t_patcherview, snaptoobjects));
    add_field(c, "toolbarid", symb, 0, offsetof(t_patcherview, toolbarid), as_method(toolbarid_set));
    add_field(c, "toolbarvisible", ch, 0, offsetof(t_patcherview, toolbarvisible), as_method(toolbarvisible_set));
    add_field(c, "keydelegate", obj, 0, offsetof(t_patcherview, keydelegate));
    add_field(c, "explorertarget", obj, 0, offsetof(t_patcherview, explorertarget), as_method(explorertarget_set));
    add_field(c, "captionowner", obj, 0, offsetof(t_patcherview, captionowner));
    add_field(c, "fitinwindow", ch, 0, offsetof(t_patcherview, fitinwindow), as_method(fitinwindow_set));
    // Writes go into the field, but a read may differ from what was written: drawerwidth_get
    // computes the width when the window cannot be resized.
    class_addattr(c, attr_offset_new("drawerwidth", _sym_(long), 0, as_method(drawerwidth_get), nullptr,
                                     static_cast<long>(offsetof(t_patcherview, drawerwidth))));
    add_field(c, "overridelockedcommandenable", ch, 0, offsetof(t_patcherview, overridelockedcommandenable));
    add_field(c, "drawer_cantresize", ch, 0, offsetof(t_patcherview, drawer_cantresize));
    add_field(c, "findmaster", obj, 0, offsetof(t_patcherview, findmaster));
    add_field(c, "ismappingenabled", ch, k_readonly, offsetof(t_patcherview, ismappingenabled));
    add_field(c, "mapping_ctx_box", obj, k_readonly, offsetof(t_patcherview, mapping_ctx_box));
    add_field(c, "drawercontroller", obj, 0, offsetof(t_patcherview, drawercontroller));
    class_addattr(c, attr_offset_new("patcherframe", obj, 0, as_method(patcherframe_get), nullptr,
                                     static_cast<long>(offsetof(t_patcherview, patcherframe))));
}

} // namespace vyl::editor::view
