/*
 * The child of a web component that shows a page drawn off screen: it
 * paints the renderer's image over its whole area and passes the pointer,
 * the wheel, keys and focus to the page.  Files dragged over it make the
 * page's list of dragged files; the page gets no drop.
 */
#ifndef VYL_WEB_OFFSCREEN_WEB_COMPONENT_H
#define VYL_WEB_OFFSCREEN_WEB_COMPONENT_H

#include <memory>
#include <set>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser_client.h"
#include "image_renderer.h"

namespace vyl::web {

class WebComponent;

class OffscreenWebComponent : public juce::Component,
                              public ImageRendererListener,
                              public juce::FileDragAndDropTarget {
public:
    OffscreenWebComponent(WebComponent &owner, std::shared_ptr<BrowserClient> client,
                          std::shared_ptr<ImageRenderer> renderer);
    ~OffscreenWebComponent() override;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void resized() override;

    void painted(ImageRenderer &renderer, const juce::RectangleList<int> &region) override;

    bool isInterestedInFileDrag(const juce::StringArray &) override { return true; }
    void fileDragEnter(const juce::StringArray &files, int, int) override;
    void filesDropped(const juce::StringArray &, int, int) override {}

private:
    void release_keys(bool all);

    WebComponent &owner_;
    std::shared_ptr<BrowserClient> client_;
    std::shared_ptr<ImageRenderer> renderer_;
    bool down_[3] = {false, false, false}; // left, middle, right
    std::set<std::pair<int, int>> held_;   // keys sent down: key code, character
};

/* The smallest area of a component covering a rectangle of the image it
   shows scaled to its size (a display's scale makes the image larger). */
juce::Rectangle<int> image_area_in_component(juce::Rectangle<int> rect, juce::Rectangle<int> image,
                                             juce::Rectangle<int> component);

/* The engine's flags for the toolkit's modifiers; the command key is
   control here. */
unsigned page_modifiers(juce::ModifierKeys modifiers);

} // namespace vyl::web

#endif
