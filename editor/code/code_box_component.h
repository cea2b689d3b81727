/*
 * The component a code box shows in one patcher view: a frame with a
 * rounded header titled "CodeBox", the code editor inside its margins and
 * a compile button at the bottom left.  A press on the frame selects and
 * drags the box as any box; a press in the code edits it.
 */
#ifndef VYL_EDITOR_CODE_CODE_BOX_COMPONENT_H
#define VYL_EDITOR_CODE_CODE_BOX_COMPONENT_H

#include "codebox.h"
#include "jed_text_editor.h"

namespace vyl::editor::code {

class CodeBoxComponent : public juce::Component, public JedCodeEditorComponent::JedListener {
public:
    explicit CodeBoxComponent(t_codebox *box);
    ~CodeBoxComponent() override;

    JedTextEditor &getTextEditor()
    {
        return *editor;
    }
    void setMargin(int m)
    {
        margin = m;
    }
    void setInSidebar(bool on)
    {
        sidebar = on;
    }
    /* Where the compile button takes a click. */
    bool onCompileButton(juce::Point<float> p) const;
    void forgetBox()
    {
        box = nullptr;
    }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void evaluate() override;

private:
    juce::Component *enclosingBox() const;

    t_codebox *box;
    std::unique_ptr<JedTextEditor> editor;
    int margin = 4;
    bool hover = false, pressed = false, sidebar = false, forwarding = false;
};

} // namespace vyl::editor::code

#endif
