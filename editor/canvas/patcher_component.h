/*
 * The canvas of one patcher view: a viewport scrolling a content
 * component, which holds the layer container with six layers of box, cord
 * and tool components; the zoom controller; the box and cord components
 * the view's notifications make; the two selection sets; the sizing grips
 * of selected boxes; the canvas listeners; its mouse gestures, one object
 * each (canvas_gestures.h), to which it hands every press.  It switches
 * boxes and cords between editing, locked and presentation appearance,
 * keeps the scrollable area large enough for the content and the visible
 * area, and renders snapshots.  Main thread only.
 */
#ifndef VYL_EDITOR_PATCHER_COMPONENT_H
#define VYL_EDITOR_PATCHER_COMPONENT_H

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "box_component.h"
#include "box_scaling_component.h"
#include "box_sizing_component.h"
#include "canvas_gestures.h"
#include "inspector_button_component.h"
#include "vyl/internal/drag_recipient.h"
#include "patcher_component_disable_screen.h"
#include "patcher_content_component.h"
#include "patcher_layer_component.h"
#include "patcher_component_listener.h"
#include "patcher_viewport.h"
#include "palette_target_component.h"
#include "patchline_component.h"
#include "patchline_deleter_component.h"
#include "selection.h"
#include "sizing_grips.h"
#include "tinge_component.h"
#include "vyl/hittest.h"
#include "vyl/jgeometry.h"
#include "vyl/pvselinfo.h"
#include "vyl/qelem.h"

namespace vyl::editor {

enum PatcherComponentSelection { SELECTION_BOXES = 1, SELECTION_PATCHLINES = 2 };

/* It holds the drags its boxes start (as a drag-and-drop container) and
   takes the drops that come to it (as a drag recipient). */
class PatcherComponent : public juce::Component, public DragRecipient, public juce::DragAndDropContainer {
public:
    PatcherComponent(t_object *patcher, t_object *patcherView);
    ~PatcherComponent() override;

    // Drops: the patcher decides, told the point in canvas coordinates
    // (patcher_component_drop.cpp).
    t_object *getDragReceiver() override
    {
        return patcher;
    }
    t_object *getDragReference() override
    {
        return patcherView;
    }
    void itemDropped(const SourceDetails &details) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;
    bool globalPointOf(int x, int y, juce::Point<int> &global) const override;
    /* While an item is dragged over, its image snaps and shows guides. */
    void itemDragMove(const SourceDetails &details) override;
    void itemDragExit(const SourceDetails &details) override;
    /* Moves the drag image's top-left, in this component's pixels, to where
       grid and object snapping put it; colour drags and locked views do
       not snap. */
#if VYL_JUCE_PATCHED
    void itemSnapDragPosition(const SourceDetails &details, juce::Point<int> &pos) override;
#else
    virtual void itemSnapDragPosition(const SourceDetails &details, juce::Point<int> &pos);
#endif
    /* The snapping in force for the view's settings and the keys held now
       (also for boxes being moved). */
    void getEffectiveSnapSettings(bool &snapToGrid, bool &snapToObjects) const;

    void initBoundsAndVisibility();
    void updateVisibilityOfContent(bool animate);
    void resized() override;
    void doUpdateBounds();
    static void updateBoundsForPatcherComponent(PatcherComponent *canvas);
    void scheduleBoundsUpdate()
    {
        qelem_set(updateBoundsQelem);
    }

