/*
 * Showing popup menus: at a point, below or above a rectangle, next to a
 * box of a view, left of a point or centred on it.  Every way ends in one
 * request to the toolkit's modal menu, which a test may replace, and
 * answers the chosen id or 0.
 */
#include "popup_menu.h"

#include <algorithm>
#include <cmath>

#include "vyl/jbox.h"
#include "vyl/jmouse.h"
#include "vyl/patcherview.h"

namespace vyl::editor {

namespace {

// Turns a place on the screen or in a view into one PopupRequest and shows a menu for it. The
// entry points at the end work out a target rectangle in whole pixels, clamp the default item and
// go through shown() to popup_show(), which calls the installed function or, without one, the
// toolkit. Those that start from a box first ask the view for its rectangle and answer 0, like a
// dismissed menu, when there is none. The two function pointers are shared by the whole program
// and read at each call, so a replacement stays in force until it is set back to null.
PopupShowFunction s_show = nullptr;
PopupMeasureFunction s_measure = nullptr;

juce::PopupMenu::Options toolkit_options(const PopupRequest &r)
{
    auto options = juce::PopupMenu::Options().withTargetScreenArea(r.target);
#if VYL_JUCE_PATCHED
    // Without the patched toolkit these calls are left out, and the request's direction and zoom
    // then have no effect.
    options = options
                  .withPreferredPopupDirection(r.direction == PopupDirection::centred
                                                   ? juce::PopupMenu::Options::PopupDirection::centred
                                                   : juce::PopupMenu::Options::PopupDirection::downwards)
                  .withZoomFactor(r.zoom)
                  .withMouseOverCallback(popup_item_callback());
#endif
    // Item ids start at 1, because 0 is what the menu answers when it is dismissed; so 0 here
    // means that no item was asked for.
    if (r.visibleItem > 0)
        options = options.withItemThatMustBeVisible(r.visibleItem);
    if (r.highlightedItem > 0)
        options = options.withInitiallySelectedItem(r.highlightedItem);
    return options;
}

bool no_display()
{
    // Without a display the toolkit has nowhere to put a menu (and would
    // crash looking for one).
    return juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

int toolkit_show(t_jpopupmenu &menu, const PopupRequest &request)
{
    return no_display() ? 0 : menu.menu.showMenu(toolkit_options(request));
}

void toolkit_measure(t_jpopupmenu &menu, int &width, int &height)
{
    // Both sizes are cleared first, so a caller gets 0 by 0 when there is no display or the
    // toolkit cannot measure.
    width = height = 0;
#if VYL_JUCE_PATCHED
    if (!no_display())
        menu.menu.getSize(width, height);
#else
    (void)menu;
#endif
}

juce::Rectangle<int> whole_rect(double x, double y, double w, double h)
{
    // Position and size are rounded separately, so the right edge can differ from the rounded true
    // edge: x 10.4 and width 20.4 give 10 + 20 = 30, while 30.8 would round to 31.
    return {screen_whole(x), screen_whole(y), screen_whole(w), screen_whole(h)};
}

int shown(t_jpopupmenu *menu, PopupRequest r)
{
    // A null menu ends here as 0, so entry points that do not read the menu themselves need no
    // check of their own.
    return menu ? popup_show(*menu, r) : 0;
}

/* The box's rectangle in the view with its top-left on the screen. */
bool box_on_screen(t_object *box, t_object *view, t_rect &r)
{
    // Only the corner is converted; width and height stay as the view gave them, and a caller that
    // wants them zoomed multiplies them itself. After a false answer r may hold the unconverted
    // rectangle and must not be used.
    if (!box || !view || jbox_get_rect_for_view(box, view, &r) != 0)
        return false;
    double sx = 0, sy = 0;
    if (patcherview_canvas_to_screen(view, r.x, r.y, &sx, &sy) != 0)
        return false;
    r.x = sx;
    r.y = sy;
    return true;
}

} // namespace

void set_popup_show_function(PopupShowFunction f)
{
    // Null brings back the toolkit's own menu.
    s_show = f;
}

void set_popup_measure_function(PopupMeasureFunction f)
{
    s_measure = f;
}

int popup_show(t_jpopupmenu &menu, const PopupRequest &request)
{
    return (s_show ? s_show : toolkit_show)(menu, request);
}

void popup_measure(t_jpopupmenu &menu, int &width, int &height)
{
    (s_measure ? s_measure : toolkit_measure)(menu, width, height);
}

int screen_whole(double v)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. NaN and infinity become 0
    // because converting them to int is undefined; a finite value has to fit an int.
    return std::isfinite(v) ? static_cast<int>(std::floor(v + 0.5)) : 0;
}

} // namespace vyl::editor

using vyl::editor::PopupDirection;
using vyl::editor::PopupRequest;

int jpopupmenu_popup(t_jpopupmenu *menu, int defaultitem, double x, double y)
{
    // A point is shown as a target of one pixel. A negative default item is clamped to 0, which
    // stands for none.
    return vyl::editor::shown(
        menu, {vyl::editor::whole_rect(x, y, 1, 1), PopupDirection::downwards, std::max(defaultitem, 0), 0, 1.0f});
}

