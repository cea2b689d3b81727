/*
 * The swatch store and its file: a dictionary whose "swatches" holds an
 * array of dictionaries, each with "color" as four floats.
 */
#include "vyl/internal/swatches.h"

#include <cmath>

#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/atomarray.h"
#include "vyl/preferences.h"

namespace {

// Keeps a fixed table of colours in one process-wide store that starts from built-in defaults and
// is overlaid by a file. The first count, get, set or load call reads the preferences file, so
// later changes land on top of it. Setting or loading marks the store dirty, and shutdown writes
// the file only then. Reading replaces slots by position and leaves a slot alone when its entry is
// missing or malformed.
const char *const kStoreFile = "swatches.vylswatches";
const char *const kOlderStoreFile = "swatches.vylpref";

const double kDefaults[SWATCHES_COUNT][3] = {
    {0.0, 0.0, 0.0},                  {1.0, 1.0, 1.0},                  {0.858824, 0.858824, 0.858824},
    {0.827451, 0.827451, 0.827451},   {0.694118, 0.694118, 0.694118},   {0.537255, 0.537255, 0.537255},
    {0.360784, 0.360784, 0.360784},   {0.258824, 0.258824, 0.258824},   {0.811765, 0.372549, 0.372549},
    {0.827451, 0.364706, 0.541176},   {0.592157, 0.278431, 0.486275},   {0.87451, 0.25098, 0.717647},
    {0.929412, 0.360784, 0.866667},   {0.756863, 0.329412, 0.843137},   {0.145098, 0.07451, 0.376471},
    {0.615686, 0.552941, 0.827451},   {0.403922, 0.109804, 0.701961},   {0.321569, 0.184314, 0.454902},
    {0.082353, 0.25098, 0.431373},    {0.082353, 0.431373, 0.411765},   {0.501961, 0.717647, 0.764706},
    {0.047059, 0.913725, 0.913725},   {0.239216, 0.643137, 0.709804},   {0.678431, 0.819608, 0.819608},
    {0.533333, 0.74902, 0.533333},    {0.545098, 0.85098, 0.592157},    {0.317647, 0.709804, 0.321569},
    {0.478431, 0.709804, 0.317647},   {0.67451, 0.819608, 0.572549},    {0.764706, 0.819608, 0.572549},
    {0.835294, 0.858824, 0.541176},   {0.917647, 0.937255, 0.670588},   {0.843137, 0.741176, 0.431373},
    {0.501961, 0.360784, 0.262745},   {0.415686, 0.239216, 0.109804},   {0.407843, 0.360784, 0.043137},
    {0.470588, 0.113725, 0.545098},   {0.392157, 0.278431, 0.376471},   {0.584314, 0.403922, 0.533333},
    {0.513726, 0.435294, 0.490196},   {0.419608, 0.435294, 0.521569},   {0.419608, 0.521569, 0.521569},
    {0.372549, 0.439216, 0.352941},   {0.141176, 0.25098, 0.109804},    {0.494118, 0.423529, 0.505882},
    {0.929412, 0.584314, 1.0},        {0.352941, 0.337255, 0.521569},   {0.945098, 0.913725, 0.407843},
    {1.0, 0.337255, 0.619608},        {0.211765, 0.066667, 0.12549},    {0.192157, 0.282353, 0.098039},
    {0.211765, 0.133333, 0.066667},   {0.96, 0.44, 0.48},               {0.28, 0.92, 0.64},
    {0.827451, 0.737255, 0.835294},   {0.741176, 0.184314, 0.756863},
};

struct Store {
    // Every slot holds a usable colour from construction on, so a read that fails or covers only
    // some slots still leaves a full table.
    t_jrgba colors[SWATCHES_COUNT];
    // Set by swatches_setcolor and a successful swatches_load, not by swatches_read, so the
    // start-up read alone causes no write at shutdown.
    bool dirty = false;
    bool initialised = false;

