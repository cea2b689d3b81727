/*
 * The component of a box on one canvas.  A box's
 * component covers its rectangle for the view and a margin of 7 canvas
 * units on every side (for inlets, outlets, outline and handles); it
 * paints the box in two passes: below its children the background layer
 * and the object's own "paint", above them the selection outline, the
 * frame layer with the inlets and outlets, and the marks of an unlocked
 * view.  It holds what the box shows beside its drawing: a component shown
 * inside the box, a progress bar and the text component of its text field,
 * through which the box's text is typed.
 */
#ifndef VYL_EDITOR_BOX_COMPONENT_H
#define VYL_EDITOR_BOX_COMPONENT_H

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "frame_look.h"
#include "selection.h"
#include "textfield_component.h"
#include "vyl/internal/tooltip_client.h"
#include "vyl/hittest.h"
#include "vyl/jbox.h"
#include "vyl/jgraphics_types.h"

namespace vyl::editor {

class BoxComponent : public SelectableComponent, public TextfieldHost, public VylTooltipClient {
public:
    BoxComponent(PatcherComponent *canvas, t_object *box);
    ~BoxComponent() override;

    t_object *getObject() override
    {
        return box;
    }
    t_symbol *getType() override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void paintOverChildren(juce::Graphics &g, const juce::AffineTransform &transform) override;
    /* The frame of the box: border, inlets and outlets, presentation frame. */
    virtual void paintFrame(t_jgraphics *g, t_jboxdrawparams *params);
    virtual void notify_locked(bool locked);
    /* Takes keyboard focus, and takes it on a click, in an unlocked view or
       when the box asks to be highlighted. */
    void notify_canhilite(bool locked);
    /* The box's colours changed: the layers see it at the next paint. */
    void notify_color()
    {
        repaint();
    }
    /* The text, its colour or an editing setting (read-only, wrap,
       ellipsis, scrolling, Return, Tab) changed: an open edit takes them. */
    void notify_textsettings();
    /* The text margins changed: the text component's place follows. */
    void notify_textmargins();
    void notify_editonclick();
    /* Drops the image the toolkit keeps of the component, if any. */
    void discardCachedImage();
    /* Whether the toolkit keeps an image of the component with something
       painted in it: a buffer that has painted nothing has nothing to drop. */
    bool keepsPaintedImage();
    /* Keeps an image of the component when the box asks for one ("useimagebuffer")
       and the image would be of a sensible size. */
    void updateImageBuffer();
    void selectionStatusChanged(bool selected) override;
    virtual bool doesDisplayPatcherView()
    {
        return false;
    }
    virtual void forgetContainedComponent() {}
    void resized() override;
    void moved() override;

    void notify_rect()
    {
        updateComponentBounds();
    }
    void notify_presentation();
    /* The frame's layers are drawn again at the next paint. */
    void invalidateFrame();
    void invalidateAllLayers();
    /* The box's named layers on this canvas, which its painting keeps as
       images for the view: made on the first ask when create is set, null
       otherwise.  Invalidating one makes it drawn again; removing it frees
       it.  Each answers 0, or -1 when the box has no layer of that name. */
    t_object *getLayer(t_symbol *name, bool create);
    long invalidateLayer(t_symbol *name);
    long removeLayer(t_symbol *name);
    void invalidateOwnLayers();
    /* Repaints inside an inset of the box, in canvas units. */
    void repaintCanvasInset(double inset);
    void setHilitedInletOutlet(int index, bool isOutlet);
    void setContainedComponent(juce::Component *component, bool scalesWithZoom);
    juce::Component *getContainedComponent() const
    {
        return contained.getComponent();
    }
    void startProgress(double *value);
    void stopProgress();
    juce::ProgressBar *getProgressBar() const
    {
        return progressBar.get();
    }

    static double getMargin()
    {
        return 7.0;
    }
    int getMarginForScreen() const;

    // Typing the box's text in place (box_component_text.cpp).
    /* The box's text may be edited: its field is edited unlocked, or the
       canvas is locked, or the box is unselected and the canvas locks
       unselected boxes. */
    bool canEdit();
    /* Begins the edit when it may; the key, if any, is typed first. */
    bool beginEdit(const juce::KeyPress *key = nullptr);
    TextfieldComponent *getTextfieldComponent() const
    {
        return textfieldComponent.get();
    }
    /* The box's own focus; a child's comes through
       focusOfChildComponentChanged.  Either runs the focus-gained handling
       once per gain. */
    void focusGained(FocusChangeType cause) override;
    juce::Component &getHostComponent() override
    {
        return *this;
    }
    PatcherComponent *getCanvas() override
    {
        return canvas;
    }
    t_object *getBoxObject() override
    {
        return box;
    }
    bool keyPressedFilter(juce::KeyPress &key) override;
    void editorKeyPressed(const juce::KeyPress &key) override;
    void endEdit() override;
    void textfieldComponentNotifyTextChanged(const char *utf8) override;
    void textfieldComponentMouseDownOnCharacter(long index, juce::juce_wchar character,
                                                const juce::String &word) override;
    TextfieldHost *getCurrentEditBox() override;
    void setCurrentEditBox(TextfieldHost *box) override;
    void keyPressedFromContentComponent(const juce::KeyPress &key) override;

