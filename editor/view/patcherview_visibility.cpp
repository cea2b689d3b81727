/*
 * Showing and hiding a view, with the keyboard focus it takes; its
 * rectangles on the screen and in the canvas; the zoom steps; fitting a
 * canvas rectangle into the viewport; presentation mode, the title, and
 * the small messages by which others reach the canvas through the view;
 * the boxes told when the view's window is made again.
 */
#include <algorithm>
#include <vector>

#include "patcherview_record.h"
#include "vyl/jmouse.h"
#include "vyl/internal/console.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

// Keeps a patcher view's visible state in step with its window, boxes and patcher, and translates
// its rectangles between screen and canvas. The small handlers receive messages sent to the view
// and mostly pass them to the patcherview_ functions at the end, so a message and a direct call
// run the same code. patcherview_dovisible and patcherview_invis are a pair: the visible flag, the
// patcher's count of visible views and the window attachment set by one are undone by the other.
// An owner object may answer the four screen rectangle calls in the view's place, while the canvas
// rectangles are worked out from the content component.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* Every box of the patcher, in box-list order, gets the message with the
   view. */
/* The views on the other tabs of the view's frame are shown with it. */
void show_other_tabs(t_patcherview *x)
{
    PatcherTabbedComponent *tabs = x->patcherframe ? x->patcherframe->getTabbedComponent() : nullptr;
    if (!tabs)
        return;
    // The views are gathered before the first is told, because each message runs that view's own
    // showing, which may change the tabs while the loop still counts them. The nested call ends at
    // the tests above for a view that has no frame of its own.
    std::vector<t_object *> others;
    for (int k = 0; k < tabs->getNumTabs(); ++k)
        if (t_object *tab = tabs->getPatcherviewForTab(k); tab && tab != &x->ob)
            others.push_back(tab);
    for (t_object *tab : others)
        object_method(tab, _sym_(vis));
}

// A box without a method for the selector is passed over, so these messages are optional for box
// classes. The view goes along as the argument because a patcher can have several views, and a box
// may need to know which one changed.
void tell_boxes(t_patcherview *x, t_symbol *selector)
{
    for (t_object *box : boxes_of(x))
        if (zgetfn(box, selector))
            object_method(box, selector, x);
}

/* An owner's method of that name taking over a rectangle; non-zero when it
   did. */
bool owner_takes(t_patcherview *x, const char *name, t_rect *rect)
{
    // The owner's answer is read as yes or no: null leaves the rectangle to the caller's own way,
    // anything else ends the call. The same rectangle serves both directions, filled by the owner
    // for a "get" name and read by it for a "set" name.
    method fn = x->owner ? zgetfn(x->owner, sym(name)) : nullptr;
    return fn && object_method(x->owner, sym(name), x, rect) != nullptr;
}

