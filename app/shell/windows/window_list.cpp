/*
 * The list of document windows and their stacking order.  The list is
 * the desktop's list of top-level windows, of which only document windows
 * count; the stacking order is the window objects' own, front to back,
 * kept as they are shown, activated and sent back (the window system's
 * own order is not one the application can read on every desktop).  Here
 * too: the window-menu moves, activation, and the names of untitled
 * documents, which are never reused while the application runs.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "jwind_record.h"

#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"
#include "vyl/internal/sysmenu.h"

namespace {

// Answers which document windows exist and how they are stacked, from two separate sources: the
// installed desktop is asked by index each time, while s_order holds window pointers from front to
// back and changes only through the order_ functions and set_desktop. Activation moves a window to
// the front of s_order; the send-behind paths move the component first and then the list, so both
// tell the same story. Walks over the desktop use count() and at(), which give 0 and null while no
// desktop is installed.
vyl::windows::Desktop *s_desktop = nullptr;
std::vector<t_jwind *> s_order; // front to back
long s_nextuntitled = 1;
const char k_untitled[] = "Untitled";

int count()
{
    return s_desktop ? s_desktop->count() : 0;
}

t_jwind *at(int index)
{
    // The count is asked again on each call, so an index that a walk still holds after a callback
    // closed windows gives null instead of reaching past the end. Null also stands for a top-level
    // window that is no document window, so callers must test for it.
    return s_desktop && index >= 0 && index < s_desktop->count() ? s_desktop->at(index) : nullptr;
}

t_object *application()
{
    return gensym("vyl")->s_thing;
}

t_jwind *order_front()
{
    return s_order.empty() ? nullptr : s_order.front();
}

void previouswindow(t_jwind *x, t_symbol *, long, t_atom *)
{
    // jwind_getprev already wraps from the front to the back; the fallback below serves a window
    // that is not listed or has no component.
    t_jwind *chosen = jwind_getprev(x);
    if (!chosen)
        chosen = vyl::windows::order_back();
    if (chosen && chosen->component)
        object_method(chosen, gensym("bringtofront"));
}

void sendtoback(t_jwind *x)
{
    t_jwind *back = vyl::windows::order_back();
    // With x already at the back there is nothing to move, and going on would place it behind
    // itself.
    if (!back || back == x || !x->component || !back->component)
        return;
    x->component->toBehind(*back->component);
    vyl::windows::order_behind(x, back);
}

void nextwindow(t_jwind *x, t_symbol *, long, t_atom *)
{
    // The successor is chosen before x moves, since afterwards x is last and has none. With the
    // order A, B, C and x = A, B is chosen, the list becomes B, C, A, and B is raised. With x = C
    // there is no successor, so the front window A is taken.
    t_jwind *chosen = jwind_getnext(x);
    if (!chosen)
        chosen = order_front();
    sendtoback(x);
    if (chosen && chosen->component)
        object_method(chosen, gensym("bringtofront"));
}

void sendwindowtoback(t_jwind *x, t_symbol *, long, t_atom *)
{
    sendtoback(x);
}

void sendbehind(t_jwind *x, t_jwind *other)
{
    if (!other || other == x || !x->component || !other->component)
        return;
    x->component->toBehind(*other->component);
    vyl::windows::order_behind(x, other);
}

/* The class methods keep the forms their callers use: "iterate" the
   callback and its argument, "withnativehandle" the handle. */
void *iterate_method(long (*fn)(t_object *, void *, t_jwind *), void *arg)
{
    return reinterpret_cast<void *>(jwind_iterate(fn, arg));
}

void *withnativehandle_method(void *handle)
{
    return jwind_withnativehandle(handle);
}

long send_refreshscrollbarmode(t_object *owner, void *, t_jwind *)
{
    object_method(owner, gensym("refreshscrollbarmode"));
    return 0;
}

long send_processactive(t_object *owner, void *value, t_jwind *)
{
    object_method(owner, gensym("processactive"), value);
    return 0;
}

} // namespace

