/*
 * The host program's colour palette: 53 named colours that objects
 * inside a host device use to look like the host's own controls, and the
 * class attributes bound to them.  No host sends its colours yet, so each
 * colour is its built-in default.
 */
#include <cstring>
#include <map>
#include <string>

#include "vyl/class.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/symbol.h"
#include "vyl/jstyle.h"

namespace {

struct Channels {
    unsigned char r, g, b, a;
};

const char *const k_names[] = {
    "surface_bg", "control_bg", "control_text_bg", "control_fg", "control_fg_on", "control_fg_off",
    "control_selection", "control_zombie", "value_arc", "value_bar", "active_automation", "inactive_automation",
    "macro_assigned", "contrast_frame", "key_assignment", "midi_assignment", "macro_assignment",
    "assignment_text_bg", "control_fg_zombie", "value_arc_zombie", "numbox_triangle", "macro_title", "selection",
    "led_bg", "meter_bg", "surface_frame", "control_fg_off_zombie", "control_fg_on_zombie", "focus_frame",
    "dial_triangle", "dial_fg", "dial_needle", "dial_fg_zombie", "dial_needle_zombie", "control_text_zombie",
    "control_text_selection", "control_fill_handle", "lcd_bg", "lcd_frame", "lcd_control_fg", "lcd_control_fg_alt",
    "lcd_control_fg_zombie", "freeze_color", "threshold_line_color", "gain_reduction_line_color",
    "input_curve_color", "input_curve_outline_color", "output_curve_color", "output_curve_outline_color",
    "spectrum_default_color", "spectrum_alternative_color", "spectrum_grid_lines", "display_scale_text",
};

constexpr Channels k_palette[] = {
    {135, 135, 135, 255}, {165, 165, 165, 255}, {195, 195, 195, 255}, {0, 0, 0, 255},       {0, 0, 0, 255},
    {0, 0, 0, 255},       {255, 181, 50, 255},  {195, 195, 195, 255}, {109, 215, 255, 255}, {109, 215, 255, 255},
    {255, 88, 76, 255},   {200, 200, 200, 255}, {0, 218, 72, 255},    {80, 80, 80, 255},    {255, 100, 0, 255},
    {64, 52, 239, 255},   {0, 218, 72, 255},    {165, 165, 165, 255}, {105, 105, 105, 255}, {195, 195, 195, 255},
    {109, 215, 255, 255}, {165, 165, 165, 255}, {199, 237, 255, 255}, {90, 90, 90, 255},    {40, 40, 40, 255},
    {90, 90, 90, 255},    {90, 90, 90, 255},    {90, 90, 90, 255},    {80, 80, 80, 255},    {40, 40, 40, 255},
    {40, 40, 40, 255},    {40, 40, 40, 255},    {105, 105, 105, 255}, {105, 105, 105, 255}, {90, 90, 90, 255},
    {0, 0, 0, 255},       {165, 165, 165, 255}, {40, 40, 40, 255},    {80, 80, 80, 255},    {255, 181, 50, 255},
    {109, 215, 255, 255}, {140, 140, 140, 255}, {79, 163, 252, 255},  {109, 215, 255, 255}, {255, 181, 50, 255},
    {255, 255, 255, 38},  {0, 0, 0, 0},         {215, 221, 228, 38},  {237, 240, 244, 255}, {100, 100, 100, 255},
    {74, 161, 255, 255},  {159, 159, 159, 85},  {255, 255, 255, 102},
};

constexpr long k_count = static_cast<long>(sizeof(k_palette) / sizeof(k_palette[0]));
static_assert(k_count == 53, "the host palette has 53 colours");
static_assert(sizeof(k_names) / sizeof(k_names[0]) == 53, "every palette colour has a name");

/* A class attribute bound to a palette colour. */
struct Registration {
    t_symbol *classname;
    t_symbol *attribute;
    t_symbol *colour;
    long flags;
};

/* By "<class>_<attribute>"; a later registration replaces an earlier one. */
std::map<std::string, Registration> &registrations()
{
    static std::map<std::string, Registration> table;
    return table;
}

t_style *s_override = nullptr;

long index_of(t_symbol *colour)
{
    for (long n = 0; colour && n < k_count; ++n)
        if (std::strcmp(colour->s_name, k_names[n]) == 0)
            return n;
    return -1;
}

/* The style that palette colours bound to the global style go into: its
   parent is the global style, so what it lacks is read there. */
t_style *override_style()
{
    if (!s_override) {
        s_override = style_new(gensym("param_global_style"));
        if (s_override)
            s_override->s_parentstyle = gensym("global");
    }
    return s_override;
}

} // namespace

t_symbol *sorn_default_color_symbol(long n)
{
    return gensym(n >= 0 && n < k_count ? k_names[n] : "");
}

t_kernel_err class_parameter_register_default_color_flags(t_class *c, t_symbol *attribute, t_symbol *colour,
                                                          long flags)
{
    long n = index_of(colour);
    if (!c || !attribute || n < 0)
        return KERNEL_ERR_NONE;
    t_symbol *classname = class_nameget(c);
    registrations()[std::string(classname->s_name) + "_" + attribute->s_name] = {classname, attribute, colour, flags};
    if (!(flags & 1))
        return KERNEL_ERR_NONE; // a class default keeps its own value until a host sends colours
    t_style *style = override_style();
    if (!style)
        return KERNEL_ERR_NONE;
    t_jrgba rgba;
    sorn_default_color_rgba(&rgba, n);
    t_atom value[4];
    atom_setfloat(value, rgba.red);
    atom_setfloat(value + 1, rgba.green);
    atom_setfloat(value + 2, rgba.blue);
    atom_setfloat(value + 3, rgba.alpha);
    style_setvalueof(style, attribute, gensym("default"), 4, value);
    inheritab_setflag(&style->s_ob, attribute, 1, 1, 0);
    return KERNEL_ERR_NONE;
}

t_symbol *parameter_palette_registration(t_symbol *classname, t_symbol *attribute, long *flags)
{
    if (!classname || !attribute)
        return nullptr;
    auto found = registrations().find(std::string(classname->s_name) + "_" + attribute->s_name);
    if (found == registrations().end())
        return nullptr;
    if (flags)
        *flags = found->second.flags;
    return found->second.colour;
}

t_object *parameter_palette_style(void)
{
    return s_override ? &s_override->s_ob : nullptr;
}

t_jrgba *sorn_default_color_rgba(t_jrgba *rgba, long n)
{
    if (!rgba)
        return rgba;
    *rgba = {0, 0, 0, 0};
    if (n < 0 || n >= k_count)
        return rgba;
    const Channels &c = k_palette[n];
    *rgba = {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    return rgba;
}
