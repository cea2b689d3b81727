/*
 * Fill specs: the flat form of a fill dictionary that drawing reads, with
 * the gradient's end points worked out from "pt1" and "pt2" or from the
 * angle, written back as a dictionary, and sampled for the colour at a
 * position along the gradient.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "style_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

// Plug-ins read the record by these offsets.
static_assert(offsetof(t_fillspec, type) == 0 && offsetof(t_fillspec, haspoints) == 1);
static_assert(offsetof(t_fillspec, pt1) == 8 && offsetof(t_fillspec, pt2) == 24);
static_assert(offsetof(t_fillspec, angle) == 40 && offsetof(t_fillspec, proportion) == 48);
static_assert(offsetof(t_fillspec, color1) == 56 && offsetof(t_fillspec, color2) == 88);
// The offsets follow from the sizes: a colour takes 32 bytes, so 56, 88, 120 and 152 follow one
// another, and the last double ends at 160. A field added or widened in between would shift those
// after it.
static_assert(offsetof(t_fillspec, color) == 120 && offsetof(t_fillspec, autogradient) == 152);
static_assert(sizeof(t_fillspec) == 160);

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr t_jrgba k_black = {0, 0, 0, 1};

// A missing entry, or one with fewer than three values, gives opaque black; a colour of three
// values gets alpha 1.
t_jrgba color_of(t_dictionary *d, const char *key)
{
    long n = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &values) != KERNEL_ERR_NONE || n < 3)
        return k_black;
    return {atom_getfloat(values), atom_getfloat(values + 1), atom_getfloat(values + 2),
            n > 3 ? atom_getfloat(values + 3) : 1.0};
}

// Leaves pt alone when the entry is missing or has fewer than two values; further values are
// ignored.
bool point_of(t_dictionary *d, const char *key, t_pt *pt)
{
    long n = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &values) != KERNEL_ERR_NONE || n < 2)
        return false;
    *pt = {atom_getfloat(values), atom_getfloat(values + 1)};
    return true;
}

void append_color(t_dictionary *d, const char *key, const t_jrgba &c)
{
    t_atom atoms[4];
    atom_setfloat(atoms, c.red);
    atom_setfloat(atoms + 1, c.green);
    atom_setfloat(atoms + 2, c.blue);
    atom_setfloat(atoms + 3, c.alpha);
    dictionary_appendatoms(d, gensym(key), 4, atoms);
}

void append_point(t_dictionary *d, const char *key, const t_pt &pt)
{
    t_atom atoms[2];
    atom_setfloat(atoms, pt.x);
    atom_setfloat(atoms + 1, pt.y);
    dictionary_appendatoms(d, gensym(key), 2, atoms);
}

/* One component moved towards another in 8-bit steps, as the toolkit's
   colour gradients interpolate. */
double tween(double from, double to, int amount)
{
    // Both ends are clamped and rounded to 0..255 first. The shift divides by 256 and rounds down:
    // from 0 to 1 with amount 128, 255 * 128 >> 8 is 127, about 0.498. Even amount 255 stops at
    // 254 there, so the caller handles the far end itself.
    int a = static_cast<int>(std::lround(std::clamp(from, 0.0, 1.0) * 255.0));
    int b = static_cast<int>(std::lround(std::clamp(to, 0.0, 1.0) * 255.0));
    return (a + (((b - a) * amount) >> 8)) / 255.0;
}

} // namespace

