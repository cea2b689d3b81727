/*
 * The canvas's keyboard focus, its reaction to changes of the selection,
 * additions to the selection by name, moving the view's offset, revealing
 * and tinting canvas areas, the palette drop-target marker, mapping queries
 * and the assistance colours.
 */
#include "patcher_component.h"

#include <algorithm>

#include "vyl/internal/colorpanel.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

namespace {

// Only the first of the two colours jcolor_getcolor fills is used. Both start as opaque black, so
// a lookup that writes nothing yields opaque black and not uninitialised values.
juce::Colour named_colour(const char *name)
{
    t_jrgba on = {0, 0, 0, 1}, off = {0, 0, 0, 1};
    jcolor_getcolor(gensym(name), &on, &off);
    return juce::Colour::fromFloatRGBA(float(on.red), float(on.green), float(on.blue), float(on.alpha));
}

} // namespace

void PatcherComponent::focusGained(FocusChangeType)
{
    // The content component is the one that hears typed keys and passes them to
    // keyPressedFromContentComponent, so focus landing on the canvas is handed on to it.
    contentComponent.grabKeyboardFocus();
}

void PatcherComponent::lookAndFeelChanged()
{
    if (patcherView)
        object_method(patcherView, gensym("updatelookandfeel"));
}

void PatcherComponent::notifySelectionChanged(t_symbol *which)
{
    lastDuplicateRect = {0, 0, 0, 0};
    if (insideDrag)
        selectionChangedByEditor = true;
    freeScalingComponent();
    if (which == gensym("patchline"))
        for (SelectableComponent *s : selectedPatchlines.getItemArray())
            static_cast<PatchlineComponent *>(s)->updateBadge();
    colorpanel_notify_selection_changed(*this);
}

bool PatcherComponent::isBoxSelected(t_object *box)
{
    // A box that has no component in this canvas counts as not selected.
    BoxComponent *c = boxComponentFromBox(box);
    return c && selectedBoxes.isSelected(c);
}

void PatcherComponent::updateOffset(double x, double y)
{
    viewport->setConstrainViewPosition(false);
    double zoom = getZoomFactor();
    // The span is origin then size in canvas units, so the pixel size is divided by the zoom. With
    // x 100, y 50, zoom 2 and an 800 by 600 view it is {-100, -50, 400, 300}.
    double span[4] = {-x, -y, getWidth() / zoom, getHeight() / zoom};
    if (patcherView)
        object_attr_setdouble_array(patcherView, gensym("minimumviewspan"), 4, span);
    doUpdateBounds();
    int px = 0, py = 0;
    // The target is mapped to pixels only after doUpdateBounds, so that px and py fit the bounds
    // the new span has led to.
    canvasToComponentPosition(viewport->getViewedComponent(), -x, -y, px, py);
    viewport->setViewPosition(px, py);
}

void PatcherComponent::reveal(const t_rect &rect, bool doReveal, bool animate)
{
    if (doReveal && viewport->isHorizontalScrollBarShown() && viewport->isVerticalScrollBarShown())
        scrollViewportToShow(&rect, animate);
}

TingeComponent *PatcherComponent::tinge(const t_rect &rect, bool hilite, bool doReveal, bool animate, bool persistent)
{
    reveal(rect, doReveal, animate);
    // The list owns the tint. A caller gets a borrowed pointer only for a persistent one, to hand
    // back later to fadeTingeAndDelete.
    tinges.push_back(std::make_unique<TingeComponent>(rect, this));
    TingeComponent *t = tinges.back().get();
    t->show(hilite, persistent);
    return persistent ? t : nullptr;
}

void PatcherComponent::fadeTingeAndDelete(TingeComponent *t, long how)
{
    // The pointer is looked up by address before it is used, so one whose tint has already left
    // the list is ignored and not dereferenced.
    auto found = std::find_if(tinges.begin(), tinges.end(), [t](const auto &p) { return p.get() == t; });
    if (found == tinges.end())
        return;
    if (how >= 0) {
        t->fadeSoon();
        return;
    }
    t->setAlpha(0.0f);
    t->repaint();
    // Erasing destroys the component at once, so t must not be touched after this.
    tinges.erase(found);
}

void PatcherComponent::showTarget(int x, int y)
{
    paletteTarget = std::make_unique<PaletteTargetComponent>(this, x, y);
    toolsLayer->addAndMakeVisible(paletteTarget.get());
    paletteTarget->updateComponentBounds();
}

void PatcherComponent::hideTarget()
{
    paletteTarget.reset();
}

bool PatcherComponent::isBoxMapped(t_object *box, t_symbol *kind)
{
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!object || !s_outsideCalls.parameterName || !s_outsideCalls.isMapped)
        return false;
    // The name only gates the question: an object without a parameter name counts as unmapped, and
    // isMapped is not asked.
    t_symbol *name = s_outsideCalls.parameterName(object);
    return name && name != gensym("") && s_outsideCalls.isMapped(patcher, object, kind);
}

juce::Colour PatcherComponent::getAssistanceBackgroundColor()
{
    static juce::Colour background;
    background = named_colour("toolbar_background_active");
    return background;
}

juce::Colour PatcherComponent::getAssistanceTextColor()
{
    static juce::Colour text;
    text = named_colour("vylwindow_posttext");
    return text;
}

} // namespace vyl::editor
