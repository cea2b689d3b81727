/*
 * Palettes from files: a palette file holds one slot-form palette as JSON;
 * a palette patcher is a patcher whose coloured boxes are the palette's
 * colours, named by the text of a box called "label".  Both readers make
 * what they read safe to show: 30 slots exactly, a slot's colour numbers
 * clamped to 0..1 (not-a-number as 0), and colours too short dropped.
 */
#include <cmath>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace {

// The not-a-number test has to come first: comparisons with NaN are false, so NaN would otherwise
// fall through to the last branch and be returned as it is. -0.2 gives 0, 1.7 gives 1, 0.4 stays.
double unit(double v)
{
    return std::isnan(v) ? 0.0 : v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
}

// Longs count as well as floats, so a component written as a whole 1 does not cut a colour short.
bool is_number(const t_atom &a)
{
    return a.a_type == ATOMTYPE_FLOAT || a.a_type == ATOMTYPE_LONG;
}

/* The number of leading numbers among the atoms. */
long leading_numbers(long count, const t_atom *atoms)
{
    // Counting stops at the first atom that is no number: 0.2, 0.4, a symbol, 0.6 gives 2. With a
    // count of 0 the atoms are not touched and may be null.
    long n = 0;
    while (n < count && is_number(atoms[n]))
        ++n;
    return n;
}

t_dictionary *as_dictionary(const t_atom &a)
{
    // The type tag is tested before the object pointer is read from the atom's union, and the
    // class before the cast in the return. Symbols are unique per name, so comparing pointers is
    // enough.
    if (a.a_type != ATOMTYPE_OBJ || !a.a_w.w_obj || object_classname(a.a_w.w_obj) != gensym("dictionary"))
        return nullptr;
    return reinterpret_cast<t_dictionary *>(a.a_w.w_obj);
}

/* A slot as it may be shown: its "colorinfo" kept only with 8 leading
   numbers, those clamped, the rest handed back unchanged. */
t_dictionary *clean_slot(t_dictionary *slot)
{
    // The result is a new dictionary even for a null or unusable slot; an empty dictionary stands
    // for an empty slot, so callers need no null test.
    t_dictionary *clean = dictionary_new();
    long count = 0;
    t_atom *atoms = nullptr;
    if (slot && dictionary_getatoms(slot, gensym("colorinfo"), &count, &atoms) == KERNEL_ERR_NONE &&
        leading_numbers(count, atoms) >= 8) {
        // Clamping works on a copy, which leaves the atoms of the source dictionary as they were.
        std::vector<t_atom> info(atoms, atoms + count);
        // Atoms from index 8 on may be symbols, so the loop must not run to count.
        for (int i = 0; i < 8; ++i)
            atom_setfloat(&info[i], unit(atom_getfloat(&info[i])));
        dictionary_appendatoms(clean, gensym("colorinfo"), count, info.data());
    }
    return clean;
}

/* An array of 30 slots from whatever "usercolors" held. */
t_atomarray *clean_slots(long count, t_atom *atoms)
{
    t_atom slots[COLORPOPUP_SLOTS];
    // The index is tested before atoms is read, so a count of 0 with null atoms is allowed. An
    // input of 12 entries gives those 12 and 18 empty slots; entries past the 30th are ignored.
    for (long i = 0; i < COLORPOPUP_SLOTS; ++i)
        atom_setobj(slots + i, clean_slot(i < count ? as_dictionary(atoms[i]) : nullptr));
    t_atomarray *array = atomarray_new(COLORPOPUP_SLOTS, slots);
    // The array takes ownership of the slot dictionaries made above, which have no other owner.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    return array;
}

/* The "bgcolor" of a box as four clamped components; false when it has
   fewer than three numbers. */
bool box_colour(t_dictionary *box, double *rgba)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(box, gensym("bgcolor"), &count, &atoms) != KERNEL_ERR_NONE)
        return false;
    // The components are judged by the leading numbers, not by the atom count, so a symbol in
    // third place makes the colour unusable.
    const long n = leading_numbers(count, atoms);
    if (n < 3)
        return false;
    // Three numbers give an opaque colour, as the missing alpha becomes 1.0; numbers after the
    // fourth are ignored. On the false returns above rgba is left unset.
    for (int i = 0; i < 4; ++i)
        rgba[i] = i < n ? unit(atom_getfloat(atoms + i)) : 1.0;
    return true;
}

// An entry of "boxes" is a wrapper dictionary whose "box" entry holds the box itself. Null is
// returned for an entry of another shape, and the caller skips it.
t_dictionary *box_of(const t_atom &entry)
{
    t_dictionary *holder = as_dictionary(entry);
    t_object *box = nullptr;
    if (!holder || dictionary_getdictionary(holder, gensym("box"), &box) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(box);
}

} // namespace

void colorpopup_initpalette(t_dictionary *palette, t_symbol *label)
{
    if (!palette)
        return;
    dictionary_appendsym(palette, gensym("label"), label ? label : gensym(""));
    // A count of 0 makes clean_slots fill the array with 30 empty dictionaries, which
    // colorpopup_store needs as targets: it fills a slot but does not create one.
    dictionary_appendatomarray(palette, gensym("usercolors"), reinterpret_cast<t_object *>(clean_slots(0, nullptr)));
}