t_rect rect_of(const juce::Rectangle<int> &r)
{
    return {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
}

// Null when the view has neither, so callers that use the result must test it.
juce::Component *frame_or_canvas(t_patcherview *x)
{
    return x->patcherframe ? static_cast<juce::Component *>(x->patcherframe) : x->patchercomponent;
}

/* The component the window gives focus to when shown: what the window
   names, else the canvas; null when the window takes none. */
juce::Component *focus_component(t_patcherview *x)
{
    // Reads the view's window and canvas without testing them; the caller must have made sure of
    // both.
    static t_symbol *const getdefaultfocuscomponent = gensym("getdefaultfocuscomponent");
    static t_symbol *const focusonvis = gensym("focusonvis");
    juce::Component *focus = nullptr;
    if (zgetfn(x->wind, getdefaultfocuscomponent))
        object_method(x->wind, getdefaultfocuscomponent, &focus);
    if (focus)
        return focus;
    // A window without this method counts as one that takes the focus. Only a window that has it
    // and answers zero declines.
    if (zgetfn(x->wind, focusonvis) && !object_method(x->wind, focusonvis))
        return nullptr;
    focus = x->patchercomponent;
    // The attribute may hold a box's name or its id, and the name is tried first. If neither finds
    // a box, or the box has no component in this canvas, the canvas itself keeps the focus.
    t_symbol *name = object_attr_getsym(x->patcher, sym("defaultfocusbox"));
    if (name && name != _sym_(nothing)) {
        t_object *box = jpatcher_getnamedbox(x->patcher, name);
        if (!box)
            box = jpatcher_getboxfromid(x->patcher, name);
        if (BoxComponent *c = box ? x->patchercomponent->boxComponentFromBox(box) : nullptr)
            focus = c;
    }
    return focus;
}

/* The window hides; the canvas's top-level component keeps its place on
   the screen for the next showing. */
void hide_window(t_patcherview *x, bool sornwind)
{
    void *freeing = reinterpret_cast<void *>(static_cast<t_atom_long>(x->freeing));
    juce::Component *top = x->patchercomponent ? x->patchercomponent->getTopLevelComponent() : nullptr;
    if (sornwind || !top) {
        object_method(x->wind, sym("invis"), freeing);
        return;
    }
    // The bounds are read before the window hides, since hiding may move the component, and the
    // safe pointer turns null if hiding deletes it. Screen bounds can be set back directly because
    // a top-level component's position is measured on the screen.
    juce::Component::SafePointer<juce::Component> kept(top);
    const juce::Rectangle<int> bounds = top->getScreenBounds();
    object_method(x->wind, sym("invis"), freeing);
    if (kept)
        kept->setBounds(bounds);
}

// Serves both "vis" and "makefrontmost": the view is shown and may take the keyboard focus.
void view_vis(t_patcherview *x)
{
    patcherview_dovisible(&x->ob, 1);
}

// Shows the view without bringing it to the front, so the keyboard focus is left where it is.
void view_makevisible(t_patcherview *x)
{
    patcherview_dovisible(&x->ob, 0);
}

void view_invis(t_patcherview *x)
{
    patcherview_invis(&x->ob);
}

void view_moveifoffdisplay(t_patcherview *x)
{
    if (x->wind)
        object_method(x->wind, sym("moveifoffdisplay"));
}

void view_commandupdate(t_patcherview *x)
{
    schedule_commandupdate(x);
}

void view_resizenotify(t_patcherview *x)
{
    touch(x, "rect");
}

void view_visiblecanvasrectnotify(t_patcherview *x)
{
    touch(x, "visiblecanvasrect");
}

void view_getvisiblecanvasrect(t_patcherview *x, t_rect *rect)
{
    patcherview_getvisiblecanvasrect(&x->ob, rect);
}

/* What a window shows of the view: the frame, else the canvas. */
void view_getcomponent(t_patcherview *x, juce::Component **out)
{
    if (out)
        *out = frame_or_canvas(x);
}

void view_getframecomponent(t_patcherview *x, juce::Component **out)
{
    if (out)
        *out = frame_of(x);
}

} // namespace

/* A window made again tells the boxes before and after, with the view. */
void view_recreate_vis(t_patcherview *x)
{
    tell_boxes(x, _sym_(recreate_vis));
}

void view_recreate_invis(t_patcherview *x)
{
    tell_boxes(x, _sym_(recreate_invis));
}

/* Understood, so that its sender gets no error, and ignored. */
void view_atbclick(t_patcherview *) {}

// ATOMTYPE_CANT means the arguments arrive unchecked, as plain pointers and integers, so a
// handler's parameters must match exactly what the senders of that message pass.
void add_visibility_methods(t_class *c)
{
    class_addmethod(c, as_method(view_vis), "vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_vis), "makefrontmost", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_makevisible), "makevisible", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_invis), "invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_moveifoffdisplay), "moveifoffdisplay", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_commandupdate), "commandupdate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_resizenotify), "resizenotify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_visiblecanvasrectnotify), "visiblecanvasrectnotify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_getvisiblecanvasrect), "getvisiblecanvasrect", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_getcomponent), "getcomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_getframecomponent), "getframecomponent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_recreate_vis), "recreate_vis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_recreate_invis), "recreate_invis", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(view_atbclick), "atbclick", ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view

