/*
 * The popup holder "jpopupholder": a patcher view's window when the view
 * shows as a popup beside another view's toolbar button.  The object
 * keeps the attributes' values (vyl/internal/jpopupholder.h) and answers
 * the window messages; the popup on screen comes from the desktop and,
 * without one, there is none (the messages then do nothing or fail).
 */
#include "vyl/internal/jpopupholder.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "vyl/internal/jwind.h"

#include "vyl/atom.h"
#include "vyl/attr_dictionary.h"
#include "vyl/attr_geometry.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

using vyl::windows::Box;
using vyl::windows::Popup;
using vyl::windows::PopupChange;
using vyl::windows::PopupSettings;

// ob has to stay the first member, since holders and t_object pointers are cast to each other. The
// settings are lent to the popup by reference in holder_new, while autodismiss lies outside them
// and is passed on when the popup is shown.
struct _jpopupholder {
    t_object ob;
    t_object *view;
    Popup *popup; // owned; null without a desktop
    char autodismiss;
    PopupSettings settings;
};

namespace {

t_class *s_class = nullptr;

t_jpopupholder *as_holder(t_object *x)
{
    return reinterpret_cast<t_jpopupholder *>(x);
}

/* ---- Attributes ---- */

constexpr long settings_offset(std::size_t field)
{
    // Turns an offset within PopupSettings into one from the start of the holder, which is what
    // the offset attributes need. If settings began at byte 48 and a field lay 3 bytes into it,
    // the result would be 51.
    return static_cast<long>(offsetof(t_jpopupholder, settings) + field);
}

// Call it after the new value is stored: the popup is told the kind of change and at most the old
// value, not the new one. Without a popup the setters just store.
void tell(t_jpopupholder *x, PopupChange what, float old = 0)
{
    if (x->popup)
        x->popup->changed(what, old);
}

// One setter serves six attributes and finds the field by the name of the attribute it was called
// for. The table is built on each call because its pointers lead into this holder's settings.
t_kernel_err set_flag(t_object *ob, t_object *attr, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_jpopupholder *x = as_holder(ob);
    PopupSettings &s = x->settings;
    auto *name = static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
    // Any nonzero number becomes 1, so the fields hold just 0 or 1.
    const char on = atom_getlong(atoms) ? 1 : 0;
    const struct {
        const char *name;
        char *field;
        PopupChange change;
        bool told;
    } flags[] = {
        {"followownerview", &s.followownerview, PopupChange::look, false},
        {"ignorekeypresses", &s.ignorekeypresses, PopupChange::keys, true},
        {"positioninsidetoolbar", &s.positioninsidetoolbar, PopupChange::look, false},
        {"drawarrow", &s.drawarrow, PopupChange::look, true},
        {"candragbackground", &s.candragbackground, PopupChange::look, false},
        {"clickscreenshouldblockmouse", &s.clickscreenshouldblockmouse, PopupChange::clickscreen, true},
    };
    // Entries with told false are stored without a word to the popup. A name that is not in the
    // table changes nothing and still returns success.
    for (const auto &f : flags)
        if (name == gensym(f.name)) {
            *f.field = on;
            if (f.told)
                tell(x, f.change);
        }
    return KERNEL_ERR_NONE;
}

// Just stores the value; holder_vis hands it to the popup the next time it is shown.
t_kernel_err set_autodismiss(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    as_holder(ob)->autodismiss = static_cast<char>(atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

// Keeps the pointer without notifying the popup. During creation this is early enough, as
// holder_new positions the popup after the attributes are set.
t_kernel_err set_object(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    as_holder(ob)->settings.ownerview = static_cast<t_object *>(atom_getobj(atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err set_symbol(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    as_holder(ob)->settings.toolbarcmd = atom_getsym(atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_thickness(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_jpopupholder *x = as_holder(ob);
    // The old thickness must be read before it is overwritten, because the popup receives it along
    // with the change.
    const float old = x->settings.borderthickness;
    x->settings.borderthickness = static_cast<float>(atom_getfloat(atoms));
    tell(x, PopupChange::border, old);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_cornersize(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_jpopupholder *x = as_holder(ob);
    x->settings.bordercornersize = static_cast<float>(atom_getfloat(atoms));
    tell(x, PopupChange::look);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_color(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_jpopupholder *x = as_holder(ob);
    // Fewer than four atoms change just the leading components: the list 1 0.5 sets the first two
    // and leaves the other two as they were. Atoms after the fourth are ignored.
    for (long i = 0; i < 4 && i < count; ++i)
        x->settings.bordercolor[i] = static_cast<float>(atom_getfloat(atoms + i));
    tell(x, PopupChange::look);
    return KERNEL_ERR_NONE;
}

/* "toolbaroffset" and "animationtime": floats stored as whole numbers. */
int *whole_field(t_jpopupholder *x, t_object *attr)
{
    auto *name = static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
    // Every name but "toolbaroffset" selects animationtime, so this pair of accessors fits these
    // two attributes and no others.
    return name == gensym("toolbaroffset") ? &x->settings.toolbaroffset : &x->settings.animationtime;
}

t_kernel_err get_whole(t_object *ob, t_object *attr, long *count, t_atom **atoms)
{
    t_atom a;
    // The int is converted to a float here because the attribute is declared float32.
    atom_setfloat(&a, *whole_field(as_holder(ob), attr));
    return vyl::atoms::answer(count, atoms, a);
}

t_kernel_err set_whole(t_object *ob, t_object *attr, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_jpopupholder *x = as_holder(ob);
    // The value is limited to the range -1000000 to 1000000 while still in the wide type, so the
    // cast to int cannot overflow. An input of 2500000 is stored as 1000000.
    const t_atom_long whole = vyl::atoms::float_to_long(atom_getfloat(atoms));
    *whole_field(x, attr) = static_cast<int>(std::clamp<t_atom_long>(whole, -1000000, 1000000));
    tell(x, PopupChange::look);
    return KERNEL_ERR_NONE;
}

t_kernel_err set_growpos(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    as_holder(ob)->settings.animationgrowpos = static_cast<char>(atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

t_kernel_err set_edges(t_object *ob, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    t_jpopupholder *x = as_holder(ob);
    x->settings.followedges = static_cast<char>(atom_getlong(atoms));
    tell(x, PopupChange::followedges);
    return KERNEL_ERR_NONE;
}

void add_attributes(t_class *c)
{
    // These attributes have a setter but no getter of their own: reading goes by the offset, while
    // writing passes through the setter so that the popup can be told. Offset and type must
    // therefore agree with the field.
    const auto field = [c](const char *name, t_symbol *type, long offset, method set) {
        class_addattr(c, attr_offset_new(name, type, 0, nullptr, set, offset));
    };
    field("ownerview", _sym_(object), settings_offset(offsetof(PopupSettings, ownerview)), as_method(set_object));
    field("toolbarcmd", _sym_(symbol), settings_offset(offsetof(PopupSettings, toolbarcmd)), as_method(set_symbol));
    field("autodismiss", _sym_(char), offsetof(t_jpopupholder, autodismiss), as_method(set_autodismiss));
    // Each name here also needs its entry in the table in set_flag; without one, setting the
    // attribute would succeed and store nothing.
    const struct {
        const char *name;
        std::size_t offset;
    } flags[] = {
        {"followownerview", offsetof(PopupSettings, followownerview)},
        {"ignorekeypresses", offsetof(PopupSettings, ignorekeypresses)},
        {"positioninsidetoolbar", offsetof(PopupSettings, positioninsidetoolbar)},
        {"drawarrow", offsetof(PopupSettings, drawarrow)},
        {"candragbackground", offsetof(PopupSettings, candragbackground)},
        {"clickscreenshouldblockmouse", offsetof(PopupSettings, clickscreenshouldblockmouse)},
    };
    for (const auto &f : flags)
        field(f.name, _sym_(char), settings_offset(f.offset), as_method(set_flag));
    field("borderthickness", _sym_(float32), settings_offset(offsetof(PopupSettings, borderthickness)),
          as_method(set_thickness));
    field("bordercornersize", _sym_(float32), settings_offset(offsetof(PopupSettings, bordercornersize)),
          as_method(set_cornersize));
    class_addattr(c, attr_offset_array_new("bordercolor", _sym_(float32), 4, 0, nullptr, as_method(set_color), 0,
                                           settings_offset(offsetof(PopupSettings, bordercolor))));
    // No offset attribute is used for these two, because the fields are ints while the attributes
    // are float32. The accessors convert between them.
    for (const char *name : {"toolbaroffset", "animationtime"})
        class_addattr(c, attribute_new(name, _sym_(float32), 0, as_method(get_whole), as_method(set_whole)));
    field("animationgrowpos", _sym_(char), settings_offset(offsetof(PopupSettings, animationgrowpos)),
          as_method(set_growpos));
    field("followedges", _sym_(char), settings_offset(offsetof(PopupSettings, followedges)), as_method(set_edges));
}

/* ---- Messages ---- */

t_atom_long holder_notify(t_jpopupholder *, t_symbol *, t_symbol *, void *, void *)
{
    return 0;
}

// autodismiss is read at this moment, so changing the attribute while the popup is on screen sends
// it nothing.
void holder_vis(t_jpopupholder *x)
{
    if (x->popup)
        x->popup->show(x->autodismiss != 0);
}

void holder_invis(t_jpopupholder *x)
{
    if (x->popup)
        x->popup->hide();
}

// Without a popup, or with a null rect, this fails and leaves the caller's rectangle untouched.
t_kernel_err holder_getrect(t_jpopupholder *x, t_rect *rect)
{
    if (!x->popup || !rect)
        return KERNEL_ERR_GENERIC;
    const Box b = x->popup->canvasBounds();
    *rect = {double(b.x), double(b.y), double(b.width), double(b.height)};
    return KERNEL_ERR_NONE;
}

t_kernel_err holder_setrect(t_jpopupholder *x, t_rect *rect)
{
    if (!x->popup || !rect)
        return KERNEL_ERR_GENERIC;
    x->popup->setCanvasBounds(vyl::windows::enclosing_box(*rect));
    return KERNEL_ERR_NONE;
}

// First half of a pair: the follower is dropped before the window's rectangle is set, and
// "didsetwindowrect" adds it again afterwards. A sender should send both, in this order.
void holder_willsetwindowrect(t_jpopupholder *x)
{
    if (x->popup)
        x->popup->dropFollower();
}

void holder_didsetwindowrect(t_jpopupholder *x)
{
    if (x->popup)
        x->popup->addFollower();
}

// Without a popup the caller's pointer is set to null, so it does not keep an old value. A null
// out is accepted.
void holder_getdefaultfocuscomponent(t_jpopupholder *x, void **out)
{
    if (out)
        *out = x->popup ? x->popup->focusComponent() : nullptr;
}

void holder_getcomponentpeer(t_jpopupholder *x, void **out)
{
    if (out)
        *out = x->popup ? x->popup->peer() : nullptr;
}

t_atom_long holder_paintsbackground(t_jpopupholder *)
{
    return 1;
}

void holder_helpok(t_jpopupholder *, t_atom_long *out)
{
    if (out)
        *out = 0;
}

/* ---- Life ---- */

void *holder_new(t_symbol *, long argc, t_atom *argv)
{
    // The first argument must be a non-null view object, otherwise no holder is made. A dictionary
    // of attributes may follow as the second.
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_OBJ || !atom_getobj(argv))
        return nullptr;
    auto *x = static_cast<t_jpopupholder *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->view = static_cast<t_object *>(atom_getobj(argv));
    // object_alloc provides memory but runs no C++ constructor, so the settings are constructed in
    // place. This must precede makePopup, which takes a reference to them, and the attribute
    // setters, which write into them.
    new (&x->settings) PopupSettings();
    // release() hands the popup from the unique_ptr to the holder, and holder_free deletes it.
    // With no desktop, or one that makes no popup, the holder still exists and serves as a store
    // of attribute values.
    if (vyl::windows::Desktop *desktop = vyl::windows::desktop())
        x->popup = desktop->makePopup(&x->ob, x->view, x->settings).release();
    if (x->popup) {
        t_rect r = {};
        // The popup starts with the view's own rectangle; if that cannot be read, its bounds are
        // left as they were made.
        if (object_attr_get_rect(x->view, _sym_(rect), &r) == KERNEL_ERR_NONE)
            x->popup->setCanvasBounds(vyl::windows::enclosing_box(r));
    }
    // Processed once the popup exists, so that setters which report a change reach it.
    if (argc >= 2 && atom_gettype(argv + 1) == ATOMTYPE_OBJ && atom_getobj(argv + 1))
        attr_dictionary_process(x, static_cast<t_dictionary *>(atom_getobj(argv + 1)));
    // Comes last because bounds, "ownerview" and "toolbarcmd" have to be in place by now; the
    // setters of those two attributes do not tell the popup, so an earlier call would miss them.
    if (x->popup)
        x->popup->positionNearToolbarButton();
    return x;
}

// Deleting a null popup is harmless, so holders made without a desktop need no separate path.
void holder_free(t_jpopupholder *x)
{
    delete x->popup;
    x->popup = nullptr;
}

} // namespace

namespace vyl::windows {

// This definition makes no popup. holder_new then keeps a null pointer, with which "vis" does
// nothing and "getrect" fails.
std::unique_ptr<Popup> Desktop::makePopup(t_object *, t_object *, PopupSettings &)
{
    return nullptr;
}

} // namespace vyl::windows

void jpopupholder_initclass(void)
{
    if (s_class)
        return;
    // ATOMTYPE_GIMME passes the creation arguments on as a count and an array, which holder_new
    // checks itself.
    t_class *c = class_new("jpopupholder", as_method(holder_new), as_method(holder_free), sizeof(t_jpopupholder),
                           nullptr, ATOMTYPE_GIMME, 0);
    // ATOMTYPE_CANT marks messages whose arguments are raw C pointers, such as the t_rect of
    // "getrect", which cannot be given as atoms. The sender must match the handler's parameters
    // exactly, since they are not checked.
    class_addmethod(c, as_method(holder_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_invis), "invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_getrect), "getrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_setrect), "setrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_willsetwindowrect), "willsetwindowrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_didsetwindowrect), "didsetwindowrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_getdefaultfocuscomponent), "getdefaultfocuscomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_getcomponentpeer), "getcomponentpeer", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_paintsbackground), "paintsbackground", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(holder_helpok), "helpok", ATOMTYPE_CANT, 0);
    add_attributes(c);
    class_register(_sym_(nobox), c);
    // Set once the class is complete and registered. holder_new allocates from this pointer, so
    // this function has to run before a holder is created.
    s_class = c;
}
