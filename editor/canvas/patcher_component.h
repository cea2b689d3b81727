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
#include "drag_recipient.h"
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

class PatcherComponent : public juce::Component, public DragRecipient {
public:
    PatcherComponent(t_object *patcher, t_object *patcherView);
    ~PatcherComponent() override;

    // Drops: the patcher decides, told the point in canvas coordinates
    // (patcher_component_drop.cpp).
    t_object *getDragReceiver() override { return patcher; }
    t_object *getDragReference() override { return patcherView; }
    void itemDropped(const SourceDetails &details) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;
    bool globalPointOf(int x, int y, juce::Point<int> &global) const override;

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
    /* Boxes follow the mouse as a move or a resize. */
    virtual bool movingOrSizingBoxes() const
    {
        return moving || sizing;
    }

    // The content component's events: the mouse on the empty canvas, its
    // pinch and its scrolling drags.  It uses no key and shows no tooltip
    // yet.
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    /* Double clicks are recognised at the release. */
    void mouseDoubleClick(const juce::MouseEvent &) override {}
    void mouseMagnify(const juce::MouseEvent &e, float scaleFactor) override;
    using juce::Component::focusGained;
    using juce::Component::mouseEnter;
    using juce::Component::mouseExit;
    using juce::Component::mouseWheelMove;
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

    // The gesture bookkeeping every mouse handler shares.
    void beginMouseDown(const juce::MouseEvent &e, juce::Component *component);
    void endMouseDown();
    /* A box component going away leaves no press, use, edit or group
       choice behind it. */
    void forgetMouseStateOf(BoxComponent *c);
    bool insideMouseDownForEvent(const juce::MouseEvent &e) const;
    void addMousePositionToHistory(const juce::MouseEvent &e);
    void updateMouseNearParameters(t_hittestresult hit, juce::Component *near = nullptr, t_atom_long index = 0);
    /* The keyboard focus to the content component while it shows. */
    void grabKeyboardFocus();
    void setCurrentUseBox(BoxComponent *box);
    BoxComponent *getCurrentUseBox() const
    {
        return currentUseBox.getComponent();
    }
    void setLearningFocusBox(BoxComponent *box, bool reveal);
    /* The event's position in the layer container and on the canvas. */
    juce::Point<int> worldPointOf(const juce::MouseEvent &e) const;
    t_pt canvasPointOf(const juce::MouseEvent &e) const;

    // The empty canvas's gestures.
    void handleDragScroll(const juce::MouseEvent &e);
    void handleDragAutoScroll(const juce::MouseEvent &e);
    /* Selects what the rectangle (world pixels) touches; null: everything. */
    void selectWithin(bool selectBoxes, bool selectLines, const juce::Rectangle<int> *rect, bool toggle);
    void repaintDragRect();
    void showObjectPalette(const juce::MouseEvent &e);
    bool canSizeOpenRect(const juce::MouseEvent &e, bool &right, bool &bottom, bool &deviceWidth);
    /* The front cord under the pointer, null when none. */
    PatchlineComponent *getPatchLineForMouseEvent(const juce::MouseEvent &e, t_atom_long *segment);
    void finishPendingLine(const juce::MouseEvent &e);
    void abandonPendingLine(bool immediately);
    bool hasPendingLines() const
    {
        return !pendingLines.empty();
    }

