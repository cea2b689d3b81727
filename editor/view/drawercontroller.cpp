/*
 * The sidebar controller "drawercontroller" of a view in a standard
 * window: it remembers the view that made it, the view its drawer shows
 * ("activeview") and the tab last chosen ("activeviewname"), makes the
 * Console's sidebar view on first use and asks its view to show it, and
 * keeps the sidebar's width ("drawerwidth": the view's own, else the
 * preference, 400 until the user drags the drawer wider or narrower).  The Inspector tab shows the
 * inspector of the current tab's selection, which the inspector's own
 * controller puts into the drawer.  The Snapshots tab makes a snapshots
 * window (by its class name: it lies above the editor) for the current
 * tab's patcher on first use, with the controller as its owner, and shows
 * its view.  The Reference tab shows a reference sidebar ("refbarwindow")
 * for the selected object or the patcher's file, made anew whenever that
 * name changes.  The Mappings tab shows the mapping window of the
 * current tab's patcher, made by the parameters' maker on first use.  The
 * tabs are the patcher's associated object's "drawertabs" when it has
 * them, else the seven of every window.
 */
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "../console/vylwindowcontroller.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_attr.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/obex.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"
#include "vyl/refpage.h"
#include "vyl/translation.h"
#include "vyl/internal/unibrowser.h"

namespace {

struct t_drawercontroller {
    t_object ob;
    t_object *ownerview;
    t_object *activeview;
    t_symbol *activeviewname;
    t_object *consoleview;
    t_object *snapshotwindow;
    t_object *referenceview;
    t_object *searchview;
    t_object *mappingsview;
};

t_class *s_class = nullptr;
t_atom_long s_drawerwidth = 400; // the "drawerwidth" preference
t_object *(*s_mappings_maker)(t_object *patcher) = nullptr;

// The tabs of every window, in their order.
constexpr const char *k_tab_titles[] = {"Inspector", "Reference", "Vyl", "Lessons", "Snapshots", "Mappings", "Search"};
t_symbol *s_tabs[std::size(k_tab_titles)];

t_symbol *console_title()
{
    return gensym_tr("Vyl");
}

/* The views the controller made and keeps for its tabs (it does not
   attach to them again when they are shown). */
bool kept_view(const t_drawercontroller *x, t_object *view)
{
    return view && (view == x->consoleview || view == x->referenceview || view == x->searchview ||
                    view == x->mappingsview);
}

void *drawercontroller_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv || atom_gettype(argv) != ATOMTYPE_OBJ)
        return nullptr;
    auto *x = static_cast<t_drawercontroller *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->ownerview = static_cast<t_object *>(atom_getobj(argv));
    x->activeviewname = gensym("");
    if (x->ownerview)
        object_attach_byptr(x, x->ownerview);
    return x;
}

void drawercontroller_free(t_drawercontroller *x)
{
    if (x->activeview && !kept_view(x, x->activeview))
        object_detach_byptr(x, x->activeview);
    if (x->ownerview)
        object_detach_byptr(x, x->ownerview);
    x->activeview = x->ownerview = nullptr;
    for (t_object **made : {&x->consoleview, &x->referenceview, &x->mappingsview}) {
        if (t_object *view = *made) {
            *made = nullptr;
            object_detach_byptr(x, view);
            object_method(view, gensym("close"));
        }
    }
    // The search panel goes with its patcher, and its view with it.
    if (t_object *view = x->searchview) {
        x->searchview = nullptr;
        object_detach_byptr(x, view);
        object_free(patcherview_get_patcher(view));
    }
    // With the window go its patcher and the view the drawer showed.
    if (t_object *window = x->snapshotwindow) {
        x->snapshotwindow = nullptr;
        object_detach_byptr(x, window);
        object_free(window);
    }
}

t_kernel_err drawercontroller_notify(t_drawercontroller *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (msg != gensym("free"))
        return KERNEL_ERR_NONE;
    if (sender == x->activeview)
        x->activeview = nullptr;
    if (sender == x->ownerview)
        x->ownerview = nullptr;
    if (sender == x->consoleview)
        x->consoleview = nullptr;
    if (sender == x->snapshotwindow)
        x->snapshotwindow = nullptr;
    if (sender == x->referenceview)
        x->referenceview = nullptr;
    if (sender == x->searchview)
        x->searchview = nullptr;
    if (sender == x->mappingsview)
        x->mappingsview = nullptr;
    return KERNEL_ERR_NONE;
}

