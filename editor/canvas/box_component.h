/*
 * The components of a box and of a patch cord on one canvas, in their
 * least form: a box's component covers its rectangle for the view and a
 * margin of 7 canvas units on every side (for inlets, outlets, outline and
 * handles) and paints nothing yet; a cord's component covers its two ends.
 */
#ifndef VYL_EDITOR_BOX_COMPONENT_H
#define VYL_EDITOR_BOX_COMPONENT_H

#include "selection.h"

namespace vyl::editor {

class BoxComponent : public SelectableComponent {
public:
    BoxComponent(PatcherComponent *canvas, t_object *box) : SelectableComponent(canvas), box(box) {}

    t_object *getObject() override { return box; }
    t_symbol *getType() override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    /* Called with the view's lock whenever the canvas changes modes. */
    virtual void notify_locked(bool) {}
    void notify_rect() { updateComponentBounds(); }
    /* The box's drawing layers are drawn again at the next paint. */
    void invalidateAllLayers() { repaint(); }

    static double getMargin() { return 7.0; }

    t_object *box;
};

class PatchlineComponent : public SelectableComponent {
public:
    PatchlineComponent(PatcherComponent *canvas, t_object *line) : SelectableComponent(canvas), line(line)
    {
        setInterceptsMouseClicks(false, false); // cords are found by hit testing
    }

    t_object *getObject() override { return line; }
    t_symbol *getType() override;
    void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) override;
    void notify_linechanged() { updateComponentBounds(); }

    t_object *line;
};

} // namespace vyl::editor

#endif
