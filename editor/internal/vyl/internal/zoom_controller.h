/*
 * The zoom of one canvas and its coordinate spaces.  Canvas coordinates
 * are the patcher's doubles; world coordinates are the integer pixels of
 * the canvas's layer container; a canvas point maps to the world pixel
 * accurate-round(zoom x point) + origin.  Every component drawn on the
 * canvas is a ZoomableComponent, whose pixel bounds follow from a canvas
 * rectangle; a zoom walk re-derives them all.
 */
#ifndef VYL_EDITOR_ZOOM_CONTROLLER_H
#define VYL_EDITOR_ZOOM_CONTROLLER_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

/* Halves round upward: add 1.5e-8, then round to the nearest integer. */
inline int accurate_round(double value)
{
    return juce::roundToIntAccurate(value);
}

class ZoomController {
public:
    ZoomController(juce::Component *root, juce::Component *world);

    /* Sets the factor and its transforms, then walks the tree. */
    void ZoomTo(double factor);
    /* Re-derives the bounds of every zoomable component at or below c,
       each before its children, children from the last to the first. */
    void notifyZoom(juce::Component *c);
    /* Places the canvas origin at another world pixel and walks the tree. */
    void moveWorldOrigin(juce::Point<int> origin);

    void canvasToWorld(double x, double y, int &worldX, int &worldY) const;
    void worldToCanvas(int worldX, int worldY, double &x, double &y) const;
    void canvasToComponentPosition(juce::Component *c, double x, double y, int &outX, int &outY) const;
    void componentPositionToCanvas(juce::Component *c, int x, int y, double &outX, double &outY) const;

    juce::Component *rootComponent;
    juce::Component *worldComponent;
    double zoomFactor = 1.0;
    juce::AffineTransform transform;
    juce::AffineTransform inverseTransform;
    juce::Point<int> worldOrigin{32768, 32768};
    int animationTime = 0; // ms; while non-zero, bounds changes of showing components animate
};

class ZoomableComponent : public juce::Component {
public:
    explicit ZoomableComponent(ZoomController *zoom) : zoomController(zoom) {}

    void paint(juce::Graphics &g) final;
    void paintOverChildren(juce::Graphics &g) final;
    /* Drawing in canvas units through the zoom's transform. */
    virtual void paint(juce::Graphics &, const juce::AffineTransform &) {}
    virtual void paintOverChildren(juce::Graphics &, const juce::AffineTransform &) {}
    virtual void getBoundsCanvasRelative(double &x, double &y, double &width, double &height) = 0;

    /* The bounds, in the parent's pixels, that the canvas rectangle gives:
       the difference of two rounded corners, not a rounded product. */
    juce::Rectangle<int> getComponentBounds();
    void updateComponentBounds();

    ZoomController *zoomController;
    bool hasBeenPainted = false;
};

} // namespace vyl::editor

#endif
