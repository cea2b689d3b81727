/*
 * The caption of a toolbar item: its placement beside the toolbar, its
 * delayed appearance, its check that the pointer is still on what it
 * names, and its painting.
 */
#include "toolbar_caption_component.h"

#include "vyl/jpatcher.h"

namespace vyl::editor {

// Shows a small floating window beside an anchor rectangle and removes it once the pointer has
// left that rectangle. Construction measures the text and fixes the place; show then starts a
// timer that serves first as the delay and afterwards as the pointer check. When the check fails,
// the caption asks its container to delete it, or deletes itself if it has none, so a caption
// without a container must be made with new.
ToolbarCaptionContainer::~ToolbarCaptionContainer() = default;

void ToolbarCaptionContainer::hideCaption()
{
    caption.reset();
}

void ToolbarCaptionContainer::setCaption(std::unique_ptr<ToolbarCaptionComponent> c)
{
    caption = std::move(c);
}

ToolbarCaptionComponent::ToolbarCaptionComponent(ToolbarCaptionContainer *owner, const juce::String &caption,
                                                 juce::Rectangle<int> anchorBounds, int side,
                                                 juce::Rectangle<int> limitBounds, juce::Colour textC,
                                                 juce::Colour backgroundC, bool tabs)
    : container(owner), text(caption),
      font(juce::String::fromUTF8(systemfontsym()->s_name), 12.0f, juce::Font::bold), anchor(anchorBounds),
      position(side), limits(limitBounds), textColour(textC), backgroundColour(backgroundC), overTabs(tabs)
{
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
    setName(text); // the title of its window
    setBounds(placed(anchor, position, limits, measuredWidth()));
}

ToolbarCaptionComponent::~ToolbarCaptionComponent()
{
    setVisible(false);
}

int ToolbarCaptionComponent::measuredWidth() const
{
    return juce::roundToInt(font.getStringWidthFloat(text)) + 14;
}

// Side 0 puts the caption above the anchor, 1 below it, 2 to its right and any other value to its
// left. An anchor 30 wide at x 100 with a caption 80 wide gives x = 100 - 40 + 15 = 75, so both
// are centred on 115.
juce::Rectangle<int> ToolbarCaptionComponent::placed(juce::Rectangle<int> a, int side, juce::Rectangle<int> limit,
                                                     int width)
{
    juce::Rectangle<int> r(0, 0, width, height);
    const int centredX = a.getX() - width / 2 + a.getWidth() / 2;
    const int middleY = a.getY() + (a.getHeight() - height) / 2;
    switch (side) {
    case 0: r.setPosition(centredX, a.getY() - height); break;
    case 1: r.setPosition(centredX, a.getBottom()); break;
    case 2: r.setPosition(a.getRight(), middleY); break;
    default: r.setPosition(a.getX() - width, middleY); break;
    }
    if (r.getX() < limit.getX())
        r.setX(limit.getX());
    else if (r.getRight() > limit.getRight())
        r.setX(limit.getRight() - r.getWidth());
    if (r.getY() < limit.getY())
        r.setY(limit.getY());
    else if (r.getBottom() > limit.getBottom())
        r.setY(limit.getBottom() - r.getHeight());
    return r;
}

void ToolbarCaptionComponent::appear()
{
    setVisible(true);
    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                 juce::ComponentPeer::windowIgnoresKeyPresses);
}

void ToolbarCaptionComponent::show(bool now)
{
    if (now)
        appear();
    startTimer(now ? checkMs : delayMs);
}

void ToolbarCaptionComponent::timerCallback()
{
    // Being off the desktop means the delay has just ended: this tick opens the window and
    // shortens the interval, and later ticks test the pointer in screen coordinates.
    if (!isOnDesktop()) {
        appear();
        startTimer(checkMs);
        return;
    }
    if (anchor.contains(juce::Desktop::getMousePosition()))
        return;
    // The timer stops first, and no member may be used after the branch below, because the object
    // can be gone by then.
    stopTimer();
    if (container)
        container->hideCaption(); // deletes this
    else
        delete this;
}

void ToolbarCaptionComponent::setText(const juce::String &newText)
{
    if (newText == text)
        return;
    text = newText;
    setName(text);
    const juce::Rectangle<int> old = getBounds();
    juce::Rectangle<int> r = old.withSize(measuredWidth(), height);
    // withSize kept the left edge, as side 2 needs. Side 3 keeps the right edge, which faces the
    // toolbar, and sides 0 and 1 keep the centre: 80 wide at x 75 becomes 100 wide at x 65.
    if (position == 3)
        r.setX(old.getRight() - r.getWidth());
    else if (position == 0 || position == 1)
        r.setCentre(old.getCentreX(), r.getCentreY());
    setBounds(r);
    repaint();
}

void ToolbarCaptionComponent::paint(juce::Graphics &g)
{
    g.fillAll(backgroundColour);
    g.setColour(textColour);
    g.setFont(font);
    // The 7 pixels on the left are half of the 14 that measuredWidth adds to the text.
    g.drawText(text, 7, 0, getWidth() - 7, getHeight(), juce::Justification::centredLeft, false);
    if (overTabs) {
        g.setColour(juce::Colours::white);
        g.fillRect(0, 0, 1, getHeight());
        g.fillRect(getWidth() - 1, 0, 1, getHeight());
    }
}

} // namespace vyl::editor
