/*
 * What a canvas asks of the patcher frame around it: which of the frame's
 * canvases is the active one.  The active canvas of an opaque window
 * paints its background opaque; any other lets a transparent background
 * show what lies behind.
 */
#ifndef VYL_INTERNAL_ACTIVE_CANVAS_H
#define VYL_INTERNAL_ACTIVE_CANVAS_H

namespace vyl::editor {

class PatcherComponent;

class ActivePatcherComponentSource {
public:
    virtual ~ActivePatcherComponentSource() = default;
    virtual PatcherComponent *getActivePatcherComponent() const = 0;
};

} // namespace vyl::editor

#endif