    // The mouse on boxes, their grips and their inlets: true hands the
    // event to the box's object, false keeps it for the editor.
    bool mouseEnter(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseMove(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseDown(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit, t_atom_long index,
                   bool allowEditOnClick, bool wantsInteraction);
    bool mouseDrag(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseUp(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseDoubleClick(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseExit(const juce::MouseEvent &e, BoxComponent *box);
    bool mouseWheelMoveOverBox(const juce::MouseEvent &, const juce::MouseWheelDetails &, BoxComponent *)
    {
        return getLocked();
    }
    bool keyPressed(const juce::KeyPress &key, BoxComponent *box);
    /* Whether a box that takes the focus tells its object. */
    bool focusGained(FocusChangeType cause, BoxComponent *box);
    /* The key as the object's "key" or "keyup"; whether it answered non-zero. */
    bool sendKeyMessageToObject(BoxComponent *box, const juce::KeyPress &key, t_symbol *selector);
    PatcherComponent *getTopLevelPatcherComponent();
    /* The box with its group into the list (or as the selection); false
       when the box is in no group. */
    bool handleBoxGroup(BoxComponent *box, juce::Array<SelectableComponent *> *list);
    BoxComponent *getGroupIndividualSelection() const
    {
        return groupIndividualBox;
    }
    void forgetGroupIndividualBox()
    {
        groupIndividualBox = nullptr;
    }
    void beginEditBox(t_object *box, const char *text);
    /* Ends the edit; the box's component after it (the edit may replace it). */
    BoxComponent *endEditBox();
    BoxComponent *getEditBox() const
    {
        return editBox;
    }
    void setEditBoxHighlightedRegion(long start, long end);
    void setEditBoxCaretPosition(long position);

    // What the moving and sizing of boxes and the connecting of cords do
    // for the mouse; they take up their work with those gestures.
    void beginMoveSelectedBoxes(bool withMouse);
    void moveBoxes(double dx, double dy);
    void endMoveBoxes();
    void beginSizeBoxes(BoxComponent *box, bool showHandles, SizingMode mode);
    void beginSizeSelectedBoxes(bool withMouse, SizingMode mode);
    void sizeBoxes(double dx, double dy);
    void endSizeBoxes();
    void handleDragBoxOverLineHitTest() {}
    void handleDragBoxOverLineMouseUp() {}
    void startConnecting(t_object *box, t_atom_long index, bool fromOutlet);
    void updatePendingLinesEndpoint(t_pt) {}
    void insertPendingLineEndpoint(t_object *, t_pt) {}
    void handleClickOnPatchline(const juce::MouseEvent &e, PatchlineComponent *cord, t_atom_long segment);
    void handleDragPatchline(const juce::MouseEvent &) {}
    void handleDragConnection(const juce::MouseEvent &) {}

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
    /* The box whose text is typed from now on (null: none); one per
       window, so another canvas of the window lets go of its own. */
    void setCurrentEditBox(TextfieldHost *box);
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
    bool dragAndDropActive = false;

    // The mouse gesture: from the press that began it to its release.
    t_hittestresult mouseDownHit = HITTEST_NONE;
    t_hittestresult previousMouseDownHit = HITTEST_NONE;
    bool previousGesturePlain = false; // a click on nothing without a band or a key
    t_atom_long mouseDownIndex = 0;
    long mouseDownMods = 0;                          // the system's modifier bits
    juce::Point<int> mouseDownPoint, lastMousePoint; // world pixels
    juce::Point<int> mouseDownScreenPoint;
    bool lockedAtMouseDown = false;
    bool insideDrag = false;
    // The rubber band, in world pixels, while one is dragged.
    bool rubberBandActive = false;
    juce::Rectangle<int> rubberBandRect;
    bool dragScrollMode = false;
    juce::Point<int> dragScrollAccum;
    bool transactionOpen = false;
    struct {
        bool right = false, bottom = false, deviceWidth = false;
    } openRectSizing;
    t_rect openRectAtMouseDown = {0, 0, 0, 0};
    bool contextClickToggle = false;
    bool lineAddedByClick = false;
    bool selectionChangedByEditor = false;
    juce::Component::SafePointer<BoxComponent> currentUseBox;
    juce::Component::SafePointer<BoxComponent> learningFocusBox;
    double lastMagnifyZoom = 1.0, lastMagnifyTime = -1.0e9;
    bool insideMouseDown = false;
    juce::Component::SafePointer<juce::Component> mouseDownComponent;
    int mouseDownSourceIndex = -1;
    juce::Component::SafePointer<juce::Component> mouseNearComponent;
    t_hittestresult mouseNearHit = HITTEST_NONE;
    t_atom_long mouseNearIndex = 0;
    std::vector<juce::Point<int>> mouseHistory; // world pixels, the latest last
    // The cords being connected and how they end.
    std::vector<t_object *> pendingLines;
    bool pendingFromOutlet = false;
    bool segmentedCordMode = false;
    bool reconnectMode = false;
    bool replacingCords = false;
    bool continuedConnecting = false;
    juce::Component::SafePointer<BoxComponent> draggedHandleBox;
    t_atom_long draggedHandleIndex = 0;
    double pendingEndSpacing = 0;
    PatchlineComponent *draggedPatchline = nullptr;
    t_atom_long draggedSegment = 0;
    static constexpr bool connectOnClick = true;
    // The mouse on boxes.
    BoxComponent *editBox = nullptr;
    juce::Component::SafePointer<PatcherComponent> editCanvas;
    BoxComponent *groupIndividualBox = nullptr;
    bool editOnMouseUp = false;
    bool addedByShiftClick = false;
    bool duplicatedInDrag = false, duplicateDone = false;
    bool moving = false, sizing = false;
    // The press that a box, a grip or an inlet handed over.
    BoxComponent *pressComponent = nullptr;
    t_hittestresult pressHit = HITTEST_NONE;
    SizingMode pressSizingMode = SIZING_NONE;
    PatchlineHandleComponent *activePatchlineHandle = nullptr;
    PatchlineComponent *mouseNearLine = nullptr;

private:
    /* Tells every canvas listener, from the last added to the first. */
    template <typename F>
    void notifyListeners(F &&call);
    void beginRubberBand();
    void dragRubberBand(const juce::MouseEvent &e);
    void dragOpenRect(const juce::MouseEvent &e);
    /* The canvas distance of the event from the press. */
    juce::Point<double> canvasDistanceFromPress(const juce::MouseEvent &e) const;
    bool passPressToObject(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit, bool wantsInteraction);
    void selectOnPress(const juce::MouseEvent &e, BoxComponent *box, bool allowEditOnClick);
    void endPendingLinesOnBox(const juce::MouseEvent &e, BoxComponent *box);
    void endBoxGesture(const juce::MouseEvent &e, BoxComponent *box, bool cordsWerePending);
    void setUnlockedInteraction(bool on);
    bool unlockedInteraction() const;
    void tellView(const char *notification);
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
