/*
 * The canvas's mouse state machine: the bookkeeping of one gesture from
 * its press to its release, shared by the empty canvas and the boxes; and
 * the gestures of the empty canvas: the press, hover, drag and release,
 * what a rubber band selects, and the double click that places a new
 * object box.
 */
#include <algorithm>
#include <cmath>

#include "cell_index.h"
#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/patcherview.h"
#include "vyl/typedcall.h"

namespace vyl::editor {

namespace {

// Reads 0 when there is no view, so callers can ask about an attribute without testing the view
// first.
long view_attr_long(t_object *view, const char *name)
{
    return view ? static_cast<long>(object_attr_getlong(view, gensym(name))) : 0;
}

} // namespace

void PatcherComponent::tellView(const char *notification)
{
    if (patcherView)
        object_notify(patcherView, gensym(notification), nullptr);
}

// Measures against the layer container whatever component the event came from, so presses on the
// canvas and on a box give comparable points. The const_cast is there because the toolkit takes a
// non-const component; nothing is changed through it.
juce::Point<int> PatcherComponent::worldPointOf(const juce::MouseEvent &e) const
{
    return e.getEventRelativeTo(const_cast<juce::Component *>(&layerContainer)).getPosition();
}

t_pt PatcherComponent::canvasPointOf(const juce::MouseEvent &e) const
{
    juce::Point<int> w = worldPointOf(e);
    t_pt p = {0, 0};
    zoomController.worldToCanvas(w.x, w.y, p.x, p.y);
    return p;
}

// Both points go through the zoom controller before they are subtracted, which gives the distance
// in canvas units. mouseDownPoint is a world point, like the result of worldPointOf.
juce::Point<double> PatcherComponent::canvasDistanceFromPress(const juce::MouseEvent &e) const
{
    juce::Point<int> w = worldPointOf(e);
    double px = 0, py = 0, cx = 0, cy = 0;
    zoomController.worldToCanvas(mouseDownPoint.x, mouseDownPoint.y, px, py);
    zoomController.worldToCanvas(w.x, w.y, cx, cy);
    return {cx - px, cy - py};
}

// Opens a gesture; endMouseDown closes it. The index of the pointing device is kept so that
// insideMouseDownForEvent can turn away drags and releases from another finger or mouse while this
// one is down.
void PatcherComponent::beginMouseDown(const juce::MouseEvent &e, juce::Component *component)
{
    insideMouseDown = true;
    ++pressSerial;
    mouseDownComponent = component;
    mouseDownSourceIndex = e.source.getIndex();
}

void PatcherComponent::endMouseDown()
{
    insideMouseDown = false;
    mouseDownComponent = nullptr;
    // -1 stands for no device, as real source indices start at 0.
    mouseDownSourceIndex = -1;
}

bool PatcherComponent::insideMouseDownForEvent(const juce::MouseEvent &e) const
{
    return insideMouseDown && e.source.getIndex() == mouseDownSourceIndex;
}

void PatcherComponent::grabKeyboardFocus()
{
    if (contentComponent.isShowing())
        contentComponent.grabKeyboardFocus();
}

// Repaints both the box that loses the mark and the one that gains it. The old box may already be
// deleted, in which case the pointer reads null and only the new one is repainted. Null clears the
// mark.
void PatcherComponent::setCurrentUseBox(BoxComponent *box)
{
    if (box == currentUseBox.getComponent())
        return;
    if (BoxComponent *old = currentUseBox.getComponent())
        old->repaint();
    currentUseBox = box;
    if (box)
        box->repaint();
}

// Records the box, then tells the outside hook if one is installed, then has the view reveal the
// box's object if asked. A null box clears the focus and is reported to the hook as null. The
// overlay is repainted last, with the new focus in place.
void PatcherComponent::setLearningFocusBox(BoxComponent *box, bool reveal)
{
    learningFocusBox = box;
    if (s_outsideCalls.learningFocusChanged)
        s_outsideCalls.learningFocusChanged(patcher, box ? box->box : nullptr);
    if (box && reveal && patcherView)
        object_method(patcherView, gensym("reveal"), jbox_get_object(box->box));
    if (juce::Component *overlay = getMappingOverlayComponent())
        overlay->repaint();
}

// The flag lives in an attribute of the view, not in the canvas; without a view, setting it does
// nothing and unlockedInteraction reads false.
void PatcherComponent::setUnlockedInteraction(bool on)
{
    if (patcherView)
        object_attr_setlong(patcherView, gensym("unlockedinteraction"), on ? 1 : 0);
}

bool PatcherComponent::unlockedInteraction() const
{
    return view_attr_long(patcherView, "unlockedinteraction") != 0;
}

// Must run while the component still exists: boxnotify_free calls it before erasing the box. The
// first part drops references to the box whether or not a button is down; the part after the
// mouse-down test ends the gesture that began on it.
void PatcherComponent::forgetMouseStateOf(BoxComponent *c)
{
    gestures.textEdit.forget(c);
    if (groupIndividualBox == c)
        groupIndividualBox = nullptr;
    if (inspectorButton && inspectorButton->getBoxComponent() == c)
        inspectorButton.reset();
    // A moved or sized box going away: the move ends while it still stands,
    // so that its start reaches the undo step and its transaction closes.
    if (gestures.boxMove.holds(c)) {
        if (gestures.boxMove.isMoving())
            gestures.boxMove.endMoveBoxes();
        if (gestures.boxMove.isSizing())
            gestures.boxMove.endSizeBoxes();
    }
    // A press that began on another component goes on undisturbed.
    if (!insideMouseDown || mouseDownComponent.getComponent() != c)
        return;
    // The gesture loses its box: it ends here, as its release would end it.
    if (unlockedInteraction())
        setUnlockedInteraction(false);
    // Catches a move or sizing that began with the press on this box but does not hold the box
    // itself. It ends before the transaction is closed below, so that it still falls inside it.
    if (gestures.boxMove.isMoving())
        gestures.boxMove.endMoveBoxes();
    if (gestures.boxMove.isSizing())
        gestures.boxMove.endSizeBoxes();
    if (transactionOpen) {
        jpatchercontroller_endtransaction(jpatcher_get_controller(patcher));
        transactionOpen = false;
    }
    gestures.boxPress.forget();
    mouseDownHit = HITTEST_NONE;
    mouseDownIndex = 0;
    tellView("enddrag");
    // From here insideMouseDown is false, so the drags and the release still to come from the held
    // button are ignored.
    endMouseDown();
}

// ---- The press on the empty canvas ----

void PatcherComponent::mouseDown(const juce::MouseEvent &e)
{
    // A second press, such as another finger, is ignored while a gesture is under way, so the
    // state of the first is not overwritten.
    if (insideMouseDown)
        return;
    long mods = modifiers_of(e);
    selectionChangedByEditor = false;
    beginMouseDown(e, this);
    grabKeyboardFocus();
    // Cleared before any gesture is offered the press, because a press on a cord may set the
    // toggle that mouseUp reads.
    contextClickToggle = lineAddedByClick = false;
    mouseDownPoint = lastMousePoint = worldPointOf(e);
    mouseHistory.clear();
    addMousePositionToHistory(e);
    setCurrentUseBox(nullptr);
    learningFocusBox = nullptr;
    if (juce::Component *overlay = getMappingOverlayComponent())
        overlay->repaint();
    // The lock state is remembered because mouseUp goes by it: a press made in a locked view is
    // released as one, even if the view is unlocked in between.
    lockedAtMouseDown = getLocked();
    if (lockedAtMouseDown) {
        gestures.scroll.claimPress(e, mods); // a locked view only scrolls
        return;
    }
    // Sent for unlocked presses only; mouseUp sends the matching "enddrag", which releaseLocked
    // does not.
    tellView("startdrag");
    if (gestures.claimPressOnSomething(e, mods))
        return;
    // Nothing under the pointer: the boxes are let go of first.
    if (!held(mods, MODIFIER_SHIFT) && !is_context_click(mods)) {
        selectedBoxes.deselectAll();
        groupIndividualBox = nullptr;
    }
    gestures.claimPressOnNothing(e, mods);
}

// ---- Hover ----

void PatcherComponent::mouseMove(const juce::MouseEvent &e)
{
    // Touch sources cannot hover, and during a press the pointer belongs to mouseDrag.
    if (insideMouseDown || !e.source.canHover())
        return;
    lastMousePoint = worldPointOf(e);
    addMousePositionToHistory(e);
    freeInspectorButtonIfSafe();
    // Cords being made follow the pointer between clicks, with no button down; the search for a
    // cord under it is skipped meanwhile.
    if (gestures.cordMaking.isActive()) {
        gestures.cordMaking.follow(canvasPointOf(e));
        return;
    }
    t_atom_long segment = 0;
    bool locked = getLocked();
    if (PatchlineComponent *cord = getPatchLineForMouseEvent(e, &segment)) {
        updateMouseNearParameters(locked ? HITTEST_LINE_LOCKED : HITTEST_LINE, cord, segment);
        if (!locked)
            notifyListeners([this](PatcherComponentListener &l) { l.mouseMoveOverLine(this); });
        // Offered here, where a cord is under the pointer: past this
        // point no cord is.
        else if (object_attr_getlong(patcher, gensym("lockededit")))
            lockedLineEditMouseMove(e);
        return;
    }
    // Clears the near state in a locked view too; the cursor below is left to unlocked views.
    updateMouseNearParameters(HITTEST_NONE);
    if (locked)
        return;
    contentComponent.setMouseCursor(gestures.openRectSizing.cursorAt(canvasPointOf(e)));
}

// The cord components of the cord layer by the cells their bounds cover,
// back to front, so that the search under the mouse visits only the cords
// near it.  Made when first asked after a cord came, went, moved or was
// resized.  Only the canvas's own cord components are kept: the layer
// also holds the stand-in the toolkit fades out in place of a freed cord,
// which deletes itself when its fade ends and tells nobody.
struct CordGrid {
    // A cord's position here is the number the cells store for it, so the two must be filled
    // together. The pointers are not owned and go stale when a cord is freed; linenotify_free
    // drops the grid for that reason.
    std::vector<PatchlineComponent *> order;
    CellIndex cells{128};