using namespace vyl::editor;
using namespace vyl::editor::view;

void patcherview_dovisible(t_object *view, t_atom_long front)
{
    t_patcherview *x = as_view(view);
    if (!x || !x->patcher)
        return;
    // Only the change from hidden to shown is counted, though the rest runs on every call. Two
    // showings in a row thus add 1 to the patcher's count, which the single -1 in
    // patcherview_invis takes back.
    if (!x->visible) {
        x->visible = 1;
        jpatcher_addvisibleview(x->patcher, 1);
    }
    // The boxes are brought up to date and waiting redraws are done before the window appears, so
    // that it comes up with their current state.
    jpatcher_update_boxes_before_vis(x->patcher);
    jpatcher_redrawpendingnow(x->patcher);
    if (x->wind)
        object_method(x->wind, _sym_(vis), reinterpret_cast<void *>(front));
    show_other_tabs(x);
    tell_boxes(x, sym("patcherview_vis"));
    if (x->patchercomponent)
        x->patchercomponent->patcherviewnotify_viewspan();
    if (front && x->wind && x->patchercomponent) {
        juce::Component *focus = focus_component(x);
        if (!focus)
            return;
        // JUCE expects a component to be showing on the screen before it is given the keyboard
        // focus.
        if (focus->isShowing())
            focus->grabKeyboardFocus();
    }
    touch(x, "visible");
    vylwindow_attach(&x->ob);
    object_method(x->patcher, sym("notifyvylworkspacechange"));
    schedule_commandupdate(x);
}

// Returns 0 once the view's tab is current, and -1 when the view has no window or no tab. The view
// that holds the window's tabs is shown first, so the window may come to the front even when the
// answer is -1.
long patcherview_showtab(t_object *view)
{
    t_patcherview *x = as_view(view);
    if (!x || !x->wind)
        return -1;
    t_patcherview *windowview = root_view(x);
    patcherview_dovisible(&windowview->ob, 1);
    PatcherTabbedComponent *tabs = windowview->patcherframe ? windowview->patcherframe->getTabbedComponent() : nullptr;
    const int index = tabs ? tabs->getIndexForPatcherview(&x->ob) : -1;
    if (index < 0)
        return -1;
    tabs->setCurrentTabIndex(index, true);
    return 0;
}

t_object *patcherview_findpatcherview(long x, long y)
{
    const juce::Point<int> at(static_cast<int>(x), static_cast<int>(y));
    // The search starts at the deepest component under the screen point, such as a box, and climbs
    // through its parents. The innermost canvas therefore wins when one lies within another.
    for (juce::Component *c = juce::Desktop::getInstance().findComponentAt(at); c; c = c->getParentComponent())
        if (auto *canvas = dynamic_cast<PatcherComponent *>(c))
            return canvas->getPatcherView();
    return nullptr;
}

void patcherview_invis(t_object *view)
{
    t_patcherview *x = as_view(view);
    // A view already hidden stops here, so the patcher's count is never lowered twice for one
    // showing.
    if (!x || !x->visible)
        return;
    // The last window view leaves its place with the patcher as the default rectangle. This has to
    // come before the window hides, while the bounds on the screen still hold; the "getsaverect"
    // handler gives the old default instead for a full-screen window.
    if (object_attr_getlong(x->patcher, sym("numwindowviews")) == 1) {
        t_rect saved = {0, 0, 0, 0};
        object_method(&x->ob, sym("getsaverect"), &saved);
        jpatcher_set_defrect(x->patcher, &saved);
    }
    if (x->owner && zgetfn(x->owner, sym("patcherview_invis")))
        object_method(x->owner, sym("patcherview_invis"), x);
    const bool sornwind = x->wind && object_classname(x->wind) == sym("sornwind");
    // While view_window passes on "exec", inwindowexec is set, and hiding then is not a close, so
    // the patcher's closebang is held back.
    if (!x->inwindowexec && !sornwind)
        object_method(x->patcher, _sym_(closebang));
    // Cleared before the window is told, so that a window which sends "invis" back to the view
    // meets the test at the top and goes no further.
    x->visible = 0;
    jpatcher_addvisibleview(x->patcher, -1);
    // A view that does not own its window leaves the window up for the others in it.
    if (x->wind && x->viewownswindow)
        hide_window(x, sornwind);
    tell_boxes(x, sym("patcherview_invis"));
    touch(x, "visible");
    if (x->tempwindows) { // they followed the view while it showed
        object_free(x->tempwindows);
        x->tempwindows = nullptr;
    }
    vylwindow_detach(&x->ob);
}

