/*
 * The MIDI port chooser's pop-up: a plain popup menu of the port items
 * under the mouse, the current port ticked.
 */
#include "midi_port_menu.h"

#include <cstring>

#include "toolkit_events.h"
#include "vyl/jmouse.h"
#include "vyl/jpopupmenu.h"

namespace vyl::app {

namespace {

constexpr int kLeftOfMouse = 50;

} // namespace

long midi_port_menu(long count, const char *const *items, long checked, long raise)
{
    if (count <= 0 || !items)
        return 0;
    t_jpopupmenu *menu = jpopupmenu_create();
    for (long i = 0; i < count; i++) {
        const char *text = items[i] ? items[i] : "";
        if (std::strcmp(text, "-") == 0)
            jpopupmenu_addseperator(menu);
        else
            jpopupmenu_additem(menu, static_cast<int>(i + 1), text, nullptr, i + 1 == checked, 0, nullptr);
    }
    int x = 0, y = 0;
    jmouse_getposition_global(&x, &y);
    int chosen = 0;
    {
        // The windows behind keep painting while the menu's loop runs.
        const toolkit::OutermostLoop outermost;
        chosen = jpopupmenu_popup(menu, static_cast<int>(checked), static_cast<double>(x - kLeftOfMouse),
                                  static_cast<double>(y - raise));
    }
    jpopupmenu_destroy(menu);
    return chosen > 0 && chosen <= count ? chosen : 0;
}

} // namespace vyl::app
