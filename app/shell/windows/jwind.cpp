/*
 * The window object "jwind": its life, its links to its owner and command
 * target, which may go first, and its geometry.  It owns one window of the
 * desktop behind the seam; without a desktop it has none.
 */
#include "jwind_record.h"

#include <cmath>

#include "vyl/internal/jcommand.h"

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/obex.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

// Creates and destroys the window object and keeps its pointers to its owner and command target
// valid. The constructor attaches to the owner and asks the desktop for a window, and from then on
// the owner's notifications refresh the title, dirty mark and background. Later code must allow
// for a null component, since no desktop means no window, and for a null assoc, since the owner
// may be freed first. The attribute accessors reach the owner through the forwarding pair here.
char g_vyl_activelock = 0;
char g_vyl_inside_titleset = 0;

namespace {

t_class *s_class = nullptr;

/* Screen values come as doubles; a window lies on whole pixels. */
int pixel(double v)
{
    // The small bias lifts a value that arithmetic left just under a half: 2.49999999 becomes
    // 2.500000005 and rounds to 3. It also sends an exact negative half upwards, so -2.5 gives -2.
    return static_cast<int>(std::lround(v + 1.5e-8));
}

void dorepaint(t_jwind *x)
{
    if (x->component)
        x->component->repaint();
}

void jwind_makewind(t_jwind *x)
{
    if (vyl::windows::Desktop *desktop = vyl::windows::desktop())
        x->component = desktop->makeWindow(x, x->assoc).release();
}

void *jwind_new(t_symbol *, long argc, t_atom *argv)
{
    // An owner object is required as first argument; without it nothing is allocated and the
    // caller gets null.
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_OBJ || !atom_getobj(argv))
        return nullptr;
    auto *x = static_cast<t_jwind *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    object_register(_sym_(nobox), symbol_unique(), x);
    x->assoc = static_cast<t_object *>(atom_getobj(argv));
    // The command target starts out as the owner and then shares the owner's attachment, so no
    // second attach is made for it.
    x->commandtarget = x->assoc;
    x->component = nullptr;
    x->refcount = 0;
    x->npending = 0;
    x->pendingkind = 0;
    x->userwantsmenu = 1;
    x->active = 0;
    for (int &limit : x->contentlimits)
        limit = 0;
    x->repaint = qelem_new(x, as_method(dorepaint));
    object_attach_byptr(x, x->assoc);
    jwind_makewind(x);
    return x;
}

/* The application names no freed window as its active one. */
void forget_active(t_jwind *x)
{
    t_object *app = gensym("vyl")->s_thing;
    if (!app)
        return;
    for (t_symbol *name : {_sym_(activewindow), gensym("activenonfloatingwindow")})
        if (object_attr_getobj(app, name) == &x->ob)
            object_attr_setobj(app, name, nullptr);
}

void jwind_free(t_jwind *x)
{
    qelem_free(x->repaint);
    jmenu_cleartargetwind(&x->ob);
    // A separate attachment exists only while the target differs from the owner; the same test
    // guards each attach and detach of the target.
    if (x->commandtarget && x->commandtarget != x->assoc)
        object_detach_byptr(x, x->commandtarget);
    if (x->assoc)
        object_detach_byptr(x, x->assoc);
    vyl::windows::order_remove(x);
    forget_active(x);
    delete x->component;
    x->component = nullptr;
}

void jwind_notify(t_jwind *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == _sym_(free)) {
        if (sender == x->assoc) {
            object_detach_byptr(x, x->assoc);
            // A target equal to the owner dies with it, so both pointers are cleared on this one
            // notification.
            if (x->commandtarget == x->assoc)
                x->commandtarget = nullptr;
            x->assoc = nullptr;
        } else if (sender == x->commandtarget) {
            object_detach_byptr(x, x->commandtarget);
            x->commandtarget = nullptr;
        }
        return;
    }
    if (sender != x->assoc || !x->component)
        return;
    if (msg == _sym_(attr_modified)) {
        auto *name = static_cast<t_symbol *>(object_method(data, _sym_(getname)));
        if (name == _sym_(dirty))
            x->component->updateDirty();
        else if (name == _sym_(title))
            x->component->updateTitle();
        else if (name == _sym_(bgcolor))
            x->component->updateBackgroundColor();
    } else if (msg == gensym("activetabviewchanged")) {
        x->component->updateBackgroundColor();
    }
}

} // namespace

namespace vyl::windows {

Window *window_of(t_jwind *x)
{
    return x ? x->component : nullptr;
}

t_object *object_of(t_jwind *x)
{
    return x ? &x->ob : nullptr;
}

t_jwind *jwind_of(t_object *object)
{
    // The cast back relies on ob lying at the start of t_jwind. Before the class is registered
    // every object yields null.
    return object && s_class && object_class(object) == s_class ? reinterpret_cast<t_jwind *>(object) : nullptr;
}

t_kernel_err forward_get(t_jwind *x, t_symbol *name, long *count, t_atom **atoms)
{
    if (!x->assoc)
        return KERNEL_ERR_GENERIC;
    return object_attr_getvalueof(x->assoc, name, count, atoms);
}

t_kernel_err forward_set(t_jwind *x, t_symbol *name, long count, t_atom *atoms)
{
    if (!x->assoc)
        return KERNEL_ERR_GENERIC;
    return object_attr_setvalueof(x->assoc, name, count, atoms);
}

} // namespace vyl::windows

void jwind_initclass(void)
{
    // A second call does nothing, because s_class is set only at the end of the first.
    if (s_class)
        return;
    t_class *c =
        class_new("jwind", as_method(jwind_new), as_method(jwind_free), sizeof(t_jwind), nullptr, ATOMTYPE_GIMME, 0);
    class_obexoffset_set(c, static_cast<long>(offsetof(t_jwind, obex)));
    class_addmethod(c, as_method(jwind_notify), "notify", ATOMTYPE_CANT, 0);
    vyl::windows::add_messages(c);
    vyl::windows::add_legacy_messages(c);
    vyl::windows::add_list_messages(c);
    vyl::windows::add_close_messages(c);
    vyl::windows::add_attributes(c);
    vyl::windows::legacy_words();
    for (const char *name : {"invalidatetoolbar", "processactive", "activetabviewchanged"})
        gensym(name);
    class_register(_sym_(nobox), c);
    s_class = c;
}

void jwind_getrect(t_jwind *x, t_rect *rect)
{
    // Without a window the caller's rectangle stays untouched, so it must be initialised
    // beforehand.
    if (x && rect && x->component)
        *rect = x->component->contentRect();
}

void jwind_setrect(t_jwind *x, t_rect *rect)
{
    // Each value is rounded by itself: x 10.5 with width 20.5 becomes 11 and 21, putting the right
    // edge at 32.
    if (x && rect && x->component)
        x->component->setContentRect(pixel(rect->x), pixel(rect->y), pixel(rect->width), pixel(rect->height));
}

t_object *jwind_getowner(t_jwind *x)
{
    return x ? x->assoc : nullptr;
}

t_object *jwind_getassoc(t_jwind *x)
{
    // This gives the commandtarget field; the assoc field comes from jwind_getowner.
    return x ? x->commandtarget : nullptr;
}

void *jwind_getsyswind(t_jwind *x)
{
    return x && x->component ? x->component->nativeHandle() : nullptr;
}
