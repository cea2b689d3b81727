/*
 * Reading and writing "parameter_window.json" (see param_window_state.h).
 * It is written through the preferences folder's file routine, which
 * replaces the file whole or leaves it as it was.
 */
#include "param_window_state.h"

#include <cmath>

#include "param_hub_columns.h"
#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"

namespace vyl::paramwindows {
namespace {

// Converts between the window state struct and its dictionary form, and moves that dictionary to
// and from the preferences file. Reading starts from a struct with default values and fills it
// part by part, so a part that fails its checks keeps its default. The has_ flags record which
// parts were found; columns and sort lie inside "state" and are read or written only when that
// exists. Columns are checked against the known ones on reading, not on writing.
const char *const k_file = "parameter_window.json";

/* Where a window may be: finite, and at least a pixel wide and high. */
bool read_rect(t_dictionary *d, double rect[4])
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym("rect"), &count, &atoms) != KERNEL_ERR_NONE || count != 4)
        return false;
    // Collected aside first, so a rectangle refused at its last number leaves the caller's values
    // untouched.
    double r[4];
    for (long k = 0; k < 4; ++k) {
        if (atom_gettype(atoms + k) != ATOMTYPE_LONG && atom_gettype(atoms + k) != ATOMTYPE_FLOAT)
            return false;
        r[k] = atom_getfloat(atoms + k);
        // The finite test has to stay beside the range test: a NaN compares false with any limit
        // and would pass the second one.
        if (!std::isfinite(r[k]) || std::fabs(r[k]) > 1e6)
            return false;
    }
    if (r[2] < 1 || r[3] < 1)
        return false;
    for (long k = 0; k < 4; ++k)
        rect[k] = r[k];
    return true;
}

// Compares before narrowing to long, so the cast only sees a width within the limits. With limits
// 40 and 300, a width of 12 gives 40 and 5000 gives 300.
long clamped(const ParamColumn &column, t_atom_long width)
{
    const long low = column.minwidth, high = column.maxwidth;
    return width < low ? low : width > high ? high : long(width);
}

void read_columns(t_dictionary *state, ParamWindowState &out)
{
    long count = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatoms(state, gensym("columns"), &count, &entries) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < count; ++k) {
        if (!atomisdictionary(entries + k))
            continue;
        auto *entry = static_cast<t_dictionary *>(atom_getobj(entries + k));
        t_symbol *name = nullptr;
        t_atom_long width = 0;
        if (dictionary_getsym(entry, gensym("name"), &name) != KERNEL_ERR_NONE || !name ||
            dictionary_getlong(entry, gensym("width"), &width) != KERNEL_ERR_NONE)
            continue;
        const ParamColumn *column = param_column_named(name->s_name);
        bool seen = false;
        // The first entry for a column wins: the same name with width 80 and later 120 keeps 80
        // and its earlier place in the order.
        for (const ParamWindowState::Column &c : out.columns)
            seen = seen || c.name == name->s_name;
        if (column && !seen)
            out.columns.push_back({column->name, clamped(*column, width)});
    }
    // A list with no usable column would show an empty table.
    out.has_columns = !out.columns.empty();
}

void read_sort(t_dictionary *state, ParamWindowState &out)
{
    t_symbol *column = nullptr;
    t_atom_long direction = 0;
    if (dictionary_getsym(state, gensym("sortcolumn"), &column) != KERNEL_ERR_NONE || !column ||
        dictionary_getlong(state, gensym("sortdirection"), &direction) != KERNEL_ERR_NONE)
        return;
    const ParamColumn *known = param_column_named(column->s_name);
    // The direction is dropped along with an unusable column, so has_sort never stands without a
    // sortable column name.
    if (!known || !known->sortable)
        return;
    out.has_sort = true;
    out.sortcolumn = known->name;
    // Any nonzero direction, negative ones included, becomes 1.
    out.sortdirection = direction ? 1 : 0;
}

} // namespace

ParamWindowState param_window_state_read(t_dictionary *d)
{
    ParamWindowState out;
    if (!d)
        return out;
    // The result is ignored on purpose: a refused rectangle leaves the default in out, and the
    // state is still worth reading.
    read_rect(d, out.rect);
    t_dictionary *state = nullptr;
    if (dictionary_getdictionary(d, gensym("state"), reinterpret_cast<t_object **>(&state)) != KERNEL_ERR_NONE ||
        !state)
        return out;
    out.has_state = true;
    read_columns(state, out);
    read_sort(state, out);
    return out;
}

t_dictionary *param_window_state_todictionary(const ParamWindowState &in)
{
    t_dictionary *d = dictionary_new();
    t_atom rect[4];
    for (long k = 0; k < 4; ++k)
        atom_setfloat(rect + k, in.rect[k]);
    dictionary_appendatoms(d, gensym("rect"), 4, rect);
    // A file with only "rect" reads back with has_state false, so the distinction survives a round
    // trip.
    if (!in.has_state)
        return d;
    t_dictionary *state = dictionary_new();
    // Without columns an empty list is written, which reads back as has_columns false.
    std::vector<t_atom> columns(in.columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
        t_dictionary *entry = dictionary_new();
        dictionary_appendsym(entry, gensym("name"), gensym(in.columns[k].name.c_str()));
        dictionary_appendlong(entry, gensym("width"), in.columns[k].width);
        atom_setobj(&columns[k], entry);
    }
    t_atomarray *array = atomarray_new(long(columns.size()), columns.data());
    // Makes the array own the entry dictionaries. The array goes into state and state into d, so
    // freeing d is enough to free them all.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(state, gensym("columns"), reinterpret_cast<t_object *>(array));
    if (in.has_sort) {
        dictionary_appendsym(state, gensym("sortcolumn"), gensym(in.sortcolumn.c_str()));
        dictionary_appendlong(state, gensym("sortdirection"), in.sortdirection);
    }
    dictionary_appenddictionary(d, gensym("state"), reinterpret_cast<t_object *>(state));
    return d;
}

ParamWindowState param_window_state_load()
{
    short path = 0;
    t_dictionary *d = nullptr;
    if (preferences_path("", 0, &path) != 0 || dictionary_read(k_file, path, &d) != KERNEL_ERR_NONE || !d)
        return ParamWindowState{};
    // The struct holds its own strings and numbers, so d can be freed before it is returned.
    ParamWindowState state = param_window_state_read(d);
    object_free(d);
    return state;
}

long param_window_state_save(const ParamWindowState &state)
{
    short path = 0;
    if (preferences_path("", 1, &path) != 0)
        return -1;
    t_dictionary *d = param_window_state_todictionary(state);
    // The error is kept until d has been freed, so a failed write releases the dictionary too.
    const long err = dictionary_write(d, k_file, path);
    object_free(d);
    return err;
}

} // namespace vyl::paramwindows
