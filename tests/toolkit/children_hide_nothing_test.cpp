// A component whose children hide nothing behind them while painting (the
// toolkit's setChildrenHideNothing), without a display: a scene painted
// into an image is the same with it as without, while the paints behind
// an opaque child are no longer clipped around it: the ancestors', the
// component's own and its earlier children's.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace {

// Fills itself with a colour (wholly, when opaque) and records whether the
// probe area, in its parent's parent's coordinates, was inside its clip.
struct Filler : juce::Component {
    Filler(juce::Colour colour, bool opaque) : colour(colour)
    {
        setOpaque(opaque);
    }
    void paint(juce::Graphics &g) override
    {
        g.setColour(colour);
        if (isOpaque())
            g.fillAll();
        else
            g.fillEllipse(getLocalBounds().toFloat());
        if (probe)
            probedInClip = g.clipRegionIntersects(getLocalArea(probeSpace, *probe));
    }

    juce::Colour colour;
    const juce::Component *probeSpace = nullptr;
    const juce::Rectangle<int> *probe = nullptr;
    bool probedInClip = false;
};

// A background, a layer over it and, in the layer, translucent rounds with
// one opaque square over part of them.
struct Scene {
    explicit Scene(bool hideNothing) : background(juce::Colours::white, true)
    {
        background.setBounds(0, 0, 120, 100);
        background.addAndMakeVisible(layer);
        layer.setBounds(0, 0, 120, 100);
        layer.setInterceptsMouseClicks(false, true);
        layer.setChildrenHideNothing(hideNothing);
        for (int k = 0; k < 6; ++k) {
            rounds.push_back(std::make_unique<Filler>(juce::Colours::blue.withAlpha(0.5f), false));
            rounds.back()->setBounds(10 + 15 * k, 30 + 5 * k, 30, 30);
            layer.addAndMakeVisible(*rounds.back());
        }
        square.setBounds(40, 40, 20, 20);
        layer.addAndMakeVisible(square);
        background.probeSpace = rounds[2]->probeSpace = &background;
        background.probe = rounds[2]->probe = &underSquare;
    }

    juce::Image paint()
    {
        juce::Image image(juce::Image::ARGB, 120, 100, true);
        juce::Graphics g(image);
        background.paintEntireComponent(g, true);
        return image;
    }

    const juce::Rectangle<int> underSquare{44, 44, 8, 8};
    Filler background;
    juce::Component layer;
    std::vector<std::unique_ptr<Filler>> rounds;
    Filler square{juce::Colours::red, true};
};

bool same_pixels(const juce::Image &a, const juce::Image &b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(ChildrenHideNothing, TheSceneIsTheSameAndNothingBehindAnOpaqueChildIsClippedAroundIt)
{
    Scene clipping(false), hiding(true);
    EXPECT_FALSE(clipping.layer.childrenHideNothing());
    EXPECT_TRUE(hiding.layer.childrenHideNothing());
    const juce::Image before = clipping.paint(), after = hiding.paint();
    EXPECT_TRUE(same_pixels(before, after));
    EXPECT_EQ(after.getPixelAt(50, 50), juce::Colour(juce::Colours::red)) << "the square on top";

    EXPECT_FALSE(clipping.background.probedInClip) << "the ancestor clipped around the square";
    EXPECT_FALSE(clipping.rounds[2]->probedInClip) << "the earlier child clipped around the square";
    EXPECT_TRUE(hiding.background.probedInClip);
    EXPECT_TRUE(hiding.rounds[2]->probedInClip);
}

} // namespace
