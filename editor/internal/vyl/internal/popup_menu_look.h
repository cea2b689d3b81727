/*
 * The look of popup menus: a font and a minimum item width per menu, the
 * line-height factor, horizontal margin and style number the styles set,
 * and the colour id that fills a menu's background.
 */
#ifndef VYL_EDITOR_POPUP_MENU_LOOK_H
#define VYL_EDITOR_POPUP_MENU_LOOK_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

/* The colour id with which a popup menu's background is filled. */
constexpr int popupMenuFillColourId = 0x2740001;

class JPopupMenuLookAndFeel : public juce::LookAndFeel_V4 {
public:
    JPopupMenuLookAndFeel();
    ~JPopupMenuLookAndFeel() override;

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator, int standardMenuItemHeight,
                                   int &idealWidth, int &idealHeight) override;
    void drawPopupMenuBackground(juce::Graphics &g, int width, int height) override;

    void setFont(const juce::Font &f)
    {
        font = f;
    }

    juce::Font font;
    int fixedWidth = 0;
    double lineHeightFactor = 1.5;
    int horizontalMargin = 0;
    int styleNumber = 1;
};

} // namespace vyl::editor

#endif
