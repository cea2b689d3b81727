/*
 * "error" and the listeners of posted errors.  While an "error" object
 * listens, every error row reaches its outlet as "error", the poster's
 * name with a colon, and the text read as atoms.  Errors are posted from
 * any thread, so the listener list sits behind one recursive lock that a
 * dispatch holds while it calls the listeners: a listener cannot be freed
 * on another thread mid-call, and one that stops listening (or starts)
 * from inside its own output changes the list on the same thread.  An
 * error posted by a listener's own output is not dispatched again.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "objects_internal.h"
#include "vyl/internal/error_listen.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

/* Room of the dispatched message, the poster's name included. */
constexpr short kDispatchAtoms = 256;

struct ErrorObject {
    t_object ob;
    t_atom_long listening;
};

t_class *s_error_class = nullptr;

std::recursive_mutex s_lock;
std::vector<t_object *> s_listeners;
std::atomic<size_t> s_listener_count{0};
thread_local bool t_dispatching = false;

bool listening(t_object *x)
{
    return std::find(s_listeners.begin(), s_listeners.end(), x) != s_listeners.end();
}

short make_message(t_object *x, const char *name, const char *text, t_atom *atoms)
{
    short count = 0;
    if (x && name && name[0]) {
        char prefix[512];
        snprintf(prefix, sizeof prefix, "%s:", name);
        atom_setsym(atoms, gensym(prefix));
        count = 1;
    }
    short read = 0;
    text_toatoms_sized(text ? text : "", &read, atoms + count, kDispatchAtoms - count);
    return short(count + read);
}

void error_int(ErrorObject *x, t_atom_long v)
{
    t_atom_long on = v != 0;
    if (on == x->listening)
        return;
    x->listening = on;
    if (on)
        error_subscribe(&x->ob);
    else
        error_unsubscribe(&x->ob);
}

void error_float(ErrorObject *x, double f)
{
    error_int(x, vyl::objects::float_to_long(f));
}

void error_error(ErrorObject *x, t_symbol *s, long argc, t_atom *argv)
{
    outlet_anything(outlet_nth(&x->ob, 0), s, short(argc), argv);
}

void error_free(ErrorObject *x)
{
    error_unsubscribe(&x->ob);
}

void error_assist(ErrorObject *, void *, long io, long, char *text)
{
    strncpy_zero(text,
                 str_tr(io == 1 ? " 1 Turns Error Listening On, 0 Turns It Off" : " Error Message Output"),
                 vyl::objects::kAssistSize);
}

void *error_new(t_atom_long on)
{
    auto *x = static_cast<ErrorObject *>(object_alloc(s_error_class));
    if (!x)
        return nullptr;
    outlet_new(x, nullptr);
    error_int(x, on);
    return x;
}

} // namespace

void error_subscribe(t_object *x)
{
    if (!x)
        return;
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    if (listening(x))
        return;
    s_listeners.push_back(x);
    s_listener_count.store(s_listeners.size(), std::memory_order_release);
}

void error_unsubscribe(t_object *x)
{
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), x), s_listeners.end());
    s_listener_count.store(s_listeners.size(), std::memory_order_release);
}

void error_dispatch(t_object *x, const char *name, const char *text)
{
    if (t_dispatching || s_listener_count.load(std::memory_order_acquire) == 0)
        return;
    t_dispatching = true;
    t_atom atoms[kDispatchAtoms];
    short count = make_message(x, name, text, atoms);
    {
        std::lock_guard<std::recursive_mutex> hold(s_lock);
        const std::vector<t_object *> listeners = s_listeners;
        for (t_object *listener : listeners)
            if (listening(listener))
                object_method_typed(listener, _sym_(error), count, atoms, nullptr);
    }
    t_dispatching = false;
}

void post_dispatch(t_object *, const char *, const char *) {}

void error_initclass(void)
{
    t_class *c = class_new("error", as_method(error_new), as_method(error_free), sizeof(ErrorObject), nullptr,
                           ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(error_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(error_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(error_error), "error", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(error_assist), "assist", ATOMTYPE_CANT, 0);
    s_error_class = vyl::objects::register_box_class(c);
}
