/*
 * The message bar (message_bar_component.h): its contents, layout,
 * painting and clicks.
 */
#include "message_bar_component.h"

#include "vyl/internal/dictionary.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/simpleprefs.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

// Both closeLeft and paint build on this diameter, while the 6.0 half and the 3 and 9 offsets of
// the cross in paint are written out for 12. Change them together.
constexpr float kCloseSide = 12.0f;

/* The system font at 14, found through the drawing interface's fonts (a
   name like "Lato Regular" names a face, not a family). */
juce::Font system_font()
{
    t_jfont *f = jfont_create(systemfontsym()->s_name, JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_NORMAL, 14.0);
    // The font is copied out before f is destroyed, so the result does not depend on f. When no
    // font could be made, the toolkit's default at 14 stands in.
    juce::Font font = f ? *jfont_juce_font(f) : juce::Font(14.0f);
    jfont_destroy(f);
    return font;
}

// Counts as suppressed only when the preferences exist, hold the key as a number, and that number
// is not zero. A missing dictionary or key lets the message show.
bool suppressed(t_symbol *key)
{
    t_dictionary *prefs = simpleprefs_dictionary();
    t_atom_long value = 0;
    return prefs && dictionary_getlong(prefs, key, &value) == KERNEL_ERR_NONE && value != 0;
}

} // namespace

MessageBarComponent::MessageBarComponent() : font(system_font())
{
    // The width is left at 0 for the container to set. The height matters at once: the frame
    // slides the bar only when it is above 0.
    setSize(0, barHeight);
}

MessageBarComponent::~MessageBarComponent()
{
    removeHyperLink();
    dontShowBox.reset();
}

template <typename Fn> void MessageBarComponent::tellListeners(Fn fn)
{
    // A copy: a listener may remove itself or another while told.
    const juce::Array<MessageBarComponentListener *> told = listeners;
    // Walks the copy backwards, so listeners added as A, B, C are told C, B, A. A listener removed
    // during the round is still in the copy and is still told, so it must stay alive until the
    // round ends.
    for (int i = told.size(); --i >= 0;)
        fn(told.getUnchecked(i));
}

bool MessageBarComponent::setMessage(const juce::String &newPrefix, const juce::String &newText,
                                     const juce::String &linkText, const juce::String &url, t_symbol *key,
                                     juce::String &dontShowLabel)
{
    // Stored before anything else, because the resized calls below measure both strings to place
    // the link and to decide whether the box fits. They are also replaced when the bar is to stay
    // closed.
    prefix = newPrefix;
    text = newText;
    const bool quiet = key && suppressed(key);
    if (text.isEmpty() || quiet) {
        removeHyperLink();
        // The key goes together with its box, so no preference stays bound to a message that is
        // not shown.
        dontShowKey = nullptr;
        dontShowBox.reset();
        repaint();
        return true;
    }
    setDontShowAgain(key, dontShowLabel);
    if (linkText.isNotEmpty() || url.isNotEmpty())
        addHyperLink(linkText, url);
    else
        removeHyperLink();
    repaint();
    return false;
}

void MessageBarComponent::setDontShowAgain(t_symbol *key, juce::String &label)
{
    dontShowKey = key;
    if (!key) {
        dontShowBox.reset();
        return;
    }
    // An empty label means the translated default text. The caller's string is only read.
    const juce::String shown = label.isNotEmpty() ? label : juce::String::fromUTF8(str_tr("Don't show again"));
    if (dontShowBox) {
        // A new message's box: its own label, not yet ticked.
        dontShowBox->setButtonText(shown);
        // Sent without notification because dontShowKey already holds the new key: a notified
        // change would reach buttonClicked and write 0 under it.
        dontShowBox->setToggleState(false, juce::dontSendNotification);
        resized();
        return;
    }
    dontShowBox = std::make_unique<CheckBoxToggleButton>(shown);
    // Set before resized runs, which reads the box's own font height to work out its width.
    dontShowBox->font = font;
    dontShowBox->colourName = gensym("inspector_disabled_text");
    dontShowBox->addListener(this);
    addAndMakeVisible(*dontShowBox);
    resized();
}