void fillspec_fromdictionary(t_dictionary *d, t_fillspec *spec)
{
    if (!spec)
        return;
    *spec = {};
    spec->color = spec->color1 = spec->color2 = k_black;
    if (!d)
        return;
    t_symbol *type = nullptr;
    // A missing type counts as a plain colour, and any symbol other than color counts as a
    // gradient.
    spec->type = dictionary_getsym(d, _sym_(type), &type) == KERNEL_ERR_NONE && type && type != _sym_(color);
    spec->color = color_of(d, "color");
    spec->color1 = color_of(d, "color1");
    spec->color2 = color_of(d, "color2");
    if (dictionary_hasentry(d, gensym("pt1"))) {
        bool both = point_of(d, "pt1", &spec->pt1);
        // point_of stands before the && so that pt2 is read even if pt1 was not usable.
        both = point_of(d, "pt2", &spec->pt2) && both;
        spec->haspoints = both;
        // The minus sign gives counter-clockwise degrees when y grows downwards, and adding 360
        // before fmod avoids a negative result. From (0.5, 0.05) to (0.5, 0.95), atan2 gives 90
        // degrees, and -90 + 360 is 270.
        if (both)
            spec->angle = std::fmod(
                std::atan2(spec->pt2.y - spec->pt1.y, spec->pt2.x - spec->pt1.x) * -180.0 / k_pi + 360.0, 360.0);
    } else {
        // Without pt1 the angle decides both points: they lie 0.45 to either side of the centre
        // (0.5, 0.5). The default 270 gives (0.5, 0.05) and (0.5, 0.95), the same pair that the
        // branch above turns back into 270.
        double angle = 270.0;
        dictionary_getfloat(d, gensym("angle"), &angle);
        double theta = angle * k_pi / 180.0;
        spec->angle = angle;
        spec->pt1 = {0.5 - 0.45 * std::cos(theta), 0.5 + 0.45 * std::sin(theta)};
        spec->pt2 = {0.5 + 0.45 * std::cos(theta), 0.5 - 0.45 * std::sin(theta)};
    }
    spec->autogradient = 0.0;
    dictionary_getfloat(d, gensym("autogradient"), &spec->autogradient);
    // Set before the read because the read's result is not checked; the default relies on a
    // missing entry leaving it alone.
    spec->proportion = 0.5;
    dictionary_getfloat(d, gensym("proportion"), &spec->proportion);
}

void fillspec_setdictionary(const t_fillspec *spec, t_dictionary *d)
{
    if (!spec || !d)
        return;
    dictionary_appendsym(d, _sym_(type), spec->type ? gensym("gradient") : _sym_(color));
    append_color(d, "color", spec->color);
    append_color(d, "color1", spec->color1);
    append_color(d, "color2", spec->color2);
    dictionary_appendfloat(d, gensym("angle"), spec->angle);
    dictionary_appendfloat(d, gensym("proportion"), spec->proportion);
    dictionary_appendfloat(d, gensym("autogradient"), spec->autogradient);
    // Points worked out from the angle are not written, since reading the angle back yields them
    // again.
    if (spec->haspoints) {
        append_point(d, "pt1", spec->pt1);
        append_point(d, "pt2", spec->pt2);
    }
}

void fillspec_getfillcolor_atposition(const t_fillspec *spec, double position, t_jrgba *colour)
{
    if (!spec || !colour)
        return;
    if (!spec->type) {
        *colour = spec->color;
        return;
    }
    // At and beyond the ends the stored colours are returned exactly, without the clamping and
    // 8-bit rounding that tween applies.
    if (position <= 0) {
        *colour = spec->color1;
        return;
    }
    if (position >= 1) {
        *colour = spec->color2;
        return;
    }
    const int amount = static_cast<int>(std::lround(position * 255.0));
    const t_jrgba &a = spec->color1, &b = spec->color2;
    *colour = {tween(a.red, b.red, amount), tween(a.green, b.green, amount), tween(a.blue, b.blue, amount),
               tween(a.alpha, b.alpha, amount)};
}

t_kernel_err object_attr_getfillspec(t_object *x, t_symbol *name, t_fillspec *spec)
{
    if (!x || !name || !spec)
        return -1;
    // The lock object lives to the end of the function, so its scope covers both fetching and
    // parsing the value.
    vyl::style::AttrLock lock(x, name);
    long n = 0;
    t_atom *atoms = nullptr;
    t_kernel_err err = object_attr_getvalueof(x, name, &n, &atoms);
    if (err != KERNEL_ERR_NONE || n < 1) {
        sysmem_freeptr(atoms);
        return -1;
    }
    // A value that is not a dictionary still succeeds and gives the defaults for a null one, a
    // plain black fill. Parsing comes before the free because it starts from the atoms.
    fillspec_fromdictionary(atomisdictionary(atoms) ? static_cast<t_dictionary *>(atom_getobj(atoms)) : nullptr, spec);
    sysmem_freeptr(atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_attr_getfillcolor_atposition(t_object *x, const char *name, t_jrgba *colour, double position)
{
    t_fillspec spec;
    // spec is uninitialised until object_attr_getfillspec succeeds, so it must not be read on the
    // error path. That call also rejects a null x.
    if (!name || !colour || object_attr_getfillspec(x, gensym(name), &spec) != KERNEL_ERR_NONE)
        return -1;
    fillspec_getfillcolor_atposition(&spec, position, colour);
    return KERNEL_ERR_NONE;
}
