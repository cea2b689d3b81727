/*
 * The canvas of one patcher view: a viewport scrolling a content
 * component, which holds the layer container with six layers of box, cord
 * and tool components; the zoom controller; the box and cord components
 * the view's notifications make; the two selection sets; the sizing grips
 * of selected boxes; the canvas listeners.  It switches boxes and cords
 * between editing, locked and presentation appearance, keeps the
 * scrollable area large enough for the content and the visible area, and
 * renders snapshots.  Main thread only.
 */
#ifndef VYL_EDITOR_PATCHER_COMPONENT_H
#define VYL_EDITOR_PATCHER_COMPONENT_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "box_component.h"
#include "box_sizing_component.h"
#include "patcher_component_disable_screen.h"
#include "patcher_content_component.h"
#include "patcher_layer_component.h"
#include "patcher_component_listener.h"
#include "patcher_viewport.h"
#include "patchline_component.h"
#include "selection.h"
#include "vyl/hittest.h"
#include "vyl/jgeometry.h"
#include "vyl/qelem.h"

namespace vyl::editor {

enum PatcherComponentSelection { SELECTION_BOXES = 1, SELECTION_PATCHLINES = 2 };

class PatcherComponent : public juce::Component {
public:
    PatcherComponent(t_object *patcher, t_object *patcherView);
    ~PatcherComponent() override;

    void initBoundsAndVisibility();
    void updateVisibilityOfContent(bool animate);
    void resized() override;
    void doUpdateBounds();
    static void updateBoundsForPatcherComponent(PatcherComponent *canvas);
    void scheduleBoundsUpdate() { qelem_set(updateBoundsQelem); }

    // Coordinates, zoom and scrolling.
    void componentPositionToCanvas(juce::Component *c, int x, int y, double &cx, double &cy) const;
    void canvasToComponentPosition(juce::Component *c, double cx, double cy, int &x, int &y) const;
    void worldToCanvas(int wx, int wy, double &cx, double &cy) const;
    void screenToCanvas(int sx, int sy, double &cx, double &cy) const;
    void canvasToScreen(double cx, double cy, int &sx, int &sy) const;
    double getZoomFactor() const { return zoomController.zoomFactor; }
    void ZoomTo(double zoom, bool aroundPoint, t_pt point);
    void scrollViewportTo(const t_pt *p, bool animate);
    void scrollViewportToShow(const t_rect *r, bool animate);
    void patcherviewnotify_viewspan() { doUpdateBounds(); }
    void patcherviewnotify_presentation() { updateVisibilityOfContent(true); }
    void patcherviewnotify_activate(bool active);
    // A canvas that stops showing lets go of the images kept of its boxes.
    void visibilityChanged() override;
    void parentHierarchyChanged() override
    {
        visibilityChanged();
    }
    void freeCachedImages();

    // The view's notifications of boxes and cords.
    void boxnotify_newobject(t_object *box);
    /* Many new boxes at once, from the back to the front. */
    void boxnotify_newobjects(const std::vector<t_object *> &boxes);
    void boxnotify_free(t_object *box);
    void boxnotify_rect(t_object *box);
    void boxnotify_hidden(t_object *box);
    void boxnotify_background(t_object *box);
    void boxnotify_zorder(t_object *box);
    void boxnotify_presentation_rect(t_object *box);
    void boxnotify_presentation(t_object *box);
    void boxnotify_ignoreclick(t_object *box);
    void boxnotify_redraw(t_object *box)
    {
        boxnotify_redrawcontents(box);
    }
    void boxnotify_redrawcontents(t_object *box);
    void boxnotify_outline(t_object *box);
    void boxnotify_inletoutlet(t_object *box);
    void boxnotify_annotation(t_object *box);
    void boxnotify_opaque(t_object *box);
    void boxnotify_useimagebuffer(t_object *box);
    void boxnotify_grabfocus(t_object *box);
    void boxnotify_canhilite(t_object *box);
    void boxnotify_color(t_object *box);
    void linenotify_newobject(t_object *line);
    void linenotify_free(t_object *line);
    void linenotify_hidden(t_object *line);
    void linenotify_linechanged(t_object *line);
    /* A watchpoint added or removed, a message held at a breakpoint or
       released, a message seen by a watchpoint. */
    void linenotify_wiretap(t_object *line);
    void linenotify_pulsate(t_object *line);
    void linenotify_watchpoint_gotmessage(t_object *line);
    void patchernotify_bglocked();
    void patchernotify_bgcolor()
    {
        contentComponent.repaint();
    }
    /* The view's interface disabled, its device frozen, the host's colours. */
    void setDisabledScreenVisible(bool visible);
    void setFrozenScreenVisible(bool visible);
    void updateFrozenScreenColour();

