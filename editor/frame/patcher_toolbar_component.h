/*
 * A patcher window's toolbar on one side of the frame.  It holds no
 * items, so it stays hidden and takes no room; the frame
 * still asks it whether it is pinned and tells it to refresh, and it
 * counts those refreshes.
 */
#ifndef VYL_EDITOR_FRAME_PATCHER_TOOLBAR_COMPONENT_H
#define VYL_EDITOR_FRAME_PATCHER_TOOLBAR_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class PatcherToolbarComponent : public juce::Component {
public:
    enum Position { bottom = 0, top = 1, left = 2, right = 3 };
    enum PatcherToolbarMode { noToolbars = 0, alwaysShown = 1, dynamic = 2 };
    static constexpr int thickness = 34;

    explicit PatcherToolbarComponent(int position) : position(position)
    {
        setSize(thickness, thickness);
    }

    int getPosition() const
    {
        return position;
    }
    bool isHorizontal() const
    {
        return position == bottom || position == top;
    }
    int getNumItems() const
    {
        return 0;
    }
    /* The item that runs the command; none without items. */
    juce::Component *getItemForCommand(t_symbol *) const
    {
        return nullptr;
    }
    bool isPinned() const
    {
        return pinned;
    }
    void setPinned(bool on)
    {
        pinned = on;
    }
    /* Without items a toolbar never shows. */
    bool shouldToolbarBeShowing() const
    {
        return getNumItems() > 0 && pinned;
    }

    void updateToolbar()
    {
        ++updates;
    }
    void toolbarChanged()
    {
        ++rebuilds;
    }
    void updateTimer() {}

    long updates = 0;
    long rebuilds = 0;

private:
    int position;
    bool pinned = false;
};

} // namespace vyl::editor

#endif
