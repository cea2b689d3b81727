/*
 * The patcher view's services around its canvas: its components, screen
 * and canvas coordinates, scrolling, a box's image at 400 %, components
 * and progress bars inside boxes, tinges over boxes, and the mouse
 * listeners through which any object follows the mouse over the canvas in
 * canvas coordinates.  Each does nothing (or answers null or -1) without a
 * canvas.  Main thread only.
 */
#include <cmath>
#include <vector>

#include "patcherview_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/obex.h"
#include "vyl/jpatcher.h"
#include "vyl/patcherview.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {

/* Turns the mouse over the view's canvas and every component inside it
   into messages to the client, in canvas coordinates with the system's
   modifier bits.  It removes itself from the canvas when deleted. */
class PatcherviewMouseListener : public juce::MouseListener {
public:
    // The canvas must exist here: view_addmouselistener checks it before it makes a listener. The
    // second argument asks for the events of all nested components too, so clicks on boxes inside
    // the canvas arrive as well as those on its empty parts.
    PatcherviewMouseListener(t_patcherview *view, t_object *client) : view(view), client(client)
    {
        view->patchercomponent->addMouseListener(this, true);
    }
    ~PatcherviewMouseListener() override
    {
        // The canvas may already be gone, with the view's pointer to it null; then there is
        // nothing left to detach from.
        if (view->patchercomponent)
            view->patchercomponent->removeMouseListener(this);
    }

    void mouseMove(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mousemove", e);
    }
    void mouseEnter(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mouseenter", e);
    }
    // The selector is "mouseleave", not "mouseexit". As nested components are listened to as well,
    // leave and enter messages also come while the mouse passes between components within the
    // canvas.
    void mouseExit(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mouseleave", e);
    }
    void mouseDown(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mousedown", e);
    }
    void mouseDrag(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mousedrag", e);
    }
    void mouseUp(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mouseup", e);
    }
    void mouseDoubleClick(const juce::MouseEvent &e) override
    {
        sendMouseMessage("mousedoubleclick", e);
    }
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override
    {
        sendMouseWheelMessage(e, wheel);
    }

    // Needs a canvas and does not check for one; both senders call it only after lookup has
    // succeeded, which tests that.
    void getMouseCoordinatesAndModifiers(const juce::MouseEvent &e, t_pt &point, int64_t &modifiers) const
    {
        PatcherComponent *canvas = view->patchercomponent;
        // The event's position is relative to the component it happened on, perhaps a box deep
        // inside. For an unscaled child whose top left lies at 100, 50 in the canvas component, an
        // event at 5, 7 becomes 105, 57; only then can it be turned into canvas coordinates.
        const juce::MouseEvent local = e.getEventRelativeTo(canvas);
        canvas->componentPositionToCanvas(canvas, local.x, local.y, point.x, point.y);
        modifiers = vyl_modifiers_from_juce_modifier_keys(e.mods.getRawFlags(), 0);
    }

    // Lets view_removemouselistener find the listeners of a client by comparing pointers.
    t_object *getClient() const
    {
        return client;
    }

private:
    /* The client's own method for the selector, or that of the delegate
       answering for it; null when neither has one. */
    bool lookup(const char *selector, method &fn, t_object *&receiver) const
    {
        if (!client || !view->patchercomponent)
            return false;
        t_symbol *s = gensym(selector);
        // Method and receiver are asked for separately because a delegate may answer for the
        // client. The method has to be called with the object it belongs to, so the senders pass
        // the receiver and not the client.
        fn = object_method_direct_getmethod(client, s);
        receiver = static_cast<t_object *>(object_method_direct_getobject(client, s));
        // The placeholder nullfn counts as no method, so a client hears only the selectors it
        // really implements and the others are dropped silently.
        return fn && fn != as_method(nullfn) && receiver;
    }

