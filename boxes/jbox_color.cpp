/*
 * Box colours: the box palette as boxes show it, the "color" attribute's
 * setter (a palette index, three or four components) and the old "color"
 * message, which also reads components given in 255ths.
 */
#include "jbox_internal.h"
#include "vyl/internal/boxcolor.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"

namespace {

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
    // Documents have always shown the first entry white; the others are
    // the palette's high bytes.
    if (index <= 0 || index >= 16) {
        *color = {1.0, 1.0, 1.0, 1.0};
        return;
    }
    RGBColor e = {0, 0, 0};
    boxcolor_entry(index, &e);
    *color = {(e.red >> 8) / 255.0, (e.green >> 8) / 255.0, (e.blue >> 8) / 255.0, 1.0};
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
