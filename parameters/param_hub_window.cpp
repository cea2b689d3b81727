/*
 * The hub's windows as the hub knows them: what registers their classes
 * (they lie above the parameters, so the application hands it over), and
 * the Parameters window, one per hub, made by class name on "show_window"
 * and filled with the records of the current list.
 */
#include "param_hub_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using vyl::params::as_hub;

// Both stay null until param_set_window_classes stores them, so each use tests its pointer first
// and skips the registration when none was handed over.
void (*s_banks_init)(void) = nullptr;
void (*s_parameters_init)(void) = nullptr;

t_object *window_of(t_object *hub)
{
    return hub ? as_hub(hub)->state->window : nullptr;
}

// The block is freed as soon as "addsomerows" returns, so the window has to take what it needs
// from it during the call. The count is cast to a pointer so that it travels as a pointer-wide
// argument.
void fill(t_object *window, t_object *hub)
{
    t_atom_long count = 0;
    t_object **block = nullptr;
    param_hub_getparamarray(hub, &count, &block);
    object_method(window, gensym("addsomerows"), reinterpret_cast<void *>(t_ptr_int(count)), block);
    sysmem_freeptr(block);
}

void bring_forward(t_object *view, t_symbol *, short, t_atom *)
{
    object_method(view, gensym("vis"));
}

void hub_show_window(t_object *hub)
{
    // A hub that already has a window shows or raises that one and returns, which keeps it to one
    // window per hub.
    if (t_object *window = window_of(hub)) {
        auto *view = static_cast<t_object *>(object_method(window, gensym("getpatcherview")));
        if (view && !object_attr_getlong(view, gensym("visible")))
            object_attr_setlong(view, gensym("visible"), 1);
        else if (view)
            defer_low(view, as_method(bring_forward), nullptr, 0, nullptr);
        return;
    }
    // Must precede object_new_typed, which finds the class by name. It runs again whenever a
    // window is made, so the function handed over has to bear repeated calls.
    if (s_parameters_init)
        s_parameters_init();
    t_atom a;
    atom_setobj(&a, hub);
    auto *window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("param_hub_window"), 1, &a));
    if (!window)
        return;
    // Stored before the fill, so param_hub_getwindow already answers with this window while the
    // rows are added.
    as_hub(hub)->state->window = window;
    object_attach_byptr_register(hub, window, gensym("nobox"));
    fill(window, hub);
}

} // namespace

void param_set_window_classes(void (*banks_window_init)(void), void (*parameters_window_init)(void))
{
    s_banks_init = banks_window_init;
    s_parameters_init = parameters_window_init;
}

t_object *param_hub_getwindow(t_object *hub)
{
    return window_of(hub);
}

namespace vyl::params {

void param_banks_window_classes()
{
    if (s_banks_init)
        s_banks_init();
}

bool param_hub_forgetwindow(t_object *hub, t_object *window)
{
    // A null window, or one that is not the hub's current one, changes nothing and gives false.
    if (!window || window_of(hub) != window)
        return false;
    as_hub(hub)->state->window = nullptr;
    object_detach_byptr(hub, window);
    return true;
}

void param_hub_freewindow(t_object *hub)
{
    if (t_object *window = window_of(hub)) {
        // Forgetting comes before freeing: a param_hub_forgetwindow call made while the window is
        // torn down then finds null in the hub and returns false.
        param_hub_forgetwindow(hub, window);
        object_free(window);
    }
}

void param_hub_addwindowmethods(t_class *c)
{
    class_addmethod(c, as_method(hub_show_window), "show_window", 0);
}

} // namespace vyl::params
