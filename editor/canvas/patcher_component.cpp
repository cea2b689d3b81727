/*
 * The canvas: its construction and teardown, the switching of boxes and
 * cords between editing, locked and presentation appearance, the
 * scrollable area, the box snap margin preference.
 */
#include "patcher_component.h"

#include "listeners/assistance_patcher_component_listener.h"
#include "listeners/box_io_component_listener.h"
#include "listeners/event_probe_patcher_component_listener.h"
#include "listeners/patchline_patcher_component_listener.h"
#include "listeners/signal_probe_patcher_component_listener.h"
#include "listeners/sizing_patcher_component_listener.h"

#include "vyl/internal/vyl_look_and_feel.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

namespace vyl::editor {

int PatcherComponent::s_boxfadetime = 200;
t_jrgba *(*PatcherComponent::s_hostpalettecolor)(t_jrgba *, long) = nullptr;
int PatcherComponent::s_scrollanimatetime = 200;
long PatcherComponent::s_boxsnapmargin = 2;

namespace {

constexpr int world_size = 65536;
// The canvas origin moves by whole steps when content passes world 0, so
// that growing content to the left or top re-runs the zoom walk rarely.
constexpr int origin_step = 8192;

// Filled by init_once when the first canvas is constructed; until then they are default,
// transparent colours.
juce::Colour s_assistance_background, s_assistance_text, s_selection;

// Reuses the caller's array when it has room for an atom, otherwise allocates one and hands it
// back through atoms. On a failed allocation the count is left alone.
t_kernel_err boxsnapmargin_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    *count = 1;
    atom_setlong(*atoms, PatcherComponent::s_boxsnapmargin);
    return KERNEL_ERR_NONE;
}

// An empty argument list keeps the old margin and is no error. Negative values become 0, so -3 is
// stored as 0.
t_kernel_err boxsnapmargin_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    PatcherComponent::s_boxsnapmargin = juce::jmax<long>(0, static_cast<long>(atom_getlong(atoms)));
    return KERNEL_ERR_NONE;
}

/* Once per process: the interface colours and the preference. */
void init_once()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    boxlayer_initclass(); // what box components keep their backgrounds and frames in
    jcolor_getjucecolor(gensym("toolbar_background_active"), s_assistance_background);
    jcolor_getjucecolor(gensym("vylwindow_posttext"), s_assistance_text);
    jcolor_getjucecolor(gensym("box_selection_background"), s_selection);
    preferences_define("patcher_boxsnapmargin", "long", "Box Snap Margin", "", "Patching", 0,
                       as_method(boxsnapmargin_get), as_method(boxsnapmargin_set), 0);
}

// Rounds up to a multiple of origin_step: 1 gives 8192, 8192 stays, 8193 gives 16384. The caller
// passes positive values; the integer division would not round negative ones this way.
int ceil_to_step(int v)
{
    return (v + origin_step - 1) / origin_step * origin_step;
}

} // namespace

