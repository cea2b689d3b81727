/*
 * The message bubble: one line of text, or a paragraph wrapped in
 * balanced lines at most 250 pixels wide, laid out once per text; beside
 * it an optional dot that lights up for 175 ms whenever the text changes.
 */
#include <cmath>

#include "vyl/internal/bubble_component.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatcher.h"

namespace vyl::editor {

namespace {

// This limit decides between single line and wrapped layout in three methods, which must agree:
// the layout is built only for text wider than this, and exactly 250 still counts as one line.
constexpr int k_wrapWidth = 250;
constexpr int k_flashMs = 175;

// With the dot, which covers x 4 to 13, text starts at 19; without it, at 8. Measuring and
// painting both use this, so the text keeps the width it was measured for.
int text_inset(bool indicator)
{
    return indicator ? 19 : 8;
}

} // namespace

void ActivityIndicator::paint(juce::Graphics &g, int, int height)
{
    const float y0 = float(height / 2) - 3.5f;
    // The ring style does not look at the phase, so a flash leaves its look unchanged.
    if (ringStyle) {
        g.setColour(activeColour);
        g.fillEllipse(4.0f, y0, 9.0f, 9.0f);
        g.setColour(idleColour);
        g.drawEllipse(4.0f, y0, 9.0f, 9.0f, 2.5f);
        return;
    }
    g.setColour(phase == 1 ? activeColour : idleColour);
    g.fillEllipse(4.0f, y0, 9.0f, 9.0f);
}

void ActivityIndicator::timerCallback()
{
    phase = 0;
    owner->repaint();
}

BubbleMessageComponent::BubbleMessageComponent()
    : font(juce::String::fromUTF8(systemfontname()->s_name), 13.0f, juce::Font::bold)
{
    static t_symbol *const posttext = gensym("vylwindow_posttext");
    textColour = juce::Colours::black;
    jcolor_getjucecolor(posttext, textColour);
}

BubbleMessageComponent::~BubbleMessageComponent() = default;

void BubbleMessageComponent::updateTextLayout(const juce::String &newText)
{
    // The pair is replaced first so that it becomes one space, not two; a lone break becomes one
    // space as well. The flattened text serves the single line, while the wrapped layout below
    // takes the original text with its breaks.
    text = newText.replace("\r\n", " ").replaceCharacters("\r\n", "  ");
    textWidth = font.getStringWidth(text);
    // An earlier layout may stay behind here; it is not read while textWidth is within the limit.
    if (textWidth <= k_wrapWidth)
        return;
    juce::AttributedString s;
    s.setJustification(juce::Justification::centredLeft);
    s.setWordWrap(juce::AttributedString::byWord);
    s.append(newText, font, textColour);
    layout.createLayoutWithBalancedLineLengths(s, float(k_wrapWidth));
}

void BubbleMessageComponent::getContentSize(int &width, int &height)
{
    if (textWidth <= k_wrapWidth) {
        width = textWidth;
        height = int(std::ceil(font.getHeight()));
    } else {
        width = int(std::ceil(layout.getWidth()));
        height = int(std::ceil(layout.getHeight()));
    }
    width += text_inset(indicator != nullptr);
}

void BubbleMessageComponent::paintContent(juce::Graphics &g, int width, int height)
{
    const int i = text_inset(indicator != nullptr);
    if (indicator)
        indicator->paint(g, width, height);
    if (textWidth <= k_wrapWidth) {
        g.setFont(font);
        g.setColour(textColour);
        g.drawText(text, i, 0, width - i, height, juce::Justification::centredLeft, true);
    } else {
        layout.draw(g, juce::Rectangle<float>(float(i), 0.0f, float(width - i), float(height)));
    }
    paintExtraContent(g);
}

void BubbleMessageComponent::flash()
{
    if (!indicator)
        return;
    indicator->phase = 1;
    repaint();
    // Starting a running timer restarts it, so text that changes again within 175 ms keeps the dot
    // lit for longer.
    indicator->startTimer(k_flashMs);
}

void BubbleMessageComponent::showAt(int x, int y, const juce::Rectangle<int> &area, const juce::String &newText)
{
    // The text is laid out before the bubble is placed, because setPosition() asks
    // getContentSize() for the size of the new text.
    updateTextLayout(newText);
    setPosition(x, y, area);
    fadeIn();
    flash();
}

void BubbleMessageComponent::showAt(const juce::Rectangle<int> &target, const juce::String &newText)
{
    updateTextLayout(newText);
    setPosition(target);
    fadeIn();
    flash();
}

bool BubbleMessageComponent::showAt(juce::Component *target, const juce::String &newText)
{
    // The text changes even when false is returned. For a target already followed, showContentAt()
    // returns at once, so the bubble is repainted with the new text but not placed or sized again.
    setText(newText);
    const bool shown = showContentAt(target);
    if (shown)
        flash();
    return shown;
}

void BubbleMessageComponent::setText(const juce::String &newText)
{
    updateTextLayout(newText);
    toFront(false);
    repaint();
    flash();
}

void BubbleMessageComponent::setUseActivityIndicator(bool on, juce::Colour active, juce::Colour idle, bool ringStyle)
{
    // An indicator that already exists keeps its colours and style; to change them, switch it off
    // and on again.
    if (!on)
        indicator.reset();
    else if (!indicator)
        indicator = std::make_unique<ActivityIndicator>(this, active, idle, ringStyle);
}

} // namespace vyl::editor
