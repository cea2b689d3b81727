/*
 * The controller "saveastemplatewindow" of the small popup that saves the
 * patcher of a view as a template under a typed name.  Whoever opens it
 * supplies the popup's patcher (which it frees), the owner view, the save
 * click screen and the "as default" switch: the object is made with these
 * four objects, in that order.  A mouse-up on any click screen of the
 * popup closes it, the save screen's after saving.
 */
#include <map>

#include "vyl/internal/jwind.h"

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/templates.h"
#include "vyl/internal/types.h"

namespace {

// Ties the popup's life to one object: window_new enters it in a table keyed by owner view,
// attaches it to the view and the switch for their notices, and puts a click screen on the root
// view; window_free undoes this and frees the popup's patcher. Notices keep the name and the
// switch state current until a click on the save screen uses them. The closing paths go through
// object_free, and the closing flag stops a second free while the first is running.
struct t_saveastemplatewindow {
    t_object ob;
    t_object *patcher; // freed with the object
    t_object *ownerview;
    t_object *savescreen;
    t_object *defaultswitch;
    t_symbol *name;
    char asdefault;
    char closing;
};

t_class *s_class = nullptr;

std::map<t_object *, t_saveastemplatewindow *> &popups()
{
    // Allocated and never deleted, so the table is still there during static destruction at exit.
    static auto *table = new std::map<t_object *, t_saveastemplatewindow *>;
    return *table;
}

t_object *root_view(t_saveastemplatewindow *x)
{
    t_object *root = nullptr;
    if (x->ownerview)
        object_method(x->ownerview, gensym("rootpatcherview"), &root);
    return root ? root : x->ownerview;
}

void read_switch(t_saveastemplatewindow *x)
{
    long count = 0;
    t_atom *values = nullptr;
    if (!x->defaultswitch || object_getvalueof(x->defaultswitch, &count, &values) != KERNEL_ERR_NONE)
        return;
    // The atoms belong to this function after a successful read, so the value is taken before they
    // are freed.
    x->asdefault = count > 0 && atom_getlong(values) != 0;
    sysmem_freeptr(values);
}

t_atom_long window_notify(t_saveastemplatewindow *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("searchtext")) {
        x->name = data ? static_cast<t_symbol *>(data) : gensym("");
    } else if (msg == gensym("modified") && sender == x->defaultswitch) {
        read_switch(x);
    } else if (msg == gensym("free")) {
        if (sender == x->ownerview) {
            // Cleared first, so that window_free does not call or detach from a view that is going
            // away.
            x->ownerview = nullptr;
            if (!x->closing)
                object_free(x);
        } else if (sender == x->defaultswitch) {
            x->defaultswitch = nullptr;
        }
    }
    return 0;
}

void window_clickinscreen(t_saveastemplatewindow *x)
{
    if (!x->closing)
        object_free(x);
}

void window_clickscreen_mouseup(t_saveastemplatewindow *x, t_object *screen, t_object *, t_pt, long)
{
    if (x->closing)
        return;
    if (screen && screen == x->savescreen && x->ownerview) {
        // Saving comes before object_free, since the name and the switch state live in x.
        templates_savepatcher(patcherview_get_patcher(x->ownerview), x->name, x->asdefault);
        object_method(x->ownerview, gensym("commandupdate"));
    }
    object_free(x);
}

void *window_new(t_symbol *, long argc, t_atom *argv)
{
    // Nothing is taken over before the object is allocated, so after a null result the patcher
    // still belongs to the caller.
    if (argc < 4)
        return nullptr;
    for (long i = 0; i < 4; ++i)
        if (atom_gettype(argv + i) != ATOMTYPE_OBJ)
            return nullptr;
    auto *x = static_cast<t_saveastemplatewindow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->patcher = static_cast<t_object *>(atom_getobj(argv));
    x->ownerview = static_cast<t_object *>(atom_getobj(argv + 1));
    x->savescreen = static_cast<t_object *>(atom_getobj(argv + 2));
    x->defaultswitch = static_cast<t_object *>(atom_getobj(argv + 3));
    x->name = gensym("");
    // One popup per view. The older one must go before the new one registers: its window_free
    // removes the root view's click screen, which would otherwise be the new popup's.
    auto older = popups().find(x->ownerview);
    if (older != popups().end())
        object_free(older->second);
    popups()[x->ownerview] = x;
    object_attach_byptr_register(x, x->ownerview, gensym("nobox"));
    if (x->defaultswitch) {
        object_attach_byptr_register(x, x->defaultswitch, gensym("nobox"));
        // Reads the starting state, since "modified" reports only later changes.
        read_switch(x);
    }
    if (t_object *root = root_view(x))
        object_method(root, gensym("addclickscreen"), x, nullptr, reinterpret_cast<void *>(t_atom_long(1)), nullptr,
                      nullptr);
    return x;
}

void window_free(t_saveastemplatewindow *x)
{
    // Set before the calls below, which may send messages back to x; the handlers then do not free
    // it again.
    x->closing = 1;
    if (x->ownerview) {
        if (t_object *root = root_view(x))
            object_method(root, gensym("removeclickscreen"));
        object_detach_byptr(x, x->ownerview);
    }
    if (x->defaultswitch)
        object_detach_byptr(x, x->defaultswitch);
    // Searched by value, because ownerview may already be null and then no longer gives the key.
    for (auto it = popups().begin(); it != popups().end(); ++it)
        if (it->second == x) {
            popups().erase(it);
            break;
        }
    if (t_object *patcher = x->patcher) {
        x->patcher = nullptr;
        object_free(patcher);
    }
}

} // namespace

void saveastemplatewindow_initclass(void)
{
    // Repeated calls keep the class registered first.
    if (s_class)
        return;
    t_class *c = class_new("saveastemplatewindow", as_method(window_new), as_method(window_free),
                           sizeof(t_saveastemplatewindow), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(window_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_clickinscreen), "clickinscreen", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(window_clickscreen_mouseup), "clickscreen_mouseup", ATOMTYPE_CANT, 0);
    class_register(gensym("box"), c);
    s_class = c;
}
