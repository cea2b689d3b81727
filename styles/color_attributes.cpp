/*
 * Colour attributes: the standard setters that box classes give their
 * colour attributes (four floats, or three integers from 0 to 255 as older
 * documents hold them), and colours read, written and converted as atoms.
 */
#include "vyl/color_attributes.h"

#include <algorithm>

#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/mess.h"
#include "vyl/memory.h"
#include "vyl/symbol.h"

namespace {

// Gives null both when the attribute has no such symbol and when the symbol is empty, so callers
// need a single test.
t_symbol *attr_attr_symbol(t_object *attr, const char *name)
{
    t_symbol *s = object_attr_getsym(attr, gensym(name));
    return s && s->s_name[0] ? s : nullptr;
}

void colour_to_atoms(const double (&c)[4], t_atom *atoms)
{
    for (int i = 0; i < 4; i++)
        atom_setfloat(atoms + i, c[i]);
}

} // namespace

t_kernel_err jgraphics_attr_setrgba(t_object *x, t_object *attr, long argc, t_atom *argv)
{
    // A colour that is an alias of a style colour is set through that one.
    if (t_symbol *alias = attr ? attr_attr_symbol(attr, "alias") : nullptr)
        if (x && object_attr_attr_get(x, alias, gensym("style")))
            return object_attr_setvalueof(x, alias, argc, argv);
    if (!x || !attr)
        return KERNEL_ERR_NONE;
    // The method's result is the byte offset of the attribute's field, carried as a pointer. Zero
    // or less is taken as having no field to write, and the call still reports success.
    const long offset = reinterpret_cast<long>(object_method(attr, gensym("getoffset")));
    if (offset <= 0)
        return KERNEL_ERR_NONE;
    // Values not passed keep these defaults: two arguments 0.2 0.4 give 0.2, 0.4, 0, 1. Arguments
    // past the fourth are ignored.
    double c[4] = {0, 0, 0, 1};
    for (long i = 0; i < std::min(argc, 4L); i++)
        c[i] = atom_getfloat(argv + i);
    // Writes straight into the object's memory, so the field at this offset must really be a
    // t_jrgba.
    auto *colour = reinterpret_cast<t_jrgba *>(reinterpret_cast<char *>(x) + offset);
    *colour = {c[0], c[1], c[2], c[3]};
    return KERNEL_ERR_NONE;
}

t_kernel_err jgraphics_attr_setrgb_alias(t_object *x, t_object *attr, long argc, t_atom *argv)
{
    // Alpha stays 1 because at most three arguments are read. After scaling, 51 becomes 0.2 and
    // 300 is clamped to 1.
    double c[4] = {0, 0, 0, 1};
    for (long i = 0; i < std::min(argc, 3L); i++)
        c[i] = std::clamp(atom_getfloat(argv + i) / 255.0, 0.0, 1.0);
    t_atom atoms[4];
    colour_to_atoms(c, atoms);
    // A usable stylealias receives the converted colour; otherwise jgraphics_attr_setrgba stores
    // it, after its own alias check.
    t_symbol *stylealias = attr ? attr_attr_symbol(attr, "stylealias") : nullptr;
    if (x && stylealias && stylealias != gensym("attrname"))
        return object_attr_setvalueof(x, stylealias, 4, atoms);
    return jgraphics_attr_setrgba(x, attr, 4, atoms);
}

t_kernel_err object_attr_getjrgba(void *x, t_symbol *name, t_jrgba *colour)
{
    // The zero count and null pointer leave the array to the getter, which is why it is freed
    // below on success and on error alike.
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err err = object_attr_getvalueof(static_cast<t_object *>(x), name, &count, &atoms);
    if (err == KERNEL_ERR_NONE && (count < 4 || !colour))
        err = KERNEL_ERR_GENERIC; // fewer than four values are not a colour
    if (err == KERNEL_ERR_NONE)
        *colour = {atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)};
    sysmem_freeptr(atoms);
    return err;
}

t_kernel_err object_attr_setjrgba(void *x, t_symbol *name, const t_jrgba *colour)
{
    if (!colour)
        return KERNEL_ERR_INVALID_PTR;
    double values[4] = {colour->red, colour->green, colour->blue, colour->alpha};
    return object_attr_setdouble_array(x, name, 4, values);
}

void jrgba_to_atoms(const t_jrgba *colour, t_atom *atoms)
{
    if (colour && atoms)
        colour_to_atoms({colour->red, colour->green, colour->blue, colour->alpha}, atoms);
}

t_kernel_err atoms_to_jrgba(long argc, t_atom *argv, t_jrgba *colour)
{
    // Looser than object_attr_getjrgba: three values are enough here, and alpha then becomes 1.
    if (argc < 3 || !argv || !colour)
        return KERNEL_ERR_GENERIC;
    *colour = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2), argc > 3 ? atom_getfloat(argv + 3) : 1.0};
    return KERNEL_ERR_NONE;
}
