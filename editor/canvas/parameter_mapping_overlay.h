/*
 * The parameter-mapping overlay: while a top patcher maps MIDI or keys to
 * parameters, it veils the canvas but for the parameter boxes, dashes the
 * boxes that could become parameters, frames the box learning acts on,
 * marks the mapped ones, and turns clicks into learn targets, a box's
 * mapping menu, or (with Command) a new parameter.  It covers the
 * canvas's viewport.  Main thread only.
 */
#ifndef VYL_EDITOR_PARAMETER_MAPPING_OVERLAY_H
#define VYL_EDITOR_PARAMETER_MAPPING_OVERLAY_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/symbol.h"

namespace vyl::editor {

class BoxComponent;
class PatcherComponent;

class ParameterMappingOverlay : public juce::Component {
public:
    explicit ParameterMappingOverlay(PatcherComponent *canvas);

    /* The kind shown (the empty symbol when off) and, when given, the colour. */
    void enableMapping(bool enabled, t_symbol *kind, const double *rgb);
    /* Fades in over the canvas's box fade time, out at once. */
    void updateVisibility(bool visible);
    /* Makes the box the learn target when its object is a parameter. */
    bool enableLearningForBoxComponent(BoxComponent *box);

    t_symbol *getMode() const
    {
        return mode;
    }
    juce::Colour getColour() const
    {
        return colour;
    }
    bool getPaintsOverlay() const
    {
        return paintsOverlay;
    }
    PatcherComponent *getCanvas() const
    {
        return patcherComponent;
    }

    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &) override {}
    void mouseUp(const juce::MouseEvent &) override {}
    void mouseEnter(const juce::MouseEvent &) override {}
    void mouseExit(const juce::MouseEvent &) override {}

    /* A click's search: the box found under it and the view it is in. */
    struct MouseEventInfo {
        ParameterMappingOverlay *overlay;
        t_object *topView;
        const juce::MouseEvent &event;
        BoxComponent *box = nullptr;
        t_object *view = nullptr;
    };
    /* The box under the click, through the overlays of nested views. */
    static bool getParameterBoxUnderMouse(t_object *patcher, MouseEventInfo &info);
    /* Sets the "parameter_enable" of a box's object as one undoable edit of
       the mapping. */
    static void setParameterEnable(t_object *patcher, t_object *box, bool on);

private:
    void showContextMenu(const MouseEventInfo &info);
    bool makeParameter(BoxComponent *box);

    PatcherComponent *patcherComponent;
    juce::Colour colour = juce::Colours::red;
    t_symbol *mode;
    bool paintsOverlay;
};

} // namespace vyl::editor

#endif