    // Coordinates, zoom and scrolling.
    void componentPositionToCanvas(juce::Component *c, int x, int y, double &cx, double &cy) const;
    void canvasToComponentPosition(juce::Component *c, double cx, double cy, int &x, int &y) const;
    void worldToCanvas(int wx, int wy, double &cx, double &cy) const;
    void screenToCanvas(int sx, int sy, double &cx, double &cy) const;
    void canvasToScreen(double cx, double cy, int &sx, int &sy) const;
    double getZoomFactor() const
    {
        return zoomController.zoomFactor;
    }
    void ZoomTo(double zoom, bool aroundPoint, t_pt point);
    void scrollViewportTo(const t_pt *p, bool animate);
    void scrollViewportToShow(const t_rect *r, bool animate);
    void patcherviewnotify_viewspan()
    {
        doUpdateBounds();
    }
    void patcherviewnotify_presentation()
    {
        updateVisibilityOfContent(true);
    }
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
    /* A mapping mode switched on or off (kind "midi" or "key"; the colour
       three doubles or null). */
    void patcherviewnotify_mappingenabled(bool enabled, t_symbol *kind, const double *rgb);
    /* The box's text and its field's settings reach the box component. */
    void boxnotify_textsettings(t_object *box);
    void boxnotify_textmargins(t_object *box);
    void boxnotify_editonclick(t_object *box);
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
    long setHiddenBoxes(long ac, t_atom *av);
    juce::Image createPatcherSnapshot(const t_rect *area, bool selectionOnly, bool noFade);
    bool getAutoLockUnselected(BoxComponent *box);
    void deselectAll(PatcherComponentSelection which);
    /* Every change of either selection set: no repeat offset for the next
       Duplicate, the cords' badges, the colour panel. */
    void notifySelectionChanged(t_symbol *which);
    bool isBoxSelected(t_object *box);

    // Sizing grips: components only for the boxes that can be seen.
    void createBoxSizingComponent(BoxComponent *box, SizingMode mode, SizingMode position)
    {
        sizingGrips.add(box, mode, position);
    }
    void freeBoxSizingComponentsForBoxComponent(BoxComponent *box)
    {
        sizingGrips.remove(box);
    }
    void freeAllBoxSizingComponents()
    {
        sizingGrips.removeAll();
    }
    /* A box component moved or changed size, or the visible area changed. */
    void gripsFollowBox(BoxComponent *box)
    {
        sizingGrips.followBox(box);
    }
    void gripsFollowView()
    {
        sizingGrips.followView();
    }
    bool scalingHandlesActive() const
    {
        return scalingComponent != nullptr;
    }
    /* The scaling tool: the same mode again removes it, another replaces
       it (patcher_component_scaling.cpp). */
    void handle_scale_menu(BoxScalingComponent::Mode mode);
    bool isScaleActive() const;
    bool isScaleSpaceActive() const;
    BoxScalingComponent *getScalingComponent() const
    {
        return scalingComponent.get();
    }
    void freeScalingComponent();
    /* Boxes follow the mouse as a move or a resize. */
    virtual bool movingOrSizingBoxes() const
    {
        return gestures.boxMove.isMoving() || gestures.boxMove.isSizing();
    }

    // The content component's events: the mouse on the empty canvas, its
    // pinch and its scrolling drags, each press handed to the first
    // gesture that claims it.
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    /* Double clicks are recognised at the release. */
    void mouseDoubleClick(const juce::MouseEvent &) override {}
    void mouseMagnify(const juce::MouseEvent &e, float scaleFactor) override;
    /* For a canvas shown inside a box of an outer canvas: the pointer
       coming onto it or leaving it is the mouse on that box for the outer
       patcher's box listeners. */
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    using juce::Component::mouseWheelMove;

