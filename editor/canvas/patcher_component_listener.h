/*
 * Canvas listeners: the canvas hands its gestures (entering inlets,
 * outlets, boxes and cords, connecting, moving and sizing boxes, freeing
 * cords) to a list of listeners, always from the last installed to the
 * first, so that feedback stays out of the canvas.  Every operation does
 * nothing by default; the six listeners a canvas installs live in
 * listeners/, one file each.
 */
#ifndef VYL_EDITOR_PATCHER_COMPONENT_LISTENER_H
#define VYL_EDITOR_PATCHER_COMPONENT_LISTENER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class PatcherComponent;

class PatcherComponentListener {
public:
    virtual void mouseEnterOutletArea(PatcherComponent *) {}
    virtual void mouseExitOutletArea(PatcherComponent *) {}
    virtual void mouseEnterInletArea(PatcherComponent *) {}
    virtual void mouseExitInletArea(PatcherComponent *) {}
    virtual void mouseConnectBegin(PatcherComponent *) {}
    virtual void mouseConnectEnd(PatcherComponent *) {}
    virtual void mouseEnterBox(PatcherComponent *) {}
    virtual void mouseExitBox(PatcherComponent *) {}
    virtual void mouseMoveOverBox(PatcherComponent *) {}
    virtual void mouseDownOverBox(PatcherComponent *) {}
    virtual void mouseDragOnBox(PatcherComponent *) {}
    virtual void mouseUpOverBox(PatcherComponent *) {}
    virtual void mouseEnterLine(PatcherComponent *) {}
    virtual void mouseMoveOverLine(PatcherComponent *) {}
    virtual void mouseDownOverLine(PatcherComponent *) {}
    virtual void mouseUpOverLine(PatcherComponent *) {}
    virtual void mouseExitLine(PatcherComponent *) {}
    virtual void mouseEnterLineLocked(PatcherComponent *) {}
    virtual void mouseExitLineLocked(PatcherComponent *) {}
    virtual void moveBoxBegin(PatcherComponent *, bool /*withMouse*/) {}
    virtual void movedBox(PatcherComponent *) {}
    virtual void moveBoxEnd(PatcherComponent *) {}
    virtual void sizeBoxBegin(PatcherComponent *, bool /*withMouse*/) {}
    virtual void sizedBox(PatcherComponent *) {}
    virtual void sizeBoxEnd(PatcherComponent *) {}
    virtual void freeingLine(PatcherComponent *, juce::Component * /*cord*/) {}
    virtual void sizeOpenRectBegin(PatcherComponent *) {}
    virtual void sizedOpenRect(PatcherComponent *) {}
    virtual void sizeOpenRectEnd(PatcherComponent *) {}
    virtual void lineWatchpointGotMessage(PatcherComponent *, juce::Component * /*cord*/) {}
    virtual ~PatcherComponentListener() = default;
};

} // namespace vyl::editor

#endif
