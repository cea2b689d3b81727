/*
 * The rounded resizable window (rounded_resizable_window.h).
 */
#include "rounded_resizable_window.h"

namespace vyl::editor {

void RoundedResizableWindow::paint(juce::Graphics &g)
{
    g.setColour(getBackgroundColor());
    g.fillRoundedRectangle(getLocalBounds().toFloat(), k_corner_size);
    if (!isFullScreen())
        getLookAndFeel().drawResizableWindowBorder(g, getWidth(), getHeight(), getBorderThickness(), *this);
}

juce::ResizableCornerComponent *RoundedResizableWindow::cornerResizer() const
{
    for (juce::Component *child : getChildren())
        if (auto *corner = dynamic_cast<juce::ResizableCornerComponent *>(child))
            return corner;
    return nullptr;
}

void RoundedResizableWindow::resized()
{
    juce::ResizableWindow::resized();
    if (juce::ResizableCornerComponent *corner = cornerResizer())
        corner->setBounds(getWidth() - k_resizer_inset, getHeight() - k_resizer_inset, k_resizer_size,
                          k_resizer_size);
}

} // namespace vyl::editor
