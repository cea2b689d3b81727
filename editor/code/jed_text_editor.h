/*
 * The editing surface of the text windows and the code boxes: a document
 * with the tokeniser its owner's syntax chooses, shown in a code editor
 * that adds the system's keys (paste through the owner, Ctrl+Return to
 * evaluate, indentation after Return), the named colours and the error and
 * warning annotations laid over the code.
 */
#ifndef VYL_EDITOR_CODE_JED_TEXT_EDITOR_H
#define VYL_EDITOR_CODE_JED_TEXT_EDITOR_H

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "vyl/dictionary.h"
#include "vyl/types.h"

namespace vyl::editor::code {

class JedCodeAnnotation;

/* Every tab replaced by the spaces up to the next multiple of tabSize. */
juce::String convertTabs(const juce::String &text, int tabSize);

class JedCodeEditorComponent : public juce::CodeEditorComponent, public juce::ChangeBroadcaster {
public:
    class JedListener {
    public:
        virtual ~JedListener() = default;
        virtual void evaluate() {}
        virtual void codeEditorFirstLineChanged() {}
        virtual void codeEditorFontChanged() {}
    };

    JedCodeEditorComponent(juce::CodeDocument &document, juce::CodeTokeniser *tokeniser);

    void setOwner(t_object *newOwner)
    {
        owner = newOwner;
    }
    void addJedListener(JedListener *listener);
    void removeJedListener(JedListener *listener)
    {
        listeners.removeAllInstancesOf(listener);
    }

    void handlePaste();
    bool whitespaceUntilEnd() const;
    void updateColors();
    bool isInActiveWindow() const;
    juce::CodeTokeniser *getCodeTokeniser() const
    {
        return tokeniser;
    }

    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void handleReturnKey() override;
#if VYL_JUCE_PATCHED
    void detectToken(juce::CodeDocument::Position &start, juce::CodeDocument::Position &end) override;
#endif

private:
    t_object *owner = nullptr;
    void callListeners(void (JedListener::*call)());

    juce::Array<JedListener *> listeners;
    int lastFirstLine = 0;
    juce::Font lastFont;
    juce::CodeTokeniser *tokeniser;
};

class JedCodeAnnotationComponent : public juce::Component, public JedCodeEditorComponent::JedListener {
public:
    JedCodeAnnotationComponent(juce::CodeDocument &document, juce::CodeTokeniser *tokeniser);
    ~JedCodeAnnotationComponent() override;

    JedCodeEditorComponent &getCodeEditor()
    {
        return *editor;
    }
    /* Type 0 an error, 1 a warning; the line counted from 1. */
    JedCodeAnnotation *addAnnotation(int type, const juce::String &message, int line, int column);
    void deleteAnnotations();
    int getNumAnnotations() const
    {
        return annotations.size();
    }
    JedCodeAnnotation *getAnnotation(int index) const
    {
        return annotations[index];
    }
    bool isInActiveWindow() const;

    void resized() override;
    void codeEditorFontChanged() override;

private:
    std::unique_ptr<JedCodeEditorComponent> editor;
    juce::OwnedArray<JedCodeAnnotation> annotations;
};

/* Adds the annotation the dictionary describes ("type", "line", "col",
   "msg", "description"), with defaults for what it lacks. */
void annotation_component_add_annotation_to_editor(JedCodeAnnotationComponent *component, t_dictionary *annotation);

class JedTextEditor : public juce::CodeDocument::Listener {
public:
    /* With a shared document, every view of one box edits the same text
       (the document outlives the editor); else its own. */
    explicit JedTextEditor(t_object *owner, juce::CodeDocument *shared = nullptr);
    ~JedTextEditor() override;

    juce::CodeDocument &getDocument()
    {
        return document;
    }
    JedCodeAnnotationComponent &getAnnotationComponent()
    {
        return *annotations;
    }
    JedCodeEditorComponent &getCodeEditor()
    {
        return annotations->getCodeEditor();
    }
    /* Replaces the text; reset also clears the history, sets the save
       point and cleans the owner. */
    void setText(const juce::String &text, bool unused, bool reset);
    void setCaretPosition(int index);
    void normalize();

    void codeDocumentTextInserted(const juce::String &, int) override;
    void codeDocumentTextDeleted(int, int) override;

private:
    void tellDirty();

    t_object *owner;
    juce::CodeDocument ownDocument;
    juce::CodeDocument &document;
    std::unique_ptr<juce::CodeTokeniser> tokeniser;
    std::unique_ptr<JedCodeAnnotationComponent> annotations;
};

} // namespace vyl::editor::code

#endif