    // Keys typed while the canvas has the focus (patcher_component_keys.cpp).
    bool keyPressedFromContentComponent(const juce::KeyPress &key);
    bool keyStateChangedFromContentComponent(bool isKeyDown);
    bool keyPressed(const juce::KeyPress &) override
    {
        return false;
    }
    bool keyStateChanged(bool) override
    {
        return false;
    }
    /* The canvas distance an arrow key moves the selection by. */
    juce::Point<double> arrowKeyMoveDelta(const juce::KeyPress &key) const;
    /* The learn target's order: top to bottom, left to right. */
    static bool sortBoxes(BoxComponent *a, BoxComponent *b);
    /* The calls into the key objects, the message debugger and the
       parameter mappings, which the application installs; an empty entry
       does nothing (the debugger then holds nothing). */
    struct OutsideCalls {
        long (*keydown)(long character, long extra, long modifiers, long keycode, long flags) = nullptr;
        long (*keyup)(long character, long extra, long modifiers, long keycode) = nullptr;
        bool (*debuggerHoldsMainLoop)() = nullptr;
        long (*objectIsParameter)(t_object *patcher, t_object *box) = nullptr;
        /* A parameter box (potential 0), or one that could become one (1). */
        long (*objectIsMappable)(t_object *patcher, t_object *box, char potential) = nullptr;
        /* 0 no parameter, 1 a fixed one, 2 one that can be switched on and is
           off, 3 one switched on. */
        long (*parameterEnableState)(t_object *patcher, t_object *box) = nullptr;
        void (*mappingEnabled)(t_object *patcher, t_symbol *kind, long on) = nullptr;
        t_symbol *(*parameterName)(t_object *object) = nullptr;
        long (*isMapped)(t_object *patcher, t_object *object, t_symbol *kind) = nullptr;
        void (*learningFocusChanged)(t_object *patcher, t_object *box) = nullptr;
        long (*deleteMapping)(t_object *patcher, t_object *box, t_symbol *kind) = nullptr;
        void (*viewMade)(t_object *patcher, t_object *view) = nullptr;
    };
    static OutsideCalls s_outsideCalls;
    /* The keys a key-down was sent for and no key-up yet, for every canvas. */
    static juce::Array<juce::KeyPress> s_current_keys_down;

    // Hints of the boxes under the mouse (patcher_component_hints.cpp).
    VylTooltipClient *getTooltipClientForHintObjectUnderMouse();
    juce::String getTooltip();
    int getDelayBeforeTipAppears();
    bool updateTooltipBounds(const juce::String &text, juce::Point<int> pos, juce::Rectangle<int> parentArea,
                             juce::Rectangle<int> &bounds);

    // Focus, offsets, reveals and tinges (patcher_component_focus.cpp).
    void focusGained(FocusChangeType cause) override;
    void lookAndFeelChanged() override;
    void updateOffset(double x, double y);
    void reveal(const t_rect &rect, bool doReveal, bool animate);
    /* A persistent tinge is returned and kept until faded; a transient
       one deletes itself. */
    TingeComponent *tinge(const t_rect &rect, bool hilite, bool doReveal, bool animate, bool persistent);
    /* how < 0: at once; otherwise after a short fade. */
    void fadeTingeAndDelete(TingeComponent *tinge, long how);
    /* The drop-target marker at a canvas point (one at a time). */
    void showTarget(int x, int y);
    void hideTarget();
    PaletteTargetComponent *getPaletteTarget() const
    {
        return paletteTarget.get();
    }
    bool isBoxMapped(t_object *box, t_symbol *kind);
    static juce::Colour getAssistanceBackgroundColor();
    static juce::Colour getAssistanceTextColor();
    /* The background for the view's mode, as the content paints it. */
    juce::Colour getCurrentBackgroundColour() const;
    static juce::Colour getRubberBandColour();

    // The gesture bookkeeping every mouse handler shares.
    /* A notification of the patcher view ("startdrag", "enddrag", ...). */
    void tellView(const char *notification);
    void beginMouseDown(const juce::MouseEvent &e, juce::Component *component);
    void endMouseDown();
    /* A box component going away leaves no press, use, edit or group
       choice behind it. */
    void forgetMouseStateOf(BoxComponent *c);
    void hideGoing(SelectableComponent *c);
    void takeOutLeavingTogether(t_object *item, juce::Component *c);
    bool insideMouseDownForEvent(const juce::MouseEvent &e) const;
    void addMousePositionToHistory(const juce::MouseEvent &e);
    void tellEnclosingBox(const juce::MouseEvent &e, bool entering);
    void updateMouseNearParameters(t_hittestresult hit, juce::Component *near = nullptr, t_atom_long index = 0);
    /* The recent direction of the mouse: from the newest point 200 units on. */
    bool getMouseDragLine(juce::Line<float> &line) const;
    /* The boxes whose patching rectangle meets the square of that side
       around the canvas point, in the patcher's box order. */
    std::vector<t_atom> nearBoxes(double x, double y, double side);
    /* Box rectangles changed: the index behind nearBoxes is made again. */
    void forgetBoxGrid()
    {
        boxGrid.reset();
    }
    /* The cords' components came, went, moved or changed size. */
    void forgetCordGrid()
    {
        cordGrid.reset();
    }
    /* The keyboard focus to the content component while it shows. */
    void grabKeyboardFocus();
    void setCurrentUseBox(BoxComponent *box);
    BoxComponent *getCurrentUseBox() const
    {
        return currentUseBox.getComponent();
    }
    void setLearningFocusBox(BoxComponent *box, bool reveal);
    BoxComponent *getLearningFocusBox() const
    {
        return learningFocusBox.getComponent();
    }
    /* The event's position in the layer container and on the canvas. */
    juce::Point<int> worldPointOf(const juce::MouseEvent &e) const;
    t_pt canvasPointOf(const juce::MouseEvent &e) const;
    /* The canvas distance of the event from the press. */
    juce::Point<double> canvasDistanceFromPress(const juce::MouseEvent &e) const;

