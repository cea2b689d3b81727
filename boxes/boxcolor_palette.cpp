/*
 * The old palettes that documents and plug-ins name colours by: the
 * sixteen box colours the user may change, kept in the text preference
 * file "vylboxcolors.txt" as "boxcolor" messages to the application, and
 * the fixed table of 48 colours.  Both hold 16-bit channels without alpha.
 */
#include "vyl/internal/boxcolor.h"

#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/preferences.h"
#include "vyl/textpreferences.h"

namespace {

constexpr long kBoxColors = 16;
constexpr long kFixedColors = 48;
const char *const kPrefsFile = "vylboxcolors.txt";

const RGBColor kBoxDefaults[kBoxColors] = {
    {0xAAAA, 0xAAAA, 0xAAAA}, {0xCCCC, 0x9C28, 0x6147}, {0xFFFF, 0xBD6F, 0x9C28}, {0xCCCC, 0x8CCC, 0x8CCC},
    {0xFFFF, 0x9C28, 0x9C28}, {0xFFFF, 0xE3D6, 0x170A}, {0x28F5, 0xCCCC, 0x8CCC}, {0x4A3D, 0x9C28, 0x6147},
    {0x6147, 0x9C28, 0x9C28}, {0x9C28, 0xB332, 0xFFFF}, {0xC28E, 0xB5C1, 0xCF5B}, {0x9999, 0x9999, 0xFFFF},
    {0x6666, 0x6666, 0xCCCC}, {0x9999, 0x6666, 0x9999}, {0xFFFF, 0x5C28, 0xAE13}, {0xFFFF, 0x8A3C, 0xD709},
};

const RGBColor kFixed[kFixedColors] = {
    {0xFFFF, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x0000}, {0xCE00, 0x9C00, 0x6300}, {0xFFFF, 0x6666, 0x3333},
    {0x2900, 0xCC00, 0x8D00}, {0x0000, 0xBBBB, 0x0000}, {0x3100, 0x9C00, 0x6300}, {0x3333, 0x6666, 0x6666},
    {0x9999, 0xFFFF, 0xFFFF}, {0x0000, 0x9999, 0xFFFF}, {0x0000, 0x0000, 0xDDDD}, {0x3333, 0x0000, 0x9999},
    {0xC300, 0xB600, 0xD100}, {0x9999, 0x9999, 0xFFFF}, {0x6666, 0x6666, 0xCCCC}, {0x3333, 0x3333, 0x6666},
    {0xFFFF, 0x5D00, 0xD700}, {0x9999, 0x0000, 0x6666}, {0x9999, 0x6666, 0x9999}, {0xFFFF, 0xFFFF, 0xCCCC},
    {0xEEEE, 0xEEEE, 0xEEEE}, {0xDDDD, 0xDDDD, 0xDDDD}, {0xCCCC, 0xCCCC, 0xCCCC}, {0xBBBB, 0xBBBB, 0xBBBB},
    {0xAAAA, 0xAAAA, 0xAAAA}, {0x8888, 0x8888, 0x8888}, {0x7777, 0x7777, 0x7777}, {0x5555, 0x5555, 0x5555},
    {0x4444, 0x4444, 0x4444}, {0x2222, 0x2222, 0x2222}, {0x1111, 0x1111, 0x1111}, {0xFFFF, 0xBE00, 0x9D00},
    {0xFFFF, 0xE500, 0x1800}, {0xDDDD, 0x0000, 0x0000}, {0xFFFF, 0x9999, 0x9999}, {0x9C00, 0xB500, 0xFFFF},
    {0xFFFF, 0x8B00, 0xD700}, {0x6300, 0x9C00, 0x9C00}, {0xCE00, 0x8E00, 0x8E00}, {0x7000, 0x1C69, 0x4D6B},
    {0x8000, 0x3F6E, 0x394F}, {0x7657, 0x8DDD, 0x6C79}, {0x534F, 0x5900, 0x2AB8}, {0x5586, 0x8653, 0x9000},
    {0xD000, 0x8F22, 0x26B0}, {0x8E00, 0x6DBF, 0xCDDD}, {0xBDDD, 0xA37C, 0xB0C9}, {0x5EB3, 0xCDDD, 0xCDDD},
};

RGBColor s_boxcolors[kBoxColors] = {
    kBoxDefaults[0],  kBoxDefaults[1],  kBoxDefaults[2],  kBoxDefaults[3],  kBoxDefaults[4],  kBoxDefaults[5],
    kBoxDefaults[6],  kBoxDefaults[7],  kBoxDefaults[8],  kBoxDefaults[9],  kBoxDefaults[10], kBoxDefaults[11],
    kBoxDefaults[12], kBoxDefaults[13], kBoxDefaults[14], kBoxDefaults[15],
};

/* An 8-bit component of a message, clamped, in the 16-bit form. */
uint16_t widened(const t_atom *a)
{
    t_atom_long v = atom_getlong(a);
    return static_cast<uint16_t>((v < 0 ? 0 : (v > 255 ? 255 : v)) << 8);
}

uint16_t channel16(double v)
{
    double scaled = (v < 0 ? 0 : (v > 1 ? 1 : v)) * 65535.0 + 0.5;
    return static_cast<uint16_t>(scaled);
}

/* "boxcolor index red green blue [save]": components of 0 to 255. */
void vyl_boxcolor(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 4)
        return;
    for (long i = 0; i < argc && i < 5; i++)
        if (atom_gettype(argv + i) != ATOMTYPE_LONG && atom_gettype(argv + i) != ATOMTYPE_FLOAT)
            return;
    const RGBColor c = {widened(argv + 1), widened(argv + 2), widened(argv + 3)};
    boxcolor_setcolor(static_cast<long>(atom_getlong(argv)), &c, argc > 4 ? static_cast<long>(atom_getlong(argv + 4)) : 0);
}

