/*
 * The sidebar's search panel ("sidebarsearch", nobox): a locked patcher
 * holding a hidden web view of the search page and a hidden
 * "searchhandler" that turns the page's lists into actions.  The panel
 * keeps the web view the size of its view, hands the page the search
 * server's port, and shows the page once it has loaded.
 */
#include <cstddef>

#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/registration.h"

namespace {

// Builds a panel from one patcher, one view and two boxes, and gives the caller only the view.
// After sidebarsearch_new has set everything up, sidebarsearch_notify drives the panel: a changed
// view rectangle refits the web box, a changed port is passed on, and the handler's "onloadend"
// queues page_loaded. The panel is attached to its patcher, view, handler and server, and drops
// each pointer when that object reports "free". Its life is tied to the patcher: if the patcher is
// freed, the panel frees itself.
struct t_sidebarsearch {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *web;
    t_object *handler;
    t_object *server;
};

t_class *s_class = nullptr;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

void detach(t_sidebarsearch *x, t_object *o)
{
    if (o)
        object_detach_byptr(&x->ob, o);
}

/* The view outlives the panel while its patcher goes: it must not ask
   the freed panel, its owner, about being hidden. */
void leave_view(t_sidebarsearch *x)
{
    if (!x->view)
        return;
    detach(x, x->view);
    // The owner is cleared only while it is still this panel; an owner set by someone else stays.
    if (object_attr_getobj(x->view, sym("owner")) == &x->ob)
        object_attr_setobj(x->view, sym("owner"), nullptr);
    // Once detached, the panel hears no "free" from the view, so the pointer must go now.
    x->view = nullptr;
}

void send_port(t_sidebarsearch *x)
{
    sidebarsearchserver_sendport(x->server, x->web);
}

void fit_web_view(t_sidebarsearch *x)
{
    double r[4] = {0, 0, 0, 0};
    // If the view does not report all four numbers, the box keeps its old size.
    if (!x->web || !x->view || object_attr_getdouble_array(x->view, sym("rect"), 4, r) < 4)
        return;
    // Only width and height count, because the box is placed in the view's own coordinates. A view
    // at 20, 40 sized 300 by 500 gives the box 0, 0, 300, 500.
    t_rect inside = {0, 0, r[2], r[3]};
    jbox_set_rect_for_view(x->web, x->view, &inside);
}

/* After the page has loaded, outside the web view's own callback. */
void page_loaded(t_sidebarsearch *x, t_symbol *, short, t_atom *)
{
    // The port sent by sidebarsearch_new may have come before the page could take it, so it goes
    // out again here, ahead of showing the page.
    send_port(x);
    if (x->web)
        object_attr_setchar(x->web, sym("hidden"), 0);
}

bool make_patcher(t_sidebarsearch *x)
{
    // The grey gives the dictionary defined numbers even if the colour lookup leaves bg untouched.
    t_jrgba bg = {0.9, 0.9, 0.9, 1};
    jcolor_getcolor(sym("toolbar_background_active"), &bg, nullptr);
    t_dictionary *d = dictionary_sprintf("@noedit 1 @presentation 0 @toolbarid \"\" @locked_bgcolor %f %f %f %f",
                                         bg.red, bg.green, bg.blue, bg.alpha);
    x->patcher = jpatcher_new_panel(d, 1);
    // The dictionary still belongs to this function after jpatcher_new_panel, unlike with
    // unibrowser_newpatcher, which frees its argument.
    object_free(d);
    if (!x->patcher)
        return false;
    object_attach_byptr_register(&x->ob, x->patcher, sym("nobox"));
    return true;
}

void make_boxes(t_sidebarsearch *x)
{
    x->web = newobject_sprintf(x->patcher, "@vylclass jweb @scrollbars 0 @rendermode 1 @hidden 1");
    if (x->web) {
        t_atom page;
        atom_setsym(&page, sym("wuzsearch.client.html"));
        object_method_typed(x->web, sym("readfile"), 1, &page, nullptr);
    }
    // The class must be registered before the next call makes a box that names it.
    searchhandler_initclass();
    t_object *box = newobject_sprintf(x->patcher, "@vylclass newobj @text searchhandler @patching_position 100 100 "
                                                  "@hidden 1");
    x->handler = box ? jbox_get_object(box) : nullptr;
    // The attachment is to the object inside the box, since that object is the sender
    // sidebarsearch_notify compares with.
    if (x->handler)
        object_attach_byptr_register(&x->ob, x->handler, sym("box"));
    if (x->web && box)
        jpatcher_connectobj(x->patcher, x->web, 0, box, 0, 0, nullptr, 1); // hidden like its boxes
}

void make_view(t_sidebarsearch *x)
{
    t_atom args[2];
    atom_setobj(args, x->patcher);
    atom_setsym(args + 1, sym(""));
    x->view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 2, args));
    if (!x->view)
        return;
    object_attach_byptr_register(&x->ob, x->view, sym("nobox"));
    // leave_view later checks this mark before it lets the view go.
    object_attr_setobj(x->view, sym("owner"), &x->ob);
}

