/*
 * What the view's notifications of boxes and cords do to the canvas: a
 * new box or cord gets its component, a freed one loses it (fading out
 * when it was ever painted), a moved box or cord follows, a hidden one
 * hides, a box turned background changes layers; a box's appearance
 * reaches its component as repaints, frame invalidations and the
 * toolkit's opacity, buffering, clicks and focus.
 */
#include "patcher_component.h"

#include <algorithm>

#include "view_holder_box_component.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox_paint.h"

namespace vyl::editor {

PatcherLayerComponent &PatcherComponent::putInLayer(BoxComponent *c)
{
    PatcherLayerComponent &layer = jbox_get_background(c->box) ? backgroundBoxLayer : boxLayer;
    if (c->getParentComponent() != &layer) {
        layer.addChildComponent(c);
        if (!layer.isVisible())
            selectedBoxes.deselect(c);
    }
    return layer;
}

void PatcherComponent::restackBox(BoxComponent *c)
{
    t_object *box = c->box;
    bool background = jbox_get_background(box);
    PatcherLayerComponent &layer = putInLayer(c);
    BoxComponent *behind = nullptr;
    for (t_object *next = jbox_get_nextobject(box); next && !behind; next = jbox_get_nextobject(next)) {
        bool nextBackground = jbox_get_background(next);
        if (background && !nextBackground)
            break;
        if (background == nextBackground)
            behind = boxComponentFromBox(next);
    }
    if (behind && behind->getParentComponent() == &layer)
        c->toBehind(behind);
    else
        c->toFront(false);
    if (!jbox_hiddenforview(box, patcherView))
        c->setVisible(true);
}

void PatcherComponent::boxnotify_newobject(t_object *box)
{
    forgetBoxGrid();
    BoxComponent *c = makeBoxComponent(box);
    if (!c)
        return;
    restackBox(c);
    finishNewBoxComponent(c);
    tellNewBoxOfView(box);
    scheduleBoundsUpdate();
}

void PatcherComponent::tellBoxOfView(t_object *box)
{
    static t_symbol *const newpatcherview = gensym("newpatcherview");
    static t_symbol *const internalnewpatcherview = gensym("internalnewpatcherview");
    if (!patcherView)
        return;
    if (zgetfn(box, newpatcherview))
        object_method(box, newpatcherview, patcherView);
    else if (zgetfn(box, internalnewpatcherview))
        object_method(box, internalnewpatcherview, patcherView);
}

void PatcherComponent::tellNewBoxOfView(t_object *box)
{
    static t_symbol *const vis = gensym("patcherview_vis");
    tellBoxOfView(box);
    if (patcherView && zgetfn(box, vis))
        object_method(box, vis, patcherView);
}

void PatcherComponent::boxnotify_newobjects(const std::vector<t_object *> &boxes)
{
    forgetBoxGrid();
    if (!boxComponents.empty()) {
        for (t_object *box : boxes)
            boxnotify_newobject(box);
        return;
    }
    // Into an empty canvas from the back: each component goes in front of
    // those made before it, where restacking would put it, without walking
    // the boxes in front of it or searching the layer's children.
    boxComponentMap.reserve(boxes.size());
    for (t_object *box : boxes)
        if (BoxComponent *c = makeBoxComponent(box)) {
            putInLayer(c);
            finishNewBoxComponent(c);
            // A box that shows a component of its own hands it over now.
            tellBoxOfView(box);
        }
}

BoxComponent *PatcherComponent::makeBoxComponent(t_object *box)
{
    if (boxComponentFromBox(box))
        return nullptr;
    // A box that shows a patcher view inside itself gets the holder.
    if (jboxview_display_containingview(box))
        boxComponents.push_back(std::make_unique<ViewHolderBoxComponent>(this, box));
    else
        boxComponents.push_back(std::make_unique<BoxComponent>(this, box));
    boxComponentMap[box] = std::prev(boxComponents.end());
    return boxComponents.back().get();
}

void PatcherComponent::finishNewBoxComponent(BoxComponent *c)
{
    t_object *box = c->box;
    c->setInterceptsMouseClicks(!c->doesDisplayPatcherView() && !(getLocked() && jbox_get_ignoreclick(box)), true);
    boxnotify_hidden(box);
    boxnotify_presentation(box);
    c->updateComponentBounds();
    scheduleBoundsUpdate();
}

/* A freed box or cord fades out where it was ever painted, else it
   hides. */
void PatcherComponent::hideGoing(SelectableComponent *c)
{
    if (s_boxfadetime != 0 && c->hasBeenPainted)
        juce::Desktop::getInstance().getAnimator().fadeOut(c, s_boxfadetime);
    else
        c->setVisible(false);
}

/* Boxes and cords that one removal takes away together (an undone paste
   of thousands) leave their layers at the first of them, in one walk from
   the back of each layer: the toolkit takes a child out of its list by
   moving every child after it, which, one by one from the front, costs the
   square of their number. */
void PatcherComponent::takeOutLeavingTogether(t_object *item, juce::Component *c)
{
    if (!c->getParentComponent() || !jpatcher_isleavingtogether(patcher, item))
        return;
    for (juce::Component *layer : {&boxLayer, &backgroundBoxLayer, &patchlineLayer})
        for (int k = layer->getNumChildComponents(); --k >= 0;) {
            auto *child = dynamic_cast<SelectableComponent *>(layer->getChildComponent(k));
            if (child && jpatcher_isleavingtogether(patcher, child->getObject())) {
                hideGoing(child);
                layer->removeChildComponent(k);
            }
        }
}

void PatcherComponent::boxnotify_free(t_object *box)
{
    forgetBoxGrid();
    BoxComponent *c = boxComponentFromBox(box);
    if (!c) {
        scheduleBoundsUpdate();
        return;
    }
    forgetMouseStateOf(c);
    c->repaint();
    takeOutLeavingTogether(box, c);
    hideGoing(c);
    selectedBoxes.deselect(c);
    freeBoxSizingComponentsForBoxComponent(c);
    auto owned = boxComponentMap.find(box);
    BoxComponentList::iterator place = owned->second;
    boxComponentMap.erase(owned);
    boxComponents.erase(place);
    scheduleBoundsUpdate();
}

void PatcherComponent::boxnotify_rect(t_object *box)
{
    forgetBoxGrid();
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_rect();
    scheduleBoundsUpdate();
}

void PatcherComponent::boxnotify_hidden(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        juce::Desktop::getInstance().getAnimator().cancelAnimation(c, false);
        c->setAlpha(1.0f);
        c->setVisible(!jbox_hiddenforview(box, patcherView));
    }
    scheduleBoundsUpdate();
}