    // Shared by all handlers but the wheel's. The lookup is repeated for every event, so nothing
    // found for one event is kept for the next.
    void sendMouseMessage(const char *selector, const juce::MouseEvent &e)
    {
        method fn = nullptr;
        t_object *receiver = nullptr;
        if (!lookup(selector, fn, receiver))
            return;
        t_pt p = {0, 0};
        int64_t modifiers = 0;
        getMouseCoordinatesAndModifiers(e, p, modifiers);
        // The client's method takes the receiver, the view, the 64-bit modifiers, then x and y, in
        // this order. The call must stay last: the method may remove its own listener, which
        // deletes this object, so no member may be read afterwards.
        native::call_as<void *>(fn, static_cast<void *>(receiver), static_cast<void *>(view), modifiers, p.x, p.y);
    }

    void sendMouseWheelMessage(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
    {
        method fn = nullptr;
        t_object *receiver = nullptr;
        if (!lookup("mousewheel", fn, receiver))
            return;
        t_pt p = {0, 0};
        int64_t modifiers = 0;
        getMouseCoordinatesAndModifiers(e, p, modifiers);
        // The same arguments as the other mouse messages, followed by the horizontal and vertical
        // wheel movement. JUCE gives these as floats; they are widened because the method expects
        // doubles. This call, too, has to stay last.
        native::call_as<void *>(fn, static_cast<void *>(receiver), static_cast<void *>(view), modifiers, p.x, p.y,
                                static_cast<double>(wheel.deltaX), static_cast<double>(wheel.deltaY));
    }

    // Neither pointer is owned. The view is read again at each event, so a canvas pointer that has
    // become null is noticed.
    t_patcherview *view;
    t_object *client;
};

namespace {

// Lets a caller pass null for a result it does not want.
void set_out(void **out, void *value)
{
    if (out)
        *out = value;
}

void view_patchercomponent(t_patcherview *x, void **out)
{
    set_out(out, x->patchercomponent);
}

void view_patchercontentcomponent(t_patcherview *x, void **out)
{
    set_out(out, x->patchercomponent ? x->patchercomponent->getContentComponent() : nullptr);
}

void view_getholder(t_patcherview *x, t_object **out)
{
    if (out)
        *out = x->wind;
}

// Gives the view's own frame only, null if it has none; view_currenttabpatcherview goes through
// frame_of, which also tries the window's view.
void view_getframecomponent_nosearch(t_patcherview *x, void **out)
{
    set_out(out, x->patcherframe);
}

void view_mappingoverlaycomponent(t_patcherview *x, void **out)
{
    set_out(out, x->patchercomponent ? x->patchercomponent->getMappingOverlayComponent() : nullptr);
}

void view_boxcomponent(t_patcherview *x, t_object *box, void **out)
{
    // Cleared first, so the caller reads null, not an old value, when there is no canvas or no
    // box.
    set_out(out, nullptr);
    if (x->patchercomponent && box)
        set_out(out, x->patchercomponent->boxComponentFromBox(box));
}

/* A box hands the view a component to show inside it; the box's
   component owns it from then on.  A box the canvas does not show gets
   its component deleted at once, so nothing leaks. */
void view_setcontainedcomponent(t_patcherview *x, t_object *box, juce::Component *component)
{
    // The condition groups as (canvas and box) ? lookup : null, so the canvas is never asked about
    // a null box. The same expression serves the other box services below.
    BoxComponent *holder = x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr;
    // After this call the caller must not count on the component: it belongs to the box's
    // component or is already deleted, and no result tells which.
    if (holder)
        holder->setContainedComponent(component, true);
    else
        delete component;
}

/* A box shows a patcher view's canvas inside it: the canvas keeps its own
   zoom and belongs to that view, which deletes it when freed. */
void view_setcontainedcomponentnotransform(t_patcherview *x, t_object *box, juce::Component *component)
{
    // Without a holder the component is left alone, unlike in view_setcontainedcomponent: its own
    // view deletes it, and deleting it here would free it twice.
    BoxComponent *holder = x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr;
    if (holder)
        holder->setContainedComponent(component, false);
}

/* A view shown inside a box scrolls its contents by the box's offset. */
void view_updateoffset(t_patcherview *x, const double *dx, const double *dy)
{
    if (x->patchercomponent && dx && dy)
        x->patchercomponent->updateOffset(*dx, *dy);
}

/* The view the window is associated with, else the view itself. */
void view_rootpatcherview(t_patcherview *x, t_object **out)
{
    if (out)
        *out = &root_view(x)->ob;
}

/* The view the window's current tab shows, else the window's root view. */
void view_currenttabpatcherview(t_patcherview *x, t_object **out)
{
    PatcherFrameComponent *frame = frame_of(x);
    if (out)
        *out = frame ? frame->getActivePatcherview() : &root_view(x)->ob;
}

void view_screentocanvas(t_patcherview *x, t_atom_long sx, t_atom_long sy, double *cx, double *cy)
{
    // Without a canvas the outputs are not written, so a caller that needs a defined value sets it
    // beforehand.
    if (!x->patchercomponent)
        return;
    // The conversion writes through references, so it fills locals first; either output pointer
    // may then be null on its own.
    double px = 0, py = 0;
    x->patchercomponent->screenToCanvas(static_cast<int>(sx), static_cast<int>(sy), px, py);
    if (cx)
        *cx = px;
    if (cy)
        *cy = py;
}

void view_canvastoscreen(t_patcherview *x, double cx, double cy, t_atom_long *sx, t_atom_long *sy)
{
    if (!x->patchercomponent)
        return;
    // The canvas works in int while the caller's outputs are t_atom_long, so the values pass
    // through int locals and are widened on the way out.
    int px = 0, py = 0;
    x->patchercomponent->canvasToScreen(cx, cy, px, py);
    if (sx)
        *sx = px;
    if (sy)
        *sy = py;
}

void view_scrollto(t_patcherview *x, t_pt *point, t_atom_long flag)
{
    if (x->patchercomponent && point)
        x->patchercomponent->scrollViewportTo(point, flag != 0);
}

void view_scrollviewtoshow(t_patcherview *x, t_rect *rect, t_atom_long flag)
{
    if (x->patchercomponent && rect)
        x->patchercomponent->scrollViewportToShow(rect, flag != 0);
}

void view_refreshscrollbarmode(t_patcherview *x)
{
    // Calls the viewport's handler for a changed look and feel directly; no look and feel is
    // replaced.
    if (x->patchercomponent)
        x->patchercomponent->getViewport()->lookAndFeelChanged();
}

/* A drag over the canvas: a browser pane it came from shrinks out of the
   way (it goes when the mouse is let go). */
void view_dragactive(t_patcherview *x, t_atom_long active)
{
    // The canvas is told of both the start and the end of a drag, the slideouts only of the start,
    // and these even if the view has no canvas.
    if (x->patchercomponent)
        x->patchercomponent->getGestures().drop.setShowing(active != 0);
    if (active)
        patcherview_hideslideouts(&x->ob, 1);
}

/* The canvas's two covers: the disabled interface and the frozen device
   (state kind 2; other kinds are not shown on the canvas). */
void view_disableui(t_patcherview *x, t_atom_long disabled)
{
    if (x->patchercomponent)
        x->patchercomponent->setDisabledScreenVisible(disabled != 0);
}

void view_devicestate(t_patcherview *x, t_atom_long kind, t_atom_long value)
{
    if (kind == 2 && x->patchercomponent)
        x->patchercomponent->setFrozenScreenVisible(value != 0);
}

void view_colors_changed(t_patcherview *x)
{
    if (x->patchercomponent)
        x->patchercomponent->updateFrozenScreenColour();
}

/* The box's component at 400 %, without the selection frame; the zoom,
   the scroll position and the selection are as before afterwards. */
t_jsurface *view_getboximage(t_patcherview *x, t_object *box, t_rect *rect)
{
    PatcherComponent *canvas = x->patchercomponent;
    if (!canvas || !box || !rect)
        return nullptr;
    // Zoom and scroll position are read before anything changes, as the image is made by really
    // zooming the live canvas.
    const double zoom = canvas->getZoomFactor();
    const int scrolledX = canvas->getViewport()->getViewPositionX();
    const int scrolledY = canvas->getViewport()->getViewPositionY();
    // The zoom comes back before the scroll position: JUCE limits a view position to the present
    // size of the content, so a position set at the wrong zoom could be cut off or land elsewhere.
    auto restore = [&] {
        canvas->ZoomTo(zoom, false, t_pt{0, 0});
        canvas->getViewport()->setViewPosition(scrolledX, scrolledY);
    };
    // The zoom is changed before the box's component is looked up and drawn, so the component
    // renders itself at four times its size instead of a small image being enlarged.
    canvas->ZoomTo(4.0, false, t_pt{0, 0});
    BoxComponent *component = canvas->boxComponentFromBox(box);
    if (!component) {
        // The canvas is already zoomed here, so this early exit has to undo it too.
        restore();
        return nullptr;
    }
    long count = 0;
    t_atom *selected = nullptr;
    // The selection is saved as atoms and then cleared, which keeps the selection frame out of the
    // picture. It is given back right after the snapshot, whether or not that gave an image.
    canvas->getSelectedBoxes(&count, &selected);
    canvas->deselectAll(SELECTION_BOXES);
    // The box's component has a margin around the box, which grows with the zoom; the area starts
    // beyond it. With a margin of 5 and a box of 100 by 20, the area would be at 20, 20 and 400 by
    // 80. Only the width and height of the caller's rectangle count, not its position.
    const double margin = BoxComponent::getMargin() * 4.0;
    const juce::Rectangle<int> area(accurate_round(margin), accurate_round(margin), accurate_round(rect->width * 4.0),
                                    accurate_round(rect->height * 4.0));
    // An empty area gives an invalid image and so a null result in the end. The scale stays 1.0
    // because the canvas zoom has already done the enlarging; another factor would multiply with
    // it.
    juce::Image snapshot = area.isEmpty() ? juce::Image() : component->createComponentSnapshot(area, false, 1.0f);
    canvas->setSelectedBoxes(count, selected);
    // The array is freed only after the selection has been set from it.
    if (selected)
        sysmem_freeptr(selected);
    restore();
    return snapshot.isValid() ? jgraphics_image_surface_create_from_juce_image(snapshot) : nullptr;
}

void view_getcontainedcomponent(t_patcherview *x, t_object *box, juce::Component **out)
{
    if (!out)
        return;
    *out = nullptr;
    // Null means either that the canvas does not show the box or that the box contains no
    // component; the caller cannot tell these apart.
    if (BoxComponent *holder = x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr)
        *out = holder->getContainedComponent();
}

void view_forgetcontainedcomponent(t_patcherview *x, t_object *box)
{
    if (BoxComponent *holder = x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr)
        holder->forgetContainedComponent();
}

void view_startprogress(t_patcherview *x, t_object *box, double *value)
{
    // The pointer itself goes to the box's component, not the number it points to.
    if (BoxComponent *holder = x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr)
        holder->startProgress(value);
}

void view_stopprogress(t_patcherview *x, t_object *box)
{
    if (BoxComponent *holder = x->patchercomponent && box ? x->patchercomponent->boxComponentFromBox(box) : nullptr)
        holder->stopProgress();
}

void view_scrollselectedobjectsintoview(t_patcherview *x, t_atom_long flag)
{
    if (x->patchercomponent)
        x->patchercomponent->scrollSelectedObjectsIntoView(flag != 0);
}

/* The box an atom names: a box id, a moniker or a box, else the box of
   the object it holds. */
t_object *box_named_by(t_patcherview *x, t_atom *a)
{
    // The direct reading is tried first, with the view's own patcher. Only an atom that names no
    // box that way is taken as an object whose box is stored under "#B".
    if (t_object *box = jpatcher_boxfromatom(x->patcher, a))
        return box;
    t_object *box = nullptr;
    if (atom_gettype(a) == ATOMTYPE_OBJ && atom_getobj(a))
        object_obex_lookup(atom_getobj(a), gensym("#B"), &box);
    return box;
}

/* A tinge over the boxes, each of which may take the tinge itself
   ("tingeaction"); the persistent tinge when asked to report one. */
void *view_tinge(t_patcherview *x, t_atom_long count, t_atom *boxes, t_atom *actions, t_atom_long reveal,
                 t_atom_long animate, t_atom_long report)
{
    // The 1 asks for a tinge rather than a plain reveal. The result is null unless a report was
    // asked for and a tinge was really made.
    return patcherview_showboxes(&x->ob, static_cast<long>(count), boxes, actions, reveal != 0, animate != 0, 1,
                                 report != 0);
}

void view_fadetinge(t_patcherview *x, TingeComponent *tinge, t_atom_long how)
{
    // Takes the tinge that view_tinge reported. The canvas deletes it, so the caller's pointer is
    // dead afterwards; without a canvas the tinge is not touched.
    if (x->patchercomponent && tinge)
        x->patchercomponent->fadeTingeAndDelete(tinge, how);
}

/* The screen bounds of the toolbar item that runs a command and the side
   of its toolbar; a zero rectangle, and the side left alone, without one. */
void toolbar_item_screen_bounds(t_patcherview *x, t_symbol *command, t_rect *rect, t_atom_long *bar)
{
    *rect = t_rect{0, 0, 0, 0};
    PatcherFrameComponent *frame = frame_of(x);
    juce::Component *item = frame && command ? frame->getToolbarItemForCommand(command) : nullptr;
    if (!item)
        return;
    const juce::Rectangle<int> bounds = item->getScreenBounds();
    *rect = t_rect{double(bounds.getX()), double(bounds.getY()), double(bounds.getWidth()), double(bounds.getHeight())};
    // Bars are numbered top, bottom, left, right; the frame numbers its
    // toolbars from the bottom.
    static const t_atom_long bar_of_position[4] = {1, 0, 2, 3};
    // The mask keeps the index within the four entries. Position 0, the bottom, becomes bar 1;
    // position 1, the top, becomes bar 0; left and right keep 2 and 3. An item outside any toolbar
    // leaves the side as it was.
    if (auto *toolbar = bar ? item->findParentComponentOfClass<PatcherToolbarComponent>() : nullptr)
        *bar = bar_of_position[toolbar->getPosition() & 3];
}

/* Screen bounds into canvas bounds, corner by corner: the top left
   rounded, the bottom right truncated. */
void screen_bounds_to_canvas(t_patcherview *x, t_rect *rect)
{
    if (!x->patchercomponent)
        return;
    double left = 0, top = 0, right = 0, bottom = 0;
    // Both corners are converted and the size is taken from their difference, so it follows the
    // zoom. With x at 10.6 and a width of 20, the left edge is taken at 11 and the right at 30.
    // Toolbar bounds are whole numbers already, so for them rounding and truncating agree.
    x->patchercomponent->screenToCanvas(int(std::lround(rect->x)), int(std::lround(rect->y)), left, top);
    x->patchercomponent->screenToCanvas(int(rect->x + rect->width), int(rect->y + rect->height), right, bottom);
    *rect = t_rect{left, top, right - left, bottom - top};
}

void view_gettoolbaritemscreenboundsandbar(t_patcherview *x, t_symbol *command, t_rect *rect, t_atom_long *bar)
{
    // The rectangle is required; the side is optional.
    if (rect)
        toolbar_item_screen_bounds(x, command, rect, bar);
}

void view_gettoolbaritemcanvasboundsandbar(t_patcherview *x, t_symbol *command, t_rect *rect, t_atom_long *bar)
{
    if (!rect)
        return;
    toolbar_item_screen_bounds(x, command, rect, bar);
    // Also runs when no item was found. Both corners are then the same screen point, so width and
    // height stay zero, while x and y become the canvas position of the screen's origin. Judge a
    // missing item by its size, not its position.
    screen_bounds_to_canvas(x, rect);
}

void view_gettoolbaritemscreenbounds(t_patcherview *x, t_symbol *command, t_rect *rect)
{
    view_gettoolbaritemscreenboundsandbar(x, command, rect, nullptr);
}

void view_gettoolbaritemcanvasbounds(t_patcherview *x, t_symbol *command, t_rect *rect)
{
    view_gettoolbaritemcanvasboundsandbar(x, command, rect, nullptr);
}

// Answers 0 when the listener was added. Duplicates are not filtered: a client added twice has two
// listeners and gets each message twice.
t_atom_long view_addmouselistener(t_patcherview *x, t_object *client)
{
    if (!client || !x->patchercomponent)
        return -1;
    if (!x->mouselisteners) {
        x->mouselisteners = linklist_new();
        if (!x->mouselisteners)
            return -1;
        // The list must treat its entries as plain data. The listeners are C++ objects made with
        // new, which the list could not free correctly, so they are deleted by hand wherever they
        // leave it.
        linklist_flags(x->mouselisteners, OBJ_FLAG_DATA);
    }
    // The listener attaches itself to the canvas while it is constructed; the list only keeps it
    // for later removal.
    linklist_append(x->mouselisteners, new PatcherviewMouseListener(x, client));
    return 0;
}

t_atom_long view_removemouselistener(t_patcherview *x, t_object *client)
{
    if (!client || !x->mouselisteners || linklist_getsize(x->mouselisteners) == 0)
        return -1;
    // Matches are gathered before any is removed, because removal shifts the indexes. With two
    // listeners of one client at 0 and 1, taking out the first would move the second to 0 while
    // the loop went on to 1 and missed it.
    std::vector<PatcherviewMouseListener *> gone;
    for (t_atom_long k = 0; k < linklist_getsize(x->mouselisteners); ++k) {
        auto *listener = static_cast<PatcherviewMouseListener *>(linklist_getindex(x->mouselisteners, k));
        if (listener->getClient() == client)
            gone.push_back(listener);
    }
    for (PatcherviewMouseListener *listener : gone) {
        // Chucking unlinks the entry without freeing it. Doing this before the delete means the
        // list never holds a dead pointer; the destructor then detaches from the canvas.
        linklist_chuckobject(x->mouselisteners, listener);
        delete listener;
    }
    // Every listener of the client is removed in one call, even if it was added several times; -1
    // means it had none.
    return gone.empty() ? -1 : 0;
}

} // namespace

void free_mouse_listeners(t_patcherview *x)
{
    if (!x->mouselisteners)
        return;
    // Takes the first entry each time until the list is empty, so no index can go stale. Each
    // delete also detaches the listener from the canvas, if that still exists.
    while (linklist_getsize(x->mouselisteners) > 0) {
        auto *listener = static_cast<PatcherviewMouseListener *>(linklist_getindex(x->mouselisteners, 0));
        linklist_chuckindex(x->mouselisteners, 0);
        delete listener;
    }
    object_free(x->mouselisteners);
    // Makes a second call harmless and lets view_addmouselistener start a new list.
    x->mouselisteners = nullptr;
}

void add_service_methods(t_class *c)
{
    // Each function's parameters are its contract: callers pass them directly by message name, not
    // as a list of atoms. A changed signature therefore has to be changed at each caller too.
    add_cant_methods(c, {
                            {as_method(view_patchercomponent), "patchercomponent"},
                            {as_method(view_patchercontentcomponent), "patchercontentcomponent"},
                            {as_method(view_getholder), "getholder"},
                            {as_method(view_getframecomponent_nosearch), "getframecomponent_nosearch"},
                            {as_method(view_mappingoverlaycomponent), "mappingoverlaycomponent"},
                            {as_method(view_boxcomponent), "boxcomponent"},
                            {as_method(view_setcontainedcomponent), "setcontainedcomponent"},
                            {as_method(view_setcontainedcomponentnotransform), "setcontainedcomponentnotransform"},
                            {as_method(view_updateoffset), "updateoffset"},
                            {as_method(view_rootpatcherview), "rootpatcherview"},
                            {as_method(view_currenttabpatcherview), "currenttabpatcherview"},
                            {as_method(view_screentocanvas), "screentocanvas"},
                            {as_method(view_canvastoscreen), "canvastoscreen"},
                            {as_method(view_scrollto), "scrollto"},
                            {as_method(view_scrollviewtoshow), "scrollviewtoshow"},
                            {as_method(view_refreshscrollbarmode), "refreshscrollbarmode"},
                            {as_method(view_dragactive), "dragactive"},
                            {as_method(view_disableui), "disableui"},
                            {as_method(view_devicestate), "devicestate"},
                            {as_method(view_colors_changed), "colors_changed"},
                            {as_method(view_getboximage), "getboximage"},
                            {as_method(view_addmouselistener), "addmouselistener"},
                            {as_method(view_removemouselistener), "removemouselistener"},
                            {as_method(view_getcontainedcomponent), "getcontainedcomponent"},
                            {as_method(view_forgetcontainedcomponent), "forgetcontainedcomponent"},
                            {as_method(view_startprogress), "startprogress"},
                            {as_method(view_stopprogress), "stopprogress"},
                            {as_method(view_scrollselectedobjectsintoview), "scrollselectedobjectsintoview"},
                            {as_method(view_tinge), "tinge"},
                            {as_method(view_fadetinge), "fadetinge"},
                            {as_method(view_gettoolbaritemscreenboundsandbar), "gettoolbaritemscreenboundsandbar"},
                            {as_method(view_gettoolbaritemcanvasboundsandbar), "gettoolbaritemcanvasboundsandbar"},
                            {as_method(view_gettoolbaritemscreenbounds), "gettoolbaritemscreenbounds"},
                            {as_method(view_gettoolbaritemcanvasbounds), "gettoolbaritemcanvasbounds"},
                        });
}

} // namespace vyl::editor::view

