/*
 * The close button's look: a disc in "toolbar_enabled_off" with a cross
 * in "toolbar_background_active", or in the owning box's "bgcolor" and
 * "color"; hover and press change nothing.
 */
#include "close_button.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/mess.h"

namespace vyl::editor {

namespace {

/* The box's colour attribute, when it has four values. */
void box_colour(t_object *box, const char *name, juce::Colour &colour)
{
    double rgba[4] = {0, 0, 0, 0};
    if (box && object_attr_getdouble_array(box, gensym(name), 4, rgba) == 4)
        colour = juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3]));
}

} // namespace

void CloseButtonBoxListener::buttonClicked(juce::Button *)
{
    object_method(box, gensym("click"));
}

CloseButton::CloseButton(const juce::String &name) : juce::Button(name)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setBroughtToFrontOnMouseClick(false);
}

CloseButton::~CloseButton()
{
    setOwner(nullptr);
}

void CloseButton::setOwner(t_object *box)
{
    if (listener)
        removeListener(listener.get());
    listener.reset(box ? new CloseButtonBoxListener(box) : nullptr);
    owner = box;
    if (listener)
        addListener(listener.get());
}

void CloseButton::paintButton(juce::Graphics &g, bool, bool)
{
    juce::Colour disc = juce::Colours::grey, cross = juce::Colours::white;
    jcolor_getjucecolor(gensym("toolbar_enabled_off"), disc);
    jcolor_getjucecolor(gensym("toolbar_background_active"), cross);
    box_colour(owner, "bgcolor", disc);
    box_colour(owner, "color", cross);
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Path circle;
    circle.addEllipse(0, 0, w, h);
    circle.setUsingNonZeroWinding(false);
    g.setColour(disc);
    g.fillPath(circle);
    const float i = 0.3f * w;
    g.setColour(cross);
    g.drawLine(i, i, w - i, h - i, 1.0f);
    g.drawLine(w - i, i, i, h - i, 1.0f);
}

} // namespace vyl::editor