    // The empty canvas's gestures.
    /* Selects what the rectangle (world pixels) touches, toggling against
       what was selected when the rubber band began; null: everything. */
    void selectWithin(bool selectBoxes, bool selectLines, const juce::Rectangle<int> *rect, bool toggle);
    void showObjectPalette(const juce::MouseEvent &e);
    /* The front cord under the pointer, null when none. */
    PatchlineComponent *getPatchLineForMouseEvent(const juce::MouseEvent &e, t_atom_long *segment);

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
    bool sendKeyMessageToObject(t_object *object, const juce::KeyPress &key, t_symbol *selector);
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

    // What the gestures need of the canvas.
    void scrollSelectedObjectsIntoView(bool animate);
    /* The cord menu ("linecontextmenu" of the interface file) at the
       pointer, through the patcher view; its commands act on the
       selected cords. */
    void lineContextualMenu(const juce::MouseEvent &e);
    /* In a locked view that lets cords be edited: the deleter under the
       pointer over a cord.  The deleter's way out: with freeLine its cord
       is removed from the patcher too. */
    void lockedLineEditMouseMove(const juce::MouseEvent &e);
    /* The inspector button beside the box under the mouse: shown while
       the pointer is over the box's button area, else removed. */
    void updateInspectorButton(const juce::MouseEvent &e, BoxComponent *box, t_hittestresult hit);
    void freeInspectorButtonIfSafe();
    InspectorButtonComponent *getInspectorButton() const
    {
        return inspectorButton.get();
    }
    /* Opens the box's circular menu and lets the hover states catch up. */
    void showCircleMenuFor(BoxComponent *box);
    void makeDeleterDisappear(PatchlineDeleterComponent *deleter, bool freeLine);
    PatchlineDeleterComponent *getLineDeleter() const
    {
        return lineDeleter.get();
    }

    // The Edit menu on this canvas, and the selection facts its enablers read.
    void menu_cut();
    void menu_copy(bool compressed);
    void menu_paste(bool atPointer);
    void menu_clear();
    /* The text of the box being typed, else in an unlocked view every box
       shown. */
    void menu_selectall();
    void menu_dup();
    void menu_reference();
    void menu_selectioninfo(t_pvselinfo *info);
    void deleteSelection();
    /* 0 without a selection, else 1 with its colour in rgba. */
    long getColorOfSelection(t_jrgba *rgba);
    long boxselectcount() const
    {
        return selectedBoxes.getNumSelected();
    }
    long lineselectcount() const
    {
        return selectedPatchlines.getNumSelected();
    }
    BoxComponent *getFocusedChildBoxComponent();

