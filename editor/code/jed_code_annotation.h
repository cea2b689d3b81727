/*
 * One error or warning annotation of the code editor: a round "!" button
 * in the line-number gutter and a message strip, both on the row below
 * the annotated line while that row is on screen.  Clicking the button
 * folds the strip's text away and back.
 */
#ifndef VYL_EDITOR_CODE_JED_CODE_ANNOTATION_H
#define VYL_EDITOR_CODE_JED_CODE_ANNOTATION_H

#include "jed_text_editor.h"

namespace vyl::editor::code {

class JedCodeAnnotation;

class JedCodeAnnotationButtonComponent : public juce::Component {
public:
    explicit JedCodeAnnotationButtonComponent(JedCodeAnnotation &annotation);
    void paint(juce::Graphics &g) override;
    void mouseUp(const juce::MouseEvent &e) override;
    bool isExpanded() const
    {
        return expanded;
    }

private:
    JedCodeAnnotation &annotation;
    bool expanded = true;
};

class JedCodeAnnotationLineComponent : public juce::Component {
public:
    explicit JedCodeAnnotationLineComponent(JedCodeAnnotation &annotation);
    void paint(juce::Graphics &g) override;
    bool hitTest(int, int) override
    {
        return false;
    }

private:
    JedCodeAnnotation &annotation;
};

class JedCodeAnnotation : public JedCodeEditorComponent::JedListener {
public:
    enum AnnotationType { error = 0, warning = 1 };

    JedCodeAnnotation(JedCodeAnnotationComponent &holder, int type, const juce::String &message, int line,
                      int column);
    ~JedCodeAnnotation() override;

    void updateComponents();
    void codeEditorFirstLineChanged() override
    {
        updateComponents();
    }
    void codeEditorFontChanged() override
    {
        updateComponents();
    }

    void setDescription(const juce::String &text)
    {
        description = text;
        hasDescription = true;
    }
    JedCodeAnnotationButtonComponent &getButton()
    {
        return *button;
    }
    JedCodeAnnotationLineComponent &getStrip()
    {
        return *strip;
    }
    JedCodeEditorComponent &getCodeEditor()
    {
        return holder.getCodeEditor();
    }
    int getLine() const
    {
        return line;
    }
    const juce::String &getShownText() const
    {
        return hasDescription ? description : message;
    }

private:
    JedCodeAnnotationComponent &holder;
    std::unique_ptr<JedCodeAnnotationButtonComponent> button;
    std::unique_ptr<JedCodeAnnotationLineComponent> strip;
    int type;
    juce::String message, description;
    bool hasDescription = false;
    int line, column;
};

} // namespace vyl::editor::code

#endif