int jpopupmenu_popup_belowrect(t_jpopupmenu *menu, int defaultitem, t_rect rect)
{
    return vyl::editor::shown(menu, {vyl::editor::whole_rect(rect.x, rect.y, rect.width, rect.height),
                                     PopupDirection::downwards, std::max(defaultitem, 0), 0, 1.0f});
}

int jpopupmenu_popup_aboverect(t_jpopupmenu *menu, int defaultitem, t_rect rect)
{
    // A target from the point down to the bottom of the usable area leaves
    // the toolkit only the room above the point.
    t_rect usable = {0, 0, 0, 0};
    jmonitor_getdisplayrect_forpoint(1, &usable, rect.x, rect.y);
    const double bottom = usable.y + usable.height;
    // The rectangle's own height is not used: with a usable area from 0 to 1000 and rect.y at 700,
    // the target is 300 high and no room is left below it.
    return vyl::editor::shown(menu, {vyl::editor::whole_rect(rect.x, rect.y, rect.width, bottom - rect.y),
                                     PopupDirection::downwards, std::max(defaultitem, 0), 0, 1.0f});
}

int jpopupmenu_popup_abovebox(t_jpopupmenu *menu, t_object *box, t_object *view, int xoffset, int defaultitem)
{
    t_rect r = {0, 0, 0, 0};
    if (!box || !view || jbox_get_rect_for_view(box, view, &r) != 0)
        return 0;
    double sx = 0, sy = 0;
    patcherview_canvas_to_screen(view, r.x + xoffset, r.y, &sx, &sy);
    // The offset counts once in the view and once more on the screen.
    return jpopupmenu_popup_aboverect(menu, defaultitem, t_rect{sx + xoffset, sy, 1, 1});
}

int jpopupmenu_popup_nearbox(t_jpopupmenu *menu, t_object *box, t_object *view, int defaultitem)
{
    t_rect r = {0, 0, 0, 0};
    // The menu is tested here, before shown() would do it, because its look is read below.
    if (!menu || !vyl::editor::box_on_screen(box, view, r))
        return 0;
    const int item = std::max(defaultitem, 0);
    return vyl::editor::shown(menu, {vyl::editor::whole_rect(r.x, r.y, r.width, r.height), PopupDirection::downwards,
                                     item, menu->look.styleNumber == 2 ? item : 0, 1.0f});
}

uint64_t jpopupmenu_default_options(void)
{
    // The upper half holds -1 as the default item, which the reader clamps to 0, and the lower
    // half holds no flags.
    return static_cast<uint64_t>(static_cast<uint32_t>(-1)) << 32;
}

int jpopupmenu_popup_nearbox_with_options(t_jpopupmenu *menu, t_object *box, t_object *view, uint64_t options)
{
    t_rect r = {0, 0, 0, 0};
    if (!menu || !vyl::editor::box_on_screen(box, view, r))
        return 0;
    const auto flags = static_cast<uint32_t>(options & 0xffffffffu);
    // The upper half is read as signed, so that 0xffffffff counts as -1 and not as a huge id.
    // Options of 0x0000000700000001 give item 7 with flag bit 0 set.
    const int item = std::max(static_cast<int>(static_cast<int32_t>(options >> 32)), 0);
    // Flag bit 0 scales both the target and the menu: at zoom 1.5 a box 100 wide gets a target 150
    // wide. Without it both keep a factor of 1.
    const double zoom = view && (flags & 1) ? patcherview_get_zoomfactor(view) : 1.0;
    return vyl::editor::shown(menu, {vyl::editor::whole_rect(r.x, r.y, r.width * zoom, r.height * zoom),
                                     PopupDirection::downwards, item, menu->look.styleNumber == 2 ? item : 0,
                                     static_cast<float>(zoom)});
}

int jpopupmenu_popup_leftofpt(t_jpopupmenu *menu, int defaultitem, int enlarge, int x, int y)
{
    if (!menu)
        return 0;
    if (enlarge) {
        // These settings stay on the menu after the call, and they are made before measuring.
        menu->look.lineHeightFactor = 1.3;
        menu->look.horizontalMargin = 5;
    }
    int w = 0, h = 0;
    vyl::editor::popup_measure(*menu, w, h);
    // The target is placed so that a menu opening below it ends at x and is centred on y. For x
    // 500, y 300 and a menu of 200 by 100 it starts at 300, 235 and is 15 high, so the menu runs
    // from 250 to 350.
    return jpopupmenu_popup_belowrect(menu, defaultitem,
                                      t_rect{double(x - w), double(y - h / 2 - 15), double(w / 2), 15});
}

int jpopupmenu_popup_centered(t_jpopupmenu *menu, int defaultitem, int x, int y)
{
    // The coordinates are whole already, so they skip the rounding.
    return vyl::editor::shown(
        menu, {juce::Rectangle<int>(x, y, 1, 1), PopupDirection::centred, std::max(defaultitem, 0), 0, 1.0f});
}
