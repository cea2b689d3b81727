/*
 * Captions: the small floating labels that name a toolbar item (or a pin
 * tab) while the pointer rests on it, in place of tooltips.  A container
 * owns at most one caption; the caption shows after a delay (or at once)
 * and goes away when the pointer leaves what it names.
 */
#ifndef VYL_EDITOR_TOOLBAR_CAPTION_COMPONENT_H
#define VYL_EDITOR_TOOLBAR_CAPTION_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vyl::editor {

class ToolbarCaptionComponent;

class ToolbarCaptionContainer {
public:
    virtual ~ToolbarCaptionContainer();
    /* Deletes the caption, if any. */
    virtual void hideCaption();
    ToolbarCaptionComponent *getCaptionComponent() const { return caption.get(); }

protected:
    /* Takes the caption, deleting the one before. */
    void setCaption(std::unique_ptr<ToolbarCaptionComponent> c);

    std::unique_ptr<ToolbarCaptionComponent> caption;
};

class ToolbarCaptionComponent : public juce::Component, public juce::Timer {
public:
    static constexpr int height = 26;
    static constexpr int delayMs = 500;
    static constexpr int checkMs = 250;

    /* anchor and limits in screen pixels; position: the toolbar's side
       (0 bottom, 1 top, 2 left, 3 right). */
    ToolbarCaptionComponent(ToolbarCaptionContainer *container, const juce::String &text,
                            juce::Rectangle<int> anchor, int position, juce::Rectangle<int> limits,
                            juce::Colour textColour, juce::Colour backgroundColour, bool overTabs);
    ~ToolbarCaptionComponent() override;

    void setText(const juce::String &text);
    const juce::String &getText() const { return text; }
    /* now: visible at once; else after the delay. */
    void show(bool now);

    /* Where a caption of that size goes for the anchor, kept inside the
       limits by moving, never by resizing. */
    static juce::Rectangle<int> placed(juce::Rectangle<int> anchor, int position, juce::Rectangle<int> limits,
                                       int width);

    void paint(juce::Graphics &) override;
    void timerCallback() override;

private:
    void appear();
    int measuredWidth() const;

    ToolbarCaptionContainer *container;
    juce::String text;
    juce::Font font;
    juce::Rectangle<int> anchor;
    int position;
    juce::Rectangle<int> limits;
    juce::Colour textColour, backgroundColour;
    bool overTabs;
};

} // namespace vyl::editor

#endif
