/*
 * The bubble of a signal probe: one row per channel of the probed cord,
 * painted by the chosen visualizer of the audio extension, sixteen
 * channels a page with the page's place below them, and the visualizer's
 * name last.  Space and the arrow keys page through the channels and step
 * through the visualizers; the choice is kept for every bubble and run
 * in the simple preference "visualizer_index".
 */
#ifndef VYL_EDITOR_SIGNAL_BUBBLE_COMPONENT_H
#define VYL_EDITOR_SIGNAL_BUBBLE_COMPONENT_H

#include "vyl/internal/bubble_component.h"

namespace vyl::editor {

class SignalBubbleComponent : public BubbleContentComponent, public juce::KeyListener {
public:
    static constexpr int mostChannelsShown = 16;

    SignalBubbleComponent();
    /* The visualizer takes the channels now shown. */
    void activateVisualizer();
    void getContentSize(int &width, int &height) override;
    void paintContent(juce::Graphics &g, int width, int height) override;
    bool keyPressed(const juce::KeyPress &key) override;
    bool keyPressed(const juce::KeyPress &key, juce::Component *) override { return keyPressed(key); }
    /* The page line ("1 - 16 of 24") and the visualizer's line, as shown. */
    juce::String pageText() const;
    juce::String visualizerText() const;

    int contentWidth = 100;
    int lineHeight;
    int shownChannels = 1, totalChannels = 1, firstChannel = 0;
    juce::Font font;
    bool refreshValues = true;
    int visualizerCount = 0;
    /* The chosen visualizer of every bubble; -1 until first read. */
    static int m_visualizer;

private:
    void chooseVisualizer(int index);
};

} // namespace vyl::editor

#endif
