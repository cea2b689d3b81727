/*
 * Typing the text of a box in place.  A TextfieldComponent lies over the
 * text of one box and paints nothing of its own; while an edit runs it
 * holds a TextfieldTextEditor laid over the box with the box's font, zoom
 * and colours, routes keys between the editor and the box, reports every
 * change to the box at once, and at the end hands the text on: to the
 * patcher's controller as one undoable edit for a box edited unlocked,
 * else to the box object's own "enter".
 *
 * The component reaches its box component through TextfieldHost, the
 * box component's side of the edit.
 */
#ifndef VYL_EDITOR_TEXTFIELD_COMPONENT_H
#define VYL_EDITOR_TEXTFIELD_COMPONENT_H

#include "vyl/internal/zoom_controller.h"

#include "vyl/types.h"

namespace vyl::editor {

class AutoCompletionComponent;
class PatcherComponent;
class TextfieldComponent;

/* What the box component of an edited box offers its text field. */
class TextfieldHost {
public:
    virtual ~TextfieldHost() = default;
    virtual juce::Component &getHostComponent() = 0;
    virtual PatcherComponent *getCanvas() = 0;
    virtual t_object *getBoxObject() = 0;
    /* The box object's "keyfilter" may change the key (in place) or swallow it (false). */
    virtual bool keyPressedFilter(juce::KeyPress &key) = 0;
    /* A key the editor handled. */
    virtual void editorKeyPressed(const juce::KeyPress &key) = 0;
    virtual void endEdit() = 0;
    /* The box object's "settext" with the text, then a new size. */
    virtual void textfieldComponentNotifyTextChanged(const char *utf8) = 0;
    virtual void textfieldComponentMouseDownOnCharacter(long index, juce::juce_wchar character,
                                                        const juce::String &word) = 0;
    /* The canvas's box in edit (ending the edit of another), and its own key handling. */
    virtual TextfieldHost *getCurrentEditBox() = 0;
    virtual void setCurrentEditBox(TextfieldHost *box) = 0;
    virtual void keyPressedFromContentComponent(const juce::KeyPress &key) = 0;
};

/* The controller's text edits: the patcher controller's own, unless a
   caller puts others here (null: an undoable edit is not committed). */
struct TextfieldControllerCalls {
    void (*beginentertext)(t_object *controller, t_object *box);
    void (*entertext)(t_object *controller, t_object *box, long fixwidth, const char *text);
};
TextfieldControllerCalls &textfield_controller_calls();

class TextfieldTextEditor : public juce::TextEditor {
public:
    TextfieldTextEditor(TextfieldHost *host, TextfieldComponent *owner);
    ~TextfieldTextEditor() override;

    void mouseEnter(const juce::MouseEvent &e) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void insertTextAtCaret(const juce::String &text) override;
    void mouseDown(const juce::MouseEvent &e) override;
    /* The word of letters and digits around a character index. */
    juce::String getWordAtIndex(int index) const;

    TextfieldHost *host;
    TextfieldComponent *owner;
    int32_t nesting = 0; // raised around the toolkit's own key and insertion handling

private:
    bool handleUnwantedKey(const juce::KeyPress &copy, const juce::KeyPress &key);
    juce::ReferenceCountedObjectPtr<juce::Value::ValueSource> changeHook;
    JUCE_DECLARE_WEAK_REFERENCEABLE(TextfieldTextEditor)
};

class TextfieldComponent : public ZoomableComponent, public juce::TextEditor::Listener {
public:
    TextfieldComponent(TextfieldHost *host, ZoomController *zoom);
    ~TextfieldComponent() override;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void resized() override;
    /* The field's text, through the view's current context, while idle. */
    void paint(juce::Graphics &g, const juce::AffineTransform &transform) override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorFocusLost(juce::TextEditor &) override;
#if VYL_JUCE_PATCHED
    void textEditorSelectionChanged(juce::TextEditor &) override;
#endif

    void beginEdit(const juce::KeyPress *key = nullptr);
    void endEdit();
    /* Ends the edit without handing the text on (its box is going). */
    void dropEdit();
    void somethingChanged();
    /* A key the editor handled goes on to the completion window, made at
       the first such key when the box offers completion. */
    void editorKeyPressed(const juce::KeyPress &key);
    void createAutoCompletion();
    /* Offers completions now. */
    void showAutocompletion();
    void editorMouseDown();
    /* Before the editor types a space (which it types either way). */
    void handleSpaceBar();
    /* Up, Down and Tab go to the completion list while it shows: true
       when it took the key. */
    bool handleUpOrDownArrowKey(const juce::KeyPress &key)
    {
        return handleListKey(key);
    }
    bool handleTabKey(const juce::KeyPress &key)
    {
        return handleListKey(key);
    }
    AutoCompletionComponent *getAutoCompletion()
    {
        return autoCompletion.get();
    }
    bool canCutOrCopy() const;
    /* Clicks reach the text while it is edited, or in a locked view when a
       click edits it; the lock is the view's, unless given. */
    void updateMouseInterception();
    void updateMouseInterception(bool locked);
    /* The editor's text changed: reported at once, before the key returns. */
    void textChangedSynchronously();
    bool isEditing() const
    {
        return editor != nullptr;
    }
    TextfieldTextEditor *getEditor()
    {
        return editor.get();
    }

    TextfieldHost *host;
    std::unique_ptr<TextfieldTextEditor> editor;
    t_object *textfield;
    std::unique_ptr<AutoCompletionComponent> autoCompletion;
    bool initialising = false;
    bool changed = false;
    bool undoable = false;
    bool clickBeganEdit = false;

private:
    bool handleListKey(const juce::KeyPress &key);
    void makeEditor();
    void applyParameters();
    void applyFont();
    void applyColours();
    void loadText(t_object *view);
    t_object *patcherView();
    t_object *controller();
};

} // namespace vyl::editor

#endif
