/*
 * Box colours: the palette of sixteen colours, the "color" attribute's
 * setter (a palette index, three or four components) and the old "color"
 * message, which also reads components given in 255ths.
 */
#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"

namespace {

const unsigned char k_palette[16][3] = {
    {255, 255, 255}, {204, 156, 97}, {255, 189, 156}, {204, 140, 140}, {255, 156, 156}, {255, 227, 23},
    {40, 204, 140},  {74, 156, 97},  {97, 156, 156},  {156, 179, 255}, {194, 181, 207}, {153, 153, 255},
    {102, 102, 204}, {153, 102, 153}, {255, 92, 174}, {255, 138, 215},
};

void store_color(t_jbox *b, const t_jrgba &c)
{
    b->b_color = c;
    jpatcher_boxnotify(b->b_patcher, &b->b_ob, vyl::boxes::syms().color);
}

double component(const t_atom *a)
{
    double v = atom_getfloat(a);
    return v > 1.0 ? v / 255.0 : v;
}

} // namespace

void jbox_palette_color(long index, t_jrgba *color)
{
    if (!color)
        return;
    const unsigned char *e = k_palette[index >= 0 && index < 16 ? index : 0];
    *color = {e[0] / 255.0, e[1] / 255.0, e[2] / 255.0, 1.0};
}

void set_jrgba_from_boxcolor_index(long index, t_jrgba *color)
{
    jbox_palette_color(index >= 1 && index <= 16 ? index - 1 : 0, color);
}

t_kernel_err vyl::boxes::attrsetcolor(t_jbox *b, t_object *, long count, t_atom *atoms)
{
    t_jrgba c;
    if (count == 1) {
        jbox_palette_color(static_cast<long>(atom_getlong(atoms)), &c);
    } else if (count < 3) {
        return KERNEL_ERR_GENERIC;
    } else {
        c = {atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2),
             count >= 4 ? atom_getfloat(atoms + 3) : 1.0};
    }
    store_color(b, c);
    return KERNEL_ERR_NONE;
}

void jbox_legacycolormessage(t_jbox *b, t_symbol *, long count, t_atom *atoms)
{
    if (!b)
        return;
    t_jrgba c;
    if (count == 1) {
        t_atom_long n = atom_getlong(atoms);
        jbox_palette_color(static_cast<long>(n < 0 ? 0 : (n > 15 ? 15 : n)), &c);
    } else if (count < 3) {
        return;
    } else {
        c = {component(atoms), component(atoms + 1), component(atoms + 2), count > 3 ? atom_getfloat(atoms + 3) : 1.0};
    }
    t_atom v[4];
    atom_setfloat(v, c.red);
    atom_setfloat(v + 1, c.green);
    atom_setfloat(v + 2, c.blue);
    atom_setfloat(v + 3, c.alpha);
    object_attr_setvalueof(&b->b_ob, vyl::boxes::syms().color, 4, v);
}
