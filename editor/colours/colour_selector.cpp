/*
 * The colour selector itself: its children by its flags, the colour with
 * its hue, saturation and brightness, the layout, the display modes and
 * buttons, and the selector over the swatch store.
 */
#include "colour_selector.h"

#include <cmath>

#include "vyl/dialogs.h"
#include "vyl/pathobject.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/swatches.h"
#include "vyl/translation.h"

namespace {

// Keeps one colour in two forms, RGBA and hue, saturation and brightness, and holds the child
// controls in step with it. Sliders enter through setCurrentColour, which derives the second form
// from the first; setHue and setSV go the other way. Each path ends in update, which refreshes the
// children and then tells the change listeners, unless a one-shot quiet mark is set. The swatch
// grid is made in resized, from a count the derived class takes from the store. This variable
// carries the display mode over to the next selector.
int s_lastDisplayMode = 2;

// Each id is the button's index in buttons_ plus one, so the order must match the texts in the
// constructor. The first three ids also serve as the display modes 1 to 3.
enum ButtonId { modeBytes = 1, modeUnit = 2, modeHex = 3, storeButton = 4, loadButton = 5, saveButton = 6 };

} // namespace

int JColourSelector::lastDisplayMode()
{
    return s_lastDisplayMode;
}

// Builds just the children the flags ask for; the other pointers stay null. 31 turns on all five
// flags (1 + 2 + 4 + 8 + 16). No swatches are made here, because a virtual call in this
// constructor would reach the base getNumSwatches and get 0.
JColourSelector::JColourSelector(int flags, int edgeGap, int innerGap)
    : flags_(flags), edgeGap_(edgeGap), displayMode_(s_lastDisplayMode), colour_(juce::Colours::white)
{
    if (flags_ & showSliders) {
        const char *names[] = {"red", "green", "blue", "alpha"};
        for (int i = 0; i < 4; i++) {
            sliders_[i] = std::make_unique<JColourComponentSlider>(*this, juce::String(str_tr(names[i])));
            sliders_[i]->addListener(this);
            addChildComponent(sliders_[i].get());
            sliders_[i]->setVisible(i < 3 || (flags_ & showAlphaChannel));
        }
    }
    if (flags_ & showButtons) {
        const char *texts[] = {"0-255", "0-1", "hex", str_tr("store"), str_tr("load"), str_tr("save")};
        for (int i = 0; i < 6; i++) {
            buttons_[i] = std::make_unique<ColourTextButton>(i + 1, juce::String(texts[i]));
            buttons_[i]->setClickingTogglesState(i < 4);
            buttons_[i]->addListener(this);
            addAndMakeVisible(buttons_[i].get());
        }
        buttons_[displayMode_ - 1]->setToggleState(true, juce::dontSendNotification);
    }
    if (flags_ & showColourspace) {
        colourSpace_ = std::make_unique<JColourSpaceView>(*this, innerGap);
        hueSelector_ = std::make_unique<JHueSelectorComp>(*this, innerGap);
        addAndMakeVisible(colourSpace_.get());
        addAndMakeVisible(hueSelector_.get());
    }
    if (flags_ & showColourAtTop) {
        preview_ = std::make_unique<ColourDisplayComp>(*this);
        addAndMakeVisible(preview_.get());
    }
    updateHSV();
    quietUpdate_ = true;
    update();
}

JColourSelector::~JColourSelector()
{
    for (auto &slider : sliders_)
        if (slider)
            slider->removeListener(this);
    for (auto &button : buttons_)
        if (button)
            button->removeListener(this);
}

void JColourSelector::setCurrentColour(juce::Colour colour, bool quiet)
{
    if (!(flags_ & showAlphaChannel))
        colour = colour.withAlpha(static_cast<juce::uint8>(255));
    if (colour == colour_)
        return;
    colour_ = colour;
    updateHSV();
    // Set only after the early return: a quiet mark left behind by an equal colour would swallow
    // the user's next change message.
    quietUpdate_ = quiet;
    update();
}

// A grey has no hue of its own, so h_ falls to 0 here. That is why setHue and setSV don't call it:
// the hue would be lost as soon as saturation or brightness reached 0.
void JColourSelector::updateHSV()
{
    colour_.getHSB(h_, s_, v_);
}

void JColourSelector::setHue(float hue)
{
    hue = juce::jlimit(0.0f, 1.0f, hue);
    // Compares the hue and not the colour: on a grey, RGB stays the same whatever the hue, yet the
    // strip and the field still have to follow.
    if (hue == h_)
        return;
    h_ = hue;
    colour_ = juce::Colour(h_, s_, v_, colour_.getFloatAlpha());
    update();
}

void JColourSelector::setSV(float saturation, float brightness)
{
    saturation = juce::jlimit(0.0f, 1.0f, saturation);
    brightness = juce::jlimit(0.0f, 1.0f, brightness);
    if (saturation == s_ && brightness == v_)
        return;
    s_ = saturation;
    v_ = brightness;
    colour_ = juce::Colour(h_, s_, v_, colour_.getFloatAlpha());
    update();
}

