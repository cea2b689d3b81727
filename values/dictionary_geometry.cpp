/*
 * Colours, rectangles and points kept in dictionaries as four or two
 * float values under a key.
 */
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"

namespace {

t_kernel_err append_values(t_dictionary *d, t_symbol *key, long n, const double *values)
{
    if (!d || !key || !values)
        return KERNEL_ERR_GENERIC;
    // Room for four atoms bounds n: the callers here pass the number of doubles in their record,
    // so a larger record would need a larger array.
    t_atom atoms[4];
    for (long k = 0; k < n; ++k)
        atom_setfloat(atoms + k, values[k]);
    return dictionary_appendatoms(d, key, n, atoms);
}

/* At least n values of the entry; the rest are ignored. */
t_kernel_err get_values(t_dictionary *d, t_symbol *key, long n, double *out)
{
    if (!d || !key || !out)
        return KERNEL_ERR_GENERIC;
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err err = dictionary_getatoms(d, key, &count, &atoms);
    if (err != KERNEL_ERR_NONE)
        return err;
    // A longer value passes: a point read from a key that holds four atoms takes the first two. A
    // shorter one fails before out is touched.
    if (count < n || !atoms)
        return KERNEL_ERR_GENERIC;
    for (long k = 0; k < n; ++k)
        out[k] = atom_getfloat(atoms + k);
    return KERNEL_ERR_NONE;
}

// The record is copied as raw bytes, so it must consist of doubles alone, in the order they are to
// be stored; with 8-byte doubles, 32 bytes give four values.
template <typename Record>
t_kernel_err append_record(t_dictionary *d, t_symbol *key, const Record *record)
{
    double values[sizeof(Record) / sizeof(double)];
    if (!record)
        return KERNEL_ERR_GENERIC;
    std::memcpy(values, record, sizeof values);
    return append_values(d, key, long(sizeof values / sizeof values[0]), values);
}

template <typename Record>
t_kernel_err get_record(t_dictionary *d, t_symbol *key, Record *record)
{
    double values[sizeof(Record) / sizeof(double)];
    if (!record)
        return KERNEL_ERR_GENERIC;
    // Reading into a local array first leaves the caller's record unchanged on failure.
    t_kernel_err err = get_values(d, key, long(sizeof values / sizeof values[0]), values);
    if (err == KERNEL_ERR_NONE)
        std::memcpy(record, values, sizeof values);
    return err;
}

} // namespace

t_kernel_err dictionary_appendjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color)
{
    return append_record(d, key, color);
}

t_kernel_err dictionary_getdefjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color, t_jrgba *def)
{
    t_kernel_err err = get_record(d, key, color);
    // The default stands in only for an absent key. An entry that exists but cannot be read as a
    // colour leaves color as it was, and err reports the failed read even when the default was
    // copied.
    if (err != KERNEL_ERR_NONE && color && def && d && key && !dictionary_hasentry(d, key))
        *color = *def;
    return err;
}

t_kernel_err dictionary_appendtrect(t_dictionary *d, t_symbol *key, t_rect *rect)
{
    return append_record(d, key, rect);
}

t_kernel_err dictionary_gettrect(t_dictionary *d, t_symbol *key, t_rect *rect)
{
    return get_record(d, key, rect);
}

t_kernel_err dictionary_appendtpt(t_dictionary *d, t_symbol *key, t_pt *pt)
{
    return append_record(d, key, pt);
}

t_kernel_err dictionary_gettpt(t_dictionary *d, t_symbol *key, t_pt *pt)
{
    return get_record(d, key, pt);
}