// The values ascend from 25 to 400 and the count must match the array's length. The table is
// static, so the pointer stays valid and is not the caller's to free. Either output may be null.
void patcherview_get_zoomtable(t_object *, long *count, const int **values)
{
    static const int k_zoomtable[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
    if (count)
        *count = 9;
    if (values)
        *values = k_zoomtable;
}

void patcherview_getrect(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !rect || owner_takes(x, "getrect", rect))
        return;
    // Without a canvas there are no screen bounds to read, and the patcher's default rectangle
    // stands in.
    if (x->patchercomponent)
        *rect = rect_of(x->patchercomponent->getScreenBounds());
    else
        jpatcher_get_defrect(x->patcher, rect);
}

void patcherview_setrect(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !rect || owner_takes(x, "setrect", rect) || !x->wind)
        return;
    t_rect r = *rect;
    // The rectangle describes the canvas, as patcherview_getrect reports it, but the window also
    // has to hold the frame around it. The frame turns whole-pixel canvas bounds into its own, and
    // the caller's rectangle stays unchanged because the work is done on a copy.
    if (x->patcherframe) {
        t_rect rounded = {double(accurate_round(r.x)), double(accurate_round(r.y)), double(accurate_round(r.width)),
                          double(accurate_round(r.height))};
        r = x->patcherframe->getBoundsForPatcherComponentBounds(rounded);
    }
    object_method(x->wind, sym("setrect"), &r);
}

void patcherview_getwindowrect(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !rect || owner_takes(x, "getwindowrect", rect))
        return;
    juce::Component *c = frame_or_canvas(x);
    if (!c)
        return;
    // The peer stands for the whole native window, so its bounds are right even when the component
    // fills only a part of it. A component that is not on the desktop has no peer and gives its
    // own bounds.
    juce::ComponentPeer *peer = c->getPeer();
    *rect = rect_of(peer ? peer->getBounds() : c->getScreenBounds());
}

void patcherview_setwindowrect(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !rect || owner_takes(x, "setwindowrect", rect))
        return;
    if (x->wind)
        object_method(x->wind, sym("willsetwindowrect"));
    juce::Component *c = frame_or_canvas(x);
    juce::ComponentPeer *peer = c ? c->getPeer() : nullptr;
    // The rectangle goes to the peer as it is, without the allowance for the frame that
    // patcherview_setrect makes. Fractions round outwards so nothing is cut off: x 10.4 with width
    // 100 ends at 110.4 and becomes 10 to 111, a width of 101.
    if (peer)
        peer->setBounds(
            juce::Rectangle<double>(rect->x, rect->y, rect->width, rect->height).getSmallestIntegerContainer(), false);
    else if (x->wind)
        object_method(x->wind, sym("setrect"), rect);
    if (x->wind)
        object_method(x->wind, sym("didsetwindowrect"));
}

void patcherview_getviewspan(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !rect || !x->patchercomponent)
        return;
    PatcherComponent *canvas = x->patchercomponent;
    PatcherViewport *viewport = canvas->getViewport();
    juce::Rectangle<int> area = viewport->getViewArea();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Both corners are converted and the size is their difference, so zoom and the canvas origin
    // are accounted for. At twice the size, an area 800 pixels wide spans 400 canvas units.
    canvas->componentPositionToCanvas(canvas->getContentComponent(), area.getX(), area.getY(), x1, y1);
    canvas->componentPositionToCanvas(canvas->getContentComponent(), area.getRight(), area.getBottom(), x2, y2);
    *rect = {x1, y1, x2 - x1, y2 - y1};
}