namespace vyl::windows {

void set_desktop(Desktop *desktop)
{
    s_desktop = desktop;
    // Without a desktop no window can be looked up, so the stacking order is dropped with it
    // rather than left holding old pointers.
    if (!desktop)
        s_order.clear();
}

Desktop *desktop()
{
    return s_desktop;
}

void order_remove(t_jwind *x)
{
    // Removing a window that is not listed changes nothing. Both functions that insert call this
    // first, which keeps each window in the list at most once.
    s_order.erase(std::remove(s_order.begin(), s_order.end(), x), s_order.end());
}

void order_tofront(t_jwind *x)
{
    order_remove(x);
    s_order.insert(s_order.begin(), x);
}

void order_behind(t_jwind *x, t_jwind *other)
{
    order_remove(x);
    // The search must follow the removal, which shifts positions. In A, B, C, putting A behind B
    // first leaves B, C and then gives B, A, C. If other is not listed, x goes to the very back.
    auto found = std::find(s_order.begin(), s_order.end(), other);
    s_order.insert(found == s_order.end() ? found : found + 1, x);
}

t_jwind *order_back()
{
    return s_order.empty() ? nullptr : s_order.back();
}

void add_list_messages(t_class *c)
{
    class_addmethod(c, as_method(previouswindow), "previouswindow", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(nextwindow), "nextwindow", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(sendwindowtoback), "sendwindowtoback", ATOMTYPE_GIMME, 0);
    // The entries above take a symbol and an atom list; from here on the methods take plain C
    // arguments, so a caller must pass exactly the types in their signatures.
    class_addmethod(c, as_method(sendtoback), "sendtoback", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sendbehind), "sendbehind", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(iterate_method), "iterate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(withnativehandle_method), "withnativehandle", ATOMTYPE_CANT, 0);
}

} // namespace vyl::windows

// This is the number of indexes to try, not of documents: ToolkitDesktop counts every top-level
// window of the toolkit.
long jwind_getcount(void)
{
    return count();
}

t_object *jwind_getat(long index)
{
    return vyl::windows::object_of(at(static_cast<int>(index)));
}

t_object *jwind_getactive(void)
{
    return vyl::windows::object_of(s_desktop ? s_desktop->active() : nullptr);
}

long jwind_iterate(long (*fn)(t_object *owner, void *arg, t_jwind *window), void *arg)
{
    // Counting down means that a callback may close the window it is given without shifting those
    // still to come. Windows without an owner are passed over, and the first nonzero result ends
    // the walk and is returned.
    for (int k = count() - 1; fn && k >= 0; --k) {
        t_jwind *x = at(k);
        if (!x || !x->assoc)
            continue;
        if (long result = fn(x->assoc, arg, x))
            return result;
    }
    return 0;
}

t_jwind *jwind_fromsyswind(void *view)
{
    for (int k = count() - 1; view && k >= 0; --k)
        if (t_jwind *x = at(k); x && jwind_getsyswind(x) == view)
            return x;
    return nullptr;
}

t_jwind *jwind_withnativehandle(void *handle)
{
    static t_symbol *const getnativewind = gensym("getnativewind");
    for (int k = 0; k < count(); ++k) {
        t_jwind *x = at(k);
        if (!x)
            continue;
        void *native = nullptr;
        // An owner that answers getnativewind supplies the handle itself; method_false means that
        // it has no such method, and then the window's own system handle is compared.
        if (x->assoc && object_getmethod(x->assoc, getnativewind) != as_method(method_false))
            object_method(x->assoc, getnativewind, &native);
        else
            native = jwind_getsyswind(x);
        if (native == handle)
            return x;
    }
    return nullptr;
}

// Unlike jwind_getprev this does not wrap: in A, B, C the next of C is null, while the previous of
// A is C.
t_jwind *jwind_getnext(t_jwind *x)
{
    auto found = std::find(s_order.begin(), s_order.end(), x);
    if (!x || !x->component || found == s_order.end() || found + 1 == s_order.end())
        return nullptr;
    return *(found + 1);
}

t_jwind *jwind_getprev(t_jwind *x)
{
    auto found = std::find(s_order.begin(), s_order.end(), x);
    if (!x || !x->component || found == s_order.end())
        return nullptr;
    return found == s_order.begin() ? s_order.back() : *(found - 1);
}

