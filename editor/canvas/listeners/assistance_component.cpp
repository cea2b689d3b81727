/*
 * The assistance bubble beside an inlet or outlet: placed off the box,
 * leaning away from a cord being drawn, with a dot in the colour of the
 * inlet (hot or cold) or outlet; with assistance bubbles switched off the
 * text goes to the clue window instead.
 */
#include "assistance_component.h"

#include "../patcher_component.h"
#include "vyl/assist.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/assist.h"
#include "vyl/internal/bubble_component.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/preferences.h"

namespace vyl::editor {
namespace {

// Places one bubble of help text beside the inlet or outlet that the canvas reports under the
// mouse. show() reads the hit, box and index from the canvas, converts the box and the inlet or
// outlet to screen coordinates, and configures the bubble before showing it. The preference read
// here decides whether the text appears in the bubble or in the clue window, and the destructor
// reads it again to know whether a clue needs clearing.
bool assistance_bubbles()
{
    return preferences_getchar("assistance") != 0;
}

} // namespace

AssistanceComponent::~AssistanceComponent()
{
    // The bubble is told to fade and delete itself, so it is only let go of here, not deleted.
    if (BubbleMessageComponent *going = bubble.getComponent())
        going->fadeOutAndDelete();
    bubble = nullptr;
    if (!assistance_bubbles())
        jclue_clear();
}

BubbleMessageComponent *AssistanceComponent::getBubble() const
{
    return bubble.getComponent();
}

int AssistanceComponent::biasFromPendingCord(double boxLeft) const
{
    // Only the first pending cord counts; with none, or with no component for it, the bias is 0.
    const std::vector<t_object *> &cords = patcherComponent->getGestures().cordMaking.getCords();
    PatchlineComponent *cord = cords.empty() ? nullptr : patcherComponent->patchlineComponentFromLine(cords.front());
    if (!cord)
        return 0;
    double x = 0, y = 0, w = 0, h = 0;
    cord->getBoundsCanvasRelative(x, y, w, h);
    // The right side is tested first and wins where both tests hold. For a cord at x 100 and 50
    // wide, a box at 130 gives 1 and one at 110 gives -1. If the cord is only 10 wide, a box at
    // 115 passes neither test and gives 0.
    if (boxLeft > x + 20)
        return 1;
    return boxLeft < x + w ? -1 : 0;
}

void AssistanceComponent::show()
{
    const t_hittestresult hit = patcherComponent->getMouseNearHit();
    BoxComponent *component = patcherComponent->getMouseNearBox();
    if ((hit != HITTEST_INLET && hit != HITTEST_OUTLET) || !component || !component->box)
        return;
    t_object *box = component->box;
    const bool outlet = hit == HITTEST_OUTLET;
    const long index = static_cast<long>(patcherComponent->getMouseNearIndex());
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(box, &r);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Both corners are converted, rather than one corner and a size, so that the screen rectangle
    // has the zoomed width and height.
    patcherComponent->canvasToScreen(r.x, r.y, x1, y1);
    patcherComponent->canvasToScreen(r.x + r.width, r.y + r.height, x2, y2);
    t_rect io = {0, 0, 0, 0};
    jbox_ioplacement(reinterpret_cast<t_jbox *>(box), patcherComponent->getPatcherView(), index, &io, nullptr,
                     outlet ? 1 : 0);
    int px = 0, py = 0;
    // The placement is relative to the box, so its corner is added; the bubble points at the
    // centre of the inlet or outlet.
    patcherComponent->canvasToScreen(r.x + io.x + io.width / 2, r.y + io.y + io.height / 2, px, py);
    // cold is filled in for inlets only. For an outlet it stays 0, which also keeps the last
    // argument of setUseCircle false.
    char text[ASSIST_STRING_MAX] = "", cold = 0;
    assist_getstring(box, outlet ? ASSIST_OUTLET : ASSIST_INLET, index, text, outlet ? nullptr : &cold);
    const char *ioName = outlet ? "patcher_outlet" : cold ? "patcher_cool_inlet" : "patcher_hot_inlet";
    const juce::Colour ioColour = VylLookAndFeel::namedColour(ioName);
    const juce::Colour background = VylLookAndFeel::namedColour("assistance_background");

    // An existing bubble is reused, so a repeated show() restyles and moves it instead of leaving
    // a second one behind.
    BubbleMessageComponent *b = bubble.getComponent();
    if (!b) {
        bubble = b = new BubbleMessageComponent();
        if (patcherComponent->isShowing()) {
            b->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                            juce::ComponentPeer::windowIgnoresKeyPresses);
            b->setAlwaysOnTop(true);
        }
    }
    b->setFadeTimes(0, 0);
    b->setUseCircle(true, 0.0, patcherComponent->getZoomFactor() * 3.0,
                    outlet ? BubbleComponent::CircleConnectionLeft : BubbleComponent::CircleConnectionNone, cold != 0);
    // With bubbles off, the bubble object still goes through the rest of the setup with its bubble
    // part hidden, and the text goes to the clue window under the object's class name.
    if (!assistance_bubbles()) {
        b->setShowBubble(false);
        t_symbol *name = object_classname(jbox_get_object(box));
        jclue_writetext(0, name ? name->s_name : "", text);
    }
    b->setShowArrow(false);
    b->setBias(biasFromPendingCord(r.x));
    b->setColours(background, background, background.darker(0.15f).withAlpha(1.0f));
    b->setUseActivityIndicator(true, juce::Colour(40, 40, 40), ioColour, true);
    b->textColour = VylLookAndFeel::namedColour("assistance_text");
    b->setRound(4.0);
    b->showAt(px, py, juce::Rectangle<int>(x1, y1, x2 - x1, y2 - y1), juce::String::fromUTF8(text));
}

} // namespace vyl::editor
