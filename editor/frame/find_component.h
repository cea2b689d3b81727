/*
 * The find bar of a patcher window, in its least form: a 26-pixel bar
 * that the frame slides in and out; searching comes with the find
 * dialog's own issue.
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

private:
    bool selectAll = false;
    bool active = false;
};

} // namespace vyl::editor

#endif
