/*
 * The component an "svgcolor" box shows in each patcher view: its SVG
 * drawn recoloured for the mouse and the on/off state, fitted into the box
 * less its border, pulsing on request, dragged as the box's drag.
 */
#include "svgcolor.h"

#include "vyl/internal/jdrag.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

juce::Colour juce_colour(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Sends the event under the box's name with no data, and does nothing when there is no box.
void notify(t_svgcolor *box, const char *what)
{
    if (box)
        object_notify(box, gensym(what), nullptr);
}

} // namespace

// Tries the tables in the order mouse down, mouse over, on, off, passing over empty ones. Pressed
// and hovered with a filled mouse-down table gives that table, even when on. Hovered and off with
// an empty mouse-over table falls through to the off table. Pressed but no longer hovered, an on
// button uses the on table. The result is -1 when the last candidate is empty too, and then only
// the global table applies.
int svgcolor_choose_remaps(const t_svgcolor *box, bool mouseDown, bool mouseOver, bool on)
{
    int chosen = -1;
    // Captures by reference, so each call tests the latest choice.
    auto found = [&] { return chosen >= 0 && box->remaps[chosen].count > 0; };
    if (mouseDown)
        chosen = remapMouseDown;
    if ((!found() || !mouseDown) && mouseOver)
        chosen = remapMouseOver;
    if (!(found() && mouseOver) && on)
        chosen = remapOn;
    if (!found())
        chosen = remapOff;
    return found() ? chosen : -1;
}

SvgButtonComponent::SvgButtonComponent(t_svgcolor *owner, t_object *patcherView, t_symbol *name)
    : box(owner), view(patcherView), filename(nullptr)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setFilename(name);
}

SvgButtonComponent::~SvgButtonComponent() = default;

void SvgButtonComponent::setFilename(t_symbol *name)
{
    filename = name;
    // Stays null for an empty name or a failed load, which makes paint draw nothing.
    void *loaded = nullptr;
    if (name && name->s_name[0])
        jsvg_load_drawable(name, &loaded);
    drawable = static_cast<const juce::Drawable *>(loaded);
    // An existing remapper is kept and pointed at the new drawable; one is created only for the
    // first drawable loaded.
    if (drawable && remapper)
        remapper->setDrawable(drawable);
    else if (drawable)
        remapper = std::make_unique<DrawableRemapper>(drawable);
    repaint();
}

void SvgButtonComponent::reload()
{
    if (!drawable)
        return;
    // Uncached first, so that the load below reads the file again instead of returning the cached
    // drawable.
    jsvg_uncache_drawable(filename);
    void *loaded = nullptr;
    jsvg_load_drawable(filename, &loaded);
    // The cache freed the old drawable: nothing may point at it any more.
    drawable = static_cast<const juce::Drawable *>(loaded);
    remapper = drawable ? std::make_unique<DrawableRemapper>(drawable) : nullptr;
    repaint();
}

void SvgButtonComponent::setState(int32_t newState)
{
    if (state == newState)
        return;
    state = newState;
    repaint();
}

// Starts from full opacity either way, so stopping in mid-pulse doesn't leave the picture faded.
void SvgButtonComponent::setPulsating(bool on)
{
    opacity = 1.0f;
    if (on) {
        pulseStep = 0.05f;
        startTimer(50);
    } else {
        stopTimer();
    }
    repaint();
}

// Runs every 50 ms. Opacity falls by 0.05 a tick from 1.0 to about 0.5, roughly half a second,
// then the step changes sign and it climbs back.
void SvgButtonComponent::timerCallback()
{
    opacity -= pulseStep;
    if (opacity <= 0.5f || opacity >= 1.0f)
        pulseStep = -pulseStep;
    repaint();
}

// Needs both box and remapper, which getAndApplyRemaps checks first. sources and targets are
// paired by index.
void SvgButtonComponent::remapFrom(int table)
{
    const SvgRemapTable &pairs = box->remaps[table];
    for (long i = 0; i < pairs.count; i++)
        remapper->setMapColor(juce_colour(pairs.sources[i]), juce_colour(pairs.targets[i]));
}

void SvgButtonComponent::getAndApplyRemaps()
{
    if (!remapper || !box)
        return;
    // The remapper outlives a paint, so pairs left from the previous mouse or on/off state have to
    // go first.
    remapper->clear();
    remapFrom(remapGlobal);
    const int chosen = svgcolor_choose_remaps(box, isMouseButtonDown(), isMouseOver(), state != 0);
    if (chosen >= 0)
        remapFrom(chosen);
}

// A 40 by 20 component with a border of 2 gives 36 by 16. With keepSquare it gives 16 by 16, still
// starting at (2, 2). A border wider than half the component gives a negative size, which paint
// treats as empty.
juce::Rectangle<float> SvgButtonComponent::getTargetArea() const
{
    const float b = box ? float(box->bordersize) : 0.0f;
    float w = float(getWidth()) - 2 * b, h = float(getHeight()) - 2 * b;
    if (keepSquare)
        w = h = juce::jmin(w, h);
    return {b, b, w, h};
}

