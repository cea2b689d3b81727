/*
 * The colour selector's children: the small buttons, the component
 * sliders and their text, the colour field and the hue strip with their
 * markers, the preview that drags out as a colour, and the swatches.
 */
#include "colour_selector.h"

#include <cmath>
#include <cstdlib>

#include "vyl/internal/jdrag.h"

namespace {

/* Two circles marking the field's saturation and brightness. */
class JColourSpaceMarker : public juce::Component {
public:
    // The marker lies over the field, so it lets clicks fall through; otherwise a press on the
    // circles would not reach the field's own mouseDown.
    JColourSpaceMarker() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics &g) override
    {
        const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
        g.setColour(juce::Colour::greyLevel(0.1f));
        // A dark ring with a light one just inside it, so that one of them stands out on both
        // bright and dark parts of the field.
        g.drawEllipse(1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.0f);
        g.setColour(juce::Colour::greyLevel(0.9f));
        g.drawEllipse(2.0f, 2.0f, w - 4.0f, h - 4.0f, 1.0f);
    }
};

/* Two triangles either side of the strip at the hue. */
class JHueSelectorMarker : public juce::Component {
public:
    JHueSelectorMarker() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics &g) override
    {
        const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
        juce::Path p;
        // The tips meet the strip at half the marker's height: in a 20 by 10 marker they are at
        // (6, 5) and (14, 5). updateMarker puts that middle on the current hue.
        p.addTriangle(1.0f, 1.0f, w * 0.3f, h * 0.5f, 1.0f, h - 1.0f);
        p.addTriangle(w - 1.0f, 1.0f, w * 0.7f, h * 0.5f, w - 1.0f, h - 1.0f);
        g.setColour(juce::Colours::white.withAlpha(0.75f));
        g.fillPath(p);
        g.setColour(juce::Colours::black.withAlpha(0.75f));
        g.strokePath(p, juce::PathStrokeType(1.2f));
    }
};

// Turns a pixel position into its share of the span between the two gaps. With size 200 and gap 7
// the span is 186, so 100 gives 93 / 186 = 0.5. The result is not limited: position 0 gives about
// -0.04, and a drag past the far gap gives more than 1. A component too small to have a span gives
// 0 instead of a division by zero.
float fraction(int at, int gap, int size)
{
    const int span = size - 2 * gap;
    return span > 0 ? static_cast<float>(at - gap) / static_cast<float>(span) : 0.0f;
}

} // namespace

ColourTextButton::ColourTextButton(int id, const juce::String &text) : juce::TextButton(text), id_(id)
{
    setLookAndFeel(&look_);
}

ColourTextButton::~ColourTextButton()
{
    // look_ is a member and is destroyed before the TextButton base, so the base must stop using
    // it first.
    setLookAndFeel(nullptr);
}

juce::Font ColourTextButton::Look::getTextButtonFont(juce::TextButton &, int)
{
    return systemFont(11.0f, juce::Font::bold);
}

JColourComponentSlider::JColourComponentSlider(JColourSelector &owner, const juce::String &name)
    : juce::Slider(name), owner_(owner)
{
    setRange(0.0, 255.0, 1.0);
}

// The slider holds 0 to 255 whatever the display mode; just the text differs. 128 reads "128" in
// mode 1, "0.50" in mode 2 and "80" otherwise. The mode is asked for at each call, so text made
// earlier keeps its old form until it is built again.
juce::String JColourComponentSlider::getTextFromValue(double value)
{
    const int v = juce::roundToInt(value);
    switch (owner_.getDisplayMode()) {
    case 1: return juce::String(v);
    case 2: return juce::String(value / 255.0, 2);
    default: return juce::String::toHexString(v).toUpperCase();
    }
}

// The way back from getTextFromValue, and the two must agree on the modes. Typed values are
// limited to the range: "300" in mode 1 and "1FF" in mode 3 both give 255.
double JColourComponentSlider::getValueFromText(const juce::String &text)
{
    const juce::String t = text.trim();
    switch (owner_.getDisplayMode()) {
    case 1: return juce::jlimit(0, 255, t.getIntValue());
    // "0.5" gives 127.5, which the slider's step of 1 then rounds to a whole value.
    case 2: return juce::jlimit(0.0, 1.0, t.getDoubleValue()) * 255.0;
    case 3: return juce::jlimit(0, 255, t.getHexValue32());
    default: return 0.0;
    }
}

