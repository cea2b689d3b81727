/*
 * A popup menu of the plug-in interface, how a request to show one looks,
 * and the seams a test puts in place of the toolkit's modal menu loop and
 * of measuring a menu.
 */
#ifndef VYL_EDITOR_POPUP_MENU_H
#define VYL_EDITOR_POPUP_MENU_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/dark_style_popup_menu.h"
#include "vyl/internal/popup_menu_look.h"
#include "vyl/internal/jpopupmenu.h"

struct _jpopupmenu {
    juce::PopupMenu menu;
    vyl::editor::JPopupMenuLookAndFeel look;
};

/* The toolkit's menu itself. */
juce::PopupMenu *jpopupmenu_getjucemenu(t_jpopupmenu *menu);

namespace vyl::editor {

enum class PopupDirection { downwards = 1, centred = 2 };

/* Where and how a menu is to show: screen target area, the item made
   visible and the one highlighted first (0 for none), the zoom. */
struct PopupRequest {
    juce::Rectangle<int> target;
    PopupDirection direction = PopupDirection::downwards;
    int visibleItem = 0;
    int highlightedItem = 0;
    float zoom = 1.0f;
};

/* Runs the menu and answers the chosen id, 0 when dismissed; measures a
   menu as the toolkit's window would be, 0 by 0 without items.  Tests
   replace either; null restores the toolkit's. */
using PopupShowFunction = int (*)(t_jpopupmenu &menu, const PopupRequest &request);
using PopupMeasureFunction = void (*)(t_jpopupmenu &menu, int &width, int &height);
void set_popup_show_function(PopupShowFunction f);
void set_popup_measure_function(PopupMeasureFunction f);

int popup_show(t_jpopupmenu &menu, const PopupRequest &request);
void popup_measure(t_jpopupmenu &menu, int &width, int &height);

#if VYL_JUCE_PATCHED
/* The one callback every shown menu carries: it tells the function set
   with jpopupmenu_setitemcallback of each item a menu highlights. */
juce::PopupMenu::Callback *popup_item_callback();
#endif

/* The system font in bold at that size; 10.5 points for size 0. */
juce::Font popup_system_bold(double size);

/* Screen coordinates to whole pixels, halves upwards. */
int screen_whole(double v);

} // namespace vyl::editor

#endif