void SvgButtonComponent::paint(juce::Graphics &g)
{
    if (!drawable || !remapper || !box)
        return;
    auto *group = dynamic_cast<const juce::DrawableComposite *>(drawable);
    const bool contentArea = drawContentArea && group;
    const juce::Rectangle<float> bounds =
        contentArea ? group->getContentArea() : drawable->getDrawableBounds();
    const juce::Rectangle<float> target = getTargetArea();
    if (bounds.isEmpty() || target.isEmpty())
        return;
    getAndApplyRemaps();
    // Recolouring is done on a copy, because the loaded drawable belongs to the cache.
    std::unique_ptr<juce::Drawable> copy = remapper->createRemappedCopy();
    if (!copy)
        return;
    // Scales without distortion and centres the result: bounds of 100 by 50 in a 36 by 16 target
    // scale by 0.32 to 32 by 16, with 2 left over on each side.
    const juce::AffineTransform fit = juce::RectanglePlacement(juce::RectanglePlacement::centred)
                                          .getTransformToFit(bounds, target);
    if (!contentArea) {
        copy->draw(g, opacity, fit);
        return;
    }
    juce::Graphics::ScopedSaveState saved(g);
    // The transform comes before the clip, so that the clip rectangle can be given in the
    // drawing's own coordinates.
    g.addTransform(fit);
    // A path keeps the fractional edges of bounds, which an integer clip rectangle would round.
    juce::Path clip;
    clip.addRectangle(bounds);
    g.reduceClipRegion(clip);
    copy->draw(g, opacity);
}

void SvgButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    // The enclosing box hears its children's mouse through its own
    // listener already: telling it again would tell its listeners twice.
    notify(box, "mouseenter");
    repaint();
}

void SvgButtonComponent::mouseExit(const juce::MouseEvent &)
{
    repaint();
    notify(box, "mouseleave");
}

void SvgButtonComponent::mouseDown(const juce::MouseEvent &)
{
    repaint();
    notify(box, "mousedown");
}

void SvgButtonComponent::mouseUp(const juce::MouseEvent &e)
{
    // Flipped before the notification, so listeners are told after the state has changed.
    if (toggleMode)
        state = state ? 0 : 1;
    repaint();
    // A release that ends a drag is not reported as a click.
    if (!e.mouseWasDraggedSinceMouseDown())
        notify(box, "mouseup");
}

void SvgButtonComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!e.mouseWasDraggedSinceMouseDown() || !box || !box->draggable)
        return;
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Drag events keep arriving while the mouse moves; this test stops a second drag from starting
    // during the first.
    if (!container || container->isDragAndDropActive())
        return;
    t_object *drag = jdrag_new();
    if (!drag)
        return;
    jdrag_addsource(drag, &box->box.b_ob, 0);
    const juce::String description = juce::String::fromUTF8(jdrag_tostring(drag));
    // Keeps the grabbed spot under the pointer: a press at (12, 5) places the image at (-12, -5)
    // from the mouse.
    const juce::Point<int> offset = -e.getMouseDownPosition();
    container->startDragging(description, this, juce::ScaledImage(dragImage()), true, &offset);
}

juce::Image SvgButtonComponent::dragImage()
{
    // At least one pixel each way, since an image of zero size can't be drawn into.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true);
    {
        // The inner block ends the Graphics before the pixels are changed below, so its drawing is
        // finished by then.
        juce::Graphics g(image);
        g.fillAll(juce::Colour(83, 88, 95));
        paintEntireComponent(g, false);
    }
    image.multiplyAllAlphas(0.9f);
    return image;
}

// Starts at the parent, so the component never finds itself, and returns the nearest ancestor that
// offers tooltips, or null. The three methods below pass their questions to it.
VylTooltipClient *SvgButtonComponent::enclosingTooltipClient() const
{
    for (juce::Component *c = getParentComponent(); c; c = c->getParentComponent())
        if (auto *client = dynamic_cast<VylTooltipClient *>(c))
            return client;
    return nullptr;
}

juce::String SvgButtonComponent::getTooltip()
{
    VylTooltipClient *client = enclosingTooltipClient();
    return client ? client->getTooltip() : juce::String();
}

int SvgButtonComponent::getDelayBeforeTipAppears()
{
    VylTooltipClient *client = enclosingTooltipClient();
    return client ? client->getDelayBeforeTipAppears() : 0;
}

// Without an enclosing client it returns false and leaves bounds untouched.
bool SvgButtonComponent::updateTooltipBounds(const juce::String &text, juce::Point<int> position,
                                             juce::Rectangle<int> parentArea, juce::Rectangle<int> &bounds)
{
    VylTooltipClient *client = enclosingTooltipClient();
    return client && client->updateTooltipBounds(text, position, parentArea, bounds);
}

} // namespace vyl::editor