void MessageBarComponent::addHyperLink(const juce::String &linkText, const juce::String &url)
{
    removeHyperLink();
    linkUrl = std::make_unique<juce::URL>(url);
    // Kept apart from linkUrl as the plain string the listeners read. With no address, the link
    // text itself serves as one.
    linkAddress = url.isNotEmpty() ? url : linkText;
    linkButton = std::make_unique<VylHyperlinkButton>(linkText, *linkUrl);
    linkButton->addListener(this);
    addAndMakeVisible(*linkButton);
    resized();
}

void MessageBarComponent::removeHyperLink()
{
    linkButton.reset();
    linkUrl.reset();
    linkAddress.clear();
}

void MessageBarComponent::addListener(MessageBarComponentListener *listener)
{
    // Duplicates are not filtered: a listener added twice is told twice and has to be removed
    // twice, since removeListener takes out one entry per call.
    listeners.add(listener);
}

void MessageBarComponent::removeListener(MessageBarComponentListener *listener)
{
    const int at = listeners.indexOf(listener);
    if (at >= 0)
        listeners.remove(at);
}

// Measures what stands before the link, not the link itself: prefix, colon and text. With 50, 4
// and 100 pixels this gives 154, and resized puts the link at 184. The cap at the bar's width less
// 36 keeps the link's left edge at least 6 pixels inside the right end.
int MessageBarComponent::hyperLinkWidth() const
{
    int width = font.getStringWidth(text);
    if (prefix.isNotEmpty())
        width += font.getStringWidth(prefix) + font.getStringWidth(":");
    return juce::jmin(width, getWidth() - 36);
}

// The colon is counted even when the prefix is empty, so a message without a prefix still starts a
// colon's width further right than the fixed margin.
int MessageBarComponent::prefixWidth() const
{
    return font.getStringWidth(prefix) + font.getStringWidth(":");
}

float MessageBarComponent::closeLeft() const
{
    const float h = float(getHeight());
    // Must agree with cx in paint. At height 26 the circle starts 13 - 6 + 12 = 19 pixels from the
    // right end, or 18 while it is pressed.
    return float(getWidth()) - (h / 2.0f - 6.0f + kCloseSide) + (closeHighlighted ? 1.0f : 0.0f);
}

void MessageBarComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    if (linkButton) {
        juce::Font underlined = font;
        underlined.setUnderline(true);
        linkButton->setFont(underlined, false, juce::Justification::centred);
        linkButton->setBounds(hyperLinkWidth() + 30, 0, underlined.getStringWidth(linkButton->getButtonText()) + 3, h);
    }
    if (dontShowBox) {
        // The label plus room for the tick: with a font height of 14 that is 21 pixels, so a
        // 100-pixel label gives a box of 121.
        const int boxWidth =
            font.getStringWidth(dontShowBox->getButtonText()) + int(dontShowBox->font.getHeight() - 1.0f + 8.0f);
        // Leaves 12 pixels before the close button. In a bar 400 wide and 26 high the button
        // starts at 381, so a box of 121 starts at 248.
        dontShowBox->setBounds(int(closeLeft() - float(boxWidth) - 12.0f), 0, boxWidth, h);
        // Never over the message: too narrow a bar hides the box.
        dontShowBox->setVisible(boxWidth + prefixWidth() + font.getStringWidth(text) + 12 + 36 < w);
    }
}