/* "getboxcolor index receiver": a "list" of the entry's high bytes to the
   object bound to the receiver; an index outside the palette answers
   nothing. */
void vyl_getboxcolor(t_object *, long index, t_symbol *receiver)
{
    if (index < 0 || index >= kBoxColors || !receiver || !receiver->s_thing)
        return;
    RGBColor c;
    box_getcolor(nullptr, index, &c);
    t_atom list[3];
    atom_setlong(list, c.red >> 8);
    atom_setlong(list + 1, c.green >> 8);
    atom_setlong(list + 2, c.blue >> 8);
    object_method_typed(receiver->s_thing, gensym("list"), 3, list, nullptr);
}

} // namespace

void boxcolor_init(void)
{
    textpreferences_read(kPrefsFile, 0, 1);
}

void boxcolor_setcolor(long index, const RGBColor *color, long save)
{
    if (index < 1 || index >= kBoxColors || !color)
        return;
    s_boxcolors[index] = *color;
    if (save)
        boxcolor_saveprefs();
}

short boxcolor_saveprefs(void)
{
    short folder = 0;
    if (short err = preferences_path("", 1, &folder))
        return err;
    void *doc = textpreferences_open();
    for (long i = 0; i < kBoxColors; i++) {
        const RGBColor &c = s_boxcolors[i];
        textpreferences_add(doc, "slllll", gensym("boxcolor"), static_cast<int>(i), c.red >> 8, c.green >> 8,
                            c.blue >> 8, 0);
    }
    return textpreferences_close(doc, kPrefsFile, folder);
}

void palette_getcolor(void *, long index, RGBColor *color)
{
    if (color && index >= 0 && index < kFixedColors)
        *color = kFixed[index];
}

void box_getcolor(void *, long index, RGBColor *color)
{
    bug("box_getcolor: we need a simple way to do this.");
    if (color && index >= 0 && index < kBoxColors)
        *color = s_boxcolors[index];
}

long boxcolor_rgb2index(const RGBColor *color)
{
    if (!color)
        return -1;
    for (long i = 0; i < kBoxColors; i++) {
        const RGBColor &c = s_boxcolors[i];
        if (c.red == color->red && c.green == color->green && c.blue == color->blue)
            return i;
    }
    return -1;
}

void boxcolor_entry(long index, RGBColor *color)
{
    if (color && index >= 0 && index < kBoxColors)
        *color = s_boxcolors[index];
}

void set_jrgba_from_palette_index(long index, t_jrgba *color)
{
    if (!color || index < 0 || index >= kFixedColors)
        return;
    const RGBColor &c = kFixed[index];
    *color = {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1.0};
}

long get_boxcolor_index_from_jrgba(const t_jrgba *color)
{
    if (!color)
        return -1;
    const RGBColor c = {channel16(color->red), channel16(color->green), channel16(color->blue)};
    return boxcolor_rgb2index(&c);
}

void boxcolor_vylclass(t_class *c)
{
    class_addmethod(c, as_method(vyl_boxcolor), "boxcolor", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_getboxcolor), "getboxcolor", ATOMTYPE_LONG, ATOMTYPE_SYM, 0);
}
