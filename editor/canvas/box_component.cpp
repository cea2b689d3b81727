/*
 * A box's component: where it sits, its life, its layout of what it shows inside the box, its
 * layers' invalidation and what it does when the view's modes change.
 */
#include "box_component.h"

#include <algorithm>
#include <cmath>

#include "box_component_mouse.h"
#include "box_image_buffer.h"
#include "patcher_component.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/usergesture.h"
#include "vyl/jbox_paint.h"
#include "vyl/patcherview.h"
#include "vyl/jgraphics_color.h"
#include "vyl/internal/jgraphics_juce.h"

namespace vyl::editor {

namespace {

const juce::Identifier k_boxcomponent_property("BoxComponent");
const juce::Identifier k_selected_property("selected");

/* The object's method for the selector with the view, when it has one. */
void call_with_view(t_object *object, t_symbol *selector, t_object *view)
{
    if (view && zgetfn(object, selector))
        object_method(object, selector, view);
}

} // namespace

BoxComponent::BoxComponent(PatcherComponent *canvas, t_object *box) : SelectableComponent(canvas), box(box)
{
    setOpaque(object_attr_getlong(box, _sym_(opaque)) != 0);
    updateImageBuffer();
    getProperties().set(k_selected_property, false);
    getProperties().set(k_boxcomponent_property, true);
    makeTextfieldComponent();
    notify_locked(canvas->getLocked());
    attachMouseWatchers();
}

BoxComponent::~BoxComponent()
{
    t_object *patcher = jbox_get_patcher(box);
    bool freeing = patcher && jpatcher_isfreeing(patcher);
    // The canvas ends a running edit before it lets a component go; one
    // still open here belongs to a box on its way out, and handing it the
    // text (which may retype and free boxes) from a destructor would touch
    // what is being freed: the edit is dropped.
    if (textfieldComponent)
        textfieldComponent->dropEdit();
    if (!freeing)
        invalidateFrame();
    call_with_view(box, _sym_(freepatcherview), canvas->getPatcherView());
    if (gestureOpened)
        usergesture_end(); // the object freed its own box while pressed
    forgetKeysDown(); // the toolkit tells no focus loss to what it destroys
    if (contained)
        delete contained.getComponent();
    progressBar.reset();
    for (auto &named : layers)
        object_free(named.second);
}

t_symbol *BoxComponent::getType()
{
    static t_symbol *const s = gensym("box");
    return s;
}

t_rect BoxComponent::rectForView()
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box, canvas->getPatcherView(), &r);
    return r;
}

void BoxComponent::getBoundsCanvasRelative(double &x, double &y, double &width, double &height)
{
    t_rect r = rectForView();
    double m = getMargin();
    x = r.x - m;
    y = r.y - m;
    width = r.width + 2 * m;
    height = r.height + 2 * m;
}

int BoxComponent::getMarginForScreen() const
{
    return accurate_round(getMargin() * zoomController->zoomFactor);
}

void BoxComponent::repaintCanvasInset(double inset)
{
    int d = static_cast<int>(zoomController->zoomFactor * inset) + getMarginForScreen();
    repaint(getLocalBounds().reduced(d));
}

void BoxComponent::invalidateFrame()
{
    t_object *view = canvas->getPatcherView();
    if (!view)
        return;
    static t_symbol *const framelayer = gensym("#framelayer"), *const bglayer = gensym("#bglayer");
    jbox_invalidate_layer(box, view, framelayer);
    jbox_invalidate_layer(box, view, bglayer);
}

void BoxComponent::invalidateAllLayers()
{
    if (t_object *view = canvas->getPatcherView())
        jbox_invalidate_layer(box, view, nullptr);
    repaint();
}

t_object *BoxComponent::getLayer(t_symbol *name, bool create)
{
    if (!name)
        return nullptr;
    auto found = layers.find(name);
    if (found != layers.end())
        return found->second;
    if (!create)
        return nullptr;
    t_boxlayer *made = boxlayer_new(name);
    if (!made)
        return nullptr;
    layers[name] = &made->l_ob;
    return &made->l_ob;
}

long BoxComponent::invalidateLayer(t_symbol *name)
{
    t_object *layer = getLayer(name, false);
    if (!layer)
        return -1;
    object_method(layer, gensym("invalidate"));
    repaint();
    return 0;
}

long BoxComponent::removeLayer(t_symbol *name)
{
    auto found = layers.find(name);
    if (found == layers.end())
        return -1;
    object_free(found->second);
    layers.erase(found);
    repaint();
    return 0;
}

void BoxComponent::invalidateOwnLayers()
{
    for (auto &named : layers)
        object_method(named.second, gensym("invalidate"));
    repaint();
}

void BoxComponent::setHilitedInletOutlet(int index, bool isOutlet)
{
    (isOutlet ? highlightedOutlet : highlightedInlet) = index;
    invalidateFrame(); // the inlets and outlets are drawn in the frame's layer
    repaint();
}

void BoxComponent::notify_presentation()
{
    t_object *view = canvas->getPatcherView();
    call_with_view(box, _sym_(patcherview_notify_presentation), view);
    if (!jbox_hiddenforview(box, view))
        setVisible(true);
    setAlpha(1.0f);
    invalidateFrame();
    repaint();
}

