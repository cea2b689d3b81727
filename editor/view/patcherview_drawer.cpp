/*
 * The sidebar drawer of a view's window: showing another view in it
 * ("opendrawerwithpatcherview"), putting that view away
 * ("deactivatedrawerview"), closing the drawer ("closesidebar"), and
 * keeping it open on the Console ("keepopenvylsidebar"), whose patcher a
 * print object's "show my output" filters.  The drawer is always the one
 * of the window's root view.  A sidebar hands its view over with
 * "setdocwindowview"; the drawer shows it only when its controller asks.
 */
#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *shown_in_drawer(t_patcherview *x)
{
    return x->drawercontroller ? object_attr_getobj(x->drawercontroller, sym("activeview")) : nullptr;
}

/* A view leaving the drawer stops taking commands and hides. */
void put_away(t_object *view)
{
    t_patcherview *shown = as_view(view);
    if (!shown || !shown->visible)
        return;
    object_method(view, sym("activate"), reinterpret_cast<void *>(t_atom_long(0)));
    patcherview_invis(view);
}

void view_deactivatedrawerview(t_patcherview *x)
{
    put_away(shown_in_drawer(x));
}

void view_opendrawerwithpatcherview(t_patcherview *x, t_object *drawerview)
{
    if (!x->patcherframe)
        return;
    t_object *active = shown_in_drawer(x);
    t_object *target = drawerview ? drawerview : active;
    if (!target) {
        if (!object_attr_getlong(x->patcher, sym("ishelpfile")))
            drawercontroller_clicked(x->drawercontroller, drawercontroller_defaulttab(x->drawercontroller));
        return;
    }
    t_patcherview *shown = as_view(target);
    if (!shown || shown == x)
        return;
    if (active && active != target)
        put_away(active);
    // The drawer's view works in this view's window without owning it.
    borrow_window(shown, x->wind);
    patcherview_dovisible(target, 0);
    juce::Component *component = nullptr;
    object_method(target, sym("getcomponent"), &component);
    if (!component)
        return;
    x->patcherframe->openDrawer(component);
    object_attr_setobj(x->drawercontroller, sym("activeview"), target);
    object_notify(target, sym("indrawer"), x->patcher);
}

/* The drawer closes; the view of the current tab takes the commands
   again. */
void view_closesidebar(t_patcherview *x)
{
    t_patcherview *root = root_view(x);
    if (!root->patcherframe)
        return;
    t_object *current = nullptr;
    object_method(&root->ob, sym("currenttabpatcherview"), &current);
    root->patcherframe->closeDrawer();
    t_object *active = shown_in_drawer(root);
    if (active && active != current)
        put_away(active);
    if (current)
        object_method(current, sym("activate"), reinterpret_cast<void *>(t_atom_long(1)));
}

/* The Console's sidebar patcher, its tab opened when it is not shown. */
t_object *view_keepopenvylsidebar(t_patcherview *x)
{
    t_patcherview *root = root_view(x);
    if (!root->patcherframe || !root->drawercontroller)
        return nullptr;
    drawercontroller_vylwindow(root->drawercontroller);
    t_patcherview *console = as_view(shown_in_drawer(root));
    return console ? console->patcher : nullptr;
}

/* The sidebar's view stays its sidebar's: the controller opens it. */
void view_setdocwindowview(t_patcherview *, t_object *) {}

} // namespace

void add_drawer_methods(t_class *c)
{
    add_cant_methods(c, {{as_method(view_opendrawerwithpatcherview), "opendrawerwithpatcherview"},
                         {as_method(view_deactivatedrawerview), "deactivatedrawerview"},
                         {as_method(view_closesidebar), "closesidebar"},
                         {as_method(view_keepopenvylsidebar), "keepopenvylsidebar"},
                         {as_method(view_setdocwindowview), "setdocwindowview"}});
}

} // namespace vyl::editor::view
