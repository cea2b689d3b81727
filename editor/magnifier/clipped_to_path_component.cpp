/*
 * A component tree shown clipped to a path (clipped_to_path_component.h):
 * the holder is painted into an image that fills the path, and mouse
 * events inside the path are handed to the holder's proxy peer.
 */
#include "clipped_to_path_component.h"

#include "clipped_to_path_peer.h"

#include "vyl/internal/jgraphics_juce.h"

namespace vyl::editor {

PeerHolderComp::PeerHolderComp(ClippedToPathComponent &owner) : clipped(owner)
{
    setVisible(true);
}

juce::ComponentPeer *PeerHolderComp::createNewPeer(int, void *)
{
    return new ClippedToPathPeer(*this, clipped);
}

void PeerHolderComp::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    if (juce::Component *parent = clipped.getParentComponent())
        parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
}

ClippedToPathComponent::ClippedToPathComponent() : holder(std::make_unique<PeerHolderComp>(*this))
{
    holder->addToDesktop(0);
    resized();
}

ClippedToPathComponent::~ClippedToPathComponent()
{
    if (content)
        holder->removeChildComponent(content);
    holder->removeFromDesktop();
}

void ClippedToPathComponent::setContentComponent(juce::Component *component)
{
    if (content)
        holder->removeChildComponent(content);
    content = component;
    if (content) {
        holder->addAndMakeVisible(content);
    }
    resized();
    repaint();
}

void ClippedToPathComponent::setClippingPath(const juce::Path &path)
{
    clippingPath = path;
    repaint();
}

bool ClippedToPathComponent::isComponentContentComponentOrHolderComponent(juce::Component *component) const
{
    return component && (component == content || component == holder.get());
}

void ClippedToPathComponent::resized()
{
    // On the desktop the holder's bounds are its own: the proxy peer
    // places it where this component is.
    holder->setBounds(0, 0, getWidth(), getHeight());
    if (content)
        content->setBounds(holder->getLocalBounds());
}

bool ClippedToPathComponent::hitTest(int x, int y)
{
    return juce::Component::hitTest(x, y) && clippingPath.contains(float(x), float(y));
}

void ClippedToPathComponent::paint(juce::Graphics &g)
{
    if (holder->getWidth() <= 0 || holder->getHeight() <= 0)
        return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    juce::Image image(juce::Image::ARGB, std::max(holder->getWidth(), clip.getRight()),
                      std::max(holder->getHeight(), clip.getBottom()), false);
    image.clear(clip, juce::Colours::transparentBlack);
    {
        juce::Graphics offscreen(image);
        offscreen.reduceClipRegion(clip);
        holder->paintEntireComponent(offscreen, true);
    }
    g.setFillType(juce::FillType(image, juce::AffineTransform()));
    g.fillPath(clippingPath);
    g.setColour(jcolor_named("formatpalette_background"));
    g.strokePath(clippingPath, juce::PathStrokeType(5.0f));
}

// The toolkit keeps one source per kind of pointer, and the mouse's is
// busy with this component's own press: an event of the same kind handed
// to the proxy peer would be taken for that press's drag and never reach
// the tree.  So the tree hears the events through the pen's source, with
// the mouse's position, buttons, pressure, orientation and time.
void ClippedToPathComponent::forward(const juce::MouseEvent &e, juce::Point<float> at, juce::ModifierKeys mods)
{
    if (juce::ComponentPeer *peer = holder->getPeer())
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::pen, at, mods, e.pressure, e.orientation,
                               e.eventTime.toMilliseconds());
}

void ClippedToPathComponent::mouseDown(const juce::MouseEvent &e)
{
    forward(e, e.position, e.mods);
}

void ClippedToPathComponent::mouseUp(const juce::MouseEvent &e)
{
    // An up still names the button it released; the source needs them up.
    forward(e, e.position, e.mods.withoutMouseButtons());
}

void ClippedToPathComponent::mouseDrag(const juce::MouseEvent &e)
{
    forward(e, e.position, e.mods);
}

void ClippedToPathComponent::mouseMove(const juce::MouseEvent &e)
{
    forward(e, e.position, e.mods);
}

void ClippedToPathComponent::mouseEnter(const juce::MouseEvent &e)
{
    forward(e, e.position, e.mods);
}

void ClippedToPathComponent::mouseExit(const juce::MouseEvent &e)
{
    // Off the path: the tree's component under the pointer hears the exit.
    forward(e, {-1.0f, -1.0f}, e.mods);
}

void ClippedToPathComponent::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    if (juce::ComponentPeer *peer = holder->getPeer())
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::pen, e.position,
                               e.eventTime.toMilliseconds(), wheel);
    else
        juce::Component::mouseWheelMove(e, wheel);
}

} // namespace vyl::editor
