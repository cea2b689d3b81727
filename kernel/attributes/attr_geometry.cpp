/*
 * Colours, rectangles, points and sizes read and set as attributes of two
 * or four float values (see vyl/attr_geometry.h).  Reading goes through
 * object_attr_getvalueof and setting through object_attr_setvalueof, so
 * the attribute's own getter, setter and notification run as when a patch
 * sets it by message.
 */
#include "vyl/attr_geometry.h"

#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"

namespace {

/* Exactly `n` values of the attribute into `out`; the record is written
   only when they all came. */
t_kernel_err read_values(t_object *x, t_symbol *name, long n, double *out)
{
    if (!x || !name || !out)
        return KERNEL_ERR_GENERIC;
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err err = object_attr_getvalueof(x, name, &count, &atoms);
    // The count must match exactly: an attribute holding three values cannot be read as a colour,
    // nor one holding four as a point.
    if (err == KERNEL_ERR_NONE && (count != n || !atoms))
        err = KERNEL_ERR_GENERIC;
    if (err == KERNEL_ERR_NONE)
        for (long k = 0; k < n; ++k)
            out[k] = atom_getfloat(atoms + k);
    // The array from the read belongs to this function, so it is released after a failed read or a
    // wrong count too, not just after a copy.
    sysmem_freeptr(atoms);
    return err;
}

t_kernel_err write_values(t_object *x, t_symbol *name, long n, const double *values)
{
    if (!x || !name || !values)
        return KERNEL_ERR_GENERIC;
    // Room for four atoms is enough because n comes from write_record, where it is 4 or 2; a
    // larger record would need a larger array here.
    t_atom atoms[4];
    for (long k = 0; k < n; ++k)
        atom_setfloat(atoms + k, values[k]);
    return object_attr_setvalueof(x, name, n, atoms);
}

// The number of values follows from the record's size: a t_rect of four doubles gives n = 4, a
// t_pt of two gives n = 2. The values arrive in a local array first, so a failed read leaves the
// caller's record as it was.
template <typename Record>
t_kernel_err read_record(t_object *x, t_symbol *name, Record *record)
{
    constexpr long n = sizeof(Record) / sizeof(double);
    double values[n];
    if (!record)
        return KERNEL_ERR_GENERIC;
    t_kernel_err err = read_values(x, name, n, values);
    if (err == KERNEL_ERR_NONE)
        std::memcpy(record, values, sizeof values);
    return err;
}

// The record's doubles are sent in their memory order, so the order of the fields decides the
// order of the attribute's values.
template <typename Record>
t_kernel_err write_record(t_object *x, t_symbol *name, const Record *record)
{
    constexpr long n = sizeof(Record) / sizeof(double);
    double values[n];
    if (!record)
        return KERNEL_ERR_GENERIC;
    std::memcpy(values, record, sizeof values);
    return write_values(x, name, n, values);
}

// Both templates copy records byte for byte and derive n from the size, so an added field or one
// of another width would shift or miscount the values; this stops the build instead.
static_assert(sizeof(t_jrgba) == 4 * sizeof(double) && sizeof(t_rect) == 4 * sizeof(double) &&
                  sizeof(t_pt) == 2 * sizeof(double) && sizeof(t_size) == 2 * sizeof(double),
              "the records are plain runs of doubles");

} // namespace

t_kernel_err object_attr_getcolor(t_object *x, t_symbol *name, t_jrgba *color)
{
    return read_record(x, name, color);
}

t_kernel_err object_attr_setcolor(t_object *x, t_symbol *name, t_jrgba *color)
{
    return write_record(x, name, color);
}

t_kernel_err object_attr_get_rect(t_object *x, t_symbol *name, t_rect *rect)
{
    return read_record(x, name, rect);
}

t_kernel_err object_attr_set_rect(t_object *x, t_symbol *name, t_rect *rect)
{
    return write_record(x, name, rect);
}

t_kernel_err object_attr_set_xywh(t_object *x, t_symbol *name, double left, double top, double width, double height)
{
    // The braces fill the fields in their declared order.
    const t_rect rect = {left, top, width, height};
    return write_record(x, name, &rect);
}

t_kernel_err object_attr_getpt(t_object *x, t_symbol *name, t_pt *pt)
{
    return read_record(x, name, pt);
}

t_kernel_err object_attr_setpt(t_object *x, t_symbol *name, t_pt *pt)
{
    return write_record(x, name, pt);
}

t_kernel_err object_attr_getsize(t_object *x, t_symbol *name, t_size *size)
{
    return read_record(x, name, size);
}

t_kernel_err object_attr_setsize(t_object *x, t_symbol *name, t_size *size)
{
    return write_record(x, name, size);
}

// Fewer than four atoms is an error that leaves the colour unchanged; atoms after the fourth are
// ignored.
long jrgba_attr_set(t_jrgba *color, long argc, t_atom *argv)
{
    if (!color || argc < 4 || !argv)
        return -1;
    *color = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2), atom_getfloat(argv + 3)};
    return 0;
}

// The caller's array must have room for four atoms, which are filled as red, green, blue, alpha.
void jrgbatoatoms(t_jrgba *color, t_atom *atoms)
{
    if (!color || !atoms)
        return;
    const double values[4] = {color->red, color->green, color->blue, color->alpha};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(atoms + k, values[k]);
}

void atomstojrgba(long argc, t_atom *argv, t_jrgba *color)
{
    if (!color)
        return;
    // Unlike jrgba_attr_set, a short list is accepted and the rest keeps these defaults: the atoms
    // 0.5 and 0.25 give 0.5, 0.25, 0, 1. With no atoms the colour becomes opaque black.
    double values[4] = {0, 0, 0, 1};
    for (long k = 0; k < 4 && k < argc && argv; ++k)
        values[k] = atom_getfloat(argv + k);
    *color = {values[0], values[1], values[2], values[3]};
}