    explicit CordGrid(juce::Component &layer)
    {
        for (int k = 0; k < layer.getNumChildComponents(); ++k) {
            auto *cord = dynamic_cast<PatchlineComponent *>(layer.getChildComponent(k));
            if (!cord)
                continue;
            juce::Rectangle<int> b = cord->getBounds();
            order.push_back(cord);
            // size() - 1 is the place of the cord just pushed: the first cord is entered as 0, the
            // second as 1. Hidden cords are entered too, as their visibility is tested at search
            // time.
            cells.add(b.getX(), b.getY(), b.getWidth(), b.getHeight(), order.size() - 1);
        }
    }
};

void PatcherComponent::lockedLineEditMouseMove(const juce::MouseEvent &e)
{
    t_atom_long segment = 0;
    PatchlineComponent *cord = getPatchLineForMouseEvent(e, &segment);
    if (!cord)
        return;
    // 16 pixels square on the pointer, whatever the zoom.
    juce::Point<int> at = e.getEventRelativeTo(this).getPosition() - juce::Point<int>(8, 8);
    // The deleter gets the canvas position of the square's top left corner, while its bounds are
    // set in this component's pixels. With the pointer at (100, 60) the corner is (92, 52) and the
    // square reaches to (108, 68).
    double cx = 0, cy = 0;
    componentPositionToCanvas(this, at.x, at.y, cx, cy);
    // Assigning to the owner deletes the deleter of the previous move, so at most one is up.
    lineDeleter = std::make_unique<PatchlineDeleterComponent>(this, cord, cx, cy);
    addAndMakeVisible(lineDeleter.get());
    lineDeleter->setBounds(at.x, at.y, 16, 16);
}

// Ignores a null deleter or one that has since been replaced. freeLine chooses between merely
// dismissing it and freeing its cord as well.
void PatcherComponent::makeDeleterDisappear(PatchlineDeleterComponent *deleter, bool freeLine)
{
    if (!deleter || deleter != lineDeleter.get())
        return;
    // The deleter goes first: freeing the line deletes the cord component
    // it names.
    PatchlineComponent *cord = deleter->getLine();
    // The line is read out before the reset, because the deleter that names the cord is gone
    // afterwards.
    t_object *line = cord ? cord->line : nullptr;
    lineDeleter.reset();
    if (freeLine && line)
        object_free(line);
}

// Returns the cord under the pointer, or null. The segment is written only when a path test hits,
// so callers set it to 0 beforehand.
PatchlineComponent *PatcherComponent::getPatchLineForMouseEvent(const juce::MouseEvent &e, t_atom_long *segment)
{
    // While a cord end's handle is up, its cord is the answer wherever the pointer is.
    if (PatchlineHandleComponent *handle = gestures.cordEnd.getHandle())
        return handle->getLineComponent();
    if (!patchlineLayer.isVisible() || getPresentation())
        return nullptr;
    juce::Point<int> w = worldPointOf(e);
    t_pt p = canvasPointOf(e);
    // Three screen pixels of tolerance, turned into canvas units so that it feels the same at each
    // zoom: at a zoom factor of 2 the slop is 1.5 and the square is 3 units wide.
    double slop = 3.0 / getZoomFactor();
    t_rect around = {p.x - slop, p.y - slop, 2 * slop, 2 * slop};
    // In world pixels, one more than the slop, so that rounding in the bounds test does not drop a
    // cord the path test would accept.
    int grow = 4;
    // The cheap bounds test spares most cords the path test.
    auto hits = [&](PatchlineComponent *c) -> PatchlineComponent * {
        if (!c || !c->getBounds().expanded(grow).contains(w) || !c->isVisible())
            return nullptr;
        jpatchline_getpath(c->line); // made on first use: the cord may not have been drawn yet
        long hit = jpatchline_hittest(c->line, &around);
        // Misses are negative, so segment 0 is a hit.
        if (hit < 0)
            return nullptr;
        if (segment)
            *segment = hit;
        return c;
    };
    // Selected cords win where cords overlap, then the front cord.
    for (SelectableComponent *s : selectedPatchlines.getItemArray())
        if (PatchlineComponent *c = hits(dynamic_cast<PatchlineComponent *>(s)))
            return c;
    // Built on the first search after forgetCordGrid, so a run of hovers over unchanged cords
    // shares one grid.
    if (!cordGrid)
        cordGrid = std::make_shared<CordGrid>(patchlineLayer);
    std::vector<size_t> near = cordGrid->cells.near(w.x - grow, w.y - grow, 2 * grow, 2 * grow);
    // Walks from the end because the grid is filled back to front. Testing k before lowering it
    // keeps the unsigned counter from wrapping when nothing is near.
    for (auto k = near.size(); k-- > 0;)
        if (PatchlineComponent *c = hits(cordGrid->order[near[k]]))
            return c;
    return nullptr;
}

// ---- Drag ----

void PatcherComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Drags from another pointing device, or while a modal component is up, do not reach the
    // gesture.
    if (!insideMouseDownForEvent(e) || juce::Component::getCurrentlyModalComponent())
        return;
    // Comes before the lock test, since scrolling is the one drag a locked view takes.
    if (gestures.scroll.isActive()) {
        gestures.scroll.dragStep(e);
        return;
    }
    if (getLocked() || view_attr_long(patcherView, "ismappingenabled"))
        return;
    insideDrag = true;
    // Runs before the test for an unmoved pointer, so a drag event past the edge scrolls even when
    // the world point is the same as last time.
    gestures.scroll.scrollPastEdges(e);
    juce::Point<int> w = worldPointOf(e);
    if (w == lastMousePoint) {
        insideDrag = false;
        return;
    }
    // The argument tells whether the press hit nothing.
    if (CanvasGesture *gesture = gestures.underWay(mouseDownHit == HITTEST_NONE))
        gesture->dragStep(e);
    // Updated after the step, so that during dragStep lastMousePoint still holds the previous
    // point.
    lastMousePoint = w;
    addMousePositionToHistory(e);
    insideDrag = false;
}

