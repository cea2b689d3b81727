/*
 * The window object's attributes: the frame's flags and geometry read from
 * and written to its window, a few of the owner's own passed through, and
 * its links.  Every accessor of the window's flags and geometry fails
 * with -1 without a window, every forwarded one without an owner.
 */
#include <cstring>

#include "jwind_record.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace vyl::windows {
namespace {

using vyl::atoms::answer_long;
using vyl::atoms::answer_object;

// Registers the window object's attributes and supplies their accessors. One getter and setter
// pair serves a whole group of attributes: it asks the attribute object for its name and uses that
// to pick a table row, a rectangle layout or the owner's attribute of the same name. Plain fields
// are exposed by offset instead, and the command target has its own setter because a change must
// also move an attachment. The constant below marks attributes that clients may not set.
constexpr long k_readonly = ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER;

t_jwind *as_jwind(t_object *x)
{
    return reinterpret_cast<t_jwind *>(x);
}

t_symbol *name_of(t_object *attr)
{
    return static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
}

/* ---- The frame's flags ---- */

struct Flag {
    // The key that flag_named compares with the attribute's name, so it must be spelled exactly as
    // in add_attributes.
    const char *name;
    bool (*get)(Window &w);
    // The setter also receives the window object, because set_titlebar has to tell its own window
    // from the active one.
    void (*set)(t_jwind *x, Window &w, bool on);
};

// Changes the border, then brings the active window back to the front if it is a different one. An
// active object of another class is left alone, as jwind_of returns null for it.
void set_titlebar(t_jwind *x, Window &w, bool on)
{
    w.setPlainBorder(!on);
    t_object *app = gensym("vyl")->s_thing;
    t_object *active = app ? object_attr_getobj(app, _sym_(activewindow)) : nullptr;
    if (active && active != &x->ob && jwind_of(active))
        object_method(active, gensym("bringtofront"));
}

/* Entering the full screen where every display has a space of its own
   needs a window that can be resized, with a title bar, not floating. */
void set_fullscreen(t_jwind *, Window &w, bool on)
{
    // The three changes come before the full-screen request, since the window must already qualify
    // when it is made. With no desktop, or with displays that share one space, the frame is left
    // as it is.
    if (on && desktop() && desktop()->displaysHaveSeparateSpaces()) {
        w.setFloating(false);
        w.setPlainBorder(false);
        w.setResizable(true);
    }
    w.setReallyFullScreen(on);
}

// A new frame flag needs a row here and a registration with flag_get and flag_set in
// add_attributes. A name registered without a row makes both accessors return the generic error.
const Flag k_flags[] = {
    {"hasgrow", [](Window &w) { return w.isResizable(); }, [](t_jwind *, Window &w, bool on) { w.setResizable(on); }},
    {"hastitlebar", [](Window &w) { return !w.hasPlainBorder(); }, set_titlebar},
    {"haszoom", [](Window &w) { return w.hasButton(Button::zoom); },
     [](t_jwind *, Window &w, bool on) { w.setButton(Button::zoom, on); }},
    {"hasminimize", [](Window &w) { return w.hasButton(Button::minimise); },
     [](t_jwind *, Window &w, bool on) { w.setButton(Button::minimise, on); }},
    {"hasclose", [](Window &w) { return w.hasButton(Button::close); },
     [](t_jwind *, Window &w, bool on) { w.setButton(Button::close, on); }},
    {"floating", [](Window &w) { return w.isFloating(); }, [](t_jwind *, Window &w, bool on) { w.setFloating(on); }},
    {"fullscreen", [](Window &w) { return w.isFullScreen(); }, set_fullscreen},
    {"zoomed", [](Window &w) { return w.isFullScreen(); }, [](t_jwind *, Window &w, bool on) { w.setMaximised(on); }},
    {"minimized", [](Window &w) { return w.isMinimised(); }, [](t_jwind *, Window &w, bool on) { w.setMinimised(on); }},
    {"ishud", [](Window &w) { return w.isHud(); }, [](t_jwind *, Window &w, bool on) { w.setHud(on); }},
};

const Flag *flag_named(t_symbol *name)
{
    for (const Flag &flag : k_flags)
        if (std::strcmp(flag.name, name->s_name) == 0)
            return &flag;
    return nullptr;
}

t_kernel_err flag_get(t_object *ob, t_object *attr, long *count, t_atom **atoms)
{
    t_jwind *x = as_jwind(ob);
    const Flag *flag = flag_named(name_of(attr));
    if (!flag || !x->component)
        return KERNEL_ERR_GENERIC;
    return answer_long(count, atoms, flag->get(*x->component) ? 1 : 0);
}

t_kernel_err flag_set(t_object *ob, t_object *attr, long count, t_atom *atoms)
{
    t_jwind *x = as_jwind(ob);
    const Flag *flag = flag_named(name_of(attr));
    if (!flag || !x->component || count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // Any nonzero number turns the flag on, so 5 acts like 1; atoms after the first are ignored.
    flag->set(x, *x->component, atom_getlong(atoms) != 0);
    return KERNEL_ERR_NONE;
}

/* ---- Geometry ---- */

t_kernel_err rect_get(t_object *ob, t_object *attr, long *count, t_atom **atoms)
{
    t_jwind *x = as_jwind(ob);
    if (!x->component)
        return KERNEL_ERR_GENERIC;
    // The same getter answers "rect" with four values and any other name, here "size", with two.
    const bool whole = name_of(attr) == _sym_(rect);
    char alloc = 0;
    if (atom_alloc_array(whole ? 4 : 2, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    t_rect r = {};
    jwind_getrect(x, &r);
    const double values[] = {r.x, r.y, r.width, r.height};
    // Skipping two entries drops the position: for a window at 100, 50 measuring 640 by 480,
    // "size" yields 640 480 and "rect" yields 100 50 640 480.
    const double *from = whole ? values : values + 2;
    *count = whole ? 4 : 2;
    for (long k = 0; k < *count; ++k)
        atom_setfloat(*atoms + k, from[k]);
    return KERNEL_ERR_NONE;
}

t_kernel_err rect_set(t_object *ob, t_object *attr, long count, t_atom *atoms)
{
    t_jwind *x = as_jwind(ob);
    const bool whole = name_of(attr) == _sym_(rect);
    // Too few atoms are refused before anything changes: "rect" needs four, "size" two.
    if (!x->component || !atoms || count < (whole ? 4 : 2))
        return KERNEL_ERR_GENERIC;
    t_rect r = {};
    // Starting from the current rectangle lets "size" keep the window's position, as only width
    // and height are overwritten then.
    jwind_getrect(x, &r);
    if (whole) {
        r.x = atom_getfloat(atoms);
        r.y = atom_getfloat(atoms + 1);
        // Moves past the position so that the shared code below finds the width first. For 10 20
        // 300 200 it then reads 300 and 200.
        atoms += 2;
    }
    r.width = atom_getfloat(atoms);
    r.height = atom_getfloat(atoms + 1);
    jwind_setrect(x, &r);
    return KERNEL_ERR_NONE;
}

/* ---- The owner's, passed through ---- */

t_kernel_err forwarded_get(t_object *ob, t_object *attr, long *count, t_atom **atoms)
{
    // The owner is asked under the attribute's own name, so a name registered with this pair must
    // be one the owner knows.
    return forward_get(as_jwind(ob), name_of(attr), count, atoms);
}

t_kernel_err forwarded_set(t_object *ob, t_object *attr, long count, t_atom *atoms)
{
    return forward_set(as_jwind(ob), name_of(attr), count, atoms);
}

/* ---- Links and the menu wish ---- */

t_kernel_err commandtarget_set(t_object *ob, t_object *, long count, t_atom *atoms)
{
    t_jwind *x = as_jwind(ob);
    // The old target is detached while its pointer is still at hand. The owner is skipped, because
    // its attachment belongs to the assoc link and must outlive a change of target.
    if (x->commandtarget && x->commandtarget != x->assoc)
        object_detach_byptr(x, x->commandtarget);
    // An empty list or an atom that is not an object clears the target and still counts as
    // success.
    x->commandtarget = count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_OBJ
                           ? static_cast<t_object *>(atom_getobj(atoms))
                           : nullptr;
    // The attachment brings the target's "free" notification to jwind_notify, which clears the
    // pointer; without it the pointer would dangle once the target is freed.
    if (x->commandtarget && x->commandtarget != x->assoc)
        object_attach_byptr(x, x->commandtarget);
    return KERNEL_ERR_NONE;
}

t_kernel_err neighbour_get(t_object *ob, t_object *attr, long *count, t_atom **atoms)
{
    t_jwind *x = as_jwind(ob);
    t_jwind *found = name_of(attr) == _sym_(next) ? jwind_getnext(x) : jwind_getprev(x);
    // At either end of the window order the getter fails rather than answering with a null object.
    if (!found)
        return KERNEL_ERR_GENERIC;
    return answer_object(count, atoms, found);
}

t_kernel_err hasmenu_get(t_object *ob, t_object *, long *count, t_atom **atoms)
{
    return answer_long(count, atoms, as_jwind(ob)->userwantsmenu ? 1 : 0);
}

t_kernel_err hasmenu_set(t_object *ob, t_object *, long count, t_atom *atoms)
{
    t_jwind *x = as_jwind(ob);
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    // The wish is stored even without a window, unlike the frame flags, which have nowhere to live
    // but the window itself.
    x->userwantsmenu = atom_getlong(atoms) ? 1 : 0;
    if (x->component)
        x->component->updateUserWantsMenu();
    return KERNEL_ERR_NONE;
}

void add(t_class *c, const char *name, t_symbol *type, long flags, method get, method set)
{
    class_addattr(c, attribute_new(name, type, flags, get, set));
}

void add_field(t_class *c, const char *name, t_symbol *type, long flags, long offset)
{
    class_addattr(c, attr_offset_new(name, type, flags, nullptr, nullptr, offset));
}

} // namespace

void add_attributes(t_class *c)
{
    const method fget = as_method(flag_get);
    const method fset = as_method(flag_set);
    const method pget = as_method(forwarded_get);
    const method pset = as_method(forwarded_set);
    add_field(c, "component", _sym_(object), 0, offsetof(t_jwind, component));
    add_field(c, "refcount", _sym_(long), 0, offsetof(t_jwind, refcount));
    add_field(c, "active", _sym_(char), 0, offsetof(t_jwind, active));
    add(c, "hashorizscroll", _sym_(char), 0, pget, pset);
    add(c, "hasvertscroll", _sym_(char), 0, pget, pset);
    for (const char *flag : {"hasgrow", "hastitlebar", "haszoom", "hasminimize", "hasclose", "floating", "fullscreen",
                             "zoomed", "minimized"})
        add(c, flag, _sym_(char), 0, fget, fset);
    add(c, "size", _sym_(float64), 0, as_method(rect_get), as_method(rect_set));
    add(c, "rect", _sym_(float64), 0, as_method(rect_get), as_method(rect_set));
    add(c, "visible", _sym_(char), 0, pget, pset);
    add(c, "title", _sym_(symbol), 0, pget, pset);
    // Read-only because a plain store into the field would bypass the attach and detach that keep
    // the owner link valid.
    add_field(c, "assoc", _sym_(object), k_readonly, offsetof(t_jwind, assoc));
    // Reading is a plain load from the field, but writing goes through commandtarget_set so that
    // the attachment follows the pointer.
    class_addattr(c, attr_offset_new("commandtarget", _sym_(object), 0, nullptr, as_method(commandtarget_set),
                                     offsetof(t_jwind, commandtarget)));
    add(c, "dirty", _sym_(char), 0, pget, pset);
    // Attributes without a setter, here and at "filepath", carry the read-only flags.
    add(c, "next", _sym_(object), k_readonly, as_method(neighbour_get), nullptr);
    add(c, "prev", _sym_(object), k_readonly, as_method(neighbour_get), nullptr);
    add(c, "listwindow", _sym_(char), 0, pget, pset);
    add(c, "filepath", _sym_(symbol), k_readonly, pget, nullptr);
    add(c, "hasmenu", _sym_(char), 0, as_method(hasmenu_get), as_method(hasmenu_set));
    // Exposes the field behind "hasmenu" directly; only hasmenu_set also tells the window about a
    // change.
    add_field(c, "userwantsmenu", _sym_(char), 0, offsetof(t_jwind, userwantsmenu));
    add(c, "ishud", _sym_(char), 0, fget, fset);
}

} // namespace vyl::windows
