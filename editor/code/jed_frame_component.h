/*
 * The content of a text window: the find bar on top (shown only while
 * searching), the code editor with its annotations, and the status line
 * that shows the line under the pointer, the insertion point's line and,
 * on the right, the owner's error status, whose line a click selects.
 */
#ifndef VYL_EDITOR_CODE_JED_FRAME_COMPONENT_H
#define VYL_EDITOR_CODE_JED_FRAME_COMPONENT_H

#include "../frame/find_component.h"
#include "jed_text_editor.h"

namespace vyl::editor::code {

class JedLineComponent : public juce::Component, public juce::ChangeListener {
public:
    JedLineComponent(t_object *owner, JedTextEditor &editor);

    bool getCaretPosition();
    juce::String getErrorStatus() const;
    int errorStatusWidth(const juce::String &status) const;
    bool mouseOverErrorStatus(const juce::MouseEvent &e) const;
    void selectErrorStatusLine();
    /* The line text on the left ("Cursor Line: ...   Insertion Point Line: ..."). */
    juce::String lineText() const;

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void changeListenerCallback(juce::ChangeBroadcaster *) override;

private:
    static juce::Font statusFont();

    t_object *owner;
    JedTextEditor &editor;
    int mouseLine = -1, caretLine = -1;
    bool hover = false;
};

class JedFrameComponent : public juce::Component {
public:
    explicit JedFrameComponent(t_object *owner);
    ~JedFrameComponent() override;

    /* New text editor, find bar and status line (the old ones deleted). */
    void makeEditorComponents();
    void resized() override;

    JedTextEditor &getTextEditor()
    {
        return *textEditor;
    }
    FindComponent &getFindBar()
    {
        return *findBar;
    }
    JedLineComponent &getStatusLine()
    {
        return *statusLine;
    }
    void showFind(bool show);
    /* Finds the bar's text after (or before) the caret, without case,
       wrapping once. */
    void find(bool forward);

private:
    void detachStatusLine();

    std::unique_ptr<JedTextEditor> textEditor;
    std::unique_ptr<FindComponent> findBar;
    t_object *owner;
    std::unique_ptr<JedLineComponent> statusLine;
};

} // namespace vyl::editor::code

#endif