void JColourSelector::setDisplayMode(int mode)
{
    displayMode_ = juce::jlimit(1, 3, mode);
    s_lastDisplayMode = displayMode_;
    for (int i = 0; i < sliderCount(); i++)
        if (sliders_[i])
            sliders_[i]->updateText();
}

// Pushes the current colour to the children that exist, then notifies. Testing sliders_[0] and
// colourSpace_ is enough, since the constructor makes the four sliders together and the hue strip
// together with the field.
void JColourSelector::update()
{
    if (sliders_[0]) {
        const juce::uint8 bytes[] = {colour_.getRed(), colour_.getGreen(), colour_.getBlue(), colour_.getAlpha()};
        // Without dontSendNotification this would re-enter sliderValueChanged, which derives hue,
        // saturation and brightness anew from the RGB bytes.
        for (int i = 0; i < 4; i++)
            sliders_[i]->setValue(bytes[i], juce::dontSendNotification);
    }
    if (colourSpace_) {
        colourSpace_->updateIfNeeded();
        hueSelector_->updateMarker();
    }
    if ((flags_ & showColourAtTop) && preview_)
        preview_->repaint();
    // The mark covers one update only. The message is synchronous, so listeners run before the
    // setter returns and find the children already showing the new colour.
    if (quietUpdate_)
        quietUpdate_ = false;
    else
        sendSynchronousChangeMessage();
}

void JColourSelector::sliderValueChanged(juce::Slider *)
{
    auto byte = [this](int i) { return static_cast<juce::uint8>(juce::roundToInt(sliders_[i]->getValue())); };
    const juce::uint8 alpha = (flags_ & showAlphaChannel) ? byte(3) : static_cast<juce::uint8>(255);
    setCurrentColour(juce::Colour(byte(0), byte(1), byte(2), alpha));
}

void JColourSelector::buttonClicked(juce::Button *clicked)
{
    auto *button = dynamic_cast<ColourTextButton *>(clicked);
    if (!button)
        return;
    switch (button->getId()) {
    case modeBytes:
    case modeUnit:
    case modeHex: modeClicked(*button); break;
    case storeButton:
        storeMode_ = button->getToggleState();
        if (!storeMode_)
            repaint();
        break;
    case loadButton: loadSwatches(); break;
    case saveButton: saveSwatches(); break;
    default: break;
    }
}

/* The lit mode button stays lit; another one lit turns the others off. */
void JColourSelector::modeClicked(ColourTextButton &button)
{
    // The click has already toggled the button, so an unlit one here was the current mode; it is
    // relit and nothing else changes.
    if (!button.getToggleState()) {
        button.setToggleState(true, juce::dontSendNotification);
        return;
    }
    for (int id = modeBytes; id <= modeHex; id++)
        if (id != button.getId())
            buttons_[id - 1]->setToggleState(false, juce::dontSendNotification);
    setDisplayMode(button.getId());
}

void JColourSelector::setStoreMode(bool on)
{
    storeMode_ = on;
    if (buttons_[storeButton - 1])
        buttons_[storeButton - 1]->setToggleState(on, juce::sendNotification);
    repaint();
}

void JColourSelector::refreshSwatches()
{
    for (auto *swatch : swatchComponents_)
        swatch->repaint();
    repaint();
}

void JColourSelector::loadSwatches()
{
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {vyl_fourcc("JSON")};
    if (open_dialog(name, &path, &type, types, 1) != 0)
        return;
    swatches_load(name, path);
    // Loading replaces swatches, not the current colour, so listeners must not hear a change.
    quietUpdate_ = true;
    update();
    refreshSwatches();
}

void JColourSelector::saveSwatches()
{
    char name[MAX_PATH_CHARS] = "untitled.vylswatches";
    short path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {vyl_fourcc("JSON")};
    if (saveasdialog_extended(name, &path, &type, types, 1) == 0)
        swatches_write(name, path);
}

