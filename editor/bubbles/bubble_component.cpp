/*
 * The balloon of a bubble: where it goes beside its target (on the side
 * of the screen with the most room), its outline with or without the
 * arrow, its bounds around that outline, and the painting frame that
 * fills and strokes the outline and hands the content area to the kind of
 * bubble.
 */
#include "vyl/internal/bubble_component.h"

#include <cmath>

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {

namespace {

// A point on no display falls back to the primary display, and with no display at all the result
// is an empty rectangle, so callers get a value in either case.
juce::Rectangle<int> display_user_area(juce::Point<int> p)
{
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display *d = displays.getDisplayForPoint(p);
    if (!d)
        d = displays.getPrimaryDisplay();
    return d ? d->userArea : juce::Rectangle<int>();
}

int round_half_away(float v)
{
    return int(std::lround(v));
}

} // namespace

// Both setPosition() overloads and the centre mode ask for the usable screen area through this
// replaceable function, so assigning another one changes the placement of every bubble.
std::function<juce::Rectangle<int>(juce::Point<int>)> BubbleComponent::userAreaAt = display_user_area;

BubbleComponent::BubbleComponent()
{
    outlineColour = getLookAndFeel().findColour(juce::TooltipWindow::textColourId).withAlpha(0.4f);
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
}

BubbleComponent::~BubbleComponent() = default;

void BubbleComponent::addToDesktop(int styleFlags, void *nativeWindowToAttachTo)
{
    // The base call comes first because it creates the native window; bubble_ignore_clicks()
    // returns without doing anything while the component has no peer.
    juce::Component::addToDesktop(styleFlags, nativeWindowToAttachTo);
    if (styleFlags & juce::ComponentPeer::windowIgnoresMouseClicks)
        bubble_ignore_clicks(this);
}

// The horizontal and vertical margins are totals added once to the content size, not amounts per
// side. The third value lengthens the balloon's body below the content and is left out of
// getBubbleSize().
void BubbleComponent::setMargins(int horizontal, int vertical, int below)
{
    marginX = horizontal;
    marginY = vertical;
    extraBelow = below;
}

void BubbleComponent::setColours(juce::Colour top, juce::Colour bottom, juce::Colour outlineC)
{
    gradientTop = top;
    gradientBottom = bottom;
    outlineColour = outlineC;
    useColours = true;
}

// The circle is not painted by this class: it only widens the bounds, so that there is room for it
// around the tip. The margin takes effect even when the circle is off, and the last two arguments
// are ignored.
void BubbleComponent::setUseCircle(bool on, double radius, double margin, CircleConnectionPlace, bool)
{
    useCircle = on;
    circleRadius = float(radius);
    outlineMargin = float(margin);
}

void BubbleComponent::getBubbleSize(int &w, int &h)
{
    getContentSize(w, h);
    w += marginX;
    h += marginY;
    // The minimum is compared with the width after the margins are added; zero or less turns it
    // off.
    if (minimumWidth > 0 && w < minimumWidth)
        w = minimumWidth;
}

// The side with strictly the most room wins, and ties fall through to a later branch, at last to
// below. For a target at 100,100 of 50 by 20 on a 1000 by 800 area the room is 100 left, 850
// right, 100 above and 680 below, so the bubble goes right; with a distance of 1 the tip is at
// 151,110 and the body starts at x 157.
void BubbleComponent::setPosition(const juce::Rectangle<int> &target)
{
    int w = 0, h = 0;
    getBubbleSize(w, h);
    // H includes the extra strip so that the whole body is centred or kept clear of the target;
    // the rectangle passed on has the plain h, since updatePathAndBounds() adds the strip itself.
    const int H = h + extraBelow, d = distance;
    const juce::Rectangle<int> U = userAreaAt(target.getCentre());
    const int left = target.getX() - U.getX(), right = U.getRight() - target.getRight();
    const int above = target.getY() - U.getY(), below = U.getBottom() - target.getBottom();
    int tipX = 0, tipY = 0, x = 0, y = 0;
    if (left > right && left > above && left > below) {
        tipX = target.getX() - d;
        tipY = target.getCentreY();
        x = target.getX() - d - w - 6;
        y = tipY - H / 2;
    } else if (right > above && right > below) {
        tipX = target.getRight() + d;
        tipY = target.getCentreY();
        x = target.getRight() + d + 6;
        y = tipY - H / 2;
    } else if (above > below) {
        tipX = target.getCentreX();
        tipY = target.getY() - d;
        x = tipX - w / 2;
        y = target.getY() - d - H - 6;
    } else {
        tipX = target.getCentreX();
        tipY = target.getBottom() + d;
        x = tipX - w / 2;
        y = target.getBottom() + d + 6;
    }
    updatePathAndBounds(tipX, tipY, {x, y, w, h});
}

void BubbleComponent::setPosition(int x, int y, const juce::Rectangle<int> &area)
{
    int w = 0, h = 0;
    getBubbleSize(w, h);
    if (centreMode) {
        setPositionUsingCenterMode(x, y, area, w, h);
        return;
    }
    const juce::Rectangle<int> U = userAreaAt({x, y});
    const bool roomAbove = area.getY() - h - 8 > U.getY();
    // Above is taken when the point lies in the upper half of the area and there is room, or when
    // a bubble below the point would cross the bottom of the screen.
    const bool upper = (y < area.getCentreY() && roomAbove) || y + h + 8 > U.getBottom();
    const int cy = upper ? area.getY() - h - 8 : area.getBottom() + 8;
    const int tipY = upper ? y - 5 : y + 5;
    // A bias of -1 forces the left side. A bias of 1 rules out the left as a preference, but a
    // bubble that would cross the right edge still goes left.
    const bool left =
        (x < area.getCentreX() && U.getX() + w + 15 < x && bias != 1) || x + w + 15 > U.getRight() || bias == -1;
    const int cx = left ? x - w - 15 : x + 15;
    const int tipX = left ? x - 5 : x + 5;
    updatePathAndBounds(tipX, tipY, {cx, cy, w, h});
}

void BubbleComponent::setPositionUsingCenterMode(int x, int y, const juce::Rectangle<int> &area, int w, int h)
{
    const juce::Rectangle<int> U = userAreaAt({x, y});
    const int cx = area.getCentreX() - w / 2;
    if (area.getBottom() + h + 8 > U.getBottom())
        updatePathAndBounds(x, area.getY(), {cx, area.getY() - h - 8, w, h});
    else
        updatePathAndBounds(x, y, {cx, area.getBottom() + 8, w, h});
}

// The shapes are built in screen coordinates and then moved into the component's own. If the
// outline spans x 100 to 180 and the margin is 4, the bounds start at 96 and are 88 wide, and
// content at 100 moves to 4. The tip is not moved and stays in screen coordinates.
void BubbleComponent::updatePathAndBounds(int tipX, int tipY, juce::Rectangle<int> area)
{
    content = area;
    tip = {tipX, tipY};
    outline.clear();
    const juce::Rectangle<float> body = area.withHeight(area.getHeight() + extraBelow).toFloat();
    const juce::Point<float> tipPoint{float(tipX), float(tipY)};
    const bool circle = useCircle && circleRadius != 0.0f;
    if (circle) {
        circleArea.clear();
        circleArea.addEllipse(tipPoint.x - circleRadius, tipPoint.y - circleRadius, 2 * circleRadius, 2 * circleRadius);
    }
    // The second rectangle is the largest area the balloon may use; joining the tip's pixel to the
    // body lets the arrow reach outside the body.
    if (showArrow)
        outline.addBubble(body, body.getUnion(juce::Rectangle<float>(tipPoint.x, tipPoint.y, 1.0f, 1.0f)), tipPoint,
                          cornerRadius, 6.0f);
    else
        outline.addRoundedRectangle(area.toFloat(), cornerRadius);
    juce::Rectangle<float> around = outline.getBounds();
    if (circle)
        around = around.getUnion(circleArea.getBounds());
    const int x0 = round_half_away(around.getX()), y0 = round_half_away(around.getY());
    const int x1 = round_half_away(around.getRight()), y1 = round_half_away(around.getBottom());
    const int m = round_half_away(outlineMargin);
    juce::Rectangle<int> bounds(x0 - m, y0 - m, std::max(0, x1 - x0 + 2 * m), std::max(0, y1 - y0 + 2 * m));
    const auto shift = juce::AffineTransform::translation(float(-bounds.getX()), float(-bounds.getY()));
    outline.applyTransform(shift);
    circleArea.applyTransform(shift);
    content.translate(-bounds.getX(), -bounds.getY());
    setBounds(bounds);
    repaint();
}

void BubbleComponent::paint(juce::Graphics &g)
{
    if (!showBubble)
        return;
    if (useColours) {
        const juce::Rectangle<float> r = outline.getBounds();
        g.setGradientFill(juce::ColourGradient::vertical(gradientTop, r.getY(), gradientBottom, r.getBottom()));
    } else {
        juce::Colour background = juce::Colours::white;
        static t_symbol *const name = gensym("toolbar_background_active");
        jcolor_getjucecolor(name, background);
        g.setColour(background);
    }
    g.fillPath(outline);
    g.setColour(outlineColour);
    g.strokePath(outline, juce::PathStrokeType(1.33f));
    // The saved state puts back the origin and clip when paint() ends. The clip takes in the extra
    // strip although paintContent() is told the height without it, so a kind of bubble may draw
    // there.
    juce::Graphics::ScopedSaveState saved(g);
    g.setOrigin(content.getPosition());
    g.reduceClipRegion(0, 0, content.getWidth(), content.getHeight() + extraBelow);
    paintContent(g, content.getWidth(), content.getHeight());
}

} // namespace vyl::editor
