/*
 * The dark menus' look: each colour is read from the theme in turn into
 * one colour, so a name the theme lacks leaves the colour the name before
 * it gave (transparent black before the first).
 */
#include "vyl/internal/dark_style_popup_menu.h"

#include "popup_menu.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jpatcher.h"
#include "vyl/symbol.h"

namespace vyl::editor {

void apply_dark_style(JPopupMenuLookAndFeel &look, double size, const t_jrgba *textcolor)
{
    juce::Colour c = juce::Colours::transparentBlack;
    auto read = [&c](const char *name) {
        jcolor_getjucecolor(gensym(name), c);
        return c;
    };
    const juce::Colour background = read("menu_background");
    look.setColour(popupMenuFillColourId, background);
    look.setColour(juce::PopupMenu::backgroundColourId, background);
    look.setColour(juce::PopupMenu::textColourId, read("menu_text"));
    look.setColour(juce::PopupMenu::headerTextColourId,
                   textcolor ? juce_color_from_jrgba(textcolor) : read("menu_headertext"));
    look.setColour(juce::PopupMenu::highlightedBackgroundColourId, read("menu_highlighted_background"));
    look.setColour(juce::PopupMenu::highlightedTextColourId, read("menu_highlighted_text"));
    look.setFont(popup_system_bold(size));
}

DarkStylePopupMenu::DarkStylePopupMenu(double size, const t_jrgba *textcolor)
{
    apply_dark_style(lookAndFeel, size, textcolor);
    setLookAndFeel(&lookAndFeel);
}

DarkStylePopupMenu &DarkStylePopupMenu::operator=(const juce::PopupMenu &other)
{
    juce::PopupMenu::operator=(other);
    setLookAndFeel(&lookAndFeel);
    return *this;
}

} // namespace vyl::editor

void jpopupmenu_setdarkstyle(t_jpopupmenu *menu, double size, t_jrgba *textcolor)
{
    if (menu)
        vyl::editor::apply_dark_style(menu->look, size, textcolor);
}