    // The mouse, the keys and the focus: what the canvas does not keep for
    // the editor goes to the box's object.
    bool hitTest(int x, int y) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
    bool keyPressed(const juce::KeyPress &key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    /* The object's method for a mouse selector, with the box point and the
       modifiers; its result, 0 when it is not sent. */
    t_atom_long sendMouseMessage(const juce::MouseEvent &e, t_symbol *selector);
    void getMouseCoordinatesAndModifiers(const juce::MouseEvent &e, t_pt &point, long &modifiers);
    /* Tells the patcher's box listeners of the mouse on this box:
       (box, view, &point, modifiers). */
    void tellBoxListeners(const char *selector, const juce::MouseEvent &e);
    bool boxWasSentMouseDownForEvent(const juce::MouseEvent &e) const;
    juce::Component *getMouseDownChild() const
    {
        return mouseDownChild.getComponent();
    }

    // What the canvas asks of the box's text edit.
    bool isEditing() const
    {
        return textfieldComponent && textfieldComponent->isEditing();
    }
    /* The open edit's text becomes this, the caret after it. */
    void insertText(const char *utf8);
    /* Unlocked, the text editor offers completions now. */
    void showAutocompletion();
    bool boxWantsDoubleClick();
    /* The box's circular inlet menu; the second argument is not used. */
    void showInletMenu(t_atom_long inlet, long second);
    long help(bool)
    {
        return 0;
    }
    /* A negative length selects to the end of the text. */
    void setTextHighlightedRegion(long start, long length);
    void setTextCaretPosition(long position);
    bool canCutOrCopyTextEditing();
    void menu_cut();
    void menu_copy();
    void menu_paste();
    void menu_clear();
    void menu_selectall();

    // The box's hint as its tooltip, its annotation in the clue window
    // (box_component_hints.cpp).
    /* Who gives the tip here: this box, the canvas's hinted box under the
       mouse, or nobody (null). */
    VylTooltipClient *getTooltipClientUnderMouse();
    juce::String getTooltip() override;
    int getDelayBeforeTipAppears() override;
    bool updateTooltipBounds(const juce::String &text, juce::Point<int> position, juce::Rectangle<int> area,
                             juce::Rectangle<int> &bounds) override;
    void showAnnotation();
    void clearAnnotation();
    bool annotationShown = false;

    t_object *box;
    int32_t highlightedInlet = -1;
    int32_t highlightedOutlet = -1;
    bool mouseOverInletsOutlets = false; // the mouse is over the box, for its inlets and outlets
    bool frameHover = false;
    bool hasInspectorButton = false;
    // How often the background layer was drawn again, the frame described
    // anew (its drawing is shared by look: FrameDrawing::drawCount) and the
    // selection path built: what shows that unchanged boxes cost only the
    // painting of images.
    long backgroundLayerDraws = 0;
    long frameLayerDraws = 0;
    long selectionPathBuilds = 0;

private:
    class MouseListener;
    class MovementWatcher;
    struct PaintPass;
    void beginMouseDown(const juce::MouseEvent &e);
    void endMouseDown(const juce::MouseEvent &e);
    t_atom_long sendMultitouchMouseMessage(const juce::MouseEvent &e, t_symbol *selector);
    void sendMouseWheelMessage(const juce::MouseEvent &e, double dx, double dy);
    bool wantsUnlockedInteraction(const juce::MouseEvent &e, t_hittestresult hit);
    bool pressChild(const juce::MouseEvent &e, bool use);
    void handleFocusGained(FocusChangeType cause);
    void handleFocusLost();
    /* The focus messages a change of selection owes the object. */
    void focusFollowsSelection(bool selected);
    void attachMouseWatchers();
    void sendKeyUps(bool allKeys);
    /* Forgets the keys pressed in this box whose release is owed: it is going. */
    void forgetKeysDown();

    void invalidateBackgroundIfChanged(const t_jboxdrawparams &params);
    void invalidateFrameIfChanged(const t_jboxdrawparams &params);
    void paintBackground(PaintPass &pass);
    void callPaintMethod(PaintPass &pass, t_symbol *selector);
    void paintSelection(PaintPass &pass);
    void paintFrameLayer(PaintPass &pass);
    void paintUnlockedMarks(PaintPass &pass);
    bool showsSelection();
    bool showsInletsOutlets();
    /* The frame's marks, as paintFrame draws them. */
    FrameLook describeFrame(const t_jboxdrawparams &params);
    void describeInletsOutlets(FrameLook &look, bool show, bool emphasised);
    void describePresentationFrame(FrameLook &look, const t_rect &rect, const t_jboxdrawparams &params);
    /* The box's rectangle for the canvas's view. */
    t_rect rectForView();

    float lastCornerSize = -1;
    t_jrgba lastBodyColour = {-1, -1, -1, -1};
    float lastBorderThickness = -1;
    float lastFrameCornerSize = -1;
    t_jrgba lastBorderColour = {-1, -1, -1, -1};
    juce::Component::SafePointer<juce::Component> contained;
    bool containedScalesWithZoom = true;
    bool containedClicksSelf = false;
    bool containedClicksChildren = false;
    std::unique_ptr<juce::ProgressBar> progressBar;
    std::unique_ptr<TextfieldComponent> textfieldComponent;
    void makeTextfieldComponent();
    std::map<t_symbol *, t_object *> layers;
    // The pointers (input source type and index) that were sent
    // "mousedown" and not yet "mouseup".
    std::vector<std::pair<int, int>> mouseDownSources;
    bool gestureOpened = false;
    juce::Point<int> dragDeltaAnchor;
    juce::Component::SafePointer<juce::Component> mouseDownChild;
    juce::MouseCursor savedCursor;
    bool focusNotified = false;
    std::unique_ptr<MouseListener> boxListenerForwarder;
    std::unique_ptr<MovementWatcher> movementWatcher;
    std::shared_ptr<const FrameDrawing> frameDrawing;
    juce::Path selectionPath;
    double selectionPathKey[4] = {0, 0, -1, -1}; // inset, corner size, width, height
};

/* Whether the box is selected on the view's canvas. */
bool jbox_is_selected_in_view(t_object *box, t_object *view);

} // namespace vyl::editor

#endif
