/*
 * The save-by-name prompt: a small overlay that slides over the bottom of
 * a patcher window next to the toolbar button that asked for it, asks for
 * a name, then shows whether the save happened and fades out.  What is
 * saved, and under which texts, belongs to its owner object, which it
 * asks and tells through messages ("getcount", "gettext", "getcmd",
 * "savebynamedescriptionstring", "savebynamesuccessstring",
 * "savebynamereturnkey", "savebynamefocuslost", "editclicked",
 * "disappeartime", "cleanup").
 */
#ifndef VYL_EDITOR_FRAME_SAVE_BY_NAME_COMPONENT_H
#define VYL_EDITOR_FRAME_SAVE_BY_NAME_COMPONENT_H

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "clearable_text_editor.h"
#include "underlined_button.h"
#include "vyl/types.h"

namespace vyl::editor {

class PatcherFrameComponent;

class SaveByNameComponent : public juce::Component,
                            public juce::TextEditor::Listener,
                            public juce::Button::Listener,
                            public juce::Timer,
                            public juce::ComponentListener {
public:
    /* How long the result stays before the overlay fades, and the fade. */
    static constexpr int successTimeMs = 3000, cancelledTimeMs = 1000, fadeTimeMs = 400;
    static constexpr int width = 310;

    explicit SaveByNameComponent(PatcherFrameComponent *frame);
    ~SaveByNameComponent() override;

    void setOwner(t_object *owner);
    t_object *getOwner() const
    {
        return owner;
    }
    /* True: shows the overlay and asks for the name; false: ends the
       prompt and shows its result. */
    void activate(bool on);
    void layout();
    void fade();
    juce::String textForPhase() const;

    bool isFinished() const
    {
        return finished;
    }
    bool isFadePending() const
    {
        return fadePending;
    }
    ClearableTextEditor &getField()
    {
        return field;
    }
    UnderlinedButton &getViewInBrowserButton()
    {
        return viewInBrowserButton;
    }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void textEditorFocusLost(juce::TextEditor &) override;
    void buttonClicked(juce::Button *) override;
    void timerCallback() override;
    void componentMovedOrResized(juce::Component &, bool, bool) override;

private:
    juce::String fieldText() const;
    void tellOwner(const char *selector, const juce::String &text);
    juce::String ownerString(const char *selector) const;
    void stopFollowingFrame();

    PatcherFrameComponent *frame;
    ClearableTextEditor field{false};
    int textX = 18;
    t_object *owner = nullptr;
    bool finished = false;
    int64_t count = 1;
    bool returnPressed = false, cancelled = false, fadePending = false, mouseInside = false;
    bool followingFrame = false;
    UnderlinedButton viewInBrowserButton;
};

} // namespace vyl::editor

#endif