void patcherview_getvisiblecanvasrect(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    if (!x || !rect || !x->patchercomponent)
        return;
    juce::Component *content = x->patchercomponent->getContentComponent();
    // What shows of the content through every enclosing component, in the
    // content's own pixels.
    juce::Rectangle<int> local = content->getLocalBounds();
    // Each parent's area is brought into the content's pixels and cuts the rectangle further. If
    // the viewport leaves 800 pixels of width and an outer component only 500 of those, 500
    // remain; with no overlap at all the size becomes 0. patcherview_getviewspan looks at the
    // viewport alone.
    for (juce::Component *up = content->getParentComponent(); up; up = up->getParentComponent())
        local = local.getIntersection(content->getLocalArea(up, up->getLocalBounds()));
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    x->patchercomponent->componentPositionToCanvas(content, local.getX(), local.getY(), x1, y1);
    x->patchercomponent->componentPositionToCanvas(content, local.getRight(), local.getBottom(), x2, y2);
    *rect = {x1, y1, x2 - x1, y2 - y1};
}

void patcherview_setvisiblecanvasrect(t_object *view, t_rect *rect)
{
    t_patcherview *x = as_view(view);
    // An empty or negative size is refused because the zoom is found by dividing by it.
    if (!x || !rect || !x->patchercomponent || rect->width <= 0 || rect->height <= 0)
        return;
    PatcherComponent *canvas = x->patchercomponent;
    PatcherViewport *viewport = canvas->getViewport();
    t_rect S = {0, 0, 0, 0};
    patcherview_getviewspan(view, &S);
    double b = viewport->getScrollBarThickness();
    double W = viewport->getWidth(), H = viewport->getHeight();
    double zx = W / rect->width, zy = H / rect->height;
    // The zoom that would fit if no scroll bar took space; it is kept for the comparison below.
    double m = std::min(zx, zy);
    // A bar's thickness is taken off only if it shows now and the wanted rectangle leaves out part
    // of the present span in that direction. For 400 by 200 in a viewport of 800 by 600 with two
    // bars of 10, the width gives 790 / 400 = 1.975 and the height 590 / 200 = 2.95, so the zoom
    // is 1.975.
    if (viewport->isHorizontalScrollBarShown() && (rect->x > S.x || rect->x + rect->width < S.x + S.width))
        H -= b;
    if (viewport->isVerticalScrollBarShown() && (rect->y > S.y || rect->y + rect->height < S.y + S.height)) {
        W -= b;
        zx = W / rect->width;
    }
    double z = std::min(H / rect->height, zx);
    // The bars alone must not turn an enlargement into a reduction. A width of 796 in 800 gives
    // about 1.005, but 790 / 796 is about 0.992 once a bar is taken off, and 1.0 is used.
    if (m > 1.0 && z < 1.0)
        z = 1.0;
    // Zoom comes before scrolling, because the scroll position that puts the rectangle's corner at
    // the viewport's corner depends on the zoom in force.
    canvas->ZoomTo(z, false, t_pt{0, 0});
    t_pt origin = {rect->x, rect->y};
    canvas->scrollViewportTo(&origin, false);
}

void patcherview_setpresentation(t_object *view, long on)
{
    t_patcherview *x = as_view(view);
    if (!x || !x->patcher)
        return;
    // The mode is stored before anyone is told, so whoever reads it during the notifications finds
    // the new one. Setting the same mode again repeats them all.
    x->presentation = on ? 1 : 0;
    if (x->patchercomponent)
        x->patchercomponent->patcherviewnotify_presentation();
    patcherview_updatetitle(view);
    schedule_commandupdate(x);
    jpatcher_viewnotify(x->patcher, view, sym("presentation"));
}

// Builds no title text; it only announces the change to those who follow the view's title and to
// the workspace.
void patcherview_updatetitle(t_object *view)
{
    t_patcherview *x = as_view(view);
    if (!x)
        return;
    touch(x, "title");
    object_method(x->patcher, sym("notifyvylworkspacechange"));
}