JColourSpaceView::JColourSpaceView(JColourSelector &owner, int innerGap)
    : owner_(owner), gap_(innerGap), marker_(std::make_unique<JColourSpaceMarker>())
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    addAndMakeVisible(marker_.get());
}

JColourSpaceView::~JColourSpaceView() = default;

// Saturation grows to the right and brightness upwards, at the owner's current hue, drawn in
// blocks of two by two pixels to save fills.
void JColourSpaceView::paint(juce::Graphics &g)
{
    const int G = gap_, W = getWidth(), H = getHeight();
    const auto inside = g.getClipBounds().getIntersection({G, G, W - 2 * G, H - 2 * G});
    const float hue = owner_.getHue();
    // Remembers the hue on show, so that updateIfNeeded repaints the field for a new hue but not
    // for a mere move of the marker.
    lastHue_ = hue;
    // Starting on an even pixel keeps the blocks on the same grid whichever part is repainted.
    // With a gap of 7 the first block starts at 6, just outside the span, which is why the
    // fractions below are limited to 0 to 1.
    for (int y = inside.getY() & ~1; y < inside.getBottom(); y += 2)
        for (int x = inside.getX() & ~1; x < inside.getRight(); x += 2) {
            const float s = juce::jlimit(0.0f, 1.0f, fraction(x, G, W));
            const float v = juce::jlimit(0.0f, 1.0f, 1.0f - fraction(y, G, H));
            g.setColour(juce::Colour(hue, s, v, 1.0f));
            g.fillRect(x, y, 2, 2);
        }
}

void JColourSpaceView::resized()
{
    // At twice the gap, the marker's centre lies one gap in from its corner; the positions set in
    // updateIfNeeded rely on this.
    marker_->setSize(2 * gap_, 2 * gap_);
    updateIfNeeded();
}

void JColourSpaceView::updateIfNeeded()
{
    if (owner_.getHue() != lastHue_)
        repaint();
    const int span_x = getWidth() - 2 * gap_, span_y = getHeight() - 2 * gap_;
    // The reverse of pick: for width 200, gap 7 and saturation 0.5 the left edge is at 93 and the
    // centre at 100, the point where fraction gives 0.5 again.
    marker_->setTopLeftPosition(juce::roundToInt(span_x * owner_.getSaturation()),
                                juce::roundToInt((1.0f - owner_.getBrightness()) * span_y));
}

void JColourSpaceView::pick(juce::Point<int> at)
{
    // The values go to the owner as they come, below 0 or above 1 when the pointer is in the gap
    // or outside the component.
    owner_.setSV(fraction(at.x, gap_, getWidth()), 1.0f - fraction(at.y, gap_, getHeight()));
}

void JColourSpaceView::mouseDown(const juce::MouseEvent &e)
{
    pick(e.getPosition());
}

void JColourSpaceView::mouseDrag(const juce::MouseEvent &e)
{
    pick(e.getPosition());
}

JHueSelectorComp::JHueSelectorComp(JColourSelector &owner, int innerGap)
    : owner_(owner), gap_(innerGap), marker_(std::make_unique<JHueSelectorMarker>())
{
    addAndMakeVisible(marker_.get());
}

JHueSelectorComp::~JHueSelectorComp() = default;

void JHueSelectorComp::paint(juce::Graphics &g)
{
    const int G = gap_, W = getWidth(), H = getHeight();
    const auto inside = g.getClipBounds().getIntersection({G, G, W - 2 * G, H - 2 * G});
    // One row for each pixel of height, with hue 0 at the top and 1 at the bottom, in full
    // saturation and brightness.
    for (int y = inside.getY(); y < inside.getBottom(); y++) {
        g.setColour(juce::Colour(juce::jlimit(0.0f, 1.0f, fraction(y, G, H)), 1.0f, 1.0f, 1.0f));
        g.fillRect(G, y, W - 2 * G, 1);
    }
}

void JHueSelectorComp::resized()
{
    updateMarker();
}