void BoxComponent::notify_locked(bool locked)
{
    if (textfieldComponent) {
        // Only an open edit ends: ending none would restack every box of the
        // patcher as its window opens locked.
        if (locked && isEditing())
            endEdit();
        textfieldComponent->updateMouseInterception(locked);
    }
    notify_canhilite(locked);
    invalidateFrame();
    call_with_view(box, _sym_(patcherview_notify_locked), canvas->getPatcherView());
    if (contained)
        contained->setInterceptsMouseClicks(locked && containedClicksSelf, locked && containedClicksChildren);
}

void BoxComponent::notify_canhilite(bool locked)
{
    bool takesFocus = !locked || jbox_get_canhilite(box);
    setWantsKeyboardFocus(takesFocus);
    setMouseClickGrabsKeyboardFocus(takesFocus);
}

void BoxComponent::discardCachedImage()
{
    if (keepsPaintedImage())
        setCachedComponentImage(new BoxImageBuffer(*this));
}

bool BoxComponent::keepsPaintedImage()
{
    juce::CachedComponentImage *kept = getCachedComponentImage();
    auto *buffer = dynamic_cast<BoxImageBuffer *>(kept);
    return kept && !(buffer && buffer->isUnused());
}

void BoxComponent::selectionStatusChanged(bool selected)
{
    invalidateFrame(); // the frame shows the presentation mark of unselected boxes
    repaint();
    focusFollowsSelection(selected);
}

void BoxComponent::setContainedComponent(juce::Component *component, bool scalesWithZoom)
{
    contained = component;
    containedScalesWithZoom = scalesWithZoom;
    if (!component)
        return;
    component->getInterceptsMouseClicks(containedClicksSelf, containedClicksChildren);
    addAndMakeVisible(component);
    if (!canvas->getLocked())
        component->setInterceptsMouseClicks(false, false);
    resized();
}

void BoxComponent::startProgress(double *value)
{
    if (progressBar || !value)
        return;
    progressBar = std::make_unique<juce::ProgressBar>(*value);
    progressBar->setPercentageDisplay(false);
    progressBar->setColour(juce::ProgressBar::backgroundColourId, juce::Colours::white.withAlpha(0.0f));
    t_jrgba bg = {1, 1, 1, 1};
    object_attr_getjrgba(box, gensym("bgcolor"), &bg);
    t_jrgba fg = jgraphics_jrgba_contrasting(&bg, 1.0);
    fg.alpha = 0.5;
    progressBar->setColour(juce::ProgressBar::foregroundColourId, juce_color_from_jrgba(&fg));
    addAndMakeVisible(*progressBar);
    moved();
}

void BoxComponent::stopProgress()
{
    progressBar.reset();
}

void BoxComponent::updateImageBuffer()
{
    // A buffer larger than any screen saves no painting, and that of a box
    // whose saved size is huge would not fit in memory.
    constexpr int k_max_buffered_side = 8192;
    static t_symbol *const useimagebuffer = gensym("useimagebuffer");
    bool buffered = object_attr_getlong(box, useimagebuffer) != 0 && zoomController->zoomFactor <= 4.0 &&
                    getWidth() <= k_max_buffered_side && getHeight() <= k_max_buffered_side;
    if (!buffered)
        setCachedComponentImage(nullptr);
    else if (!getCachedComponentImage())
        setCachedComponentImage(new BoxImageBuffer(*this));
}

void BoxComponent::resized()
{
    updateImageBuffer();
    invalidateFrame();
    moved();
}

void BoxComponent::moved()
{
    int m = getMarginForScreen();
    juce::Rectangle<int> inside(m, m, getWidth() - 2 * m, getHeight() - 2 * m);
    if (contained) {
        if (containedScalesWithZoom) {
            t_rect r = rectForView();
            contained->setTransform(zoomController->transform);
            contained->setBounds(juce::Rectangle<double>(7, 7, r.width, r.height).toNearestInt());
        } else {
            contained->setTransform({});
            contained->setBounds(inside);
        }
    }
    if (progressBar)
        progressBar->setBounds(inside);
    if (textfieldComponent)
        textfieldComponent->updateComponentBounds();
    if (canvas)
        canvas->gripsFollowBox(this);
}

bool jbox_is_selected_in_view(t_object *box, t_object *view)
{
    static t_symbol *const istarget = gensym("formatpalette_istarget");
    static t_symbol *const patchercomponent = gensym("patchercomponent");
    if (!box || !view || patcherview_get_locked(view))
        return false;
    if (zgetfn(view, istarget) && object_method(view, istarget, box))
        return false;
    void *answer = nullptr; // views answer their canvas through an out argument
    if (zgetfn(view, patchercomponent))
        object_method(view, patchercomponent, &answer);
    auto *c = static_cast<PatcherComponent *>(answer);
    BoxComponent *b = c ? c->boxComponentFromBox(box) : nullptr;
    return b && b->isSelected();
}

} // namespace vyl::editor