    // Selection lists, hidden lists and snapshots.
    long getSelectedBoxes(long *ac, t_atom **av, long leading = 0, long trailing = 0);
    long getSelectedLines(long *ac, t_atom **av);
    void setSelectedBoxes(long ac, t_atom *av);
    void setSelectedLines(long ac, t_atom *av);
    long getHiddenBoxes(long *ac, t_atom **av);
    long getHiddenLines(long *ac, t_atom **av);
    long setHiddenBoxes(long ac, t_atom *av);
    long setHiddenLines(long ac, t_atom *av);
    juce::Image createPatcherSnapshot(const t_rect *area, bool selectionOnly, bool noFade);
    bool getAutoLockUnselected(BoxComponent *box);
    void deselectAll(PatcherComponentSelection which);
    void notifySelectionChanged(t_symbol *) {}

    // Sizing grips.
    void createBoxSizingComponent(BoxComponent *box, SizingMode mode, SizingMode position);
    void freeBoxSizingComponentsForBoxComponent(BoxComponent *box);
    void freeAllBoxSizingComponents();
    bool scalingHandlesActive() const { return false; }
    /* Boxes follow the mouse as a move or a resize; none until the canvas
       handles the mouse itself. */
    virtual bool movingOrSizingBoxes() const
    {
        return false;
    }

    // The content component's events.  Until the canvas handles them
    // itself, its mouse handlers are the toolkit's, which do nothing, and
    // it uses no key and shows no tooltip.
    using juce::Component::mouseDoubleClick;
    using juce::Component::mouseDown;
    using juce::Component::mouseDrag;
    using juce::Component::mouseEnter;
    using juce::Component::mouseExit;
    using juce::Component::mouseMove;
    using juce::Component::mouseUp;
    bool keyPressedFromContentComponent(const juce::KeyPress &)
    {
        return false;
    }
    bool keyStateChangedFromContentComponent(bool)
    {
        return false;
    }
    juce::String getTooltip()
    {
        return {};
    }
    int getDelayBeforeTipAppears()
    {
        return -1;
    }
    bool updateTooltipBounds(const juce::String &, juce::Point<int>, juce::Rectangle<int>, juce::Rectangle<int> &)
    {
        return false;
    }
    /* Repaints the content component when the flag changes. */
    void setDragAndDropActive(bool active);
    /* The background for the view's mode, as the content paints it. */
    juce::Colour getCurrentBackgroundColour() const;
    static juce::Colour getRubberBandColour();

    // A press on a box, its handles or its inlets, and its drag and release.
    void mouseDown(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit, SizingMode mode, bool, bool);
    void mouseDrag(const juce::MouseEvent &e, BoxComponent *box);
    void mouseUp(const juce::MouseEvent &e, BoxComponent *box);

    // Accessors.
    t_object *getPatcher() const { return patcher; }
    t_object *getPatcherView() const { return patcherView; }
    PatcherViewport *getViewport() { return viewport.get(); }
    juce::Component *getMappingOverlayComponent()
    {
        return viewport->getMappingOverlay();
    }
    ZoomController *getZoomController() { return &zoomController; }
    PatcherContentComponent *getContentComponent() { return &contentComponent; }
    juce::Component *getLayerContainer() { return &layerContainer; }
    PatcherLayerComponent *getBoxLayer() { return &boxLayer; }
    PatcherLayerComponent *getBackgroundBoxLayer() { return &backgroundBoxLayer; }
    PatcherLayerComponent *getPatchlineLayer() { return &patchlineLayer; }
    PatcherLayerComponent *getHideWhenDraggingLayer() { return hideWhenDraggingLayer.get(); }
    PatcherLayerComponent *getToolsLayer() { return toolsLayer.get(); }
    PatcherLayerComponent *getPatchingToolsLayer() { return patchingToolsLayer.get(); }
    bool getLocked() const;
    bool getPresentation() const;
    /* The box whose text is being typed, or null. */
    TextfieldHost *getCurrentEditBox() const
    {
        return currentEditBox;
    }
    void setCurrentEditBox(TextfieldHost *box)
    {
        currentEditBox = box;
    }
    BoxComponent *boxComponentFromBox(t_object *box) const;
    PatchlineComponent *patchlineComponentFromLine(t_object *line) const;
    /* The cord end being dragged, and the cord the mouse is near: none
       until the canvas handles the mouse itself. */
    PatchlineHandleComponent *getActivePatchlineHandleComponent() const { return activePatchlineHandle; }
    PatchlineComponent *getMouseNearLine() const { return mouseNearLine; }
    /* A cord component going: it leaves the line-to-component table. */
    void notifyPatchlineComponentIsAboutToDie(PatchlineComponent *c, t_object *line);
    SelectedComponentSet &getSelectedBoxSet() { return selectedBoxes; }
    SelectedComponentSet &getSelectedPatchlineSet() { return selectedPatchlines; }
    /* The grips of one box, in the order they were made. */
    std::vector<BoxSizingComponent *> getBoxSizingComponents(BoxComponent *box) const;
    const std::vector<std::unique_ptr<PatcherComponentListener>> &getListeners() const { return listeners; }

