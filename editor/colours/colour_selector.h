/*
 * The colour selector: a saturation and brightness field with a hue strip,
 * red, green, blue and alpha sliders whose text follows a display mode, a
 * row of small buttons (three modes, "store", "load", "save"), a preview
 * that drags out as a colour, and an optional grid of swatches.  It
 * broadcasts a change whenever the user changes the colour.
 * ColourSelectorWithSwatches shows the application's swatch store.
 */
#ifndef VYL_EDITOR_COLOURS_COLOUR_SELECTOR_H
#define VYL_EDITOR_COLOURS_COLOUR_SELECTOR_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/vyl_look_and_feel.h"

class JColourSelector;

/* A small text button with an id, in the system font at 11 pt bold. */
class ColourTextButton : public juce::TextButton {
public:
    ColourTextButton(int id, const juce::String &text);
    ~ColourTextButton() override;
    int getId() const { return id_; }

private:
    class Look : public vyl::editor::VylLookAndFeel {
    public:
        juce::Font getTextButtonFont(juce::TextButton &, int) override;
    };
    int id_;
    Look look_;
};

/* One of the four component sliders: 0..255 in steps of 1, its text in
   the selector's display mode. */
class JColourComponentSlider : public juce::Slider {
public:
    JColourComponentSlider(JColourSelector &owner, const juce::String &name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String &text) override;

private:
    JColourSelector &owner_;
};

/* The saturation (across) and brightness (down) field of the hue. */
class JColourSpaceView : public juce::Component {
public:
    JColourSpaceView(JColourSelector &owner, int innerGap);
    ~JColourSpaceView() override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    /* Repaints when the hue changed since the last paint; moves the marker. */
    void updateIfNeeded();

private:
    void pick(juce::Point<int> at);
    JColourSelector &owner_;
    int gap_;
    float lastHue_ = -1.0f;
    std::unique_ptr<juce::Component> marker_;
};

/* The strip of hues, top to bottom. */
class JHueSelectorComp : public juce::Component {
public:
    JHueSelectorComp(JColourSelector &owner, int innerGap);
    ~JHueSelectorComp() override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void updateMarker();

private:
    void pick(int y);
    JColourSelector &owner_;
    int gap_;
    std::unique_ptr<juce::Component> marker_;
};

/* The preview, which drags out as a colour. */
class ColourDisplayComp : public juce::Component {
public:
    explicit ColourDisplayComp(JColourSelector &owner) : owner_(owner) {}
    void paint(juce::Graphics &g) override;
    void mouseDrag(const juce::MouseEvent &e) override;

private:
    JColourSelector &owner_;
    bool dragging_ = false;
};

/* A swatch of the owner's store. */
class SwatchComponent : public juce::Component {
public:
    SwatchComponent(JColourSelector &owner, int index) : owner_(owner), index_(index) {}
    void paint(juce::Graphics &g) override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;

private:
    JColourSelector &owner_;
    int index_;
    bool over_ = false;
};

/* Paints a checkerboard of cells of the two greys, each under the colour. */
void paintCheckerboard(juce::Graphics &g, juce::Rectangle<int> area, int cell, juce::Colour colour);

class JColourSelector : public juce::Component,
                        public juce::ChangeBroadcaster,
                        private juce::Slider::Listener,
                        private juce::Button::Listener {
public:
    enum Flags {
        showAlphaChannel = 1,
        showColourAtTop = 2,
        showSliders = 4,
        showColourspace = 8,
        showButtons = 16,
    };

    JColourSelector(int flags, int edgeGap, int innerGap);
    ~JColourSelector() override;

    juce::Colour getCurrentColour() const { return colour_; }
    /* An equal colour does nothing; quiet sends no change message. */
    void setCurrentColour(juce::Colour colour, bool quiet = false);
    void setHue(float hue);
    void setSV(float saturation, float brightness);
    float getHue() const { return h_; }
    float getSaturation() const { return s_; }
    float getBrightness() const { return v_; }

    void setDisplayMode(int mode);
    int getDisplayMode() const { return displayMode_; }
    int getFlags() const { return flags_; }

    bool isInStoreMode() const { return storeMode_; }
    void setStoreMode(bool on);
    void setEmbedded(bool embedded) { embedded_ = embedded; }
    bool isEmbedded() const { return embedded_; }

    virtual int getNumSwatches() const { return 0; }
    virtual juce::Colour getSwatchColour(int) const { return juce::Colours::black; }
    virtual void setSwatchColour(int, const juce::Colour &) {}

    /* The children, for the owner and the tests. */
    JColourComponentSlider *getSlider(int index) const { return sliders_[index].get(); }
    ColourTextButton *getButton(int id) const { return buttons_[id - 1].get(); }
    JColourSpaceView *getColourSpace() const { return colourSpace_.get(); }
    JHueSelectorComp *getHueSelector() const { return hueSelector_.get(); }
    ColourDisplayComp *getPreview() const { return preview_.get(); }
    int getNumSwatchComponents() const { return swatchComponents_.size(); }
    SwatchComponent *getSwatchComponent(int i) const { return swatchComponents_[i]; }

    /* The mode the next selector starts in. */
    static int lastDisplayMode();

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;

protected:
    /* After the store changed from outside (a file loaded). */
    void refreshSwatches();

private:
    void update();
    void updateHSV();
    void sliderValueChanged(juce::Slider *) override;
    void buttonClicked(juce::Button *) override;
    void modeClicked(ColourTextButton &button);
    void loadSwatches();
    void saveSwatches();
    int sliderCount() const { return (flags_ & showAlphaChannel) ? 4 : 3; }

    int flags_;
    int edgeGap_;
    int displayMode_;
    juce::Colour colour_;
    float h_ = 0.0f, s_ = 0.0f, v_ = 0.0f;
    std::unique_ptr<JColourComponentSlider> sliders_[4];
    std::unique_ptr<ColourTextButton> buttons_[6];
    std::unique_ptr<JColourSpaceView> colourSpace_;
    std::unique_ptr<JHueSelectorComp> hueSelector_;
    std::unique_ptr<ColourDisplayComp> preview_;
    juce::OwnedArray<SwatchComponent> swatchComponents_;
    int topSpace_ = 0;
    bool storeMode_ = false;
    bool embedded_ = false;
    bool quietUpdate_ = false;
    juce::Point<int> dragStart_;
};

/* The selector over the application's 56 swatches: opaque, takes the
   keyboard focus and comes to the front on a click, named "Colour". */
class ColourSelectorWithSwatches : public JColourSelector {
public:
    ColourSelectorWithSwatches(int flags, int edgeGap, int innerGap);
    int getNumSwatches() const override;
    juce::Colour getSwatchColour(int index) const override;
    void setSwatchColour(int index, const juce::Colour &colour) override;
};

#endif
