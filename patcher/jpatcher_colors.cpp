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
#include "vyl/internal/dictionary.h"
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

/* Each colour attribute, its field, whom a change is told, the value a
   new patcher starts with, and whether a document keeps it under its own
   name (the background colours go as "bgcolor"). */
struct ColorRow {
    const char *name;
    t_jrgba t_jpatcher::*field;
    Tell tell;
    t_jrgba factory;
    bool saved;
};

const ColorRow k_colors[] = {
    {"locked_bgcolor", &t_jpatcher::p_locked_bgcolor, Tell::lockedbg, {1, 1, 1, 1}, false},
    {"editing_bgcolor", &t_jpatcher::p_editing_bgcolor, Tell::bgcolor, {1, 1, 1, 1}, false},
    {"default_plcolor", &t_jpatcher::p_default_plcolor, Tell::lines, k_new_patcher_cordcolor, true},
    {"default_sigplcolor", &t_jpatcher::p_default_sigplcolor, Tell::lines, {0.854, 1.0, 0.514, 1.0}, true},
    {"default_matrixplcolor", &t_jpatcher::p_default_matrixplcolor, Tell::lines, {0.5, 0.9, 0.5, 1.0}, true},
    {"default_multichannelplcolor", &t_jpatcher::p_default_multichannelplcolor, Tell::lines,
     {0.43, 0.85, 1.0, 1.0}, true},
    {"locked_iocolor", &t_jpatcher::p_locked_iocolor, Tell::redraw, {0.45, 0.45, 0.45, 1.0}, false},
    {"unlocked_iocolor", &t_jpatcher::p_unlocked_iocolor, Tell::redraw, {0.33, 0.33, 0.33, 1.0}, false},
};

/* Above 0 while the object defaults give the patcher their values. */
int s_following_defaults = 0;

unsigned bit_of(const ColorRow &row)
{
    return 1u << unsigned(&row - k_colors);
}

bool is_own(const t_jpatcher *x, const ColorRow &row)
{
    return (x->p_owncolors & bit_of(row)) != 0;
}

/* Three or four numbers. */
bool is_color(long count, const t_atom *atoms)
{
    bool numbers = count >= 3 && count <= 4;
    for (long k = 0; numbers && k < count; ++k)
        numbers = atom_gettype(atoms + k) == ATOMTYPE_FLOAT || atom_gettype(atoms + k) == ATOMTYPE_LONG;
    return numbers;
}

const ColorRow *row_named(t_symbol *name)
{
    for (const ColorRow &row : k_colors)
        if (name == gensym(row.name))
            return &row;
    return nullptr;
}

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
        for (t_object *line : x->p_lines->items())
            jpatcher_linenotify(&x->p_ob, line, gensym("linechanged"));
        break;
    case Tell::redraw:
        jpatcher_patchernotify(&x->p_ob, gensym("redraw"));
        break;
    }
}

const ColorRow *row_of(t_object *attr)
{
    return row_named(static_cast<t_symbol *>(object_method(attr, gensym("getname"))));
}

t_kernel_err set_color(t_jpatcher *x, t_object *attr, long count, t_atom *atoms)
{
    const ColorRow *row = row_of(attr);
    if (!row)
        return KERNEL_ERR_GENERIC;
    x->*(row->field) = color_of(count, atoms);
    if (s_following_defaults)
        x->p_owncolors &= ~bit_of(*row);
    else
        x->p_owncolors |= bit_of(*row);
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

void colors_setfactory(t_jpatcher *x)
{
    for (const ColorRow &row : k_colors)
        x->*(row.field) = row.factory;
    x->p_owncolors = 0;
}

FollowingDefaults::FollowingDefaults()
{
    ++s_following_defaults;
}

FollowingDefaults::~FollowingDefaults()
{
    --s_following_defaults;
}

bool color_is_own(const t_jpatcher *x, t_symbol *attribute)
{
    const ColorRow *row = row_named(attribute);
    return x && row && is_own(x, *row);
}

void colors_fromdictionary(t_jpatcher *x, t_dictionary *d)
{
    for (const ColorRow &row : k_colors) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (row.saved && dictionary_getatoms(d, gensym(row.name), &count, &atoms) == KERNEL_ERR_NONE &&
            is_color(count, atoms))
            object_attr_setvalueof(&x->p_ob, gensym(row.name), count, atoms);
    }
}

void colors_appendtodictionary(t_jpatcher *x, t_dictionary *d)
{
    for (const ColorRow &row : k_colors) {
        if (!row.saved || !is_own(x, row))
            continue;
        const t_jrgba &c = x->*(row.field);
        t_atom atoms[4];
        atom_setfloat(atoms, c.red);
        atom_setfloat(atoms + 1, c.green);
        atom_setfloat(atoms + 2, c.blue);
        atom_setfloat(atoms + 3, c.alpha);
        dictionary_appendatoms(d, gensym(row.name), 4, atoms);
    }
}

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
    const bool numbers = vyl::patcher::is_color(count, atoms);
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
