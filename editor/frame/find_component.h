/*
 * The find bar of a patcher window: a 26-pixel bar that the frame slides
 * in and out, holding the text searched for, the search flags, the two
 * result labels and whether its step buttons are enabled; the view's
 * deferred search reads and fills them.  It shows no text field or
 * buttons of its own.
 */
#ifndef VYL_EDITOR_FRAME_FIND_COMPONENT_H
#define VYL_EDITOR_FRAME_FIND_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class FindComponent : public juce::Component {
public:
    static constexpr int barHeight = 26;

    explicit FindComponent(bool inWindow)
    {
        juce::ignoreUnused(inWindow);
        setSize(400, barHeight);
        setWantsKeyboardFocus(true);
    }

    void setSelectAll(bool on)
    {
        selectAll = on;
    }
    bool getSelectAll() const
    {
        return selectAll;
    }
    void activateFind(bool on)
    {
        active = on;
    }
    bool isActive() const
    {
        return active;
    }

    /* Every field searched, without case, anywhere in a field. */
    static constexpr long defaultFlags = 0xFFFF;

    void setText(const juce::String &newText)
    {
        text = newText;
    }
    const juce::String &getText() const
    {
        return text;
    }
    void setFlags(long newFlags)
    {
        flags = newFlags;
    }
    long getFlags() const
    {
        return flags;
    }
    void setResultText(int label, const juce::String &newText)
    {
        (label == 1 ? result1 : result2) = newText;
    }
    const juce::String &getResultText(int label) const
    {
        return label == 1 ? result1 : result2;
    }
    void setStepEnablement(bool on)
    {
        stepEnabled = on;
    }
    bool getStepEnablement() const
    {
        return stepEnabled;
    }

private:
    bool selectAll = false;
    bool active = false;
    juce::String text, result1, result2;
    long flags = defaultFlags;
    bool stepEnabled = false;
};

} // namespace vyl::editor

#endif