void colorpopup_store(t_dictionary *palette, long slot, const t_jrgba *color)
{
    t_object *array = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    // The slot is checked against the array's real length, and only after count has been filled in
    // by the calls before it in this condition.
    if (!palette || !color || dictionary_getatomarray(palette, gensym("usercolors"), &array) != KERNEL_ERR_NONE ||
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms) != KERNEL_ERR_NONE ||
        slot < 0 || slot >= count)
        return;
    t_dictionary *target = as_dictionary(atoms[slot]);
    if (!target)
        return;
    const double c[4] = {color->red, color->green, color->blue, color->alpha};
    t_atom info[11];
    // The colour is written twice, as components 0 to 3 and again as 4 to 7: i = 5 takes c[1], the
    // green. That makes the 8 leading numbers clean_slot asks for when the palette is read back.
    for (int i = 0; i < 8; ++i)
        atom_setfloat(info + i, unit(c[i % 4]));
    atom_setsym(info + 8, gensym("mix with black"));
    atom_setlong(info + 9, 0);
    atom_setfloat(info + 10, 0.0);
    dictionary_appendatoms(target, gensym("colorinfo"), 11, info);
}

t_dictionary *colorpopup_palettefromfile(t_dictionary *file)
{
    long count = 0;
    t_atom *atoms = nullptr;
    // A missing "usercolors" means the file is no slot palette, which is told apart from one whose
    // slots are all unusable.
    if (!file || !dictionary_hasentry(file, gensym("usercolors")))
        return nullptr;
    // A "usercolors" that is no array gives 30 empty slots.
    t_object *array = nullptr;
    if (dictionary_getatomarray(file, gensym("usercolors"), &array) == KERNEL_ERR_NONE && array)
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    t_dictionary *palette = dictionary_new();
    t_symbol *label = nullptr;
    dictionary_getsym(file, gensym("label"), &label);
    dictionary_appendsym(palette, gensym("label"), label ? label : gensym(""));
    dictionary_appendatomarray(palette, gensym("usercolors"), reinterpret_cast<t_object *>(clean_slots(count, atoms)));
    t_atom_long readonly = 0;
    // Any non-zero value is stored as 1; for zero or a missing entry the key is left out.
    if (dictionary_getlong(file, gensym("readonly"), &readonly) == KERNEL_ERR_NONE && readonly)
        dictionary_appendlong(palette, gensym("readonly"), 1);
    return palette;
}

t_dictionary *colorpopup_palettefrompatcher(t_dictionary *file, t_symbol *filename)
{
    t_object *patcher = nullptr;
    t_object *boxes = nullptr;
    long count = 0;
    t_atom *entries = nullptr;
    if (!file || dictionary_getdictionary(file, gensym("patcher"), &patcher) != KERNEL_ERR_NONE || !patcher ||
        dictionary_getatomarray(reinterpret_cast<t_dictionary *>(patcher), gensym("boxes"), &boxes) !=
            KERNEL_ERR_NONE ||
        !boxes)
        return nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(boxes), &count, &entries);
    t_symbol *label = nullptr;
    std::vector<t_atom> colours;
    for (long i = 0; i < count; ++i) {
        t_dictionary *box = box_of(entries[i]);
        if (!box)
            continue;
        double rgba[4];
        // A box with a usable "bgcolor" counts as a colour and is not looked at as the label,
        // whatever its name.
        if (box_colour(box, rgba)) {
            for (double c : rgba) {
                t_atom a;
                atom_setfloat(&a, c);
                colours.push_back(a);
            }
            continue;
        }
        t_symbol *varname = nullptr;
        // The first box named "label" wins, since later ones are skipped once label is set. If it
        // has no "text", a unique symbol takes its place, so the palette still gets a label.
        if (!label && dictionary_getsym(box, gensym("varname"), &varname) == KERNEL_ERR_NONE &&
            varname == gensym("label") && dictionary_getsym(box, gensym("text"), &label) != KERNEL_ERR_NONE)
            label = symbol_unique();
    }
    t_dictionary *palette = dictionary_new();
    if (label)
        dictionary_appendsym(palette, gensym("label"), label);
    // The colours lie flat, four atoms each, in box order: 7 coloured boxes give 28 atoms and a
    // "count" of 7.
    dictionary_appendatoms(palette, gensym("colors"), static_cast<long>(colours.size()), colours.data());
    dictionary_appendlong(palette, gensym("count"), static_cast<t_atom_long>(colours.size() / 4));
    dictionary_appendsym(palette, gensym("filename"), filename ? filename : gensym(""));
    dictionary_appendlong(palette, gensym("readonly"), 1);
    return palette;
}

namespace {

t_dictionary *read_with(const char *name, short path, t_dictionary *(*make)(t_dictionary *, t_symbol *))
{
    t_dictionary *file = nullptr;
    if (!name || dictionary_read(name, path, &file) != KERNEL_ERR_NONE || !file)
        return nullptr;
    // The file dictionary must outlive this call, because make works on atoms that belong to it.
    // Both makers build a new palette, so the file can be freed afterwards; the caller owns the
    // result.
    t_dictionary *palette = make(file, gensym(name));
    object_free(file);
    return palette;
}

} // namespace

t_dictionary *colorpopup_readpalettefile(const char *name, short path)
{
    // The lambda drops the name, which a slot palette does not record, to fit the signature
    // read_with expects.
    return read_with(name, path, [](t_dictionary *file, t_symbol *) { return colorpopup_palettefromfile(file); });
}

t_dictionary *colorpopup_readpalettepatcher(const char *name, short path)
{
    return read_with(name, path, colorpopup_palettefrompatcher);
}
