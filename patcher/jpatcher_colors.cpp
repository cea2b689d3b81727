/*
 * The patcher's colour attributes and whom each change is told: the
 * background colours tell the views, the default cord colours tell every
 * line, the inlet and outlet colours ask for a redraw.  The colour of
 * placeholder boxes is one value shared by all patchers.  A colour
 * attribute's user default is read from the object defaults.  A patcher
 * shown inside a box takes that box's background mode.
 */
#include "jpatcher_messages.h"
#include "vyl/internal/types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatcher_bgcolor.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

t_jrgba s_boguscolor = {0.73, 0.62, 0.52, 0.35};

enum class Tell { lockedbg, bgcolor, lines, redraw };

struct ColorRow {
    const char *name;
    t_jrgba t_jpatcher::*field;
    Tell tell;
};

const ColorRow k_colors[] = {
    {"locked_bgcolor", &t_jpatcher::p_locked_bgcolor, Tell::lockedbg},
    {"editing_bgcolor", &t_jpatcher::p_editing_bgcolor, Tell::bgcolor},
    {"default_plcolor", &t_jpatcher::p_default_plcolor, Tell::lines},
    {"default_sigplcolor", &t_jpatcher::p_default_sigplcolor, Tell::lines},
    {"default_matrixplcolor", &t_jpatcher::p_default_matrixplcolor, Tell::lines},
    {"default_multichannelplcolor", &t_jpatcher::p_default_multichannelplcolor, Tell::lines},
    {"locked_iocolor", &t_jpatcher::p_locked_iocolor, Tell::redraw},
    {"unlocked_iocolor", &t_jpatcher::p_unlocked_iocolor, Tell::redraw},
};

/* Missing components: red, green and blue 0, alpha 1. */
t_jrgba color_of(long count, t_atom *atoms)
{
    double c[4] = {0, 0, 0, 1};
    for (long k = 0; k < count && k < 4; ++k)
        c[k] = atom_getfloat(atoms + k);
    return {c[0], c[1], c[2], c[3]};
}

void tell(t_jpatcher *x, Tell what, t_jrgba *color)
{
    switch (what) {
    case Tell::lockedbg:
        jpatcher_patchernotify(&x->p_ob, gensym("locked_bgcolor"));
        object_notify(x, gensym("locked_bgcolor"), color);
        break;
    case Tell::bgcolor:
        jpatcher_patchernotify(&x->p_ob, gensym("bgcolor"));
        break;
    case Tell::lines:
        for (t_object *line : list_items(x->p_lines))
            jpatcher_linenotify(&x->p_ob, line, gensym("linechanged"));
        break;
    case Tell::redraw:
        jpatcher_patchernotify(&x->p_ob, gensym("redraw"));
        break;
    }
}

const ColorRow *row_of(t_object *attr)
{
    auto *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    for (const ColorRow &row : k_colors)
        if (name == gensym(row.name))
            return &row;
    return nullptr;
}

t_kernel_err set_color(t_jpatcher *x, t_object *attr, long count, t_atom *atoms)
{
    const ColorRow *row = row_of(attr);
    if (!row)
        return KERNEL_ERR_GENERIC;
    x->*(row->field) = color_of(count, atoms);
    tell(x, row->tell, &(x->*(row->field)));
    return KERNEL_ERR_NONE;
}

t_kernel_err get_boguscolor(t_jpatcher *, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE || *count < 4)
        return KERNEL_ERR_OUT_OF_MEM;
    const double c[4] = {s_boguscolor.red, s_boguscolor.green, s_boguscolor.blue, s_boguscolor.alpha};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(*atoms + k, c[k]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

t_kernel_err set_boguscolor(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    s_boguscolor = color_of(count, atoms);
    jpatcher_patchernotify(&x->p_ob, gensym("redraw"));
    return KERNEL_ERR_NONE;
}

} // namespace

void colors_addattributes(t_class *c)
{
    for (const ColorRow &row : k_colors)
        set_setter(c, row.name, as_method(set_color));
    add_computed(c, "boguscolor", "float64", as_method(get_boguscolor), as_method(set_boguscolor), 0);
}

} // namespace vyl::patcher

t_kernel_err jpatcher_getdefaultcolor(t_object *patcher, t_symbol *attribute, t_jrgba *color)
{
    if (!patcher || !attribute || !color)
        return KERNEL_ERR_GENERIC;
    long count = 0;
    t_atom *atoms = nullptr;
    char allocated = 0;
    if (defaults_attr_getvalueof(patcher, attribute, &count, &atoms, &allocated) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    // A default that is not three or four numbers is no colour: the caller
    // keeps its own.
    bool numbers = count >= 3 && count <= 4;
    for (long k = 0; numbers && k < count; ++k)
        numbers = atom_gettype(atoms + k) == ATOMTYPE_FLOAT || atom_gettype(atoms + k) == ATOMTYPE_LONG;
    if (numbers)
        *color = vyl::patcher::color_of(count, atoms);
    if (allocated)
        sysmem_freeptr(atoms);
    return numbers ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
}

void jpatcher_bgcolor_override(t_object *patcher, t_jrgba *color)
{
    t_object *box = patcher ? jpatcher_get_box(patcher) : nullptr;
    if (box && color)
        jboxview_bgcolor_override(box, color);
}