// A null rectangle takes every eligible item, and toggle then has no effect. With a rectangle in
// world coordinates, an item must touch it or be kept by the toggle.
void PatcherComponent::selectWithin(bool selectBoxes, bool selectLines, const juce::Rectangle<int> *rect, bool toggle)
{
    if (getLocked())
        return;
    bool presentation = getPresentation();
    // Compares with the selection at the start of the band, not the current one, so that sweeping
    // back over an item undoes the change. With toggle, an item selected at the start is dropped
    // inside the band and kept outside it, and an unselected one is taken inside. Without toggle,
    // being hit decides.
    auto takes = [&](SelectableComponent *c, bool hit) {
        bool marked = RubberBandGesture::wasSelectedAtStart(c);
        return (hit && !(toggle && marked)) || (!hit && toggle && marked);
    };
    if (selectBoxes) {
        bool bglocked = object_attr_getchar(patcher, gensym("bglocked")) != 0;
        juce::Array<SelectableComponent *> wanted;
        // A group can be reached through several of its boxes; the set keeps each member from
        // being added twice.
        std::unordered_set<SelectableComponent *> taken;
        for (auto &owned : boxComponents) {
            BoxComponent *c = owned.get();
            bool background = jbox_get_background(c->box) != 0;
            // Background boxes need their layer visible and the background unlocked; the others
            // need only their own layer visible.
            if (background ? !backgroundBoxLayer.isVisible() || bglocked : !boxLayer.isVisible())
                continue;
            if (presentation && !jbox_get_presentation(c->box))
                continue;
            // The screen margin around the box is taken off, so a band touching just the margin
            // does not select it.
            bool hit = !rect || c->getBounds().reduced(c->getMarginForScreen()).intersects(*rect);
            if (!(rect ? takes(c, hit) : true) || taken.count(c))
                continue;
            juce::Array<SelectableComponent *> group;
            // One box hit brings in its whole group; a box outside any group is added alone.
            if (!handleBoxGroup(c, &group))
                group.add(c);
            for (SelectableComponent *g : group)
                if (taken.insert(g).second)
                    wanted.add(g);
        }
        // Called even with an empty list, so that a band drawn back off its boxes lets them go.
        selectedBoxes.setSelectedComponents(wanted);
    }
    if (selectLines && !presentation && patchlineLayer.isVisible()) {
        juce::Array<SelectableComponent *> wanted;
        t_rect area = {0, 0, 0, 0};
        // Cord paths are tested in canvas coordinates, so both corners are converted and the size
        // taken from their difference.
        if (rect) {
            zoomController.worldToCanvas(rect->getX(), rect->getY(), area.x, area.y);
            double rx = 0, ry = 0;
            zoomController.worldToCanvas(rect->getRight(), rect->getBottom(), rx, ry);
            area.width = rx - area.x;
            area.height = ry - area.y;
        }
        for (auto &owned : patchlineComponents) {
            PatchlineComponent *c = owned.get();
            // The cheap bounds test comes first, and the path is fetched before the hit test
            // because it is made on first use.
            bool hit = !rect || (c->getBounds().expanded(1).intersects(*rect) && jpatchline_getpath(c->line) &&
                                 jpatchline_hittest(c->line, &area) >= 0);
            if (rect ? takes(c, hit) : true)
                wanted.add(c);
        }
        selectedPatchlines.setSelectedComponents(wanted);
    }
}

