/*
 * The patcher's style colours: colour attributes of the patcher class
 * that its boxes inherit when they do not set their own, each kept in the
 * patcher only while it is set locally, and saved in the patcher's
 * document under its own key ("default_bgcolor" for bgcolor).  The
 * patcher's background colours keep their own storage and setters.
 */
#include <cstring>

#include "style_internal.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct StyleColor {
    const char *attribute;
    const char *key;
    const char *label;
};

const StyleColor k_colors[] = {
    {"bgcolor", "default_bgcolor", "Object Background Color"},
    {"color", "color", "Object Color"},
    {"elementcolor", "elementcolor", "Object Element Color"},
    {"accentcolor", "accentcolor", "Object Accent Color"},
    {"selectioncolor", "selectioncolor", "Object Selection Color"},
    {"textcolor", "textcolor", "Comment Text Color"},
    {"textcolor_inverse", "textcolor_inverse", "Object Text Color"},
    {"patchlinecolor", "patchlinecolor", "Patchline Color"},
    {"clearcolor", "clearcolor", "Comment Background Color"},
    {"stripecolor", "stripecolor", "Background Stripe Color"},
    {"darkcolor", "darkcolor", nullptr},
    {"lightcolor", "lightcolor", nullptr},
};

t_symbol *sym_values()
{
    static t_symbol *const s = gensym("##stylecolors##");
    return s;
}

t_dictionary *values_of(t_object *x, bool create)
{
    t_object *found = nullptr;
    if (object_obex_lookup(x, sym_values(), &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_dictionary *>(found);
    if (!create)
        return nullptr;
    t_dictionary *made = dictionary_new();
    object_obex_store(x, sym_values(), reinterpret_cast<t_object *>(made));
    return made;
}

/* The colour the patcher holds itself; the style walk reads it only while
   the colour is set locally. */
t_kernel_err get_color(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    t_dictionary *values = values_of(x, false);
    long stored = 0;
    t_atom *held = nullptr;
    t_symbol *name = reinterpret_cast<t_attr *>(attr)->name;
    if (!values || dictionary_getatoms(values, name, &stored, &held) != KERNEL_ERR_NONE || stored != 4)
        return -1;
    if (!*atoms || *count < 4) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(4 * sizeof(t_atom)));
        if (!*atoms)
            return -1;
    }
    std::memcpy(*atoms, held, 4 * sizeof(t_atom));
    *count = 4;
    return KERNEL_ERR_NONE;
}

/* Three or four numbers; alpha 1 when there are three. */
t_kernel_err set_color(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    if (count < 3 || !atoms)
        return -1;
    t_atom rgba[4];
    for (long k = 0; k < 4; ++k) {
        if (k < count && atom_gettype(atoms + k) != ATOMTYPE_LONG && atom_gettype(atoms + k) != ATOMTYPE_FLOAT)
            return -1;
        atom_setfloat(rgba + k, k < count ? atom_getfloat(atoms + k) : 1.0);
    }
    dictionary_appendatoms(values_of(x, true), reinterpret_cast<t_attr *>(attr)->name, 4, rgba);
    return KERNEL_ERR_NONE;
}

} // namespace

void jpatcher_class_style_init(t_class *c)
{
    for (const StyleColor &row : k_colors) {
        class_addattr(c, attribute_new(row.attribute, gensym("float64"), 0, as_method(get_color),
                                       as_method(set_color)));
        class_attr_addattr_parse(c, row.attribute, "style", _sym_(symbol), 0, "rgba");
        class_attr_addattr_parse(c, row.attribute, "category", _sym_(symbol), 0, "Color");
        if (row.label) {
            t_atom label;
            atom_setsym(&label, gensym(row.label));
            class_attr_addattr_atoms(c, row.attribute, "label", _sym_(symbol), 0, 1, &label);
        } else {
            class_attr_addattr_parse(c, row.attribute, "invisible", _sym_(long), 0, "1");
        }
        class_attr_setstyle(c, row.attribute);
    }
    class_addstyleattr(c);
}

void jpatcher_stylecolors_fromdictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || !d)
        return;
    for (const StyleColor &row : k_colors) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, gensym(row.key), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
            object_attr_setvalueof(patcher, gensym(row.attribute), count, atoms);
    }
}

void jpatcher_stylecolors_appendtodictionary(t_object *patcher, t_dictionary *d)
{
    if (!patcher || !d)
        return;
    for (const StyleColor &row : k_colors) {
        t_symbol *attribute = gensym(row.attribute);
        if (!object_attr_isstyleattr(patcher, attribute) || object_attr_getinherited(patcher, attribute))
            continue;
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_attr_getvalueof(patcher, attribute, &count, &atoms) == KERNEL_ERR_NONE && count == 4)
            dictionary_appendatoms(d, gensym(row.key), count, atoms);
        sysmem_freeptr(atoms);
    }
}
