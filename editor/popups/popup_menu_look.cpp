/*
 * The popup menus' look-and-feel: item sizes from the font, the line
 * factor and the margin, at least the fixed width; the background in its
 * own colour id.
 */
#include "vyl/internal/popup_menu_look.h"

#include <algorithm>
#include <cmath>

namespace vyl::editor {

namespace {

// Sizes popup items from the look's font and spacing, and fills the menu background from a
// separate colour id. The font starts as a 14-point sans serif, and the style functions change it
// and the spacing afterwards.
juce::Font system_font_14()
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
}

} // namespace

JPopupMenuLookAndFeel::JPopupMenuLookAndFeel() : font(system_font_14())
{
    // Copied once, so a later change to the toolkit's background colour does not alter the fill.
    setColour(popupMenuFillColourId, findColour(juce::PopupMenu::backgroundColourId));
}

JPopupMenuLookAndFeel::~JPopupMenuLookAndFeel() = default;

juce::Font JPopupMenuLookAndFeel::getPopupMenuFont()
{
    return font;
}

void JPopupMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator,
                                                      int standardMenuItemHeight, int &idealWidth, int &idealHeight)
{
    if (isSeparator) {
        juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, true, standardMenuItemHeight, idealWidth, idealHeight);
    } else {
        const juce::Font f = getPopupMenuFont();
        // With no standard height, a font height of 15 and a factor of 1.4, the height is 21. A
        // margin of 0 then uses that 21 on each side.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight
                                                 : static_cast<int>(std::round(f.getHeight() * lineHeightFactor));
        const int side = horizontalMargin > 0 ? horizontalMargin : idealHeight;
        idealWidth = f.getStringWidth(text) + 2 * side;
    }
    // A lower limit only; longer text still widens the menu.
    if (fixedWidth != 0)
        idealWidth = std::max(idealWidth, fixedWidth);
}

void JPopupMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics &g, int, int)
{
    g.fillAll(findColour(popupMenuFillColourId));
}

} // namespace vyl::editor