void PatcherComponent::boxnotify_background(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        restackBox(c);
    scheduleBoundsUpdate();
}

void PatcherComponent::boxnotify_zorder(t_object *box)
{
    forgetBoxGrid();
    if (BoxComponent *c = boxComponentFromBox(box))
        restackBox(c);
}

void PatcherComponent::boxnotify_presentation(t_object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c)
        return;
    c->notify_presentation();
    if (!c->isVisible())
        selectedBoxes.deselect(c);
}

void PatcherComponent::boxnotify_ignoreclick(t_object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (c && getLocked()) {
        bool clicks = !jbox_get_ignoreclick(box);
        c->setInterceptsMouseClicks(clicks, clicks);
    }
}

void PatcherComponent::boxnotify_redrawcontents(t_object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c)
        return;
    t_jboxdrawparams params;
    jbox_getdrawparams(reinterpret_cast<t_jbox *>(box), patcherView, &params);
    c->repaintCanvasInset(params.d_borderthickness);
}

void PatcherComponent::boxnotify_outline(t_object *box)
{
    jbox_redraw(reinterpret_cast<t_jbox *>(box));
}

void PatcherComponent::boxnotify_inletoutlet(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->invalidateFrame();
}

void PatcherComponent::boxnotify_annotation(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box)) {
        c->invalidateFrame();
        c->repaint();
    }
}

void PatcherComponent::boxnotify_opaque(t_object *box)
{
    static t_symbol *const opaque = gensym("opaque");
    if (BoxComponent *c = boxComponentFromBox(box))
        c->setOpaque(object_attr_getlong(box, opaque) != 0);
}

void PatcherComponent::boxnotify_useimagebuffer(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->updateImageBuffer();
}

void PatcherComponent::boxnotify_grabfocus(t_object *box)
{
    BoxComponent *c = boxComponentFromBox(box);
    if (!c)
        return;
    juce::Component *target = c->getContainedComponent() ? c->getContainedComponent() : c;
    if (!target->hasKeyboardFocus(false))
        target->grabKeyboardFocus();
}

void PatcherComponent::boxnotify_canhilite(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_canhilite(getLocked());
}

void PatcherComponent::boxnotify_color(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_color();
}

void PatcherComponent::boxnotify_textsettings(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_textsettings();
}

void PatcherComponent::boxnotify_textmargins(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_textmargins();
}

void PatcherComponent::boxnotify_editonclick(t_object *box)
{
    if (BoxComponent *c = boxComponentFromBox(box))
        c->notify_editonclick();
}

/* Mapping starts from the selected parameter box as the one to learn,
   with nothing selected. */