PatcherComponent::PatcherComponent(t_object *patcher, t_object *patcherView)
    : DragRecipient(this), patcher(patcher), patcherView(patcherView), zoomController(this, &layerContainer),
      contentComponent(this), selectedBoxes(this), selectedPatchlines(this)
{
    init_once();
    updateBoundsQelem = qelem_new(this, as_method(&PatcherComponent::updateBoundsForPatcherComponent));
    hideWhenDraggingLayer = std::make_unique<PatcherLayerComponent>();
    toolsLayer = std::make_unique<PatcherLayerComponent>();
    patchingToolsLayer = std::make_unique<PatcherLayerComponent>();
    // Neither the cord layer nor the cords in it take clicks, so the mouse reaches what lies
    // beneath. The container differs: it is transparent itself but lets its children be hit.
    patchlineLayer.setInterceptsMouseClicks(false, false);
    patchlineLayer.setBufferLayerToImage(true);
    layerContainer.setInterceptsMouseClicks(false, true);
    listeners.push_back(std::make_unique<AssistancePatcherComponentListener>());
    listeners.push_back(std::make_unique<SizingPatcherComponentListener>(this));
    listeners.push_back(std::make_unique<SignalProbePatcherComponentListener>(this));
    listeners.push_back(std::make_unique<PatchlinePatcherComponentListener>(this));
    listeners.push_back(std::make_unique<BoxIOComponentListener>());
    listeners.push_back(std::make_unique<EventProbePatcherComponentListener>(this));
    contentComponent.addAndMakeVisible(layerContainer);
    // The order added is the order from back to front. updateVisibilityOfContent later moves the
    // cord layer alone, according to the lock.
    for (juce::Component *layer :
         {static_cast<juce::Component *>(&backgroundBoxLayer), static_cast<juce::Component *>(&boxLayer),
          static_cast<juce::Component *>(&patchlineLayer), static_cast<juce::Component *>(toolsLayer.get()),
          static_cast<juce::Component *>(hideWhenDraggingLayer.get()),
          static_cast<juce::Component *>(patchingToolsLayer.get())})
        layerContainer.addAndMakeVisible(layer);
    viewport = std::make_unique<PatcherViewport>(this);
    viewport->setLookAndFeel(PatcherLookAndFeel::getInstance());
    addAndMakeVisible(*viewport);
    // False keeps ownership here: the content component is a member and must not be deleted by the
    // viewport.
    viewport->setViewedComponent(&contentComponent, false);
    // A provisional placement with the middle of the container at the content's origin;
    // doUpdateBounds replaces it with one fitted to the content.
    layerContainer.setBounds(-world_size / 2, -world_size / 2, world_size, world_size);
    for (int k = 0; k < layerContainer.getNumChildComponents(); ++k)
        layerContainer.getChildComponent(k)->setBounds(0, 0, world_size, world_size);
    disabledScreen = std::make_unique<PatcherComponentDisableScreen>(this, juce::Colour(245, 245, 245).withAlpha(0.7f));
    frozenScreen = std::make_unique<PatcherComponentDisableScreen>(this, juce::Colours::black.withAlpha(100 / 255.0f));
    // Added after the viewport, so they lie over it, and hidden until their setters show them.
    addChildComponent(*disabledScreen);
    addChildComponent(*frozenScreen);
    updateFrozenScreenColour();
}

void PatcherComponent::setDisabledScreenVisible(bool visible)
{
    disabledScreen->setVisible(visible);
}

void PatcherComponent::setFrozenScreenVisible(bool visible)
{
    frozenScreen->setVisible(visible);
}

// Without an installed palette the constructor's translucent black stays. The alpha is replaced
// after the call, so the canvas shows through whatever alpha the palette gives.
void PatcherComponent::updateFrozenScreenColour()
{
    if (!s_hostpalettecolor)
        return;
    t_jrgba c = {0, 0, 0, 1};
    s_hostpalettecolor(&c, 42);
    c.alpha = 100 / 255.0;
    frozenScreen->setColour(juce_color_from_jrgba(&c));
}

PatcherComponent::~PatcherComponent()
{
    // Their guides and bubbles lie in the layers and follow the zoom.
    listeners.clear();
    // Ends a running text edit while the boxes and layers still exist.
    if (TextfieldHost *typed = gestures.textEdit.getHost())
        typed->endEdit();
    freeAllBoxSizingComponents();
    // The layers let go of their children from the back first: a component
    // freed while it has a parent is looked for among all its siblings.
    patchlineLayer.removeAllChildren();
    boxLayer.removeAllChildren();
    backgroundBoxLayer.removeAllChildren();
    selectedPatchlines.deselectAll();
    // The maps hold iterators into the lists, so each is cleared before its list and no entry
    // outlives its element. The selections are emptied earlier still, while their components are
    // alive.
    patchlineComponentMap.clear();
    patchlineComponents.clear();
    selectedBoxes.deselectAll();
    boxComponentMap.clear();
    boxComponents.clear();
    hideWhenDraggingLayer.reset();
    toolsLayer.reset();
    patchingToolsLayer.reset();
    // Members go in reverse order of declaration, which would destroy the content component before
    // the viewport showing it; the explicit reset turns that round.
    viewport.reset();
    // The qelem carries this canvas as its argument, so it must not outlive it.
    qelem_free(updateBoundsQelem);
}

