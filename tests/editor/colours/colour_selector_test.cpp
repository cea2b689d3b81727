// The colour selector off screen: alpha kept only when shown, slider text
// typed in each display mode, the display-mode buttons and the mode the
// next selector takes, no change message for the current colour or a quiet
// one, the swatches (a click picks, in store mode stores and ends the
// mode), and an embedded selector that neither moves nor draws its outline.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"
#include "temp_home.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/swatches.h"

namespace {

class Counter : public juce::ChangeListener {
public:
    // The tests read the count straight after a call without running the message loop, so it only
    // adds up because the selector notifies its listeners synchronously.
    void changeListenerCallback(juce::ChangeBroadcaster *) override { ++changes; }
    int changes = 0;
};

void click(juce::Button &button)
{
    // JUCE delivers a triggered click through the message queue, so the loop has to run for a
    // moment before the effect can be checked.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

juce::MouseEvent press_on(juce::Component &c)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, {}, {}, {}, {}, {}, &c, &c,
                            juce::Time(), {}, juce::Time(), 1, false);
}

/* What typing the text into the slider's box does: read, snapped, set. */
double typed(juce::Slider &slider, const char *text)
{
    // The synchronous notification lets the selector update its colour before this returns, so a
    // caller can compare that colour at once.
    slider.setValue(slider.getValueFromText(text), juce::sendNotificationSync);
    return slider.getValue();
}

class ColourSelector : public ::testing::Test {
protected:
    void SetUp() override { startup_application(); }
    TempHome home_;
};

TEST_F(ColourSelector, AlphaIsKeptOnlyWhereItShows)
{
    JColourSelector opaque(JColourSelector::showSliders, 4, 7);
    opaque.setCurrentColour(juce::Colour::fromFloatRGBA(1, 0, 0, 0.5f));
    EXPECT_EQ(opaque.getCurrentColour(), juce::Colours::red);
    EXPECT_FALSE(opaque.getSlider(3)->isVisible());

    JColourSelector alpha(JColourSelector::showSliders | JColourSelector::showAlphaChannel, 4, 7);
    alpha.setCurrentColour(juce::Colour::fromFloatRGBA(1, 0, 0, 0.5f));
    // Half of 255 is 127.5, which is rounded to 128 when the colour is stored in eight bits.
    EXPECT_EQ(alpha.getCurrentColour().getAlpha(), 128);
    EXPECT_TRUE(alpha.getSlider(3)->isVisible());
    EXPECT_EQ(alpha.getSlider(3)->getValue(), 128);
}

TEST_F(ColourSelector, TextTypedIntoASliderInEachMode)
{
    JColourSelector selector(JColourSelector::showSliders | JColourSelector::showButtons, 4, 7);
    // Mode 1 reads whole numbers, mode 2 fractions of 255 and mode 3 hexadecimal. Out-of-range
    // text is clamped, so "300" gives 255 and, in mode 2, "7" gives 1.00. "1a" is 1 * 16 + 10 =
    // 26, while "0.5" becomes 127.5, snaps to 128 and is shown as 128 / 255 = "0.50".
    const struct {
        int mode;
        const char *text;
        double value;
        const char *shown;
    } cases[] = {
        {1, "300", 255, "255"}, {1, "-5", 0, "0"},     {1, "17", 17, "17"},       {3, "ff", 255, "FF"},
        {3, "1a", 26, "1A"},    {2, "0.5", 128, "0.50"}, {2, "7", 255, "1.00"},   {2, "0", 0, "0.00"},
    };
    for (const auto &c : cases) {
        // The mode comes first because it decides both how the text is read and how the value is
        // written back.
        selector.setDisplayMode(c.mode);
        auto &red = *selector.getSlider(0);
        EXPECT_EQ(typed(red, c.text), c.value) << c.mode << " " << c.text;
        EXPECT_EQ(red.getTextFromValue(red.getValue()), c.shown) << c.mode << " " << c.text;
        EXPECT_EQ(selector.getCurrentColour().getRed(), c.value) << "the slider sets the colour";
    }
    // The last case left the selector in mode 2. Reading the text alone skips the rounding that
    // setValue does, so the half is still there.
    EXPECT_EQ(selector.getSlider(0)->getValueFromText("0.5"), 127.5) << "half of 255 before the step";
}

TEST_F(ColourSelector, TheLitModeButtonStaysLitAndTheModeCarriesOn)
{
    const int flags = JColourSelector::showSliders | JColourSelector::showButtons;
    JColourSelector first(flags, 4, 7);
    // A new selector takes over the mode last used, possibly by another test, so the starting mode
    // is set explicitly.
    first.setDisplayMode(2);
    click(*first.getButton(2));
    EXPECT_TRUE(first.getButton(2)->getToggleState()) << "clicking the lit one keeps it lit";
    EXPECT_EQ(first.getDisplayMode(), 2);
    click(*first.getButton(3));
    EXPECT_TRUE(first.getButton(3)->getToggleState());
    EXPECT_FALSE(first.getButton(2)->getToggleState());
    EXPECT_FALSE(first.getButton(1)->getToggleState());
    EXPECT_EQ(first.getDisplayMode(), 3);
    EXPECT_EQ(first.getSlider(0)->getTextFromValue(255), "FF");

    // Built only after the click that chose mode 3, since a selector takes its mode over when it
    // is constructed.
    JColourSelector next(flags, 4, 7);
    EXPECT_EQ(next.getDisplayMode(), 3);
    EXPECT_TRUE(next.getButton(3)->getToggleState());
    // Leaves mode 2 as the one carried on, instead of the hexadecimal mode chosen here.
    next.setDisplayMode(2);
}

