/*
 * A page's <select> menu shown as the toolkit's popup menu, below the
 * element, over the component that shows the page.  Main thread.
 */
#ifndef VYL_WEB_OPTION_MENU_H
#define VYL_WEB_OPTION_MENU_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "render_target.h"

namespace vyl::web {

/* Done gets the chosen entry's index, or -1. */
void show_option_menu_over(juce::Component &component, const std::vector<OptionMenuItem> &items, PixelRect at,
                           std::function<void(int chosen)> done);

} // namespace vyl::web

#endif