t_jwind *jwind_gettopwindow(void)
{
    return order_front();
}

t_object *jwind_checkactive(t_jwind *x)
{
    t_object *app = application();
    t_object *active = app ? object_attr_getobj(app, _sym_(activewindow)) : nullptr;
    // When x itself is the active window, the application's attribute is cleared so that it no
    // longer refers to x; otherwise the active window is returned untouched.
    if (active && active == vyl::windows::object_of(x)) {
        object_attr_setobj(app, _sym_(activewindow), nullptr);
        return nullptr;
    }
    return active;
}

long jwind_canfullscreen(void)
{
    for (int k = 0; k < count(); ++k)
        if (t_jwind *x = at(k); x && x->component && object_attr_getchar(x, gensym("zoomed")))
            return 0;
    return 1;
}

void jwind_refreshscrollbarmode(void)
{
    jwind_iterate(send_refreshscrollbarmode, nullptr);
}

void jwind_notifyprocessactive(long active)
{
    jwind_iterate(send_processactive, reinterpret_cast<void *>(active));
}

/* A window may go while another is minimised or raised, so the walks take
   their windows first and check each is still listed. */
void send_to_each_listed(const std::vector<t_jwind *> &windows, const char *message)
{
    for (t_jwind *x : windows)
        if (std::find(s_order.begin(), s_order.end(), x) != s_order.end())
            object_method_typed(vyl::windows::object_of(x), gensym(message), 0, nullptr, nullptr);
}

void jwind_minimizeall(void)
{
    send_to_each_listed(s_order, "minimize");
}

/* From the back to the front, so the front one ends in front again. */
void jwind_bringalltofront(void)
{
    // For the order A, B, C the messages go out as C, B, A. The reversed vector is a copy, so
    // reordering during the walk does not disturb it.
    send_to_each_listed(std::vector<t_jwind *>(s_order.rbegin(), s_order.rend()), "selectwindow");
}

void jwind_close_temporaries(void)
{
    if (g_appshell_hooks.hide_temporary_windows)
        g_appshell_hooks.hide_temporary_windows();
}

t_symbol *jwind_nextuntitled(void)
{
    const std::string name = k_untitled + std::to_string(s_nextuntitled++);
    return gensym(name.c_str());
}

void jwind_setuntitlednum_inuse(long n)
{
    // The counter only moves up. If it stands at 3, a document numbered 7 sets it to 8, while one
    // numbered 2 leaves it at 3.
    if (s_nextuntitled <= n)
        s_nextuntitled = n + 1;
}

const char *jwind_getuntitledprefix(void)
{
    return k_untitled;
}

void jwind_activation_changed(t_jwind *x, long active)
{
    if (!x)
        return;
    // Read once before anything is notified, so the activate message goes to the target that was
    // set on entry.
    t_object *target = x->commandtarget;
    x->active = active ? 1 : 0;
    if (active) {
        vyl::windows::order_tofront(x);
        t_object *app = application();
        if (app)
            object_attr_setobj(app, _sym_(activewindow), &x->ob);
        if (target)
            object_method(target, _sym_(activate), reinterpret_cast<void *>(-1L));
        // A floating window leaves this attribute alone, so it keeps naming the document window
        // behind it; a window without a component counts as not floating.
        if (app && !(x->component && x->component->isFloating()))
            object_attr_setobj(app, gensym("activenonfloatingwindow"), &x->ob);
        // Updated after both application attributes are set, so the menu can be built from the new
        // active window.
        sysmenu_update();
    } else if (target) {
        object_method(target, _sym_(activate), reinterpret_cast<void *>(0L));
    }
    if (x->component)
        x->component->repaint();
}

void jwind_fullscreen_changed(t_jwind *x, long entered)
{
    if (!x)
        return;
    if (x->assoc)
        object_notify(x->assoc, gensym(entered ? "fullscreen_entered" : "fullscreen_exited"), nullptr);
    object_attr_touch(&x->ob, gensym("fullscreen"));
}
