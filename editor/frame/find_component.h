/*
 * The find bar of a patcher window and of a text window: a 26-pixel bar
 * with the search field, the "Select All", "Prev" and "Next" links, a
 * close button and two result labels.  It searches nothing itself: each
 * action becomes a message to its find master, which reads the text and
 * the option flags and writes the results back.
 */
#ifndef VYL_EDITOR_FRAME_FIND_COMPONENT_H
#define VYL_EDITOR_FRAME_FIND_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "clearable_text_editor.h"
#include "close_button.h"
#include "underlined_button.h"
#include "vyl/types.h"

namespace vyl::editor {

class FindComponent;

/* A result label: clicks go to the bar, which reports its corner. */
class FindComponentLabel : public juce::Label {
public:
    FindComponentLabel(const juce::String &name, const juce::String &text, FindComponent *owner);

    void mouseDown(const juce::MouseEvent &e) override;
    /* Fits the width to the text (plus the height and 6 pixels); a height
       that is not negative is taken first. */
    void changeWidthToFitText(int height);

private:
    FindComponent *owner;
};

class FindComponent : public juce::Component,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public ClearableTextEditorListener {
public:
    static constexpr int barHeight = 26;
    /* Class names, texts and scripting names, without case, anywhere. */
    static constexpr unsigned long defaultFlags = 0xFFFF;

    explicit FindComponent(bool selectAllVisible);
    ~FindComponent() override;

    void setFindMaster(t_object *master)
    {
        findMaster = master;
    }
    t_object *getFindMaster() const
    {
        return findMaster;
    }
    void setSelectAllVisible(bool visible);
    bool isSelectAllVisible() const
    {
        return selectAllVisible;
    }
    /* Selects the field's whole text and gives it the keyboard focus. */
    void activateFind(bool activate);
    juce::String getFindText() const;
    void setFindText(const juce::String &text);
    unsigned long getFindFlags() const
    {
        return findFlags;
    }
    void setFindFlags(unsigned long flags)
    {
        findFlags = flags;
    }
    void setFindResult1Text(const juce::String &text);
    void setFindResult2Text(const juce::String &text);
    juce::String getFindResultText(int label) const
    {
        return (label == 1 ? result1Label : result2Label)->getText();
    }
    /* Enables or disables Select All, Prev and Next together. */
    void setFindEnablement(bool enabled);
    bool getFindEnablement() const
    {
        return nextButton->isEnabled();
    }

    ClearableTextEditor &getField()
    {
        return *findField;
    }
    juce::Button &getButton(const juce::String &name);

    void findComponentLabelClicked(FindComponentLabel *label);

    void resized() override;
    void paint(juce::Graphics &g) override;
    void buttonClicked(juce::Button *button) override;
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void clearButtonClicked(ClearableTextEditor *) override {}

private:
    void tell(const char *message);

    t_object *findMaster = nullptr;
    std::unique_ptr<ClearableTextEditor> findField;
    std::unique_ptr<UnderlinedButton> selectAllButton, prevButton, nextButton;
    std::unique_ptr<CloseButton> doneButton;
    std::unique_ptr<FindComponentLabel> result1Label, result2Label;
    unsigned long findFlags = defaultFlags;
    bool selectAllVisible;
};

} // namespace vyl::editor

#endif
