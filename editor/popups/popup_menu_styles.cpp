/*
 * The styles of popup menus: the two standard ones (font, theme colours,
 * spacing in one call), colours, the header colour, the font and the
 * fixed width of one menu.
 */
#include "popup_menu.h"

#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jgraphics_font.h"
#include "vyl/jpatcher.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

namespace {

/* The medium-weight sans serif of style 2, and what stands in for it. */
constexpr const char *style2Family = "Lato Medium";
// Used when style2_family finds no medium weight installed.
constexpr const char *style2Fallback = "DejaVu Sans";

// Copies the juce::Font out before the t_jfont is destroyed; if none could be made, a default font
// of that size stands in.
juce::Font made_font(const char *family, t_jgraphics_font_weight weight, double size)
{
    t_jfont *f = jfont_create(family, JGRAPHICS_FONT_SLANT_NORMAL, weight, size);
    juce::Font font = f ? *jfont_juce_font(f) : juce::Font(static_cast<float>(size));
    jfont_destroy(f);
    return font;
}

const char *style2_family()
{
    // Checked once per process, so a font installed later is not noticed. The weight may be listed
    // as a family of its own or as a style of "Lato", hence the two lookups.
    static const bool installed = juce::Font::findAllTypefaceNames().contains("Lato Medium") ||
                                  juce::Font::findAllTypefaceStyles("Lato").contains("Medium");
    return installed ? style2Family : style2Fallback;
}

// A name the theme lacks gives alpha 0, which apply() takes as "leave the colour alone".
t_jrgba theme_colour(const char *name)
{
    juce::Colour c = juce::Colours::transparentBlack;
    jcolor_getjucecolor(gensym(name), c);
    return jrgba_from_juce_color(c);
}

void apply(t_jpopupmenu *menu, int id, const t_jrgba &c)
{
    if (c.alpha != 0)
        menu->look.setColour(id, juce_color_from_jrgba(&c));
}

} // namespace

juce::Font vyl::editor::popup_system_bold(double size)
{
    return made_font(systemfontsym()->s_name, JGRAPHICS_FONT_WEIGHT_BOLD, size != 0 ? size : 10.5);
}

void jpopupmenu_setstandardstyle(t_jpopupmenu *menu, long style, long margin, double size)
{
    if (!menu)
        return;
    // Style 1 sets the font and the theme's colours; style 2 sets only the font, so colours set
    // earlier remain.
    if (style == 1) {
        menu->look.setFont(vyl::editor::popup_system_bold(size));
        jpopupmenu_setcolors(menu, theme_colour("menu_text"), theme_colour("menu_background"),
                             theme_colour("menu_highlighted_text"), theme_colour("menu_highlighted_background"));
    } else if (style == 2) {
        menu->look.setFont(made_font(style2_family(), JGRAPHICS_FONT_WEIGHT_NORMAL, size != 0 ? size : 9.5));
    } else {
        // Returns before the style number and spacing are touched, so an unknown style changes
        // nothing.
        object_warn(nullptr, "no menu style %ld defined", style);
        return;
    }
    menu->look.styleNumber = static_cast<int>(style);
    // A margin of 0 keeps both the line factor and the margin the menu already had.
    if (margin != 0) {
        menu->look.lineHeightFactor = 1.4;
        menu->look.horizontalMargin = static_cast<int>(margin);
    }
}

void jpopupmenu_setcolors(t_jpopupmenu *menu, t_jrgba text, t_jrgba bg, t_jrgba highlightedtext, t_jrgba highlightedbg)
{
    if (!menu)
        return;
    // Each colour with alpha 0 is skipped, so a caller can change some of the four and keep the
    // rest.
    apply(menu, juce::PopupMenu::textColourId, text);
    apply(menu, vyl::editor::popupMenuFillColourId, bg);
    apply(menu, juce::PopupMenu::highlightedTextColourId, highlightedtext);
    apply(menu, juce::PopupMenu::highlightedBackgroundColourId, highlightedbg);
}

void jpopupmenu_setheadercolor(t_jpopupmenu *menu, t_jrgba *color)
{
    // Unlike jpopupmenu_setcolors, a colour with alpha 0 is set here too.
    if (menu && color)
        menu->look.setColour(juce::PopupMenu::headerTextColourId, juce_color_from_jrgba(color));
}

void jpopupmenu_setfont(t_jpopupmenu *menu, t_jfont *font)
{
    if (menu && font)
        menu->look.setFont(*jfont_juce_font(font));
}

void jpopupmenu_setfixedwidth(t_jpopupmenu *menu, int width)
{
    // Acts as a minimum width; 0 turns it off.
    if (menu)
        menu->look.fixedWidth = width;
}

long jpopupmenu_standardstyle_fontheight(long, double size)
{
    // The style argument is ignored: the height is that of the bold system font, rounded, with
    // size 0 meaning 10.5.
    return static_cast<long>(std::lround(vyl::editor::popup_system_bold(size).getHeight()));
}