juce::Colour PatcherComponent::getCurrentBackgroundColour() const
{
    return getLocked() ? contentComponent.getLockedBackgroundColour() : contentComponent.getEditingBackgroundColour();
}

juce::Colour PatcherComponent::getRubberBandColour()
{
    return s_selection;
}

// A canvas without a view counts as unlocked, and likewise as not in presentation.
bool PatcherComponent::getLocked() const
{
    return patcherView && patcherview_get_locked(patcherView);
}

bool PatcherComponent::getPresentation() const
{
    return patcherView && patcherview_get_presentation(patcherView);
}

// The map stores list iterators, which stay valid while other boxes are added or removed; hence
// the extra step to the pointer. An unknown box gives null.
BoxComponent *PatcherComponent::boxComponentFromBox(t_object *box) const
{
    auto found = boxComponentMap.find(box);
    return found == boxComponentMap.end() ? nullptr : found->second->get();
}

PatchlineComponent *PatcherComponent::patchlineComponentFromLine(t_object *line) const
{
    auto found = patchlineComponentMap.find(line);
    return found == patchlineComponentMap.end() ? nullptr : found->second->get();
}

// The viewport needs its size first, because the content update reads its scroll position and
// visible area.
void PatcherComponent::initBoundsAndVisibility()
{
    resized();
    updateVisibilityOfContent(false);
}

void PatcherComponent::resized()
{
    viewport->setBounds(getLocalBounds());
    static t_symbol *const resizenotify = gensym("resizenotify");
    if (patcherView)
        object_method(patcherView, resizenotify);
    doUpdateBounds();
}

void PatcherComponent::showBox(BoxComponent *c, bool visible, int duration, const juce::Rectangle<int> &target)
{
    auto &animator = juce::Desktop::getInstance().getAnimator();
    // A component that has not been painted has no appearance to fade from, so it jumps to its
    // final state. A hidden box is left at alpha 0, from which a later animated showing rises.
    if (duration == 0 || !c->hasBeenPainted) {
        animator.cancelAnimation(c, false);
        c->setAlpha(visible ? 1.0f : 0.0f);
        c->setBounds(target);
        c->setVisible(visible);
    } else if (visible) {
        c->setVisible(true);
        animator.animateComponent(c, target, 1.0f, duration, false, 1.0, 1.0);
    } else {
        // The true asks for a proxy: a snapshot of the box fades out in its place, so the box
        // itself can be made invisible at once.
        animator.animateComponent(c, target, 0.0f, duration, true, 1.0, 1.0);
        c->setVisible(false);
    }
}

void PatcherComponent::showLine(PatchlineComponent *c, bool visible, int duration)
{
    auto &animator = juce::Desktop::getInstance().getAnimator();
    // The cord's bounds are brought up to date before it appears, whether at once or by a fade.
    if (visible)
        c->updateComponentBounds();
    if (duration == 0 || !c->hasBeenPainted) {
        animator.cancelAnimation(c, false);
        // Alpha is 1 even for a cord being hidden, unlike a box, since fadeIn itself starts from
        // 0.
        c->setAlpha(1.0f);
        c->setVisible(visible);
    } else if (visible) {
        animator.fadeIn(c, duration);
    } else {
        animator.fadeOut(c, duration);
    }
}