void PatcherComponent::patcherviewnotify_mappingenabled(bool enabled, t_symbol *kind, const double *rgb)
{
    ParameterMappingOverlay *overlay = viewport ? viewport->getMappingOverlay() : nullptr;
    if (overlay)
        overlay->enableMapping(enabled, kind, rgb);
    if (!enabled) {
        learningFocusBox = nullptr;
        if (overlay)
            overlay->repaint();
        return;
    }
    deselectAll(SELECTION_PATCHLINES);
    for (SelectableComponent *s : selectedBoxes.getItemArray())
        if (auto *c = dynamic_cast<BoxComponent *>(s);
            c && s_outsideCalls.objectIsParameter && s_outsideCalls.objectIsParameter(patcher, c->box)) {
            setLearningFocusBox(c, false);
            break;
        }
    deselectAll(SELECTION_BOXES);
    groupIndividualBox = nullptr;
}

/* The active window's boxes and frames are drawn in the active colours.
   Cords still following the mouse would be left hanging in a window the
   mouse no longer works in: they go at once. */
void PatcherComponent::patcherviewnotify_activate(bool active)
{
    if (!active && gestures.cordMaking.isActive())
        gestures.cordMaking.abandon(true);
    repaint();
}

void PatcherComponent::visibilityChanged()
{
    if (isShowing())
        return;
    updateMouseNearParameters(HITTEST_NONE);
    freeCachedImages();
}

void PatcherComponent::freeCachedImages()
{
    static t_symbol *const useimagebuffer = gensym("useimagebuffer");
    // A canvas not yet shown (each time a new window takes it in) holds no
    // painted image to drop, and asks no box.
    for (auto &c : boxComponents)
        if (c->keepsPaintedImage() && object_attr_getlong(c->box, useimagebuffer) != 0)
            c->discardCachedImage();
    if (viewport)
        viewport->setBufferedToImage(false);
}

void PatcherComponent::linenotify_newobject(t_object *line)
{
    if (patchlineComponentFromLine(line))
        return;
    patchlineComponents.push_back(std::make_unique<PatchlineComponent>(this, line));
    PatchlineComponent *c = patchlineComponents.back().get();
    patchlineComponentMap[line] = std::prev(patchlineComponents.end());
    patchlineLayer.addChildComponent(c);
    forgetCordGrid();
    linenotify_hidden(line);
    scheduleBoundsUpdate();
}

void PatcherComponent::linenotify_free(t_object *line)
{
    PatchlineComponent *c = patchlineComponentFromLine(line);
    if (!c) {
        scheduleBoundsUpdate();
        return;
    }
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        (*it)->freeingLine(this, c);
    takeOutLeavingTogether(line, c);
    hideGoing(c);
    if (c->getParentComponent())
        patchlineLayer.removeChildComponent(c);
    forgetCordGrid();
    selectedPatchlines.deselect(c);
    auto owned = patchlineComponentMap.find(line);
    PatchlineComponentList::iterator place = owned->second;
    patchlineComponentMap.erase(owned);
    std::unique_ptr<PatchlineComponent> going = std::move(*place);
    patchlineComponents.erase(place);
    for (t_object *end : {jpatchline_get_box1(line), jpatchline_get_box2(line)})
        if (BoxComponent *b = boxComponentFromBox(end))
            b->repaint();
    going.reset();
    scheduleBoundsUpdate();
}

void PatcherComponent::linenotify_linechanged(t_object *line)
{
    if (PatchlineComponent *c = patchlineComponentFromLine(line))
        c->notify_linechanged();
    scheduleBoundsUpdate();
}

void PatcherComponent::notifyPatchlineComponentIsAboutToDie(PatchlineComponent *c, t_object *line)
{
    auto found = patchlineComponentMap.find(line);
    if (found != patchlineComponentMap.end() && found->second->get() == c)
        patchlineComponentMap.erase(found);
    if (gestures.cordEnd.getHandle() && gestures.cordEnd.getHandle()->owner == c)
        gestures.cordEnd.setHandle(nullptr);
    if (lineDeleter && lineDeleter->getLine() == c)
        lineDeleter.reset();
}

void PatcherComponent::linenotify_wiretap(t_object *line)
{
    if (PatchlineComponent *c = patchlineComponentFromLine(line))
        c->updateBadge();
}

void PatcherComponent::linenotify_pulsate(t_object *line)
{
    if (PatchlineComponent *c = patchlineComponentFromLine(line))
        c->updatePulsation();
}

void PatcherComponent::linenotify_watchpoint_gotmessage(t_object *line)
{
    PatchlineComponent *c = patchlineComponentFromLine(line);
    if (!c)
        return;
    juce::Component::SafePointer<PatchlineComponent> alive(c);
    c->watchpointGotMessage();
    if (alive)
        notifyListeners([this, c](PatcherComponentListener &l) { l.lineWatchpointGotMessage(this, c); });
}

void PatcherComponent::linenotify_hidden(t_object *line)
{
    if (PatchlineComponent *c = patchlineComponentFromLine(line)) {
        bool shown = !getPresentation() && (!getLocked() || !jpatchline_get_hidden(line));
        if (shown)
            c->updateComponentBounds();
        c->setVisible(shown);
    }
    scheduleBoundsUpdate();
}

} // namespace vyl::editor
