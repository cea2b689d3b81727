/*
 * The host of the browser pane: the View menu's category commands open a
 * category's pane over the view's canvas, right of its left toolbar, and
 * close it again.  The pane's locked patcher shows in a view of its own
 * that works in this view's window, as the drawer's views do.
 */
#include <cstring>

#include "patcherview_record.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/jbox.h"
#include "vyl/internal/patcherview.h"
#include "vyl/patcherview.h"

namespace vyl::editor::view {

namespace {

// Toggles one browser pane per target view. A menu command's symbol doubles as the category, so it
// goes from toggle_pane straight to patcherbrowser_show, which frees the pane it finds and, for a
// different category, calls open_pane. That builds a locked patcher, fills a setup record with its
// boxes, shows the patcher in a second view inside the same frame and window, and makes the pane
// from the record. No pane pointer is kept here: patcherbrowser_visiblefortarget is asked each
// time, also when enable_pane sets the menu state.
constexpr int k_pane_width = 420;
const char *const k_categories[] = {"browser_objects", "browser_audio", "browser_video",
                                    "browser_images",  "browser_snippet", "browser_plugin"};

t_symbol *sym(const char *text)
{
    return gensym(text);
}

t_object *make_patcher()
{
    // With noedit set, toolbar_set_of hands back the patcher's own toolbarid instead of falling
    // back to "patchereditor".
    t_object *patcher = unibrowser_newpatcher(dictionary_sprintf("@presentation 0 @noedit 1 @toolbarid \"\""));
    if (!patcher)
        return nullptr;
    // The lock comes before show_pane_view, because init_fields copies the patcher's lock into the
    // view while the view is being made.
    object_attr_setlong(patcher, sym("locked"), 1);
    jcolor_linkcolor(patcher, sym("browser_background"), sym("locked_bgcolor"));
    return patcher;
}

t_object *box(t_object *patcher, const char *cls)
{
    return newobject_sprintf(patcher, "@vylclass %s @patching_rect 0 0 10 10", cls);
}

/* The list/grid switch of an owner that answers "viewcontrol". */
void make_switch(t_object *owner, t_object *patcher, t_patcherbrowser_setup &s)
{
    // Both start as null so that a label the owner leaves unfilled is set to the empty symbol
    // below.
    t_symbol *first = nullptr, *second = nullptr;
    object_method(owner, sym("viewcontrol"), &first, &second);
    s.gridlabel = box(patcher, "browserlabel");
    s.listlabel = box(patcher, "browserlabel");
    s.gridmark = box(patcher, "browserlabel");
    s.listmark = box(patcher, "browserlabel");
    s.gridarea = box(patcher, "clickscreen");
    s.listarea = box(patcher, "clickscreen");
    object_method(s.gridlabel, sym("set"), first ? first : sym(""));
    object_method(s.listlabel, sym("set"), second ? second : sym(""));
    // Exactly one mark gets 1: "photogrid" gives grid 1 and list 0, and any other results class
    // gives grid 0 and list 1.
    const bool grid = object_attr_getsym(owner, sym("results_classname")) == sym("photogrid");
    object_method(s.gridmark, sym("int"), reinterpret_cast<void *>(t_atom_long(grid ? 1 : 0)));
    object_method(s.listmark, sym("int"), reinterpret_cast<void *>(t_atom_long(grid ? 0 : 1)));
    s.viewcontrol = 1;
}

/* Where the pane lies in the frame: over the canvas, at its left. */
juce::Rectangle<int> pane_bounds(t_patcherview *x)
{
    juce::Component *canvas = reinterpret_cast<juce::Component *>(x->patchercomponent);
    // A view without a frame or canvas has nothing to measure, so the pane gets a fixed size at
    // the origin.
    if (!x->patcherframe || !canvas)
        return {0, 0, k_pane_width, 600};
    // The canvas area is converted to frame coordinates, since the pane's component becomes a
    // child of the frame. A canvas at 40, 30 sized 800 by 500 gives 40, 30, 420 by 500; a canvas
    // narrower than 420 does not narrow the pane.
    const juce::Rectangle<int> area = x->patcherframe->getLocalArea(canvas, canvas->getLocalBounds());
    return area.withWidth(k_pane_width);
}

/* The pane's view in this view's window, over the canvas. */
t_object *show_pane_view(t_patcherview *x, t_object *patcher, const juce::Rectangle<int> &bounds)
{
    t_atom args[2];
    atom_setobj(args, patcher);
    // A symbol as second atom is read by patcherview_new as a window class, not as an owner
    // object. The window itself is lent to the view below.
    atom_setsym(args + 1, sym(""));
    auto *view = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 2, args));
    t_patcherview *shown = view ? as_view(view) : nullptr;
    if (!shown)
        return view;
    // The window is borrowed, not owned, so freeing the pane's view detaches from it and leaves
    // this view's window standing.
    borrow_window(shown, x->wind);
    patcherview_dovisible(view, 0);
    juce::Component *component = nullptr;
    object_method(view, sym("getcomponent"), &component);
    if (component && x->patcherframe) {
        x->patcherframe->addAndMakeVisible(component);
        component->setBounds(bounds);
    }
    return view;
}

