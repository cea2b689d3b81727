/*
 * The pin tab of a patcher toolbar: a small triangle on the edge that faces
 * the canvas, painted while the pointer is over the toolbar in the frame's
 * dynamic mode; a click pins or unpins the toolbar (with Alt, all four).
 */
#include "patcher_frame_component.h"
#include "../toolbar/toolbar_colours.h"
#include "patcher_toolbar_component.h"
#include "vyl/attr_args.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/translation.h"

namespace vyl::editor {

PatcherToolbarPinComponent::PatcherToolbarPinComponent(PatcherToolbarComponent &t) : toolbar(t)
{
    // A click on the tab must not take the keyboard focus.
    setWantsKeyboardFocus(false);
}

PatcherToolbarPinComponent::~PatcherToolbarPinComponent()
{
    hideCaption();
}

// The caption names what a click would do, so its text depends on the pinned state at the moment
// of entry. The toolbar's own bounds stand in when there is no frame.
void PatcherToolbarPinComponent::mouseEnter(const juce::MouseEvent &)
{
    if (toolbar.getFrameMode() != PatcherToolbarComponent::dynamic)
        return;
    const char *text = toolbar.isPinned() ? "Unpin toolbar" : "Pin toolbar";
    PatcherFrameComponent *frame = toolbar.getFrame();
    auto made = std::make_unique<ToolbarCaptionComponent>(
        this, juce::String::fromUTF8(str_tr(text)), getScreenBounds(), toolbar.getPosition(),
        frame ? frame->getScreenBounds() : toolbar.getScreenBounds(), toolbar_colour("yellowpin"),
        toolbar_colour("toolbar_background_active"), toolbar.captionWouldBeOverTabs());
    // The timer is started first because made is empty once setCaption has taken it over.
    made->startTimer(ToolbarCaptionComponent::delayMs);
    setCaption(std::move(made));
    repaint();
}

void PatcherToolbarPinComponent::mouseExit(const juce::MouseEvent &)
{
    if (toolbar.getFrameMode() == PatcherToolbarComponent::dynamic)
        repaint();
    // Done in every mode, since the mode may have changed while the caption was waiting or
    // visible.
    hideCaption();
}

void PatcherToolbarPinComponent::mouseDown(const juce::MouseEvent &e)
{
    if (toolbar.getFrameMode() != PatcherToolbarComponent::dynamic)
        return;
    // The caption's text describes the state that is about to change, so it goes before the click
    // takes effect.
    hideCaption();
    // With Alt, one value is passed on for all: the opposite of this toolbar's state. They do not
    // each flip, so Alt-clicking a pinned toolbar asks for all to be unpinned, even if some
    // already were.
    if (e.mods.isAltDown())
        toolbar.setAllToolbarsPinned(!toolbar.isPinned());
    else
        toolbar.setToolbarPinned(!toolbar.isPinned(), true);
    repaint();
}

// The triangle's base lies on the canvas side and its tip points to the window's edge. For a
// bottom toolbar and a tab of 20 by 10, the tip is at (10, 10) and the base runs from (0, 0) to
// (20, 0).
void PatcherToolbarPinComponent::paint(juce::Graphics &g)
{
    if (toolbar.getFrameMode() != PatcherToolbarComponent::dynamic || !toolbar.isMouseOverToolbar())
        return;
    const float w = float(getWidth()), h = float(getHeight());
    juce::Path p;
    switch (toolbar.getPosition()) {
    case PatcherToolbarComponent::bottom: p.addTriangle(w / 2, h, 0, 0, w, 0); break;
    case PatcherToolbarComponent::top: p.addTriangle(w / 2, 0, 0, h, w, h); break;
    case PatcherToolbarComponent::left: p.addTriangle(0, h / 2, w, 0, w, h); break;
    default: p.addTriangle(w, h / 2, 0, 0, 0, h); break;
    }
    // Two pointer states matter here: over the toolbar makes the tab appear, over the tab itself
    // turns it to the pin colour.
    g.setColour(isMouseOver() ? toolbar_colour("yellowpin") : toolbar_colour("toolbar_background_active").brighter(0.25f));
    g.fillPath(p);
}

} // namespace vyl::editor