// Works out the heights of the other parts first and gives the colour field what is left. For 300
// by 420 with all flags, gap 4 and 56 swatches: swatches take 22 * 7 + 8 = 162, sliders min(126,
// 92) = 92, buttons 24 and the top 38, so the field gets 420 - 38 - 92 - 24 - 162 - 4 = 100. From
// there y runs down: sliders at 138, buttons at 234, swatch rows from 262.
void JColourSelector::resized()
{
    const int E = edgeGap_, W = getWidth(), H = getHeight();
    const int N = getNumSwatches();
    const int S = sliderCount();
    // Adding 7 before dividing rounds up to full rows of eight: 56 swatches give 7 rows, 57 give
    // 8.
    const int swatchSpace = N > 0 ? 22 * ((N + 7) / 8) + 2 * E : 0;
    const int sliderSpace = (flags_ & showSliders) ? juce::jmin(static_cast<int>(H * 0.3), 22 * S + E) : 0;
    const int buttonSpace = (flags_ & showButtons) ? E + 20 : 0;
    topSpace_ = (flags_ & showColourAtTop) ? juce::jmin(static_cast<int>(H * 0.2), 2 * E + 30) : E;

    int y = topSpace_;
    if (flags_ & showColourspace) {
        const int hueWidth = juce::jmin(50, static_cast<int>(W * 0.15));
        const int fieldHeight = H - topSpace_ - sliderSpace - buttonSpace - swatchSpace - E;
        colourSpace_->setBounds(E, topSpace_, W - hueWidth - E - 4, fieldHeight);
        hueSelector_->setBounds(colourSpace_->getRight() + 4, topSpace_, W - E - (colourSpace_->getRight() + 4),
                                fieldHeight);
        y = H - sliderSpace - buttonSpace - swatchSpace - E;
    }
    if (flags_ & showSliders) {
        const int sliderHeight = juce::jmax(4, sliderSpace / S);
        for (int i = 0; i < S; i++) {
            sliders_[i]->setBounds(static_cast<int>(W * 0.2), y, static_cast<int>(W * 0.72), sliderHeight - 2);
            y += sliderHeight;
        }
    }
    if (flags_ & showButtons) {
        const int by = y + E;
        int x = 2 * E;
        const int widths[] = {47, 37, 37};
        for (int i = 0; i < 3; i++) {
            buttons_[i]->setBounds(x, by, widths[i], 20);
            x += i == 0 ? 50 : 40;
        }
        x = W - 2 * E - 150;
        for (int i = 3; i < 6; i++) {
            buttons_[i]->setBounds(x, by, 47, 20);
            x += 50;
        }
        y += 2 * E + 20;
    }
    if ((flags_ & showColourAtTop) && preview_)
        preview_->setBounds(2 * E, 2 * E, W - 4 * E, topSpace_ - 4 * E);
    if (N > 0) {
        y += E;
        // Swatches are rebuilt only when the count changes; a plain resize just moves the existing
        // ones.
        if (swatchComponents_.size() != N) {
            swatchComponents_.clear();
            for (int i = 0; i < N; i++)
                addAndMakeVisible(swatchComponents_.add(new SwatchComponent(*this, i)));
        }
        // A width of 300 gives columns of 35, so each swatch is 31 wide with 2 pixels free on
        // either side.
        const int column = (W - 16) / 8;
        int x = 8;
        for (int i = 0; i < N; i++) {
            swatchComponents_[i]->setBounds(x + 2, y + 2, column - 4, 18);
            x += column;
            if ((i + 1) % 8 == 0) {
                x = 8;
                y += 22;
            }
        }
    }
}

void JColourSelector::paint(juce::Graphics &g)
{
    g.fillAll(juce::Colour::greyLevel(0.9f));
    if (flags_ & showSliders) {
        g.setColour(juce::Colours::black);
        g.setFont(vyl::editor::VylLookAndFeel::systemFont(11.0f, juce::Font::plain));
        for (int i = 0; i < sliderCount(); i++) {
            const auto &slider = *sliders_[i];
            g.drawText(slider.getName() + ":", 0, slider.getY(), slider.getX() - 8, slider.getHeight(),
                       juce::Justification::centredRight, false);
        }
    }
    if (!embedded_) {
        g.setColour(juce::Colours::black);
        g.drawRect(getLocalBounds(), 1);
    }
}

void JColourSelector::mouseDown(const juce::MouseEvent &)
{
    dragStart_ = getPosition();
}

void JColourSelector::mouseDrag(const juce::MouseEvent &e)
{
    // Screen positions are used because the selector moves under the mouse, which would shift
    // coordinates relative to it. From a start at (100, 50), a move of 10 right and 5 down gives
    // (110, 55), however many drag events it took.
    if (!embedded_)
        setTopLeftPosition(dragStart_ + (e.getScreenPosition() - e.getMouseDownScreenPosition()));
}

ColourSelectorWithSwatches::ColourSelectorWithSwatches(int flags, int edgeGap, int innerGap)
    : JColourSelector(flags, edgeGap, innerGap)
{
    setOpaque(true);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
    setBroughtToFrontOnMouseClick(true);
    setName("Colour");
    // Setting the size runs resized, which creates the swatches. It works from this constructor,
    // not the base one, since getNumSwatches now resolves to the override below.
    setSize(300, 420);
}

int ColourSelectorWithSwatches::getNumSwatches() const
{
    return static_cast<int>(swatches_count());
}

juce::Colour ColourSelectorWithSwatches::getSwatchColour(int index) const
{
    t_jrgba c = {0, 0, 0, 1};
    swatches_getcolor(index, &c);
    return juce::Colour::fromFloatRGBA(static_cast<float>(c.red), static_cast<float>(c.green),
                                       static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

void ColourSelectorWithSwatches::setSwatchColour(int index, const juce::Colour &colour)
{
    const t_jrgba c = {colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha()};
    swatches_setcolor(index, &c);
}