    PatcherComponentDisableScreen *getDisabledScreen()
    {
        return disabledScreen.get();
    }
    PatcherComponentDisableScreen *getFrozenScreen()
    {
        return frozenScreen.get();
    }
    /* The host's palette, which the layer that knows the host installs:
       the frozen screen's colour is its colour 42. */
    static t_jrgba *(*s_hostpalettecolor)(t_jrgba *colour, long index);

    static int s_boxfadetime;
    static int s_scrollanimatetime;
    static long s_boxsnapmargin;

    bool boundsFrozen = false;
    // The rubber band, in world pixels, while one is dragged.
    bool rubberBandActive = false;
    juce::Rectangle<int> rubberBandRect;
    bool dragAndDropActive = false;
    // The press that a box, a grip or an inlet handed over.
    BoxComponent *pressComponent = nullptr;
    t_hittestresult pressHit = HITTEST_NONE;
    SizingMode pressSizingMode = SIZING_NONE;
    PatchlineHandleComponent *activePatchlineHandle = nullptr;
    PatchlineComponent *mouseNearLine = nullptr;

private:
    void forgetPress();
    void showBox(BoxComponent *c, bool visible, int duration, const juce::Rectangle<int> &target);
    void showLine(PatchlineComponent *c, bool visible, int duration);
    /* A new component for the box, null if it has one. */
    BoxComponent *makeBoxComponent(t_object *box);
    /* Its clicks, visibility and bounds, once it is in its layer. */
    void finishNewBoxComponent(BoxComponent *c);
    /* "newpatcherview" (or "internalnewpatcherview"), then "patcherview_vis". */
    void tellNewBoxOfView(t_object *box);
    /* Only the first of those, for a box the view is new to. */
    void tellBoxOfView(t_object *box);
    /* The layer for its background flag, the component added to it. */
    PatcherLayerComponent &putInLayer(BoxComponent *c);
    void restackBox(BoxComponent *c);
    juce::Rectangle<int> contentWorldRect() const;

    t_object *patcher;
    t_object *patcherView;
    ZoomController zoomController;
    std::unique_ptr<PatcherViewport> viewport;
    PatcherContentComponent contentComponent;
    juce::Component layerContainer;
    PatcherLayerComponent boxLayer;
    PatcherLayerComponent backgroundBoxLayer;
    PatcherLayerComponent patchlineLayer;
    std::unique_ptr<PatcherLayerComponent> hideWhenDraggingLayer;
    std::unique_ptr<PatcherLayerComponent> toolsLayer;
    std::unique_ptr<PatcherLayerComponent> patchingToolsLayer;
    // Grips by box, so that making and freeing one box's grips costs no
    // walk over every grip.
    std::unordered_map<BoxComponent *, std::vector<std::unique_ptr<BoxSizingComponent>>> boxSizingComponents;
    std::unordered_map<t_object *, BoxComponent *> boxComponentMap;
    std::unordered_map<t_object *, PatchlineComponent *> patchlineComponentMap;
    std::vector<std::unique_ptr<BoxComponent>> boxComponents;
    std::vector<std::unique_ptr<PatchlineComponent>> patchlineComponents;
    SelectedComponentSet selectedBoxes;
    SelectedComponentSet selectedPatchlines;
    std::vector<std::unique_ptr<PatcherComponentListener>> listeners;
    t_qelem *updateBoundsQelem = nullptr;
    std::unique_ptr<PatcherComponentDisableScreen> disabledScreen;
    std::unique_ptr<PatcherComponentDisableScreen> frozenScreen;
    TextfieldHost *currentEditBox = nullptr;
};

} // namespace vyl::editor

#endif