/* ---- What a window in the drawer asks of its owner ---- */

void drawercontroller_getholder(t_drawercontroller *x, t_object **holder)
{
    if (holder && x->ownerview)
        object_method(x->ownerview, gensym("getholder"), holder);
}

void drawercontroller_currenttabpatcherview(t_drawercontroller *x, t_object **view)
{
    if (view && x->ownerview)
        object_method(x->ownerview, gensym("currenttabpatcherview"), view);
}

void drawercontroller_setdocwindowview(t_drawercontroller *x, t_object *view)
{
    drawercontroller_openview(&x->ob, view);
}

/* The controller hears when the view shown in the drawer goes. */
t_kernel_err activeview_set(t_drawercontroller *x, t_object *, long count, t_atom *atoms)
{
    t_object *view = count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_OBJ
                         ? static_cast<t_object *>(atom_getobj(atoms))
                         : nullptr;
    if (view == x->activeview)
        return KERNEL_ERR_NONE;
    if (x->activeview && !kept_view(x, x->activeview))
        object_detach_byptr(x, x->activeview);
    x->activeview = view;
    if (view && !kept_view(x, view))
        object_attach_byptr(x, view);
    return KERNEL_ERR_NONE;
}

t_atom_long own_width(t_drawercontroller *x)
{
    return x->ownerview ? object_attr_getlong(x->ownerview, gensym("drawerwidth")) : 0;
}

t_kernel_err drawerwidth_get(t_drawercontroller *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    const t_atom_long own = own_width(x);
    atom_setlong(*atoms, own ? own : s_drawerwidth);
    *count = 1;
    return KERNEL_ERR_NONE;
}

/* A window that cannot be resized keeps its own width out of the
   preference.  The preference is set as a preference, so that it is
   written back. */
t_kernel_err drawerwidth_set(t_drawercontroller *x, t_object *, long count, t_atom *atoms)
{
    if (count > 0 && atoms && own_width(x) == 0)
        preferences_setlong("drawerwidth", atom_getlong(atoms));
    return KERNEL_ERR_NONE;
}

/* The associated object of the owner's patcher, which may keep tabs of
   its own and hears of clicks on them first. */
t_object *associated_object(t_drawercontroller *x)
{
    t_object *patcher = x->ownerview ? object_attr_getobj(x->ownerview, gensym("patcher")) : nullptr;
    // The patcher answers through the pointer it is given.
    t_object *assoc = nullptr;
    if (patcher)
        object_method(patcher, gensym("getassoc"), &assoc);
    return assoc;
}

t_kernel_err tabs_get(t_drawercontroller *x, t_object *, long *count, t_atom **atoms)
{
    t_object *assoc = associated_object(x);
    long owncount = 0;
    t_atom *own = nullptr;
    const bool asked = assoc && object_attr_get(assoc, gensym("drawertabs")) &&
                       object_attr_getvalueof(assoc, gensym("drawertabs"), &owncount, &own) == KERNEL_ERR_NONE;
    const long n = asked ? owncount : long(std::size(s_tabs));
    char alloc = 0;
    t_kernel_err err = atom_alloc_array(n, count, atoms, &alloc);
    if (err == KERNEL_ERR_NONE) {
        for (long i = 0; i < n; ++i) {
            if (asked)
                (*atoms)[i] = own[i];
            else
                atom_setsym(*atoms + i, s_tabs[i]);
        }
        *count = n;
    }
    sysmem_freeptr(own);
    return err;
}

t_kernel_err preference_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, s_drawerwidth);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err preference_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count > 0 && atoms && (atom_gettype(atoms) == ATOMTYPE_LONG || atom_gettype(atoms) == ATOMTYPE_FLOAT))
        s_drawerwidth = atom_getlong(atoms);
    return KERNEL_ERR_NONE;
}

} // namespace

void drawercontroller_openview(t_object *controller, t_object *view)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (x && x->ownerview)
        object_method(x->ownerview, gensym("opendrawerwithpatcherview"), view);
}

void drawercontroller_vylwindow(t_object *controller)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x)
        return;
    if (!x->consoleview) {
        x->consoleview = vylwindowcontroller_drawer();
        if (x->consoleview)
            object_attach_byptr(x, x->consoleview);
    }
    x->activeviewname = console_title();
    if (x->consoleview)
        drawercontroller_openview(controller, x->consoleview);
}