// Goes from the view to its patcher, then to the top patcher, and reads the entry stored there. A
// null at any step, or no such entry, gives null.
t_object *patcherview_getmixerpatcherowner(t_object *view)
{
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
    t_object *owner = nullptr;
    if (top)
        object_obex_lookup(top, gensym("mixerpatcherowner"), &owner);
    return owner;
}

// flag1 reveals and flag2 animates, as view_tinge passes them. The actions may be null; otherwise
// they run parallel to the atoms, one for each.
void *patcherview_showboxes(t_object *view, long count, t_atom *atoms, t_atom *actions, long flag1, long flag2,
                            long tinge, long report)
{
    using namespace vyl::editor;
    using namespace vyl::editor::view;
    // Looked up once and kept; a symbol stays the same for the life of the program.
    static t_symbol *const tingeaction = gensym("tingeaction");
    t_patcherview *x = as_view(view);
    if (!x || !atoms || !x->patchercomponent || count < 1)
        return nullptr;
    std::vector<t_object *> shown;
    for (long k = 0; k < count; ++k) {
        t_object *box = box_named_by(x, atoms + k);
        // An atom that names no box is skipped and does not end the whole request.
        if (!box)
            continue;
        // The box answers through this variable: nonzero means it showed the tinge itself and is
        // left out of the common one. It is asked only for a tinge, never for a plain reveal.
        long handled = 0;
        if (tinge && zgetfn(box, tingeaction))
            object_method(box, tingeaction, actions ? actions + k : nullptr, &handled);
        if (!handled)
            shown.push_back(box);
    }
    // One rectangle covers all remaining boxes. If of three atoms one names no box and one box
    // handles itself, the span is that of the third alone. With none left, or an empty span,
    // nothing is shown and the answer is null.
    t_rect span = {0, 0, 0, 0};
    if (shown.empty() ||
        jpatcher_boxspan(x->patcher, &x->ob, static_cast<long>(shown.size()), shown.data(), &span) != KERNEL_ERR_NONE ||
        span.width <= 0 || span.height <= 0)
        return nullptr;
    if (!tinge) {
        x->patchercomponent->reveal(span, flag1 != 0, flag2 != 0);
        return nullptr;
    }
    // Without a report the tinge is still made, but the caller gets null and so never holds a
    // pointer to it. A reported one can be ended with view_fadetinge.
    TingeComponent *t = x->patchercomponent->tinge(span, false, flag1 != 0, flag2 != 0, report != 0);
    return report ? t : nullptr;
}

void patcherview_zoom_aroundpoint(t_object *view, long, t_pt *point, double zoom)
{
    t_patcherview *x = vyl::editor::view::as_view(view);
    // The point is required, and the zoom is handed on as given, with no range applied here.
    if (x && x->patchercomponent && point)
        x->patchercomponent->ZoomTo(zoom, true, *point);
}