void JHueSelectorComp::updateMarker()
{
    // No gap is added to the top: the marker is two gaps high, so its middle falls on the row that
    // fraction maps back to this hue.
    marker_->setBounds(0, juce::roundToInt((getHeight() - 2 * gap_) * owner_.getHue()), getWidth(), 2 * gap_);
}

void JHueSelectorComp::pick(int y)
{
    owner_.setHue(fraction(y, gap_, getHeight()));
}

void JHueSelectorComp::mouseDown(const juce::MouseEvent &e)
{
    pick(e.y);
}

void JHueSelectorComp::mouseDrag(const juce::MouseEvent &e)
{
    pick(e.y);
}

// Lays the colour over both checkerboard shades, so an opaque colour hides the pattern and a
// translucent one lets it show. The cell size must be above zero, or the loops would not end.
void paintCheckerboard(juce::Graphics &g, juce::Rectangle<int> area, int cell, juce::Colour colour)
{
    const juce::Colour light = juce::Colour(0xFFDDDDDD).overlaidWith(colour);
    const juce::Colour white = juce::Colours::white.overlaidWith(colour);
    for (int y = 0; y * cell < area.getHeight(); y++)
        for (int x = 0; x * cell < area.getWidth(); x++) {
            g.setColour(((x + y) % 2) ? light : white);
            // Cells at the right and bottom are cut to the area: at width 25 and cell size 10 the
            // third cell is 5 wide.
            g.fillRect(juce::Rectangle<int>(area.getX() + x * cell, area.getY() + y * cell, cell, cell)
                           .getIntersection(area));
        }
}

void ColourDisplayComp::paint(juce::Graphics &g)
{
    paintCheckerboard(g, getLocalBounds(), 10, owner_.getCurrentColour());
}

void ColourDisplayComp::mouseDrag(const juce::MouseEvent &e)
{
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // mouseDrag comes again for each move of the pointer, so a drag already under way must not be
    // started a second time.
    if (!container || container->isDragAndDropActive())
        return;
    const juce::Colour c = owner_.getCurrentColour();
    const char *text = jdrag_color_tostring(nullptr, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(),
                                            c.getFloatAlpha());
    juce::Image image(juce::Image::ARGB, 16, 16, true);
    {
        // The inner block ends the drawing context before the image is changed and handed on.
        juce::Graphics ig(image);
        ig.fillAll(c);
        ig.setColour(juce::Colours::black);
        ig.drawRect(0, 0, 16, 16, 1);
    }
    image.multiplyAllAlphas(0.9f);
    // The image is centred under the pointer.
    const juce::Point<int> offset(-8, -8);
    container->startDragging(juce::String::fromUTF8(text ? text : ""), this, juce::ScaledImage(image), true, &offset,
                             &e.source);
}

void SwatchComponent::paint(juce::Graphics &g)
{
    const juce::Colour colour = owner_.getSwatchColour(index_);
    auto area = getLocalBounds();
    // While a swatch can be stored into, the one under the pointer gets a black frame, and the
    // colour shrinks by 2 pixels to leave it visible.
    if (owner_.isInStoreMode() && over_) {
        g.setColour(juce::Colours::black);
        g.drawRect(area, 1);
        area = area.reduced(2);
    }
    paintCheckerboard(g, area, 6, colour);
    if (over_) {
        g.setColour(colour.contrasting(1.0f));
        g.setFont(vyl::editor::VylLookAndFeel::systemFont(10.0f, juce::Font::bold));
        // Swatches are indexed from 0 but numbered from 1 for the user.
        g.drawSingleLineText(juce::String(index_ + 1), 3, 9);
    }
}

void SwatchComponent::mouseEnter(const juce::MouseEvent &)
{
    over_ = true;
    repaint();
}

void SwatchComponent::mouseExit(const juce::MouseEvent &)
{
    over_ = false;
    repaint();
}

// In store mode a click writes the current colour into the swatch and ends the mode, so one press
// of store serves one swatch. Otherwise the click makes the swatch's colour the current one.
void SwatchComponent::mouseDown(const juce::MouseEvent &)
{
    if (owner_.isInStoreMode()) {
        owner_.setStoreMode(false);
        owner_.setSwatchColour(index_, owner_.getCurrentColour());
        repaint();
    } else {
        owner_.setCurrentColour(owner_.getSwatchColour(index_));
    }
}
