/*
 * The component a canvas viewport scrolls: it paints the patcher's
 * background, the shading outside the patcher's window size, the editing
 * grid (from one cached tile), the rubber band and the drag-over frame;
 * it holds the keyboard focus of the canvas and hands every mouse, key
 * and tooltip event to the canvas.  Beside it, the focus traverser that
 * follows the boxes' "nextfocus" and "prevfocus" in a locked view.
 */
#ifndef VYL_EDITOR_PATCHER_CONTENT_COMPONENT_H
#define VYL_EDITOR_PATCHER_CONTENT_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"
#include "vyl/internal/tooltip_client.h"

namespace vyl::editor {

class PatcherComponent;

class PatcherContentComponent : public juce::Component, public VylTooltipClient {
public:
    explicit PatcherContentComponent(PatcherComponent *canvas);

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    bool keyPressed(const juce::KeyPress &key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    juce::String getTooltip() override;
    int getDelayBeforeTipAppears() override;
    bool updateTooltipBounds(const juce::String &text, juce::Point<int> mousePosition, juce::Rectangle<int> parentArea,
                             juce::Rectangle<int> &bounds) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    void paintGridWithTiledImage(juce::Graphics &g);
    void makeGridBrushImageCurrent();
    /* Where the grid's tile starts, for the view at this position. */
    juce::Point<int> gridTileAnchor(juce::Point<int> viewPosition) const;
    /* Whether what it paints with the view at `to` is what it painted
       with the view at `from`, moved along (view positions). */
    bool paintsAlikeWhenScrolled(juce::Point<int> from, juce::Point<int> to) const;

    /* Whether this is the active canvas of an opaque window. */
    bool isActiveCanvas() const;
    /* The background for the view's mode, opaque on the active canvas. */
    juce::Colour getEditingBackgroundColour() const;
    juce::Colour getLockedBackgroundColour() const;

    PatcherComponent *patcherComponent;
    juce::Image gridBrush;
    double gridSpacingX = 0, gridSpacingY = 0;
    double gridTileErrorX = 0, gridTileErrorY = 0;
    juce::Colour gridBrushColour = juce::Colours::white;
    bool gridBrushLines = false;

private:
    bool showsWindowRegion() const;
    void paintWindowRegion(juce::Graphics &g, juce::Colour background, bool outline);
    juce::Rectangle<int> windowRegion() const;
};

class PatcherKeyboardFocusTraverser : public juce::KeyboardFocusTraverser {
public:
    explicit PatcherKeyboardFocusTraverser(PatcherComponent *canvas) : patcherComponent(canvas) {}

    juce::Component *getNextComponent(juce::Component *current) override;
    juce::Component *getPreviousComponent(juce::Component *current) override;
    juce::Component *getDefaultComponent(juce::Component *) override
    {
        return nullptr;
    }

    PatcherComponent *patcherComponent;

private:
    juce::Component *followFocusAttribute(juce::Component *current, t_symbol *attribute) const;
};

} // namespace vyl::editor

#endif