// Applies the view's lock and presentation state to boxes, selections, layers and cords, then
// refits the scrollable area. With animate false a showing canvas still fades over s_boxfadetime;
// what is left out is the patcher's own animation time and the zoom controller's.
void PatcherComponent::updateVisibilityOfContent(bool animate)
{
    static t_symbol *const boxanimatetime = gensym("boxanimatetime");
    int d = s_boxfadetime;
    if (!isShowing())
        d = 0;
    else if (animate)
        d = static_cast<int>(object_attr_getlong(patcher, boxanimatetime)) *
            (juce::ModifierKeys::currentModifiers.isShiftDown() ? 7 : 1);
    if (animate)
        zoomController.animationTime = d;
    viewport->notifyLocked();
    bool L = getLocked(), P = getPresentation();
    if (isShowing() || isOnDesktop())
        juce::Component::grabKeyboardFocus();
    for (auto &c : boxComponents) {
        t_object *b = c->box;
        // The hidden flag counts when locked, the presentation flag in presentation, and a box
        // must pass both tests. This is the rule of hidden_in_view, inverted.
        bool V = L ? !jbox_get_hidden(b) : true;
        if (P && V)
            V = jbox_get_presentation(b);
        showBox(c.get(), V, d, c->getComponentBounds());
        c->repaint();
        c->notify_locked(L);
        // A box showing a patcher view is transparent to clicks but its children are not, so they
        // reach the nested canvas. The ignore-click flag works in a locked view alone, leaving the
        // box editable when unlocked.
        c->setInterceptsMouseClicks(!c->doesDisplayPatcherView() && !(L && jbox_get_ignoreclick(b)), true);
    }
    static t_symbol *const startdrag = gensym("startdrag");
    static t_symbol *const enddrag = gensym("enddrag");
    if (patcherView)
        object_notify(patcherView, startdrag, nullptr);
    selectedBoxes.updateSelectionForView();
    selectedPatchlines.updateSelectionForView();
    if (patcherView)
        object_notify(patcherView, enddrag, nullptr);
    // Locked, the cords go behind the boxes but stay above the background boxes; unlocked, they
    // lie over the boxes, just under the tools.
    patchlineLayer.toBehind(L ? static_cast<juce::Component *>(&boxLayer) : toolsLayer.get());
    patchingToolsLayer->setVisible(!P);
    for (auto &c : patchlineComponents)
        showLine(c.get(), !P && (!L || !jpatchline_get_hidden(c->line)), d);
    patchernotify_bglocked();
    if (P || L)
        contentComponent.setMouseCursor(juce::MouseCursor::NormalCursor);
    // Keep the canvas point at the top-left of the view where it is.
    double cx = 0, cy = 0;
    componentPositionToCanvas(&contentComponent, viewport->getViewPositionX(), viewport->getViewPositionY(), cx, cy);
    t_pt origin = {0, 0}, kept = {cx, cy};
    // doUpdateBounds keeps the area reaching to the visible bottom right corner. Measuring from
    // the canvas origin stops an old scroll offset from holding the area larger than the new
    // content needs.
    scrollViewportTo(&origin, false);
    doUpdateBounds();
    scrollViewportTo(&kept, false);
    viewport->constrainVisibleArea();
    contentComponent.repaint();
    if (animate)
        zoomController.animationTime = 0;
}

void PatcherComponent::patchernotify_bglocked()
{
    static t_symbol *const bglocked = gensym("bglocked");
    // Background boxes can be clicked in a locked view, or when the background itself is not
    // locked. The layer's empty parts let clicks through either way.
    backgroundBoxLayer.setInterceptsMouseClicks(false, getLocked() || !object_attr_getchar(patcher, bglocked));
}

void PatcherComponent::updateBoundsForPatcherComponent(PatcherComponent *canvas)
{
    if (canvas)
        canvas->doUpdateBounds();
}

