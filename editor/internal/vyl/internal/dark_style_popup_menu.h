/*
 * The dark menus of the editor's tab bars, toolbars and bubbles: a toolkit
 * menu that keeps a popup look of its own, coloured from the current
 * theme's menu colours, in the bold system font.
 */
#ifndef VYL_EDITOR_DARK_STYLE_POPUP_MENU_H
#define VYL_EDITOR_DARK_STYLE_POPUP_MENU_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/popup_menu_look.h"
#include "vyl/jgeometry.h"
#include "vyl/jpopupmenu.h"

/* A copy of a plug-in menu's items, to take into a dark menu. */
juce::PopupMenu jpopupmenu_copyjucemenu(t_jpopupmenu *menu);

namespace vyl::editor {

class DarkStylePopupMenu : public juce::PopupMenu {
public:
    /* size 0 means 10.5 points; textcolor, when given, colours the headers. */
    explicit DarkStylePopupMenu(double size = 0, const t_jrgba *textcolor = nullptr);
    DarkStylePopupMenu(const DarkStylePopupMenu &) = delete;

    /* Takes the other menu's items and keeps its own look. */
    DarkStylePopupMenu &operator=(const juce::PopupMenu &other);

    JPopupMenuLookAndFeel &look()
    {
        return lookAndFeel;
    }

private:
    JPopupMenuLookAndFeel lookAndFeel;
};

/* The dark menus' colours and font on a look. */
void apply_dark_style(JPopupMenuLookAndFeel &look, double size, const t_jrgba *textcolor);

} // namespace vyl::editor

#endif