void MessageBarComponent::paint(juce::Graphics &g)
{
    const float w = float(getWidth()), h = float(getHeight());
    g.setGradientFill(juce::ColourGradient(juce::Colour(255, 242, 182), 0, 0, juce::Colour(250, 231, 147), 0, h, false));
    g.fillAll();
    g.setColour(juce::Colours::black);
    if (prefix.isNotEmpty()) {
        juce::Font underlined = font;
        underlined.setUnderline(true);
        g.setFont(underlined);
        g.drawText(prefix, juce::Rectangle<float>(10, 0, w - h, h), juce::Justification::centredLeft, true);
        g.setFont(font);
        // Drawn on its own in the plain font so that the underline ends with the prefix.
        g.drawText(":", juce::Rectangle<float>(10.0f + float(underlined.getStringWidth(prefix)), 0, 100, h),
                   juce::Justification::centredLeft, true);
    }
    g.setFont(font);
    // The 16 is the left margin of 10 plus a gap of 6 after the colon.
    const float x0 = float(prefixWidth() + 16);
    // The 22 pixels kept free clear the close button, which takes 19 at height 26. A bar too
    // narrow for any text skips the drawing, so the rectangle never gets a negative width.
    if (w - x0 > 22)
        g.drawText(text, juce::Rectangle<float>(x0, 0, w - x0 - 22, h), juce::Justification::centredLeft, true);
    const float shift = closeHighlighted ? 1.0f : 0.0f;
    const float cx = w - h / 2.0f - 6.0f + shift, cy = h / 2.0f - 6.0f + shift;
    g.setColour(juce::Colours::grey);
    g.fillEllipse(cx, cy, kCloseSide, kCloseSide);
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    g.drawLine(cx + 3, cy + 3, cx + 9, cy + 9, 1.5f);
    g.drawLine(cx + 3, cy + 9, cx + 9, cy + 3, 1.5f);
    g.setColour(juce::Colour(182, 186, 192));
    g.fillRect(0.0f, h - 1.0f, w, 1.0f);
}

void MessageBarComponent::mouseDown(const juce::MouseEvent &e)
{
    // The whole square at the right end counts as the close button, not just the circle: at 400 by
    // 26 it begins at x 374. A press there only arms the button and mouseUp decides, whereas a
    // press elsewhere is reported at once.
    if (e.x >= getWidth() - getHeight()) {
        closeDown = closeHighlighted = true;
        repaint();
        return;
    }
    tellListeners([this](MessageBarComponentListener *l) { l->messageBarClicked(this); });
}

void MessageBarComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!closeDown)
        return;
    const int w = getWidth(), h = getHeight();
    // The same square as in mouseDown, now bounded on all sides because a drag can leave the bar.
    // Leaving it lifts the highlight and coming back restores it, as long as the button is held.
    const bool over = e.y >= 0 && e.y < h && e.x >= w - h && e.x < w;
    if (over != closeHighlighted) {
        closeHighlighted = over;
        repaint();
    }
}

void MessageBarComponent::mouseUp(const juce::MouseEvent &)
{
    if (!closeDown)
        return;
    closeDown = false;
    // The highlight tells whether the pointer was last over the square, so dragging away before
    // release cancels the click. It is cleared first so that listeners find the button released.
    // The bar is still used after they return, so they must not delete it.
    if (closeHighlighted) {
        closeHighlighted = false;
        tellListeners([this](MessageBarComponentListener *l) { l->messageBarClearButtonClicked(this); });
    }
    repaint();
}

void MessageBarComponent::buttonClicked(juce::Button *button)
{
    if (button == dontShowBox.get()) {
        // Only the preference changes here and the bar stays open; suppressed reads the value at
        // the next setMessage. Unticking writes 0, which lets the message show again.
        if (dontShowKey)
            if (t_dictionary *prefs = simpleprefs_dictionary())
                dictionary_appendlong(prefs, dontShowKey, button->getToggleState() ? 1 : 0);
        return;
    }
    if (button == linkButton.get())
        tellListeners([this, button](MessageBarComponentListener *l) { l->messageBarLinkButtonClicked(this, button); });
}

} // namespace vyl::editor