    // Accessors.
    t_object *getPatcher() const
    {
        return patcher;
    }
    t_object *getPatcherView() const
    {
        return patcherView;
    }
    PatcherViewport *getViewport()
    {
        return viewport.get();
    }
    juce::Component *getMappingOverlayComponent()
    {
        return viewport->getMappingOverlay();
    }
    ZoomController *getZoomController()
    {
        return &zoomController;
    }
    PatcherContentComponent *getContentComponent()
    {
        return &contentComponent;
    }
    juce::Component *getLayerContainer()
    {
        return &layerContainer;
    }
    PatcherLayerComponent *getBoxLayer()
    {
        return &boxLayer;
    }
    PatcherLayerComponent *getBackgroundBoxLayer()
    {
        return &backgroundBoxLayer;
    }
    PatcherLayerComponent *getPatchlineLayer()
    {
        return &patchlineLayer;
    }
    PatcherLayerComponent *getHideWhenDraggingLayer()
    {
        return hideWhenDraggingLayer.get();
    }
    PatcherLayerComponent *getToolsLayer()
    {
        return toolsLayer.get();
    }
    PatcherLayerComponent *getPatchingToolsLayer()
    {
        return patchingToolsLayer.get();
    }
    bool getLocked() const;
    bool getPresentation() const;
    BoxComponent *boxComponentFromBox(t_object *box) const;
    PatchlineComponent *patchlineComponentFromLine(t_object *line) const;
    /* What the mouse is near: the code, the component and the index. */
    t_hittestresult getMouseNearHit() const
    {
        return mouseNearHit;
    }
    juce::Component *getMouseNearComponent() const
    {
        return mouseNearComponent.getComponent();
    }
    t_atom_long getMouseNearIndex() const
    {
        return mouseNearIndex;
    }
    /* The box component the mouse-near state names, when it names one. */
    BoxComponent *getMouseNearBox() const
    {
        return dynamic_cast<BoxComponent *>(mouseNearComponent.getComponent());
    }
    /* The cord the mouse-near state names, when it names one. */
    PatchlineComponent *getMouseNearLine() const
    {
        bool line = mouseNearHit == HITTEST_LINE || mouseNearHit == HITTEST_LINE_LOCKED;
        return line ? dynamic_cast<PatchlineComponent *>(mouseNearComponent.getComponent()) : nullptr;
    }
    /* A cord component going: it leaves the line-to-component table. */
    void notifyPatchlineComponentIsAboutToDie(PatchlineComponent *c, t_object *line);
    /* The mouse gestures, one object each. */
    CanvasGestures &getGestures()
    {
        return gestures;
    }
    SelectedComponentSet &getSelectedBoxSet()
    {
        return selectedBoxes;
    }
    /* Every box component, then every cord component, in the order made. */
    template <typename F>
    void forEachSelectable(F &&call)
    {
        for (auto &c : boxComponents)
            call(static_cast<SelectableComponent *>(c.get()));
        for (auto &c : patchlineComponents)
            call(static_cast<SelectableComponent *>(c.get()));
    }
    SelectedComponentSet &getSelectedPatchlineSet()
    {
        return selectedPatchlines;
    }
    /* The grip components of one box, in the order they were made. */
    std::vector<BoxSizingComponent *> getBoxSizingComponents(BoxComponent *box) const
    {
        return sizingGrips.componentsOf(box);
    }
    const std::vector<std::unique_ptr<PatcherComponentListener>> &getListeners() const
    {
        return listeners;
    }
    /* Tells every canvas listener, from the last added to the first. */
    template <typename F>
    void notifyListeners(F &&call)
    {
        for (auto k = listeners.size(); k-- > 0;)
            call(*listeners[k]);
    }
    void addListener(std::unique_ptr<PatcherComponentListener> listener)
    {
        listeners.push_back(std::move(listener));
    }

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