// ---- Release ----

void PatcherComponent::mouseUp(const juce::MouseEvent &e)
{
    if (!insideMouseDownForEvent(e))
        return;
    long mods = modifiers_of(e);
    // Ended for locked and unlocked gestures alike. The result says whether the view scrolled,
    // which keeps a command click that scrolled from acting as a plain command click.
    bool scrolled = gestures.scroll.end();
    if (lockedAtMouseDown) {
        releaseLocked(mods, scrolled);
        return;
    }
    bool bandRan = gestures.rubberBand.end();
    // Read before finish or abandon can change it. If the release does not end the cords, they go
    // on following the pointer, and the double click, cord menu and empty-canvas steps below are
    // skipped.
    bool cordsPending = gestures.cordMaking.isActive();
    if (cordsPending && gestures.cordMaking.releaseEnds(mods)) {
        // With command held the cords are dropped instead of connected.
        if (held(mods, MODIFIER_COMMAND))
            gestures.cordMaking.abandon(false);
        else
            gestures.cordMaking.finish(e);
        endMouseDown();
        tellView("enddrag");
        return;
    }
    if (!cordsPending)
        endTransactionOrDoubleClick(e, bandRan);
    // A shift click on a cord lets it go again, unless this very click added it to the selection.
    if (held(mods, MODIFIER_SHIFT) && mouseDownHit == HITTEST_LINE && !lineAddedByClick)
        if (auto *cord = dynamic_cast<PatchlineComponent *>(mouseDownComponent.getComponent()))
            selectedPatchlines.deselect(cord);
    // The press on a cord set the toggle: this release opens the cord menu,
    // once the gesture is over, as the menu runs its own loop.
    const bool cordMenu = !cordsPending && mouseDownHit == HITTEST_LINE && is_context_click(mods) && contextClickToggle;
    // The hover update and the toggle are decided here, while mouseDownHit still stands, and acted
    // on after the gesture has been closed.
    bool skipHover = false, setToggle = false;
    if (!cordsPending && mouseDownHit == HITTEST_NONE) {
        if (held(mods, MODIFIER_COMMAND) && !scrolled) {
            // A command click on nothing leaves the hover state alone, unless the editor changed
            // the selection during the press.
            skipHover = !selectionChangedByEditor;
        } else if (is_context_click(mods)) {
            if (contextClickToggle) {
                contextClickToggle = false;
            } else {
                skipHover = true;
                setToggle = true;
            }
        }
    }
    if (bandRan && held(mods, MODIFIER_COMMAND))
        handle_scale_menu(BoxScalingComponent::SCALE_OBJECTS);
    gestures.openRectSizing.end();
    // Kept for the next release, where endTransactionOrDoubleClick checks that the first click of
    // a pair hit nothing too.
    previousMouseDownHit = mouseDownHit;
    mouseDownHit = HITTEST_NONE;
    mouseDownIndex = 0;
    // Lifted before doUpdateBounds can run for a dragged segment just below.
    boundsFrozen = false;
    lineAddedByClick = false;
    bool hadCord = gestures.segmentDrag.end();
    if (hadCord)
        doUpdateBounds();
    tellView("enddrag");
    endMouseDown();
    // Comes after endMouseDown, so the near state is refreshed with no press under way.
    if (!skipHover)
        hoverAfterRelease(e);
    if (setToggle)
        contextClickToggle = true;
    if (cordMenu)
        lineContextualMenu(e);
}