    Store()
    {
        for (int i = 0; i < SWATCHES_COUNT; i++)
            colors[i] = {kDefaults[i][0], kDefaults[i][1], kDefaults[i][2], 1.0};
    }
};

// The store is built on the first call, which puts the defaults in place before any file is read
// over them.
Store &store()
{
    static Store s;
    return s;
}

bool valid_index(long index)
{
    return index >= 0 && index < SWATCHES_COUNT;
}

// Limits a component to 0..1: -0.2 becomes 0, 1.5 becomes 1 and 0.4 stays.
double clamped(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

/* The four components of an entry's "color", when it holds four numbers. */
bool entry_color(const t_atom *entry, t_jrgba *color)
{
    if (!atomisdictionary(entry))
        return false;
    long count = 0;
    t_atom *atoms = nullptr;
    auto *d = static_cast<t_dictionary *>(atom_getobj(entry));
    // Components past the fourth are ignored; fewer than four reject the entry.
    if (dictionary_getatoms(d, gensym("color"), &count, &atoms) != KERNEL_ERR_NONE || count < 4)
        return false;
    double v[4];
    for (int k = 0; k < 4; k++) {
        const long type = atom_gettype(atoms + k);
        // Whole numbers count too, so [1, 0, 0, 1] reads as opaque red.
        if (type != ATOMTYPE_FLOAT && type != ATOMTYPE_LONG)
            return false;
        v[k] = atom_getfloat(atoms + k);
        // A NaN fails both comparisons in clamped and would pass through it, so it has to be
        // turned away here. Infinities are rejected as well instead of becoming 0 or 1. The output
        // is written only after all four components pass, so a bad entry never leaves a
        // half-changed colour.
        if (!std::isfinite(v[k]))
            return false;
    }
    *color = {clamped(v[0]), clamped(v[1]), clamped(v[2]), clamped(v[3])};
    return true;
}

/* An entry {"color": [r, g, b, a]}, owned by the array it goes into. */
t_atom entry_of(const t_jrgba &c)
{
    t_atom components[4];
    atom_setfloat(components, c.red);
    atom_setfloat(components + 1, c.green);
    atom_setfloat(components + 2, c.blue);
    atom_setfloat(components + 3, c.alpha);
    t_dictionary *d = dictionary_new();
    dictionary_appendatoms(d, gensym("color"), 4, components);
    t_atom a;
    atom_setobj(&a, d);
    return a;
}

void ensure_initialised()
{
    if (!store().initialised)
        swatches_init();
}

} // namespace

void swatches_init(void)
{
    // Set before the read and kept even when no folder or file is found, so the lazy start-up is
    // tried once and the defaults then stand.
    store().initialised = true;
    short folder = 0;
    if (preferences_path("", 0, &folder) != 0)
        return;
    // The older file is consulted only when the current one cannot be read or has no "swatches"
    // array. Saving always uses the current name.
    if (swatches_read(kStoreFile, folder) != 0)
        swatches_read(kOlderStoreFile, folder);
}

// Returns 0 once the array is found, even if it is empty or some entries are bad, and -1
// otherwise. It does not start the store up itself, which lets swatches_init call it.
short swatches_read(const char *name, short path)
{
    t_dictionary *d = nullptr;
    if (!name || dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return -1;
    t_object *array = nullptr;
    short result = -1;
    if (dictionary_getatomarray(d, gensym("swatches"), &array) == KERNEL_ERR_NONE && array) {
        long count = 0;
        t_atom *entries = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
        // Position decides the slot: if entry 2 is malformed, slot 2 keeps its colour and entry 3
        // still goes to slot 3. Surplus entries are ignored.
        for (long i = 0; i < count && i < SWATCHES_COUNT; i++)
            entry_color(entries + i, &store().colors[i]);
        result = 0;
    }
    // The entries belong to the dictionary's array, so they are copied into the store before this.
    object_free(d);
    return result;
}

short swatches_write(const char *name, short path)
{
    t_atom entries[SWATCHES_COUNT];
    for (int i = 0; i < SWATCHES_COUNT; i++)
        entries[i] = entry_of(store().colors[i]);
    t_atomarray *array = atomarray_new(SWATCHES_COUNT, entries);
    // Makes the array free the entry dictionaries with itself, so freeing the outer dictionary
    // below releases the whole tree.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    t_dictionary *d = dictionary_new();
    dictionary_appendatomarray(d, gensym("swatches"), reinterpret_cast<t_object *>(array));
    // A null name still passes through the clean-up and comes back as an error.
    const t_kernel_err err = name ? dictionary_write(d, name, path) : t_kernel_err(KERNEL_ERR_GENERIC);
    object_free(d);
    return static_cast<short>(err);
}

void swatches_shutdown(void)
{
    if (!store().dirty)
        return;
    short folder = 0;
    // The flag is cleared only after a successful write, so a failed save leaves the store marked
    // as changed.
    if (preferences_path("", 1, &folder) == 0 && swatches_write(kStoreFile, folder) == 0)
        store().dirty = false;
}

long swatches_count(void)
{
    ensure_initialised();
    return SWATCHES_COUNT;
}

void swatches_getcolor(long index, t_jrgba *color)
{
    ensure_initialised();
    // A bad index leaves the caller's colour untouched.
    if (color && valid_index(index))
        *color = store().colors[index];
}

void swatches_setcolor(long index, const t_jrgba *color)
{
    // Start-up has to come before the change; otherwise a later first read would overwrite the new
    // colour with the one in the file.
    ensure_initialised();
    if (!color || !valid_index(index))
        return;
    store().colors[index] = {clamped(color->red), clamped(color->green), clamped(color->blue), clamped(color->alpha)};
    store().dirty = true;
}

// Replaces colours from a file of the caller's choice. The store is marked dirty so that shutdown
// copies the result into the preferences file; on failure the dirty flag stays as it was.
short swatches_load(const char *name, short path)
{
    ensure_initialised();
    const short result = swatches_read(name, path);
    if (result == 0)
        store().dirty = true;
    return result;
}
