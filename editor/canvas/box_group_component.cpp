/*
 * Box group frames: their look, their layers (the tools layer, or the
 * layer hidden while dragging when selected), their fades, and the hooks
 * through which the group model makes and drives them.
 */
#include "box_group_component.h"

#include <vector>

#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"

namespace vyl::editor {
namespace {

// A zero or negative count gives an empty vector and leaves boxes unread, so callers pass on
// atoms.size() rather than the raw count.
std::vector<t_atom> atoms_of(long count, t_object **boxes)
{
    std::vector<t_atom> atoms(static_cast<size_t>(count > 0 ? count : 0));
    for (size_t k = 0; k < atoms.size(); ++k)
        atom_setobj(&atoms[k], boxes[k]);
    return atoms;
}

/* The selection's grips depend on the frames: refreshed after the
   frame's own change, never from inside a destructor. */
void refresh_selection_later(PatcherComponent *canvas)
{
    juce::Component::SafePointer<PatcherComponent> safe(canvas);
    juce::MessageManager::callAsync([safe] {
        if (safe)
            safe->getSelectedBoxSet().updateSelectionForView();
    });
}

// The hooks carry frames as void pointers; the cast holds because make_frame returns a
// BoxGroupComponent pointer, not one to a base class.
BoxGroupComponent *frame(void *f)
{
    return static_cast<BoxGroupComponent *>(f);
}

void *make_frame(t_object *view, t_object *group, long count, t_object **boxes)
{
    // The view answers by writing its canvas here, so a null view, or one that leaves this alone,
    // gives no frame.
    void *answer = nullptr;
    if (view)
        object_method(view, gensym("patchercomponent"), &answer);
    auto *canvas = static_cast<PatcherComponent *>(answer);
    if (!canvas)
        return nullptr;
    std::vector<t_atom> atoms = atoms_of(count, boxes);
    return new BoxGroupComponent(canvas, group, long(atoms.size()), atoms.data());
}

} // namespace

BoxGroupComponent::BoxGroupComponent(PatcherComponent *canvas, t_object *group, long count, t_atom *boxes)
    : BoxScalingComponent(canvas, SCALE_SPACING, count, boxes, false), group(group), view(canvas->getPatcherView())
{
    setOwnColour(frameColour(canvas->getPatcher(), false));
    setWantsRectangles(false);
    setAllowMoveSizingMode(false);
    canvas->getSelectedBoxSet().updateSelectionForView();
}

BoxGroupComponent::~BoxGroupComponent()
{
    // The group is told first, while this is still a whole BoxGroupComponent. The canvas may
    // already be gone, and then there is no selection to refresh.
    object_method(group, gensym("componentnotify"), gensym("free"), this);
    if (patcherComponent)
        refresh_selection_later(patcherComponent.getComponent());
}

juce::Colour BoxGroupComponent::frameColour(t_object *patcher, bool selected)
{
    // White stands in when there is no patcher. The contrast step lays black or white at 0.75 over
    // the background, so white becomes a grey of about 0.25 brightness, drawn at alpha 0.25, or
    // 0.75 when selected.
    t_jrgba bg = {1, 1, 1, 1};
    if (patcher)
        jpatcher_get_editing_bgcolor(patcher, &bg);
    return juce::Colour::fromFloatRGBA(float(bg.red), float(bg.green), float(bg.blue), 1.0f)
        .contrasting(0.75f)
        .withAlpha(selected ? 0.75f : 0.25f);
}

void BoxGroupComponent::setSelected(bool on)
{
    selected = on;
    if (!patcherComponent)
        return;
    PatcherComponent *canvas = patcherComponent.getComponent();
    setWantsRectangles(on && !canvas->getGroupIndividualSelection());
    PatcherLayerComponent *layer = on ? canvas->getHideWhenDraggingLayer() : canvas->getToolsLayer();
    // Only a frame already in a layer is moved; one without a parent waits for show(), so
    // selecting it does not put it on the canvas. The bounds are set again because they are
    // relative to the parent.
    if (layer && getParentComponent() && getParentComponent() != layer) {
        layer->addAndMakeVisible(this);
        updateComponentBounds();
    }
    repaint();
}

void BoxGroupComponent::show()
{
    if (!patcherComponent)
        return;
    // Added without being made visible, so that fadeIn below can bring it up from transparent. A
    // selected frame that has a parent stays in its layer.
    if (!selected || !getParentComponent())
        if (PatcherLayerComponent *layer = patcherComponent->getHideWhenDraggingLayer())
            layer->addChildComponent(this);
    updateComponentBounds();
    if (!isVisible() || getAlpha() < 1.0f)
        juce::Desktop::getInstance().getAnimator().fadeIn(this, PatcherComponent::s_boxfadetime);
}

void BoxGroupComponent::fade()
{
    // The animator fades a proxy picture held by the parent, so the frame itself can leave at
    // once. The fade must start before the removal, while there is a parent to hold the proxy.
    juce::Desktop::getInstance().getAnimator().fadeOut(this, patcherComponent ? PatcherComponent::s_boxfadetime : 0);
    if (juce::Component *parent = getParentComponent())
        parent->removeChildComponent(this);
}

void BoxGroupComponent::paint(juce::Graphics &g, const juce::AffineTransform &transform)
{
    if (!patcherComponent)
        return;
    setOwnColour(frameColour(patcherComponent->getPatcher(), selected));
    BoxScalingComponent::paint(g, transform);
}

void BoxGroupComponent::installHooks()
{
    // Static because the setter is given the table's address. Entries match by position, so their
    // order must follow t_jboxgroup_frame_hooks.
    static const t_jboxgroup_frame_hooks hooks = {
        make_frame,
        [](void *f) { return frame(f)->getView(); },
        [](void *f, long count, t_object **boxes) {
            std::vector<t_atom> atoms = atoms_of(count, boxes);
            frame(f)->updateBoxes(long(atoms.size()), atoms.data());
        },
        [](void *f) { frame(f)->show(); },
        [](void *f) { frame(f)->fade(); },
        [](void *f, long on) { frame(f)->setSelected(on != 0); },
        [](void *f) { frame(f)->repaint(); },
        [](void *f) { delete frame(f); },
    };
    jboxgroup_set_frame_hooks(&hooks);
}

} // namespace vyl::editor
