// Where a toolbar caption goes: beside its anchor on the side away from the
// toolbar's edge, centred along the toolbar, and moved (never resized) to
// lie inside the limits; a new text keeps the edge it is anchored by.
#include <gtest/gtest.h>

#include "toolbar_caption_component.h"

namespace {

using vyl::editor::ToolbarCaptionComponent;

// Each row is one call of the static placing function, so no caption is built. Sides are numbered
// 0 bottom, 1 top, 2 left, 3 right. In the first row the anchor's centre is 300 + 29/2 = 314, less
// half of 81 gives x 274, and 466 less the height 26 gives y 440.
TEST(ToolbarCaption, PlacedBesideTheAnchorAndMovedInsideTheLimits)
{
    // These limits span x 100 to 700 and y 100 to 500, off the origin so that a clamp to zero
    // would fail. An 81-wide caption can start no further right than 619, nor lower than 474.
    const juce::Rectangle<int> limits(100, 100, 600, 400);
    struct Case {
        const char *what;
        juce::Rectangle<int> anchor;
        int side, width;
        juce::Rectangle<int> expected;
    } cases[] = {
        {"bottom: centred above", {300, 466, 29, 34}, 0, 81, {274, 440, 81, 26}},
        {"top: centred below", {300, 100, 29, 34}, 1, 81, {274, 134, 81, 26}},
        {"left: to the right, centred across", {100, 200, 34, 29}, 2, 81, {134, 201, 81, 26}},
        {"right: to the left", {666, 200, 34, 29}, 3, 81, {585, 201, 81, 26}},
        {"past the left limit: shifted right", {90, 466, 29, 34}, 0, 81, {100, 440, 81, 26}},
        {"past the right limit: shifted left", {690, 466, 29, 34}, 0, 81, {619, 440, 81, 26}},
        {"above the limits: moved down", {300, 90, 29, 34}, 0, 81, {274, 100, 81, 26}},
        {"below the limits: moved up", {100, 490, 34, 29}, 2, 81, {134, 474, 81, 26}},
        {"wider than the limits: starts at their left", {300, 466, 29, 34}, 0, 700, {100, 440, 700, 26}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, ToolbarCaptionComponent::placed(c.anchor, c.side, limits, c.width)) << c.what;
}

// Side 1 is not tried here.
TEST(ToolbarCaption, ANewTextKeepsTheAnchoredEdgeAndTheWindowTitle)
{
    // The limits are roomy on purpose: a caption pushed back inside them would no longer keep its
    // anchored edge.
    const juce::Rectangle<int> limits(0, 0, 1000, 800);
    for (int side : {0, 2, 3}) {
        ToolbarCaptionComponent caption(nullptr, "Zoom", {400, 400, 34, 34}, side, limits, juce::Colours::black,
                                        juce::Colours::white, false);
        const juce::Rectangle<int> before = caption.getBounds();
        caption.setText("A much longer caption text");
        // The centre may differ by one, because halving an odd width drops half a unit.
        const juce::Rectangle<int> after = caption.getBounds();
        EXPECT_GT(after.getWidth(), before.getWidth()) << side;
        EXPECT_EQ(26, after.getHeight());
        EXPECT_EQ(juce::String("A much longer caption text"), caption.getName());
        if (side == 2)
            EXPECT_EQ(before.getX(), after.getX()) << "left side: the left edge stays";
        else if (side == 3)
            EXPECT_EQ(before.getRight(), after.getRight()) << "right side: the right edge stays";
        else
            EXPECT_NEAR(before.getCentreX(), after.getCentreX(), 1) << "bottom: the centre stays";
    }
}

} // namespace
