/*
 * The circular box menu's button area and logo circle.
 */
#include "post_circular_menu.h"

#include "box_component.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

bool PostCircularMenu::isPointOverButton(BoxComponent *box, const juce::MouseEvent &e)
{
    if (!box)
        return false;
    juce::Point<int> at = e.getEventRelativeTo(box).getPosition();
    double px = 0, py = 0;
    box->zoomController->componentPositionToCanvas(box, at.x, at.y, px, py);
    double x = 0, y = 0, w = 0, h = 0;
    box->getBoundsCanvasRelative(x, y, w, h);
    if (h < 8.0)
        return false;
    double m = BoxComponent::getMargin();
    x += m;
    y += m;
    double inner = h - 2 * m;
    return px >= x && px < x + 6.0 && py >= y + 0.1 * h && py < y + inner - 0.1 * h;
}

void PostCircularMenu::paintLogoCircle(juce::Graphics &g, int p, int s, bool highlighted, bool pressed)
{
    juce::Colour fill, outline;
    jcolor_getjucecolor(gensym("patcher_circle_fill"), fill);
    jcolor_getjucecolor(gensym("patcher_circle_outline"), outline);
    g.setColour(fill);
    g.fillEllipse(float(p), float(p), float(s), float(s));
    juce::Path arrow;
    arrow.addTriangle(p + 0.35f * s, p + 0.25f * s, p + 0.75f * s, p + 0.5f * s, p + 0.35f * s, p + 0.75f * s);
    g.setColour(highlighted || pressed ? outline.darker(0.7f) : outline);
    g.fillPath(arrow);
}

void PostCircularMenu::show(BoxComponent *, PatcherComponent *) {}

} // namespace vyl::editor
