/*
 * The host program's colour palette: 53 named colours that objects
 * inside a host device use to look like the host's own controls, their
 * current values (the host's, once it sent them, else the built-in
 * defaults) and the binding of class attributes to them.
 */
#include <cstdio>
#include <cstring>

#include "param_global.h"
#include "vyl/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/symbol.h"

namespace {

// Answers questions about the palette by number or by name, using two parallel tables: one of
// names and one of 8-bit channels. A colour request first looks in a hashtab hung on a symbol's
// s_thing and falls back to the built-in table when the name isn't there. Bindings of class
// attributes to colours are checked against the names here, but are stored and found through the
// param_global functions. The text forms live in a separate static buffer that palette_write_texts
// must fill before they can be read.
struct Channels {
    unsigned char r, g, b, a;
};

// The position is the colour's number and must match k_palette: entry 6, "control_selection",
// belongs to {255, 181, 50, 255}. The numbers are also what callers pass in, so reordering the
// entries changes what they get.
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
// These two checks catch a colour added to one table only. They can't notice two entries swapped
// in one of the tables.
static_assert(k_count == 53, "the host palette has 53 colours");
static_assert(sizeof(k_names) / sizeof(k_names[0]) == 53, "every palette colour has a name");

/* The defaults as text, written when the colour settings are made; empty
   before. */
char s_texts[k_count][48];

} // namespace

namespace vyl::params {

// Compares the text of the names, not the symbol pointers. A null symbol ends the loop before its
// first pass and gives -1, like an unknown name.
long palette_index(t_symbol *colour)
{
    for (long n = 0; colour && n < k_count; ++n)
        if (std::strcmp(colour->s_name, k_names[n]) == 0)
            return n;
    return -1;
}

// Scales each channel from 0-255 to 0.0-1.0, so 135 becomes about 0.529412. There is no range
// check: n must already lie between 0 and k_count - 1.
void palette_default(long n, t_jrgba *rgba)
{
    const Channels &c = k_palette[n];
    *rgba = {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

void palette_write_texts()
{
    for (long n = 0; n < k_count; ++n) {
        t_jrgba c;
        palette_default(n, &c);
        // Each channel takes 8 characters, so a text is 35 characters plus the terminator and fits
        // in the 48 bytes. Colour 0 gives "0.529412 0.529412 0.529412 1.000000".
        std::snprintf(s_texts[n], sizeof s_texts[n], "%0.6f %0.6f %0.6f %0.6f", c.red, c.green, c.blue, c.alpha);
    }
}

} // namespace vyl::params

// The result points into static storage: the caller must not free it, and a later
// palette_write_texts rewrites it in place.
const char *sorn_default_color_rgbastring(long n)
{
    return n >= 0 && n < k_count ? s_texts[n] : "";
}

t_symbol *sorn_default_color_symbol(long n)
{
    return gensym(n >= 0 && n < k_count ? k_names[n] : "");
}

// Colours found in the hashtab win over the built-in ones. The object argument is not used, so the
// answer is the same for every object.
t_kernel_err object_parameter_color_get(t_object *, t_symbol *name, t_jrgba *rgba)
{
    using namespace vyl::params;
    if (!rgba)
        return KERNEL_ERR_GENERIC;
    // While nothing hangs on this symbol the pointer is null, and the lookup below is skipped.
    auto *current = reinterpret_cast<t_hashtab *>(gensym("sorn_current_colors")->s_thing);
    t_object *block = nullptr;
    if (current && name && hashtab_lookup(current, name, &block) == KERNEL_ERR_NONE && block) {
        // The table's entries are not real objects here: each pointer is read as four consecutive
        // doubles in the order red, green, blue, alpha. Whatever fills the table must keep to that
        // layout.
        const double *c = reinterpret_cast<const double *>(block);
        *rgba = {c[0], c[1], c[2], c[3]};
        return KERNEL_ERR_NONE;
    }
    // Set before the name is checked, so an unknown name returns an error with alpha at 1.0 and
    // the other three channels as the caller left them.
    rgba->alpha = 1.0;
    param_global_instance();
    long n = palette_index(name);
    if (n < 0)
        return KERNEL_ERR_GENERIC;
    palette_default(n, rgba);
    return KERNEL_ERR_NONE;
}

t_kernel_err class_parameter_register_default_color(t_class *c, t_symbol *attribute, t_symbol *colour)
{
    return class_parameter_register_default_color_flags(c, attribute, colour, 0);
}

/* A binding to a name outside the palette could never apply: it is not
   kept. */
t_kernel_err class_parameter_register_default_color_flags(t_class *c, t_symbol *attribute, t_symbol *colour,
                                                          long flags)
{
    using namespace vyl::params;
    // The binding is recorded under the class's name, not its pointer, which is the key
    // parameter_palette_registration later searches with. palette_index also turns away a null
    // colour. The return value is the same whether or not the binding was kept.
    if (c && attribute && palette_index(colour) >= 0)
        param_global_register({class_nameget(c), attribute, colour, flags});
    return KERNEL_ERR_NONE;
}

// Returns the colour bound to the attribute, or null when there is no binding. The flags are
// written only on a hit, so a caller that reads them after a miss sees its own old value.
t_symbol *parameter_palette_registration(t_symbol *classname, t_symbol *attribute, long *flags)
{
    if (!classname || !attribute)
        return nullptr;
    const vyl::params::t_palette_registration *r = vyl::params::param_global_registration(classname, attribute);
    if (!r)
        return nullptr;
    if (flags)
        *flags = long(r->flags);
    return r->colour;
}

t_object *parameter_palette_style(void)
{
    return vyl::params::param_global_style();
}

// Despite its name, this gives the current colour: it goes through object_parameter_color_get, so
// a value in the hashtab replaces the built-in one. A null rgba is handed straight back.
t_jrgba *sorn_default_color_rgba(t_jrgba *rgba, long n)
{
    if (!rgba)
        return rgba;
    *rgba = {0, 0, 0, 0};
    // A number such as -1 or 53 skips the lookup and leaves the four zeros set above.
    if (n >= 0 && n < k_count)
        object_parameter_color_get(nullptr, sorn_default_color_symbol(n), rgba);
    return rgba;
}
