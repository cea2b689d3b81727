/*
 * The project's window: a locked patcher titled with the project's name
 * holding the tree ("projectview"), a one-pixel divider and the details
 * text, laid out again whenever its view changes size, under a toolbar
 * with the search field that filters the tree.  Made at the first "vis",
 * brought forward at the next.
 */
#include "project_internal.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/internal/object.h"
#include "vyl/internal/jpatcher.h"

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *make_patcher(t_project *x)
{
    const double *r = x->viewrect;
    t_dictionary *d = dictionary_sprintf("@rect 100 100 %.2f %.2f @noedit 1 @toolbarid projectwindow "
                                         "@statusbarvisible 0",
                                         r[2] > 0 ? r[2] : 300.0, r[3] > 0 ? r[3] : 500.0);
    t_object *patcher = jpatcher_new_panel(d, 1);
    object_free(d);
    if (patcher)
        jpatcher_set_title(patcher, x->name);
    return patcher;
}

t_object *object_of(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

void make_boxes(t_project *x, t_object *patcher)
{
    const double w = x->viewrect[2] > 0 ? x->viewrect[2] : 300.0;
    t_object *view = newobject_sprintf(patcher, "@vylclass projectview @patching_rect 0 1 %.2f 380", w);
    x->viewbox = object_of(view);
    if (x->viewbox)
        object_attr_setobj(x->viewbox, sym("model"), &x->ob);
    x->dividerbox = object_of(newobject_sprintf(
        patcher, "@vylclass comment @patching_rect 0 382 %.2f 1 @bgcolor 0.5 0.5 0.5 1.", w + 1));
    x->detailsbox = object_of(newobject_sprintf(patcher, "@vylclass markup @patching_rect 0 383 %.2f 119", w + 1));
}

/* The first view, whose size the layout follows; the project is its
   owner, which its menu commands and its search field's filter reach. */
void watch_view(t_project *x)
{
    t_object *view = jpatcher_get_firstview(x->window);
    if (!view || view == x->windowview)
        return;
    object_attr_setobj(view, sym("owner"), &x->ob);
    if (x->windowview)
        object_detach_byptr(x, x->windowview);
    x->windowview = view;
    object_attach_byptr_register(x, view, sym("nobox"));
}

} // namespace

void project_window_show(t_project *x)
{
    // A run without the window toolkit has no tree box: no window either.
    if (!class_findbyname(sym("box"), sym("projectview")))
        return;
    if (x->window) {
        object_method(x->window, sym("front"));
        return;
    }
    t_object *patcher = make_patcher(x);
    if (!patcher)
        return;
    x->window = patcher;
    object_attach_byptr_register(x, patcher, sym("nobox"));
    make_boxes(x, patcher);
    object_method(patcher, sym("vis"));
    watch_view(x);
    project_resized(x);
    if (x->viewbox)
        object_method(x->viewbox, sym("refresh"));
}

/* A change of the window view's "rect" lays the window out again. */
bool project_window_notified(t_project *x, t_symbol *message, t_object *sender, void *data)
{
    if (!sender || sender != x->windowview || message != sym("attr_modified"))
        return false;
    if (object_method(data, sym("getname")) == sym("rect"))
        project_resized(x);
    return true;
}