t_object *open_pane(t_patcherview *x, t_symbol *category)
{
    t_symbol *ns = object_attr_getsym(x->patcher, sym("classnamespace"));
    if (!ns || !*ns->s_name)
        ns = sym("box");
    object_method(browsermodel_shared(), sym("basequery"), category, ns);
    t_object *owner = categoryowner_lookup(category, ns);
    // No patcher is made without an owner, so the early return has nothing to free.
    t_object *patcher = owner ? make_patcher() : nullptr;
    if (!patcher)
        return nullptr;
    patcherbrowser_initclass();
    browserboxes_initclass();
    clickscreen_initclass();
    // Zeroed, so the switch boxes stay null for an owner without "viewcontrol"; the listener loop
    // below relies on that.
    t_patcherbrowser_setup s = {};
    s.patcher = patcher;
    s.targetview = &x->ob;
    s.owner = owner;
    s.category = category;
    s.classnamespace = ns;
    s.label = box(patcher, "browserlabel");
    s.search = box(patcher, "browsersearch");
    s.details = box(patcher, "browserlabel");
    object_method(s.details, sym("text"), sym(""));
    s.rule = box(patcher, "browserlabel");
    // zgetfn looks the method up without sending it, so an owner that lacks it is passed over.
    if (zgetfn(owner, sym("viewcontrol")))
        make_switch(owner, patcher, s);
    const juce::Rectangle<int> bounds = pane_bounds(x);
    s.view = show_pane_view(x, patcher, bounds);
    // The pane's rectangle has the size of the bounds but starts at 0, 0, because the view's
    // component already carries the offset within the frame.
    const t_rect r = {0, 0, double(bounds.getWidth()), double(bounds.getHeight())};
    t_object *pane = patcherbrowser_new(&s, &r);
    if (!pane) {
        object_free(patcher);
        return nullptr;
    }
    for (t_object *area : {s.gridarea, s.listarea})
        if (area)
            object_attr_setobj(area, sym("listener"), pane);
    object_method(pane, sym("initquery"));
    object_method(pane, sym("enableclickscreen"), reinterpret_cast<void *>(t_atom_long(1)));
    // The click screen covers the rest of the frame; the pane lies above it.
    juce::Component *component = nullptr;
    if (s.view)
        object_method(s.view, sym("getcomponent"), &component);
    // This must follow "enableclickscreen", or the click screen would end up above the pane. False
    // raises the component without taking keyboard focus.
    if (component)
        component->toFront(false);
    jmenu_command_setstate(category, 1);
    return pane;
}

void *toggle_pane(t_patcherview *x, t_symbol *command, void *, void *, void *)
{
    patcherbrowser_show(&x->ob, command);
    return nullptr;
}

long enable_pane(t_patcherview *x, t_symbol *command)
{
    t_object *pane = patcherbrowser_visiblefortarget(&x->ob);
    // The command is marked only while the open pane shows its own category; with no pane the
    // state is 0. The return value, whether the command is enabled, depends on the patcher alone.
    jmenu_command_setstate(command, pane && object_attr_getsym(pane, sym("category")) == command ? 1 : 0);
    return x->patcher ? 1 : 0;
}

} // namespace

void add_browser_commands(t_class *c)
{
    for (const char *name : k_categories)
        patcherview_addcommand(c, as_method(toggle_pane), as_method(enable_pane), name, 0);
}

} // namespace vyl::editor::view

/* The command again, or another category's, closes the open pane; another
   category's then opens. */
t_object *patcherbrowser_show(t_object *view, t_symbol *category)
{
    t_patcherview *x = vyl::editor::view::as_view(view);
    if (!x || !category)
        return nullptr;
    if (t_object *open = patcherbrowser_visiblefortarget(view)) {
        // The category is read before the pane is freed. With browser_audio open, browser_audio
        // again closes it and returns null, while browser_video closes it and goes on to open its
        // own pane.
        const bool same = object_attr_getsym(open, gensym("category")) == category;
        object_free(open);
        if (same)
            return nullptr;
    }
    return vyl::editor::view::open_pane(x, category);
}
