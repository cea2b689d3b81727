/*
 * The parameter-mapping overlay: its painting over the canvas's boxes,
 * its fades, and what a click on it does.
 */
#include "parameter_mapping_overlay.h"

#include "box_component.h"
#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "view_holder_box_component.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/attr_args.h"
#include "vyl/atom.h"
#include "vyl/jbox.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"

namespace vyl::editor {

namespace {

/* What the painting finds among the boxes, in overlay coordinates. */
struct Areas {
    // RectangleList clips an added rectangle against those it already holds, so where parameter
    // boxes overlap the translucent fill is laid once, not twice.
    juce::RectangleList<float> parameters, candidates, holders;
    std::vector<juce::Rectangle<float>> marks;
    // Stays empty unless the box learning acts on is shown and is itself a parameter; paint draws
    // the learn frame when this has a size.
    juce::Rectangle<float> learn;
    float learnMargin = 0;
};

// The two tests are independent: presentation asks for the presentation flag, a locked view
// rejects the hidden flag. In an unlocked patching view neither applies, so a box flagged hidden
// still counts as shown.
bool hidden_in_view(PatcherComponent *canvas, t_object *box)
{
    return (canvas->getPresentation() && !jbox_get_presentation(box)) || (canvas->getLocked() && jbox_get_hidden(box));
}

// Without an installed call the answer is 0, so classify finds no parameters or candidates and a
// Command click converts nothing.
long mappable(PatcherComponent *canvas, t_object *box, char potential)
{
    auto call = PatcherComponent::s_outsideCalls.objectIsMappable;
    return call ? call(canvas->getPatcher(), box, potential) : 0;
}

bool shows_a_plain_view(BoxComponent *c)
{
    if (!dynamic_cast<ViewHolderBoxComponent *>(c) || !c->doesDisplayPatcherView())
        return false;
    t_object *object = jbox_get_object(c->box);
    t_symbol *name = object ? object_classname(object) : nullptr;
    // gensym returns one symbol per string, so comparing pointers compares names. A holder without
    // an object or a class name counts as plain.
    return !name || (name != gensym("vyl~") && name != gensym("avyd~"));
}

// Sorts the shown boxes by the first test that succeeds: parameter, then candidate, then plain
// view. A box that passes both mappable tests is therefore a parameter. Boxes that pass none enter
// no list and end up under the veil; cords drop out at the cast.
void classify(juce::Component &overlay, PatcherComponent *canvas, t_symbol *mode, Areas &areas)
{
    const float m = float(BoxComponent::getMargin() * canvas->getZoomFactor());
    BoxComponent *learning = canvas->getLearningFocusBox();
    canvas->forEachSelectable([&](SelectableComponent *s) {
        auto *c = dynamic_cast<BoxComponent *>(s);
        if (!c || hidden_in_view(canvas, c->box))
            return;
        juce::Rectangle<float> area = overlay.getLocalArea(c, c->getLocalBounds()).toFloat();
        // Capping the inset at half the size keeps a thin box from being reduced past nothing:
        // with m = 8, a box 10 wide loses 5 a side and ends at width 0.
        area = area.reduced(std::min(m, area.getWidth() / 2), std::min(m, area.getHeight() / 2));
        if (mappable(canvas, c->box, 0)) {
            if (c == learning) {
                // The clear area grows to make room for the learn frame: with m = 8 it gains 4
                // pixels a side, which is just how far the frame reaches outside the box.
                areas.parameters.add(area.expanded(float(int(m / 2))));
                areas.learn = area;
                areas.learnMargin = m;
            } else {
                areas.parameters.add(area);
            }
            // The mark is 5 by 5, one pixel in from the top right corner: an area ending at x =
            // 110 with its top at y = 20 gets a mark from 104 to 109 and from 21 to 26.
            if (canvas->isBoxMapped(c->box, mode))
                areas.marks.push_back({area.getRight() - 6, area.getY() + 1, 5, 5});
        } else if (mappable(canvas, c->box, 1)) {
            areas.candidates.add(area);
        } else if (shows_a_plain_view(c)) {
            areas.holders.add(area);
        }
    });
}

void paint_candidates(juce::Graphics &g, const juce::RectangleList<float> &candidates, juce::Colour colour, float zoom)
{
    juce::Path path;
    for (const juce::Rectangle<float> &r : candidates)
        path.addRectangle(r);
    // The line keeps its 4 pixels at any zoom; the dash length alone follows the zoom, 5 pixels at
    // 1.0 and 10 at 2.0.
    const juce::PathStrokeType stroke(4.0f);
    g.setColour(colour.withMultipliedSaturation(1.5f).withAlpha(0.45f));
    g.strokePath(path, stroke);
    const float dash = 5.0f * zoom;
    const float dashes[] = {dash, dash, dash, dash};
    juce::Path dashed;
    // createDashedStroke yields the outline of the dashes with the stroke's width already in it,
    // so the result is filled, not stroked. The dashes lie over the fainter solid line drawn
    // before.
    stroke.createDashedStroke(dashed, path, dashes, 4);
    g.setColour(colour.withMultipliedSaturation(1.5f).withAlpha(0.7f));
    g.fillPath(dashed);
}

/* Everything but the parameters (inside a 3-pixel edge) and the shown
   views is veiled, the candidates too. */
void paint_veil(juce::Graphics &g, const juce::Rectangle<int> &bounds, const Areas &areas)
{
    juce::RectangleList<float> clear = areas.parameters;
    clear.clipTo(bounds.reduced(3).toFloat());
    clear.add(areas.holders);
    // Two pixels are the outer half of the 4-pixel candidate line. Subtracting after the holders
    // are added means a candidate inside a shown view is veiled as well.
    for (const juce::Rectangle<float> &r : areas.candidates)
        clear.subtract(r.expanded(2));
    // The exclusions below must end with this function: paint still draws the view's frame
    // afterwards, over the whole edge.
    juce::Graphics::ScopedSaveState kept(g);
    for (const juce::Rectangle<float> &r : clear)
        g.excludeClipRegion(r.toNearestInt());
    g.fillAll(juce::Colours::whitesmoke.withAlpha(0.5f));
}

/* A line of that width along the rectangle's edges, half inside. */
void stroke_rectangle(juce::Graphics &g, juce::Rectangle<float> r, float width)
{
    juce::Path path;
    path.addRectangle(r);
    g.strokePath(path, juce::PathStrokeType(width));
}

} // namespace

// With a null canvas or patcher paintsOverlay comes out true, so paint has to test the canvas for
// itself.
ParameterMappingOverlay::ParameterMappingOverlay(PatcherComponent *canvas)
    : patcherComponent(canvas), mode(gensym("")),
      paintsOverlay(!(canvas && canvas->getPatcher() && jpatcher_is_in_vyltilde(canvas->getPatcher())))
{
    setOpaque(false);
}

void ParameterMappingOverlay::enableMapping(bool enabled, t_symbol *kind, const double *rgb)
{
    // Without rgb the previous colour stays, red at first. Colour and mode are set before
    // updateVisibility, whose repaint must show the new values.
    if (rgb)
        colour = juce::Colour::fromFloatRGBA(float(rgb[0]), float(rgb[1]), float(rgb[2]), 1.0f);
    mode = enabled && kind ? kind : gensym("");
    updateVisibility(enabled);
}

void ParameterMappingOverlay::updateVisibility(bool visible)
{
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    if (visible && !isVisible()) {
        animator.fadeIn(this, PatcherComponent::s_boxfadetime);
        setVisible(true);
    } else if (!visible && isVisible()) {
        // A fade-in may still be running. It is stopped where it stands, and the alpha goes back
        // to 1 so that the component is not left half transparent.
        animator.cancelAnimation(this, false);
        setAlpha(1.0f);
        setVisible(false);
    } else {
        // Visibility is as asked, but enableMapping may have changed the kind or the colour.
        repaint();
    }
}

// Returns false, leaving the learn target as it was, for a null box, no object, no installed name
// call or an empty name. The target is set on the box's own canvas, which for a box in a nested
// view is not this overlay's canvas.
bool ParameterMappingOverlay::enableLearningForBoxComponent(BoxComponent *box)
{
    auto name = PatcherComponent::s_outsideCalls.parameterName;
    t_object *object = box ? jbox_get_object(box->box) : nullptr;
    t_symbol *param = object && name ? name(object) : nullptr;
    if (!param || !param->s_name[0])
        return false;
    box->getCanvas()->setLearningFocusBox(box, false);
    return true;
}

void ParameterMappingOverlay::paint(juce::Graphics &g)
{
    if (!paintsOverlay || !patcherComponent)
        return;
    Areas areas;
    classify(*this, patcherComponent, mode, areas);
    const float zoom = float(patcherComponent->getZoomFactor());
    if (!areas.parameters.isEmpty()) {
        g.setColour(colour.withMultipliedSaturation(1.5f).withAlpha(0.2f));
        g.fillRectList(areas.parameters);
    }
    if (!areas.candidates.isEmpty())
        paint_candidates(g, areas.candidates, colour, zoom);
    if (areas.learn.getWidth() > 0 && areas.learn.getHeight() > 0) {
        // The line is centred a quarter margin outside the box and is half a margin wide: with m =
        // 8 it is centred at 2 and covers 0 to 4 pixels outside.
        const float q = float(int(areas.learnMargin)) * 0.25f;
        g.setColour(colour.withMultipliedSaturation(0.6f));
        stroke_rectangle(g, areas.learn.expanded(q), areas.learnMargin * 0.5f);
    }
    g.setColour(colour.darker(0.4f).withAlpha(0.8f));
    for (const juce::Rectangle<float> &mark : areas.marks)
        g.fillRect(mark);
    paint_veil(g, getLocalBounds(), areas);
    t_object *view = patcherComponent->getPatcherView();
    // A nested view is not its own top view, so the window gets one frame. It is 6 wide with half
    // inside the bounds, filling the 3-pixel edge paint_veil leaves out of the clear area.
    if (view && patcherview_get_topview(view) == view) {
        g.setColour(colour.withMultipliedSaturation(0.5f));
        stroke_rectangle(g, getLocalBounds().toFloat(), 6.0f);
    }
}

void ParameterMappingOverlay::setParameterEnable(t_object *patcher, t_object *box, bool on)
{
    t_atom target, value;
    atom_setobj(&target, box);
    atom_setlong(&value, on ? 1 : 0);
    // Begin and end must stay paired around the attribute change; a return between them would
    // leave the context open.
    eventcontext_begin(EVENTCONTEXT_CLASS_MAPPING, 0, 4096, patcher);
    jpatchercontroller_setattr(jpatcher_get_controller(patcher), 1, &target, gensym("parameter_enable"), -1, 1, &value);
    eventcontext_end();
}

/* Command on a box that could be a parameter makes it one, as one edit. */
bool ParameterMappingOverlay::makeParameter(BoxComponent *box)
{
    PatcherComponent *canvas = box->getCanvas();
    if (!mappable(canvas, box->box, 1))
        return false;
    setParameterEnable(canvas->getPatcher(), box->box, true);
    return true;
}

// A context click opens the menu of the box found. Otherwise a plain click tries to make the box
// the learn target, and Command first tries to turn it into a parameter. A box for which neither
// succeeds gets its menu, and a click on no box clears the learn target.
void ParameterMappingOverlay::mouseDown(const juce::MouseEvent &e)
{
    t_object *patcher = patcherComponent ? patcherComponent->getPatcher() : nullptr;
    t_object *view = patcherComponent ? patcherComponent->getPatcherView() : nullptr;
    if (!patcher || !view)
        return;
    const long mods = modifiers_of(e);
    MouseEventInfo info{this, patcherview_get_topview(view), e};
    if (is_context_click(mods)) {
        if (getParameterBoxUnderMouse(patcher, info))
            showContextMenu(info);
        repaint();
        return;
    }
    if (getParameterBoxUnderMouse(patcher, info)) {
        if (!held(mods, keyboard_modifiers) && enableLearningForBoxComponent(info.box)) {
            repaint();
            return;
        }
        if (held(mods, MODIFIER_COMMAND) && makeParameter(info.box) && enableLearningForBoxComponent(info.box)) {
            repaint();
            return;
        }
    }
    // The first search may have moved info.overlay to a nested overlay, and makeParameter may have
    // changed the patcher, so the second search starts afresh from this overlay.
    MouseEventInfo again{this, info.topView, e};
    if (!getParameterBoxUnderMouse(patcher, again)) {
        patcherComponent->setLearningFocusBox(nullptr, false);
        repaint();
        return;
    }
    showContextMenu(again);
    repaint();
}

// Finds the view whose overlay was clicked, looks beneath that overlay for the deepest component
// and walks up its parents. Meeting a nested overlay restarts the search in that overlay's
// patcher. If the nested search finds nothing the answer is false; the box holding the nested view
// is not offered instead.
bool ParameterMappingOverlay::getParameterBoxUnderMouse(t_object *patcher, MouseEventInfo &info)
{
    static t_symbol *const overlayAnswer = gensym("mappingoverlaycomponent");
    static t_symbol *const contentAnswer = gensym("patchercontentcomponent");
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    for (; view; view = patcherview_get_nextview(view)) {
        void *answer = nullptr;
        // A patcher can have several views, so both the top view and the overlay itself must
        // match.
        if (patcherview_get_topview(view) == info.topView &&
            (object_method(view, overlayAnswer, &answer), answer == static_cast<juce::Component *>(info.overlay)))
            break;
    }
    if (!view)
        return false;
    void *overlay = nullptr, *content = nullptr;
    object_method(view, overlayAnswer, &overlay);
    object_method(view, contentAnswer, &content);
    if (!overlay || !content)
        return false;
    // The answer arrives as a void pointer to a juce::Component, so it is cast to that type before
    // the step down to the overlay.
    auto *self = static_cast<ParameterMappingOverlay *>(static_cast<juce::Component *>(overlay));
    auto *area = static_cast<juce::Component *>(content);
    // With clicks left on, getComponentAt would stop at this overlay, which covers the boxes. Both
    // settings are restored right after the lookup, before any return.
    self->setInterceptsMouseClicks(false, true);
    juce::Component *found = area->getComponentAt(info.event.getEventRelativeTo(area).position);
    self->setInterceptsMouseClicks(true, true);
    // A part of a box (its text, its own components) stands for the box.
    for (juce::Component *c = found; c && c != area; c = c->getParentComponent()) {
        if (auto *box = dynamic_cast<BoxComponent *>(c)) {
            info.box = box;
            info.view = view;
            return true;
        }
        if (auto *nested = dynamic_cast<ParameterMappingOverlay *>(c)) {
            // Recursing on the same overlay would not end.
            if (nested == self || !nested->patcherComponent)
                return false;
            info.overlay = nested;
            return getParameterBoxUnderMouse(nested->patcherComponent->getPatcher(), info);
        }
    }
    return false;
}

void ParameterMappingOverlay::showContextMenu(const MouseEventInfo &info)
{
    static t_symbol *const ctxbox = gensym("mapping_ctx_box");
    if (!info.box || !info.box->box || !info.view)
        return;
    t_jmenu *menu = jmenu_lookup(gensym("boxmappingcontextmenu"));
    if (!menu)
        return;
    const juce::Point<int> at = info.event.getScreenPosition();
    // The view names the box for the duration of the popupmenu call; clearing the attribute
    // afterwards leaves no box pointer behind in the view.
    object_attr_setobj(info.view, ctxbox, info.box->box);
    object_method(info.view, gensym("popupmenu"), menu, t_atom_long(at.x), t_atom_long(at.y));
    object_attr_setobj(info.view, ctxbox, nullptr);
}

} // namespace vyl::editor
