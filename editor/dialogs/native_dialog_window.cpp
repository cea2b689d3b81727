/*
 * The modal dialog window of the dialogs that are toolkit windows.
 */
#include "native_dialog_window.h"

namespace vyl::editor {

// Runs a caller's content component in a modal window with a native title bar and returns the
// modal result.
NativeDialogWindow::NativeDialogWindow(const juce::String &title, juce::Colour background, bool escapeCloses)
    : juce::DialogWindow(title, background, escapeCloses, true)
{
    setUsingNativeTitleBar(true);
}

int NativeDialogWindow::showModalDialog(const juce::String &title, juce::Component *content,
                                        juce::Component *centreAround, juce::Colour background, bool escapeCloses,
                                        bool resizable, bool cornerResizer)
{
    NativeDialogWindow window(title, background, escapeCloses);
    // Fits the window to the content, so it must precede the centring, which uses the window's
    // size. The content stays the caller's and must outlive the loop.
    window.setContentNonOwned(content, true);
    window.centreAroundComponent(centreAround, window.getWidth(), window.getHeight());
    window.setResizable(resizable, cornerResizer);
    return window.runModalLoop();
}

void NativeDialogWindow::closeButtonPressed()
{
    exitModalState(0);
}

} // namespace vyl::editor