// Works out the canvas rectangle to be scrollable, converts it to world pixels, moves the world
// origin if needed, resizes content and layers, and scrolls back to the point seen before.
void PatcherComponent::doUpdateBounds()
{
    // Nothing is remembered here, so once the flag is cleared an update has to be asked for again.
    if (boundsFrozen)
        return;
    static t_symbol *const minimumviewspan = gensym("minimumviewspan");
    double W = getWidth(), H = getHeight();
    int vx = viewport->getViewPositionX(), vy = viewport->getViewPositionY();
    int vw = viewport->getMaximumVisibleWidth(), vh = viewport->getMaximumVisibleHeight();
    double tlx = 0, tly = 0, brx = 0, bry = 0;
    componentPositionToCanvas(&contentComponent, vx, vy, tlx, tly);
    componentPositionToCanvas(&contentComponent, vx + vw, vy + vh, brx, bry);
    t_rect S = {0, 0, 0, 0};
    jpatcher_boxspan(patcher, patcherView, 0, nullptr, &S);
    // The canvas origin and the component's own size are included: boxes from x = 50 to 400 in a
    // canvas 600 wide give 0 to 600, while boxes starting at -120 give -120 to 600.
    double minX = std::min(S.x, 0.0), minY = std::min(S.y, 0.0);
    double maxX = std::max(W, S.x + S.width), maxY = std::max(H, S.y + S.height);
    double R[4] = {0, 0, 0, 0};
    if (patcherView && object_attr_getdouble_array(patcherView, minimumviewspan, 4, R) == 4) {
        minX = std::min(minX, R[0]);
        minY = std::min(minY, R[1]);
        maxX = std::max(maxX, R[0] + R[2]);
        maxY = std::max(maxY, R[1] + R[3]);
    }
    // Right and bottom also cover the visible corner, so a view scrolled beyond the content is not
    // pulled back.
    double left = minX, top = minY, right = std::max(brx, maxX), bottom = std::max(bry, maxY);
    if (getZoomFactor() <= 1.0) {
        int t = viewport->getScrollBarThickness(), vpw = viewport->getWidth(), vph = viewport->getHeight();
        int spanW = accurate_round(S.x + S.width) - accurate_round(std::min(S.x, 0.0));
        int spanH = accurate_round(S.y + S.height) - accurate_round(std::min(S.y, 0.0));
        bool hBar = viewport->isHorizontalScrollBarShown(), vBar = viewport->isVerticalScrollBarShown();
        // A shown bar covers a strip of the viewport. With a 12-pixel bar and a height of 500, a
        // content height of 480 fits in 488, so the bottom shrinks by 12; at 495 with the vertical
        // bar shown it grows by 12 instead.
        if (right - left > vpw && hBar)
            bottom += spanH > vph - t && vBar ? t : -t;
        else if (right - left <= vpw && bottom - top > vph && vBar)
            right += spanW > vpw - t && hBar ? t : -t;
    }
    // The bar correction may have cut into the boxes' span, so that is restored.
    right = std::max(right, S.x + S.width);
    bottom = std::max(bottom, S.y + S.height);
    int wl = 0, wt = 0, wr = 0, wb = 0;
    zoomController.canvasToWorld(left, top, wl, wt);
    zoomController.canvasToWorld(right, bottom, wr, wb);
    // Content left of or above world 0 would fall outside the container:
    // the origin moves right or down instead, and every component follows.
    if (wl < 0 || wt < 0) {
        // With wl = -100 the shift is 8192 and wl becomes 8092. The right edge moves by the same
        // amount, so the width is unchanged.
        juce::Point<int> shift(wl < 0 ? ceil_to_step(-wl) : 0, wt < 0 ? ceil_to_step(-wt) : 0);
        zoomController.moveWorldOrigin(zoomController.worldOrigin + shift);
        wl += shift.x, wr += shift.x, wt += shift.y, wb += shift.y;
    }
    // The viewport scrolls by moving this component, so placing it at 0, 0 loses the scroll
    // position; an unchanged size is therefore left alone.
    if (contentComponent.getWidth() != wr - wl || contentComponent.getHeight() != wb - wt)
        contentComponent.setBounds(0, 0, wr - wl, wb - wt);
    // The offset puts world pixel wl at the content's left edge: for wl = 8092 and wr = 9092 the
    // content is 1000 wide, and the container, 9092 wide from -8092, ends at 1000.
    layerContainer.setBounds(-wl, -wt, wr, wb);
    for (int k = 0; k < layerContainer.getNumChildComponents(); ++k)
        layerContainer.getChildComponent(k)->setBounds(0, 0, wr, wb);
    t_pt kept = {tlx, tly};
    scrollViewportTo(&kept, false);
    viewport->constrainVisibleArea();
    // The world may have moved under the view without a scroll.
    gripsFollowView();
    // This run has done the work of an update still queued, including one queued by the scrolling
    // above.
    qelem_unset(updateBoundsQelem);
}

} // namespace vyl::editor

// Stores the function without recolouring anything: existing canvases change at their next
// updateFrozenScreenColour, new ones in their constructor.
void editor_set_host_palette(t_jrgba *(*palette)(t_jrgba *, long))
{
    vyl::editor::PatcherComponent::s_hostpalettecolor = palette;
}