    // The mouse gesture: from the press that began it to its release.
    t_hittestresult mouseDownHit = HITTEST_NONE;
    t_hittestresult previousMouseDownHit = HITTEST_NONE;
    bool previousGesturePlain = false; // a click on nothing without a band or a key
    t_atom_long mouseDownIndex = 0;
    long mouseDownMods = 0;                          // the system's modifier bits
    juce::Point<int> mouseDownPoint, lastMousePoint; // world pixels
    bool lockedAtMouseDown = false;
    bool insideDrag = false;
    bool transactionOpen = false;
    bool contextClickToggle = false;
    bool lineAddedByClick = false;
    bool selectionChangedByEditor = false;
    t_rect lastDuplicateRect = {0, 0, 0, 0}; // the repeat offset of the next Duplicate
    juce::Component::SafePointer<BoxComponent> currentUseBox;
    juce::Component::SafePointer<BoxComponent> learningFocusBox;
    bool insideMouseDown = false;
    juce::Component::SafePointer<juce::Component> mouseDownComponent;
    int mouseDownSourceIndex = -1;
    juce::Component::SafePointer<juce::Component> mouseNearComponent;
    t_hittestresult mouseNearHit = HITTEST_NONE;
    t_atom_long mouseNearIndex = 0;
    std::vector<t_pt> mouseHistory; // canvas points, the newest first
    // Between the pointer coming onto the canvas and leaving it: its moves
    // between the content and the boxes on it neither enter nor leave.
    bool mouseOverCanvas = false;
    // The mouse on boxes.
    BoxComponent *groupIndividualBox = nullptr;
    std::shared_ptr<struct BoxGrid> boxGrid;   // the boxes by where they lie, made on demand
    std::shared_ptr<struct CordGrid> cordGrid; // the cords' components likewise
    unsigned pressSerial = 0;                  // counts presses, so that a late completion can tell its own

private:
    /* The release of a press in a locked view. */
    void releaseLocked(long mods, bool scrolled);
    /* The release on nothing: the press's undo step ends, or a plain
       second click places a new object box. */
    void endTransactionOrDoubleClick(const juce::MouseEvent &e, bool bandRan);
    /* What is under the pointer after a release. */
    void hoverAfterRelease(const juce::MouseEvent &e);
    bool routeEditCommand(const char *boxMessage, void (BoxComponent::*typedEdit)());
    void setUnlockedInteraction(bool on);
    bool unlockedInteraction() const;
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

    bool keyPressedInMappingMode(const juce::KeyPress &key);
    bool keyPressedForEditing(const juce::KeyPress &key, bool zoomOrHand);
    bool navigateWithKey(const juce::KeyPress &key, bool &used);
    bool selectAlongCords(int keyCode);
    bool moveSelectionWithKey(const juce::KeyPress &key);
    bool typeIntoSelectedBox(const juce::KeyPress &key);
    bool runKeyCommand(const juce::KeyPress &key);
    bool callKeyCommand(t_atom *record);
    void noteKeyDown(const juce::KeyPress &key);
    void moveLearningFocus(bool backwards);

    t_object *patcher;
    t_object *patcherView;
    std::vector<std::unique_ptr<TingeComponent>> tinges;
    std::unique_ptr<PaletteTargetComponent> paletteTarget;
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
    SizingGrips sizingGrips{*this};
    // The components in the order they were made, each found by its box or
    // line through its place in the list: undoing a paste of thousands of
    // boxes takes each out without moving the others.
    using BoxComponentList = std::list<std::unique_ptr<BoxComponent>>;
    using PatchlineComponentList = std::list<std::unique_ptr<PatchlineComponent>>;
    BoxComponentList boxComponents;
    PatchlineComponentList patchlineComponents;
    std::unordered_map<t_object *, BoxComponentList::iterator> boxComponentMap;
    std::unordered_map<t_object *, PatchlineComponentList::iterator> patchlineComponentMap;
    SelectedComponentSet selectedBoxes;
    SelectedComponentSet selectedPatchlines;
    std::vector<std::unique_ptr<PatcherComponentListener>> listeners;
    t_qelem *updateBoundsQelem = nullptr;
    std::unique_ptr<PatcherComponentDisableScreen> disabledScreen;
    std::unique_ptr<PatcherComponentDisableScreen> frozenScreen;
    CanvasGestures gestures{*this};
    // Last, so that it goes before the layers it lies in.
    std::unique_ptr<BoxScalingComponent> scalingComponent;
    std::unique_ptr<PatchlineDeleterComponent> lineDeleter;
    std::unique_ptr<InspectorButtonComponent> inspectorButton;
};

} // namespace vyl::editor

#endif
