/*
 * The Watchpoints window's controller ("tapcontroller"): one at a time,
 * it makes the window's patcher and its table box on first show, and when
 * the patcher goes keeps the window's rectangle for the next opening and
 * frees itself.
 */
#include <cstdio>

#include "vyl/dictionary.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/table_window.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/watchpoints.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"
#include "vyl/defer.h"

// One controller at a time is current, held in s_controller. tapcontroller_show registers both
// classes, makes the controller and its window when there is none, then brings the window into
// view. The end of the patcher comes back through tapcontroller_notify, which clears the pointers
// and puts off the freeing of the controller. s_rect outlives the controllers, so a window made
// later starts from the rectangle kept last.
void tapviewer_register(void);

namespace {

struct t_tapcontroller {
    t_object ob;
    t_object *viewer;
    t_object *patcher;
};

t_class *s_class = nullptr;
t_tapcontroller *s_controller = nullptr;
t_rect s_rect = {300, 100, 380, 400};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void make_window(t_tapcontroller *x)
{
    x->patcher = vyl::inspector::table_windowpatcher(&x->ob, s_rect, "Watchpoints");
    if (x->patcher)
        x->viewer = vyl::inspector::table_windowbox(&x->ob, x->patcher, "tapviewer", s_rect, ".97 .97 .89 1.0");
}

void tapcontroller_notify(t_tapcontroller *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (sender != x->patcher || !vyl::inspector::table_followrect(x->patcher, msg, &s_rect))
        return;
    x->patcher = nullptr;
    x->viewer = nullptr;
    // Cleared before the deferred free, so that a tapcontroller_show arriving in between makes a
    // new controller and does not use this one.
    if (s_controller == x)
        s_controller = nullptr;
    // This runs inside a notification to x, so freeing x here would take it from under the caller;
    // the free waits until the call has returned.
    defer_low(x, as_method(+[](t_object *o, t_symbol *, short, t_atom *) { object_free(o); }), nullptr, 0, nullptr);
}

void *tapcontroller_new()
{
    return object_alloc(s_class);
}

} // namespace

void tapviewer_initclass(void)
{
    tapviewer_register();
    if (s_class)
        return;
    s_class = class_new("tapcontroller", as_method(tapcontroller_new), nullptr, sizeof(t_tapcontroller), nullptr, 0);
    class_addmethod(s_class, as_method(tapcontroller_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), s_class);
    // The symbol carries the address of a function, not an object: whoever looks it up must cast
    // it back before use.
    sym("tapcontroller_show")->s_thing = reinterpret_cast<t_object *>(tapcontroller_show);
}

void tapcontroller_show(void)
{
    tapviewer_initclass();
    if (!s_controller) {
        s_controller = static_cast<t_tapcontroller *>(object_new(sym("nobox"), sym("tapcontroller")));
        if (!s_controller)
            return;
        make_window(s_controller);
    }
    if (!s_controller->patcher)
        return;
    object_method(s_controller->patcher, sym("vis"));
    if (t_object *view = jpatcher_get_firstview(s_controller->patcher))
        object_attr_setobj(view, sym("owner"), &s_controller->ob);
}

t_rect tapcontroller_rect(void)
{
    return s_rect;
}