void *sidebarsearch_new()
{
    auto *x = static_cast<t_sidebarsearch *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (!make_patcher(x)) {
        object_free(x);
        return nullptr;
    }
    make_boxes(x);
    make_view(x);
    x->server = sidebarsearchserver_getinstance();
    // Attaching comes before the start, so a port reported from then on arrives as a change. The
    // send_port below covers a server that is already running, whose port may not change again.
    if (x->server)
        object_attach_byptr_register(&x->ob, x->server, sym("nobox"));
    sidebarsearchserver_start();
    send_port(x);
    return x;
}

void sidebarsearch_free(t_sidebarsearch *x)
{
    leave_view(x);
    for (t_object *o : {x->server, x->handler})
        detach(x, o);
    if (t_object *patcher = x->patcher) {
        // Without this detach, the patcher's "free" message would come back to
        // sidebarsearch_notify, which would free the panel a second time.
        detach(x, patcher);
        x->patcher = nullptr;
        object_free(patcher);
    }
}

t_kernel_err sidebarsearch_notify(t_sidebarsearch *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // Only "attr_modified" carries an attribute in data. For other messages name stays null and
    // matches neither "rect" nor "port".
    t_symbol *name = msg == sym("attr_modified") && data
                         ? static_cast<t_symbol *>(object_method(data, sym("getname")))
                         : nullptr;
    if (msg == sym("free")) {
        if (sender == x->patcher) {
            detach(x, x->patcher);
            leave_view(x);
            // The patcher is already being freed, so its pointer is cleared to keep
            // sidebarsearch_free from freeing it again. The two boxes' pointers go too, as their
            // objects live inside it. After the object_free below, x must not be touched.
            x->patcher = x->web = x->handler = nullptr;
            object_free(&x->ob);
        } else if (sender == x->view) {
            x->view = nullptr;
        } else if (sender == x->server) {
            x->server = nullptr;
        } else if (sender == x->handler) {
            x->handler = nullptr;
        }
    } else if (sender == x->view && name == sym("rect")) {
        fit_web_view(x);
    } else if (sender == x->server && name == sym("port")) {
        send_port(x);
    } else if (sender == x->handler && msg == sym("onloadend")) {
        defer_low(x, as_method(page_loaded), nullptr, 0, nullptr);
    }
    return KERNEL_ERR_NONE;
}

/* The focused page takes the editing commands; the panel enables none of
   the others. */
t_atom_long sidebarsearch_updatecommand(t_sidebarsearch *, t_symbol *command, t_atom_long *handled)
{
    // The return value is 0 either way, and handled makes the difference. For "copy" it is left
    // untouched, while for a command outside this list it becomes 1, which claims the command and
    // reports it disabled.
    for (const char *left : {"selectall", "cut", "copy", "paste", "clr", "undo", "redo"})
        if (command == sym(left))
            return 0;
    if (handled)
        *handled = 1;
    return 0;
}

} // namespace

void sidebarsearch_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("sidebarsearch", as_method(sidebarsearch_new), as_method(sidebarsearch_free),
                           sizeof(t_sidebarsearch), nullptr, 0);
    class_addmethod(c, as_method(sidebarsearch_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(sidebarsearch_updatecommand), "updatecommand", ATOMTYPE_CANT, 0);
    class_register(sym("nobox"), c);
    s_class = c;
}

t_object *sidebarsearch_create_and_make_view(void)
{
    sidebarsearch_initclass();
    auto *x = static_cast<t_sidebarsearch *>(object_new(sym("nobox"), sym("sidebarsearch")));
    if (!x)
        return nullptr;
    // The caller gets only a view, so a panel without one could not be reached by anybody and is
    // freed here.
    if (!x->view) {
        object_free(&x->ob);
        return nullptr;
    }
    return x->view;
}
