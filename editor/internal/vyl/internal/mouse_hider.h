/*
 * Hiding the mouse pointer while the user types: hidden until the mouse
 * moves more than a few pixels, is pressed or dragged.  One instance,
 * made on first use and deleted at shutdown.  Toolkit builds only.
 */
#ifndef VYL_INTERNAL_MOUSE_HIDER_H
#define VYL_INTERNAL_MOUSE_HIDER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class MouseHider : public juce::MouseListener, public juce::Timer, public juce::DeletedAtShutdown {
public:
    ~MouseHider() override;
    static MouseHider *getInstance();

    void hideUntilMouseMoves();
    void showIfMoved();
    void showCursor();
    bool isHidden() const
    {
        return hidden;
    }

    void mouseMove(const juce::MouseEvent &) override
    {
        showIfMoved();
    }
    void mouseDown(const juce::MouseEvent &) override
    {
        showCursor();
    }
    void mouseDrag(const juce::MouseEvent &) override
    {
        showCursor();
    }
    void timerCallback() override
    {
        showIfMoved();
    }

private:
    MouseHider() = default;
    bool hidden = false;
    juce::Point<float> hiddenAt;
};

} // namespace vyl::editor

#endif