TEST_F(ColourSelector, ChangesAreBroadcastOnlyForNewColoursThatAreNotQuiet)
{
    JColourSelector selector(31, 4, 7);
    selector.setSize(300, 300);
    Counter counter;
    selector.addChangeListener(&counter);
    selector.setCurrentColour(juce::Colours::red);
    EXPECT_EQ(counter.changes, 1);
    selector.setCurrentColour(juce::Colours::red);
    EXPECT_EQ(counter.changes, 1) << "the current colour again";
    selector.setCurrentColour(juce::Colours::blue, true);
    EXPECT_EQ(counter.changes, 1) << "quiet";
    EXPECT_EQ(selector.getSlider(2)->getValue(), 255) << "quiet still shows it";
    // The count goes from 1 to 3: one change for the hue and one for saturation and brightness,
    // both starting from the quietly set blue.
    selector.setHue(0.5f);
    selector.setSV(0.5f, 0.5f);
    EXPECT_EQ(counter.changes, 3);
    // Repeating the same pair adds nothing. Hue 7 is clamped to 1 and differs from 0.5, which
    // makes the fourth change; hue 1 then equals the clamped value and is ignored.
    selector.setSV(0.5f, 0.5f);
    selector.setHue(7.0f);
    selector.setHue(1.0f);
    EXPECT_EQ(counter.changes, 4) << "a clamped hue equal to the last changes nothing";
    // The counter is declared after the selector and so is destroyed first; removing it here keeps
    // the selector from holding a dangling listener.
    selector.removeChangeListener(&counter);
}

TEST_F(ColourSelector, SwatchesPickAndInStoreModeStoreOnce)
{
    ColourSelectorWithSwatches selector(31, 4, 7);
    ASSERT_EQ(selector.getNumSwatchComponents(), 56);
    EXPECT_EQ(selector.getName(), "Colour");
    EXPECT_EQ(selector.getWidth(), 300);
    EXPECT_EQ(selector.getHeight(), 420);

    SwatchComponent &white = *selector.getSwatchComponent(1);
    // The swatch acts on the press itself, so calling the handler directly is enough and no
    // message loop is needed.
    white.mouseDown(press_on(white));
    EXPECT_EQ(selector.getCurrentColour(), juce::Colours::white);

    selector.setCurrentColour(juce::Colour(10, 20, 30));
    click(*selector.getButton(4));
    // Fatal on failure, because outside store mode the press below would pick the swatch's colour
    // instead of storing the current one.
    ASSERT_TRUE(selector.isInStoreMode());
    // With 56 swatches the indices run from 0 to 55, so this also covers the upper bound.
    SwatchComponent &last = *selector.getSwatchComponent(55);
    last.mouseDown(press_on(last));
    EXPECT_FALSE(selector.isInStoreMode());
    EXPECT_FALSE(selector.getButton(4)->getToggleState());
    EXPECT_EQ(selector.getSwatchColour(55), juce::Colour(10, 20, 30));
    // Reads the colour back through the swatch functions as well as the selector, to show that
    // storing reached the shared swatches: blue 30 is kept as 30 / 255, about 0.118.
    t_jrgba stored = {};
    swatches_getcolor(55, &stored);
    EXPECT_NEAR(stored.blue, 30 / 255.0, 1e-6);
}

TEST_F(ColourSelector, AnEmbeddedSelectorNeitherMovesNorDrawsItsOutline)
{
    for (bool embedded : {false, true}) {
        JColourSelector selector(JColourSelector::showSliders, 4, 7);
        selector.setBounds(10, 10, 100, 100);
        selector.setEmbedded(embedded);
        // The image starts out transparent, so a black pixel can only come from painting. The two
        // probes sit halfway along the left edge and the bottom edge.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        selector.paintEntireComponent(g, false);
        EXPECT_EQ(image.getPixelAt(0, 50) == juce::Colours::black, !embedded) << embedded;
        EXPECT_EQ(image.getPixelAt(50, 99) == juce::Colours::black, !embedded) << embedded;
        // A background drag of 15, 5 on the screen.
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent down(source, {50, 50}, {}, {}, {}, {}, {}, {}, &selector, &selector, juce::Time(),
                                    {50, 50}, juce::Time(), 1, false);
        // The press has to come before the drag, which is measured from it. From 50, 50 to 65, 55
        // is a move of 15, 5, taking a free selector from 10, 10 to 25, 15.
        selector.mouseDown(down);
        selector.mouseDrag(down.withNewPosition(juce::Point<float>(65, 55)));
        EXPECT_EQ(selector.getPosition(), embedded ? juce::Point<int>(10, 10) : juce::Point<int>(25, 15)) << embedded;
    }
}

} // namespace