void drawercontroller_inspector(t_object *controller, long editname)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !x->ownerview)
        return;
    t_object *view = nullptr;
    object_method(x->ownerview, gensym("currenttabpatcherview"), &view);
    x->activeviewname = gensym_tr("Inspector");
    // The inspector's controller keeps its view and asks for the drawer.
    editor_open_inspector(view ? view : x->ownerview, editname != 0, 1);
}

void drawercontroller_snapshots(t_object *controller)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !x->ownerview)
        return;
    x->activeviewname = gensym_tr("Snapshots");
    if (x->snapshotwindow) {
        drawercontroller_openview(controller, object_attr_getobj(x->snapshotwindow, gensym("patcherview")));
        return;
    }
    t_object *view = nullptr;
    drawercontroller_currenttabpatcherview(x, &view);
    t_atom args[2];
    atom_setobj(args, view ? patcherview_get_patcher(view) : nullptr);
    atom_setobj(args + 1, controller);
    // The window hands its view over through "setdocwindowview" as it is made.
    x->snapshotwindow = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("snapshotwindow"), 2, args));
    if (x->snapshotwindow)
        object_attach_byptr_register(x, x->snapshotwindow, gensym("nobox"));
}

namespace {

/* The first selected box's object of the owner's current tab, or null. */
t_object *selected_object(t_drawercontroller *x)
{
    t_object *view = nullptr;
    object_method(x->ownerview, gensym("currenttabpatcherview"), &view);
    long count = 0;
    t_atom *atoms = nullptr;
    if (!view || object_attr_getvalueof(view, gensym("selectedboxes"), &count, &atoms) != KERNEL_ERR_NONE)
        return nullptr;
    t_object *box = count > 0 ? static_cast<t_object *>(atom_getobj(atoms)) : nullptr;
    sysmem_freeptr(atoms);
    return box ? jbox_get_object(box) : nullptr;
}

/* The name a reference sidebar shows: the object's help name, else the
   owner's patcher's file name without its suffix. */
std::string help_name(t_drawercontroller *x, t_object *object)
{
    if (object) {
        char buf[1024];
        std::strncpy(buf, object_classname(object)->s_name, sizeof buf - 1);
        buf[sizeof buf - 1] = 0;
        object_gethelpfilename(object, buf);
        return buf;
    }
    t_object *patcher = object_attr_getobj(x->ownerview, gensym("patcher"));
    t_symbol *file = patcher ? jpatcher_get_filename(patcher) : nullptr;
    std::string name = file ? file->s_name : "";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

void show_reference(t_drawercontroller *x, const std::string &name, t_symbol *refname)
{
    if (!name.empty() && x->referenceview) {
        t_object *old = x->referenceview;
        x->referenceview = nullptr;
        if (x->activeview == old)
            x->activeview = nullptr; // the drawer forgets it as it goes
        object_detach_byptr(x, old);
        object_method(old, gensym("close"));
    } else if (name.empty() && x->referenceview) {
        drawercontroller_openview(&x->ob, x->referenceview);
        return;
    }
    t_atom args[4];
    atom_setsym(args, gensym(name.c_str()));
    atom_setsym(args + 1, refname ? refname : gensym(""));
    atom_setlong(args + 2, 0);
    atom_setobj(args + 3, x->ownerview);
    auto *sidebar = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("refbarwindow"), 4, args));
    t_object *view = sidebar ? static_cast<t_object *>(object_method(sidebar, gensym("makepatcherview"),
                                                                     reinterpret_cast<void *>(t_atom_long(1))))
                             : nullptr;
    if (!view) {
        if (sidebar)
            object_free(sidebar);
        object_method(x->ownerview, gensym("deactivatedrawerview"), x->ownerview);
        return;
    }
    x->referenceview = view;
    object_attach_byptr(x, view);
    drawercontroller_openview(&x->ob, view);
}

} // namespace

void drawercontroller_reference(t_object *controller)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !x->ownerview)
        return;
    x->activeviewname = gensym_tr("Reference");
    t_object *object = selected_object(x);
    char refname[1024] = "";
    if (object)
        object_getrefpagefilename(object, refname);
    show_reference(x, help_name(x, object), refname[0] ? gensym(refname) : nullptr);
}

void drawercontroller_showreference(t_object *controller, t_symbol *name)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !x->ownerview || !name || !name->s_name[0])
        return;
    x->activeviewname = gensym_tr("Reference");
    show_reference(x, name->s_name, nullptr);
}

void drawercontroller_set_mappings_maker(t_object *(*maker)(t_object *patcher))
{
    s_mappings_maker = maker;
}

