/*
 * A modal dialog window with the native title bar, showing a content
 * component that it does not own.
 */
#ifndef VYL_EDITOR_NATIVE_DIALOG_WINDOW_H
#define VYL_EDITOR_NATIVE_DIALOG_WINDOW_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class NativeDialogWindow : public juce::DialogWindow {
public:
    NativeDialogWindow(const juce::String &title, juce::Colour background, bool escapeCloses);

    /* Shows content sized to itself, centred around centreAround (the
       screen when null), runs the modal loop and answers its result; the
       close button ends it with 0. */
    static int showModalDialog(const juce::String &title, juce::Component *content, juce::Component *centreAround,
                               juce::Colour background, bool escapeCloses, bool resizable, bool cornerResizer);

    void closeButtonPressed() override;
};

} // namespace vyl::editor

#endif