// Does nothing unless a menu is registered under this name and there is a view to show it. The
// position is in screen coordinates.
void PatcherComponent::lineContextualMenu(const juce::MouseEvent &e)
{
    t_jmenu *menu = jmenu_lookup(gensym("linecontextmenu"));
    if (!menu || !patcherView)
        return;
    const juce::Point<int> at = e.getScreenPosition();
    object_method(patcherView, gensym("popupmenu"), menu, t_atom_long(at.x), t_atom_long(at.y));
}

void PatcherComponent::releaseLocked(long mods, bool scrolled)
{
    if (is_context_click(mods)) {
        // The second context click of a pair ends here.
        if (contextClickToggle) {
            contextClickToggle = false;
            endMouseDown();
            return;
        }
        contextClickToggle = true;
    }
    // The gesture is closed before the view is sent the edit command, so whatever the command sets
    // off finds no press under way.
    endMouseDown();
    if (held(mods, MODIFIER_COMMAND) && !scrolled && patcherView)
        object_method(patcherView, gensym("updatecommand"), gensym("edit"));
}

// A gesture that opened a transaction was an edit: closing it is all that happens, and it cannot
// count as a double click.
void PatcherComponent::endTransactionOrDoubleClick(const juce::MouseEvent &e, bool bandRan)
{
    if (transactionOpen) {
        jpatchercontroller_endtransaction(jpatcher_get_controller(patcher));
        transactionOpen = false;
        return;
    }
    // The first click of the pair must have been a plain click on nothing too.
    bool plain = !bandRan && !held(modifiers_of(e), keyboard_modifiers) && mouseDownHit == HITTEST_NONE;
    // The click count alone is not enough: a shift click followed by a plain click also counts 2,
    // but previousGesturePlain is false then and no palette opens. previousMouseDownHit still
    // describes the earlier click, as mouseUp replaces it after this call. A second press held
    // past the double click timeout is refused as well.
    bool doubleClick = plain && previousGesturePlain && previousMouseDownHit == HITTEST_NONE &&
                       e.getNumberOfClicks() == 2 &&
                       e.getLengthOfMousePress() < juce::MouseEvent::getDoubleClickTimeout();
    previousGesturePlain = plain;
    if (doubleClick)
        showObjectPalette(e);
}

