/*
 * What the canvas reaches of parameter mappings (mapping mode, whether a
 * box is mapped, the learning focus, deleting the focused mapping), the
 * mapping window the sidebar's Mappings tab shows, and
 * the characters of the keyboard layout that key mappings show: the keysym
 * of each X11 keycode without modifiers, as a character.  The layout is
 * read once, on first use; without a display no key has a character.
 */
#include <array>
#include <mutex>

#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include "mapping_calls.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/patcherview.h"

namespace {

constexpr int k_first_keycode = 8, k_last_keycode = 255;

std::array<long, k_last_keycode + 1> &layout()
{
    static std::array<long, k_last_keycode + 1> characters{};
    return characters;
}

void read_layout()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int per_code = 0;
    const int count = k_last_keycode - k_first_keycode + 1;
    KeySym *syms = XGetKeyboardMapping(display, KeyCode(k_first_keycode), count, &per_code);
    if (syms && per_code > 0)
        for (int k = 0; k < count; ++k)
            layout()[size_t(k + k_first_keycode)] = long(xkb_keysym_to_utf32(xkb_keysym_t(syms[k * per_code])));
    if (syms)
        XFree(syms);
    XCloseDisplay(display);
}

long character_of_keycode(long keycode)
{
    static std::once_flag once;
    std::call_once(once, read_layout);
    return keycode >= k_first_keycode && keycode <= k_last_keycode ? layout()[size_t(keycode)] : 0;
}

t_symbol *parameter_of(t_object *context, t_object *box)
{
    t_symbol *name = box ? parameter_api_getparamname(context, box) : nullptr;
    return name && name->s_name[0] ? name : nullptr;
}

void mapping_enabled(t_object *patcher, t_symbol *kind, long on)
{
    parameter_map_mappingenabled(patcher, kind, on);
}

long is_mapped(t_object *patcher, t_object *object, t_symbol *kind)
{
    t_symbol *name = parameter_of(object, object);
    return name ? parameter_map_ismapped(patcher, kind, name) : 0;
}

long delete_mapping(t_object *patcher, t_object *box, t_symbol *kind)
{
    t_symbol *name = parameter_of(jbox_get_object(box), box);
    return name ? parameter_map_deletemap_forsource(patcher, kind, name) : -1;
}

} // namespace

void vyl::app::install_mapping_calls()
{
    editor_set_mapping_calls(mapping_enabled, is_mapped, parameter_map_learningfocus_changed, delete_mapping,
                             parameter_map_view_made);
    editor_set_mappable_calls(parameter_api_objectismappable, parameter_api_getparameterenablestate);
    // The sidebar's Mappings tab shows the patcher's mapping window.
    drawercontroller_set_mappings_maker(parameter_map_showmappings);
    parameter_map_set_key_layout(character_of_keycode);
}
