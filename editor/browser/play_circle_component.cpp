/*
 * The play circle's drawing, its press, and the plain functions through
 * which owners below the editor make and drive one.
 */
#include "play_circle_component.h"

#include <cmath>
#include <set>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/play_circle.h"
#include "vyl/mess.h"
#include "vyl/symbol.h"

namespace {

// Draws a ring with a play or pause icon inside and turns a press into a message to the owner.
// State and progress are set by the owner through the playcircle_ functions or, for the state, by
// a press, and paint derives the whole picture from those two fields. Constructor and destructor
// keep a set of live circles; circle_of looks an incoming pointer up there before using it.
juce::Colour named_colour(const char *id)
{
    juce::Colour colour = juce::Colours::black;
    jcolor_getjucecolor(gensym(id), colour);
    return colour;
}

/* The circles alive: an owner may still name one that its row has
   deleted, and the plain functions below then do nothing. */
std::set<const juce::Component *> &alive()
{
    // The set is allocated and never deleted, so a circle destroyed late in program exit can still
    // erase itself.
    static auto *circles = new std::set<const juce::Component *>();
    return *circles;
}

} // namespace

PlayCircleComponent::PlayCircleComponent(t_object *owner) : owner(owner)
{
    alive().insert(this);
}

PlayCircleComponent::~PlayCircleComponent()
{
    alive().erase(this);
}

void PlayCircleComponent::setState(int newState)
{
    if (newState == state)
        return;
    state = newState;
    repaint();
}

void PlayCircleComponent::setProgress(double newProgress)
{
    if (newProgress == progress) // a NaN is never equal, so it always repaints
        return;
    progress = newProgress;
    repaint();
}

void PlayCircleComponent::reset()
{
    state = 0;
    progress = 0;
    repaint();
}

void PlayCircleComponent::initializePreview()
{
    setState(0);
    setProgress(0);
}

juce::Rectangle<float> PlayCircleComponent::getIconArea(int width, int height)
{
    // The 3 pixels are the stroke's width, half of it on each side. At 43 x 43, a is 40 and x is
    // 12.04, so the icon starts at 13.54 and is 15.92 wide. At a width of 6 the result would be
    // negative, and max makes it 0.
    const float a = float(width) - 3, b = float(height) - 3;
    const auto x = float(double(width) * 0.28), y = float(double(height) * 0.25);
    return {x + 1.5f, y + 1.5f, std::max(0.f, a - 2 * x), std::max(0.f, b - 2 * y)};
}

juce::Path PlayCircleComponent::getPlayButtonPath(float x, float y, float w, float h)
{
    juce::Path p;
    p.addTriangle(float(x + 0.1 * w), y, x + w, float(y + 0.5 * h), float(x + 0.1 * w), y + h);
    return p;
}

juce::Path PlayCircleComponent::getPauseButtonPath(float x, float y, float w, float h)
{
    juce::Path p;
    p.addRectangle(x, y, float(0.4 * w), h);
    p.addRectangle(float(x + 0.6 * w), y, float(0.4 * w), h);
    return p;
}

void PlayCircleComponent::paint(juce::Graphics &g)
{
    const float a = float(getWidth()) - 3, b = float(getHeight()) - 3;
    const float cx = a / 2 + 1.5f, cy = b / 2 + 1.5f;
    const juce::PathStrokeType stroke(3.f);
    const float twopi = juce::MathConstants<float>::twoPi;
    juce::Path ring;
    ring.addCentredArc(cx, cy, a / 2, b / 2, 0, 0, twopi, true);
    g.setColour(juce::Colour(160, 160, 160));
    g.strokePath(ring, stroke);
    // Progress 0.25 draws a quarter turn clockwise from the top. Both 0 and 1 or more draw the
    // full ring, as does a NaN, which fails the second test.
    const bool partial = progress != 0 && progress < 1;
    juce::Path done;
    done.addCentredArc(cx, cy, a / 2, b / 2, 0, 0, partial ? float(progress) * twopi : twopi, true);
    const juce::Colour colour = named_colour("toolbar_enabled_off");
    g.setColour(colour);
    g.strokePath(done, stroke);
    const juce::Rectangle<float> r = getIconArea(getWidth(), getHeight());
    g.fillPath(state == 0 ? getPlayButtonPath(r.getX(), r.getY(), r.getWidth(), r.getHeight())
                          : getPauseButtonPath(r.getX(), r.getY(), r.getWidth(), r.getHeight()));
}

void PlayCircleComponent::mouseDown(const juce::MouseEvent &)
{
    // The state flips before the message goes out, so an owner that answers by calling
    // playcircle_setstate has the last word.
    state = state == 0 ? 1 : 0;
    repaint();
    if (!owner)
        return;
    if (state != 0)
        object_method(owner, gensym("resume"), gensym(getComponentID().toRawUTF8()),
                      static_cast<juce::Component *>(this));
    else
        object_method(owner, gensym("pause"));
}

void PlayCircleComponent::mouseUp(const juce::MouseEvent &)
{
    repaint();
}

void *playcircle_new(t_object *owner)
{
    // Converted to juce::Component before it becomes a void pointer, because circle_of casts back
    // to exactly that type.
    return static_cast<juce::Component *>(new PlayCircleComponent(owner));
}

static PlayCircleComponent *circle_of(void *circle)
{
    auto *c = static_cast<juce::Component *>(circle);
    // The lookup must come before dynamic_cast, which reads the object and would touch freed
    // memory for a deleted circle.
    return c && alive().count(c) ? dynamic_cast<PlayCircleComponent *>(c) : nullptr;
}

void playcircle_reset(void *circle)
{
    if (PlayCircleComponent *c = circle_of(circle))
        c->reset();
}

void playcircle_setstate(void *circle, long state)
{
    if (PlayCircleComponent *c = circle_of(circle))
        c->setState(int(state));
}

void playcircle_setprogress(void *circle, double progress)
{
    if (PlayCircleComponent *c = circle_of(circle))
        c->setProgress(progress);
}