// Refreshes what is near the pointer without waiting for the next mouse move. With cords still
// being made, none is searched for and the near state is cleared.
void PatcherComponent::hoverAfterRelease(const juce::MouseEvent &e)
{
    t_atom_long segment = 0;
    PatchlineComponent *cord = gestures.cordMaking.isActive() ? nullptr : getPatchLineForMouseEvent(e, &segment);
    if (cord) {
        updateMouseNearParameters(HITTEST_LINE, cord, segment);
        notifyListeners([this](PatcherComponentListener &l) { l.mouseUpOverLine(this); });
    } else {
        updateMouseNearParameters(HITTEST_NONE);
    }
}

void PatcherComponent::showObjectPalette(const juce::MouseEvent &e)
{
    t_pt p = canvasPointOf(e);
    // Snapping changes the point in place, so the new box lands on the grid when the view has
    // gridsnap on.
    if (view_attr_long(patcherView, "gridsnap"))
        jpatcher_snappointtogrid(patcher, &p.x, &p.y);
    if (patcherView)
        patcherview_newobjectbox(patcherView, p);
}

// The zoom is anchored at the canvas point under the pointer; a locked view, or no view, ignores
// the pinch.
void PatcherComponent::mouseMagnify(const juce::MouseEvent &e, float scaleFactor)
{
    if (!getLocked() && patcherView)
        gestures.pinch.magnify(patcherView, canvasPointOf(e), scaleFactor);
}

} // namespace vyl::editor