void drawercontroller_mappings(t_object *controller)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !x->ownerview)
        return;
    x->activeviewname = gensym_tr("Mappings");
    if (!x->mappingsview) {
        t_object *view = nullptr;
        drawercontroller_currenttabpatcherview(x, &view);
        t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
        t_object *window = patcher && s_mappings_maker ? s_mappings_maker(patcher) : nullptr;
        if (!window)
            return;
        auto *made = static_cast<t_object *>(
            object_method(window, gensym("makepatcherview"), reinterpret_cast<void *>(t_atom_long(1))));
        if (!made) {
            object_free(window);
            return;
        }
        // The view keeps its window with it.
        object_obex_store(made, gensym("##mappingswindow##"), window);
        x->mappingsview = made;
        object_attach_byptr(x, made);
    }
    drawercontroller_openview(controller, x->mappingsview);
}

void drawercontroller_search(t_object *controller)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !x->ownerview)
        return;
    x->activeviewname = gensym_tr("Search");
    if (!x->searchview) {
        x->searchview = sidebarsearch_create_and_make_view();
        if (!x->searchview) {
            object_method(x->ownerview, gensym("deactivatedrawerview"), x->ownerview);
            return;
        }
        object_attach_byptr(x, x->searchview);
    }
    drawercontroller_openview(controller, x->searchview);
}

t_symbol *drawercontroller_defaulttab(t_object *controller)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (x && x->ownerview && object_commandenabled(x->ownerview, gensym("dialog")))
        return gensym_tr("Inspector");
    return console_title();
}

void drawercontroller_clicked(t_object *controller, t_symbol *tab)
{
    auto *x = reinterpret_cast<t_drawercontroller *>(controller);
    if (!x || !tab)
        return;
    if (t_object *assoc = associated_object(x)) {
        x->activeviewname = tab;
        long handled = 0;
        object_method(assoc, gensym("drawertabclicked"), x->ownerview, tab, &handled);
        if (handled)
            return;
    }
    if (tab == console_title())
        drawercontroller_vylwindow(controller);
    else if (tab == gensym_tr("Inspector"))
        drawercontroller_inspector(controller, 0);
    else if (tab == gensym_tr("Snapshots"))
        drawercontroller_snapshots(controller);
    else if (tab == gensym_tr("Reference"))
        drawercontroller_reference(controller);
    else if (tab == gensym_tr("Search"))
        drawercontroller_search(controller);
    else
        x->activeviewname = tab;
}

void drawercontroller_initclass(void)
{
    if (s_class)
        return;
    for (size_t i = 0; i < std::size(k_tab_titles); ++i)
        s_tabs[i] = gensym_tr(k_tab_titles[i]);
    t_class *c = class_new("drawercontroller", as_method(drawercontroller_new), as_method(drawercontroller_free),
                           sizeof(t_drawercontroller), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(drawercontroller_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(drawercontroller_getholder), "getholder", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(drawercontroller_currenttabpatcherview), "currenttabpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(drawercontroller_setdocwindowview), "setdocwindowview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(drawercontroller_showreference), "showreference", ATOMTYPE_SYM, 0);
    class_addattr(c, attr_offset_new("activeview", _sym_(object), 0, nullptr, as_method(activeview_set),
                                     static_cast<long>(offsetof(t_drawercontroller, activeview))));
    class_addattr(c, attr_offset_new("activeviewname", _sym_(symbol), 0, nullptr, nullptr,
                                     static_cast<long>(offsetof(t_drawercontroller, activeviewname))));
    class_addattr(c, attribute_new("tabs", _sym_(atom), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER, as_method(tabs_get),
                                   nullptr));
    class_addattr(c, attribute_new("drawerwidth", _sym_(long), 0, as_method(drawerwidth_get),
                                   as_method(drawerwidth_set)));
    preferences_define("drawerwidth", "long", "Patcher Drawer Width", "", "Drawer", 0, as_method(preference_get),
                       as_method(preference_set), PREFERENCES_FLAGS_INVISIBLE);
    // Whether new and help patchers open with the sidebar: options kept for
    // the windows that read them.
    static char new_shows = 1, help_shows = 1;
    preferences_defineoption("newpatchershowsdrawer", "New Patcher Shows Sidebar", "Interface", &new_shows, nullptr, 0);
    preferences_defineoption("helppatchershowsdrawer", "Help Patcher Shows Sidebar", "Interface", &help_shows, nullptr,
                             0);
    class_register(_sym_(nobox), c);
    s_class = c;
}
