/*
 * The play circle: a circular play and pause control with a progress
 * ring, the preview of an audio result row.  Its owner sets its state
 * (0 stopped or paused, else playing) and progress (0 to 1); a press
 * flips the state at once and sends the owner "resume" (with the file
 * named by the component id, and the circle) or "pause".
 */
#ifndef VYL_EDITOR_BROWSER_PLAY_CIRCLE_COMPONENT_H
#define VYL_EDITOR_BROWSER_PLAY_CIRCLE_COMPONENT_H

#include "preview_component.h"
#include "vyl/object.h"

class PlayCircleComponent : public PreviewComponent {
public:
    explicit PlayCircleComponent(t_object *owner);
    ~PlayCircleComponent() override;

    void mouseDown(const juce::MouseEvent &event) override;
    void mouseUp(const juce::MouseEvent &event) override;
    void paint(juce::Graphics &g) override;
    void initializePreview() override;

    void setState(int state);
    void setProgress(double progress);
    /* State 0, progress 0, and a repaint, always. */
    void reset();

    int getState() const { return state; }
    double getProgress() const { return progress; }

    /* The shapes, in the icon area (x, y, w, h). */
    static juce::Path getPlayButtonPath(float x, float y, float w, float h);
    static juce::Path getPauseButtonPath(float x, float y, float w, float h);
    /* The icon area of a component of that size. */
    static juce::Rectangle<float> getIconArea(int width, int height);

private:
    t_object *owner;
    int state = 0;
    double progress = 0;
};

#endif
