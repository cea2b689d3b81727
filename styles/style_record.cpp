/*
 * The style record: a named set of appearance values, held per attribute
 * and per class name ("default" in a single-valued style), each attribute
 * marked defined in the style's record of flags.  How values are stored
 * and read, how two styles compare, the saved form of a style, and the
 * global style with its built-in values, which ends every inheritance walk.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "style_internal.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/preferences.h"

namespace vyl::style {
namespace {

// Null until record_initclass sets it. Until then is_style answers false and style_new gives null,
// so both may be called before the class exists.
t_class *s_class = nullptr;
t_style *s_global = nullptr;

// The first five names pair by position with k_single_types (index 1 is "fontsize", a "float64"),
// so they keep their order and stay in front; a new colour goes after them. The two parent names
// are in the list too, and the loops that want only values leave them out by name.
const char *const k_attributes[] = {
    "fontname", "fontsize", "fontface", "textjustification", "centerjust", "color", "bgcolor", "bgfillcolor",
    "accentcolor", "gradientcolor", "textcolor_inverse", "textcolor", "bordercolor", "elementcolor",
    "selectioncolor", "stripecolor", "patchlinecolor", "lightcolor", "darkcolor", "clearcolor", "locked_bgcolor",
    "editing_bgcolor", "parentstyle", "style"};

/* The value attributes of the class: no storage of their own (a style's
   values are written through style_setvalueof and read through the style
   getter); the first five hold one value, the colours four. */
constexpr int k_single_values = 5;
const char *const k_single_types[k_single_values] = {"symbol", "float64", "char", "char", "char"};
/* Colours shown without a colour chooser's "rgba" style. */
const char *const k_plain_colors[] = {"lightcolor", "darkcolor", "clearcolor", "locked_bgcolor", "editing_bgcolor"};

bool is_plain_color(const char *name)
{
    for (const char *plain : k_plain_colors)
        if (std::strcmp(plain, name) == 0)
            return true;
    return false;
}

/* A style's parent set as the attribute's own setter sets it; what every
   reader inherits through the style changes with it. */
t_kernel_err style_attr_setparent(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    // The storing is left to the attribute's own "set_default" method. Without one the call fails
    // with -1, and no style change is noted.
    method set = object_getmethod(attr, gensym("set_default"));
    if (!set)
        return -1;
    note_style_change();
    return vyl::native::call_as<t_kernel_err>(set, x, attr, count, atoms);
}

void add_value_attributes(t_class *c)
{
    // These go in first, so that the loop below finds them through class_attr_get and passes over
    // them instead of adding them again as colours.
    for (int k = 0; k < k_single_values; ++k)
        class_addattr(c, attribute_new(k_attributes[k], gensym(k_single_types[k]), 0, nullptr, nullptr));
    for (const char *name : k_attributes) {
        if (class_attr_get(c, gensym(name)) || std::strcmp(name, "parentstyle") == 0 ||
            std::strcmp(name, "style") == 0)
            continue;
        // A fill can be a whole dictionary as well as four numbers, so "bgfillcolor" is typed
        // "atom" where the other colours are "float64".
        bool fill = std::strcmp(name, "bgfillcolor") == 0;
        class_addattr(c, attribute_new(name, gensym(fill ? "atom" : "float64"), 0, nullptr, nullptr));
        class_attr_addattr_parse(c, name, "paint", _sym_(long), 0, "1");
        if (!is_plain_color(name))
            class_attr_addattr_parse(c, name, "style", _sym_(symbol), 0, "rgba");
        if (fill)
            class_attr_setfill(c, name, 0);
    }
    // A style's own "style" names its parent, as "parentstyle" does.
    class_addattr(c, attr_offset_new("parentstyle", _sym_(symbol), ATTR_SET_OPAQUE_USER, nullptr,
                                     as_method(style_attr_setparent), offsetof(t_style, s_parentstyle)));
    // Both names sit on the one field s_parentstyle, so a parent set through one is read back
    // through the other.
    class_addattr(c, attr_offset_new("style", _sym_(symbol), 0, nullptr, as_method(style_attr_setparent),
                                     offsetof(t_style, s_parentstyle)));
    style_class_setaccessors(c);
}

// Null stands both for a missing key and for an entry that is not a dictionary.
// style_fromdictionary relies on this to step over plain entries such as "name" and "multi".
t_dictionary *inner_of(t_dictionary *d, t_symbol *key)
{
    t_object *found = nullptr;
    if (dictionary_getdictionary(d, key, &found) != KERNEL_ERR_NONE || !found)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(found);
}

/* The dictionary under key, made and appended when there is none. */
t_dictionary *inner_made(t_dictionary *d, t_symbol *key)
{
    if (t_dictionary *inner = inner_of(d, key))
        return inner;
    t_dictionary *made = dictionary_new();
    // The new dictionary belongs to d once it is appended; callers fill it through the returned
    // pointer and do not free it.
    dictionary_appenddictionary(d, key, reinterpret_cast<t_object *>(made));
    return made;
}

// Builds an empty style: no values, no parent, class "default". The symbol "nothing" serves as the
// empty name and the empty parent, and style_getparent_method compares against that symbol, so
// s_parentstyle is not left null.
void *style_object_new(t_symbol *name)
{
    auto *x = static_cast<t_style *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->s_name = name ? name : _sym_(nothing);
    x->s_parentstyle = _sym_(nothing);
    x->s_classname = _sym_(default);
    x->s_values = dictionary_new();
    object_style_init(&x->s_ob);
    return x;
}

void style_free(t_style *x)
{
    // Noted here because objects that inherit through this style lose its values when it goes.
    note_style_change();
    object_free(x->s_values);
}

t_atom_long style_notify(t_style *, t_symbol *, t_symbol *, t_object *, void *)
{
    return 0;
}

// Answers the style itself when bit 1 of the attribute's flags marks it as defined here, else
// null, so that the asker can go on to the parent.
t_object *style_attrlookup_method(t_style *x, t_symbol *attribute)
{
    return inheritab_getflags(&x->s_ob, attribute) & 1 ? &x->s_ob : nullptr;
}

// Gives 0 with *parent set, or -1 with *parent null when there is no parent or its name is not
// found. The parent is kept by name and looked up at each call, so the answer can change after a
// style_store or style_remove.
t_atom_long style_getparent_method(t_style *x, t_object *object, t_object **parent)
{
    *parent = nullptr;
    if (x->s_parentstyle == _sym_(nothing))
        return -1;
    // "global" is answered straight from s_global, since record_initclass makes that style without
    // storing it in a table where a look-up would find it.
    if (x->s_parentstyle == _sym_(global)) {
        *parent = &s_global->s_ob;
        return 0;
    }
    // A style's own look-ups are made for its context, else for the asker.
    *parent = style_lookup(x->s_context ? x->s_context : object, x->s_parentstyle);
    return *parent ? 0 : -1;
}

void style_setvalueof_method(t_style *x, t_symbol *attribute, t_symbol *classname, long count, t_atom *atoms)
{
    style_setvalueof(x, attribute, classname, count, atoms);
}

// Stores four floats from 0 to 1, then marks the attribute defined. Both steps are needed:
// style_setvalueof leaves the flags alone, and stored_value ignores a value whose flag is not set.
void put_color(t_style *x, const char *name, double r, double g, double b, double a)
{
    t_atom c[4];
    atom_setfloat(c, r);
    atom_setfloat(c + 1, g);
    atom_setfloat(c + 2, b);
    atom_setfloat(c + 3, a);
    style_setvalueof(x, gensym(name), _sym_(default), 4, c);
    inheritab_setflag(&x->s_ob, gensym(name), 1, 1, 0);
}

// The atom is taken by value, so reset_global can refill one variable between calls.
void put_one(t_style *x, const char *name, t_atom value)
{
    style_setvalueof(x, gensym(name), _sym_(default), 1, &value);
    inheritab_setflag(&x->s_ob, gensym(name), 1, 1, 0);
}

// The fill stays with the caller, because style_setvalueof stores a clone of it.
void put_fill(t_style *x, t_dictionary *fill)
{
    t_atom a;
    atom_setobj(&a, fill);
    style_setvalueof(x, gensym("bgfillcolor"), _sym_(default), 1, &a);
    inheritab_setflag(&x->s_ob, gensym("bgfillcolor"), 1, 1, 0);
}

// Writes the built-in value of each attribute named here over the present one. Nothing is cleared
// first, so an attribute not named here, such as "bordercolor", keeps whatever the global style
// held for it.
void reset_global(t_style *x)
{
    t_atom a;
    const char *font = preferences_getdefaultfontname();
    // A null or empty font name from the preferences falls back to "Arial", and a size of zero or
    // less to 12, so the last stop of an inheritance walk still has a usable font.
    atom_setsym(&a, gensym(font && font[0] ? font : "Arial"));
    put_one(x, "fontname", a);
    double size = preferences_getdefaultfontsize();
    atom_setfloat(&a, size > 0 ? size : 12);
    put_one(x, "fontsize", a);
    atom_setlong(&a, 0);
    put_one(x, "fontface", a);
    put_one(x, "textjustification", a);
    atom_setlong(&a, 1);
    put_one(x, "centerjust", a);
    // Channels written on the 0 to 255 scale are divided down to 0 to 1: 205 / 255 is about 0.804.
    // Alpha and the plain decimals below are on the final scale already.
    const double k = 255.0;
    put_color(x, "color", 205 / k, 229 / k, 232 / k, 1);
    put_color(x, "bgcolor", 74 / k, 79 / k, 77 / k, 1);
    put_color(x, "textcolor", 0, 0, 0, 1);
    put_color(x, "textcolor_inverse", 235 / k, 234 / k, 238 / k, 1);
    put_color(x, "elementcolor", 96 / k, 98 / k, 102 / k, 1);
    put_color(x, "selectioncolor", 208 / k, 219 / k, 89 / k, 1);
    put_color(x, "accentcolor", 125 / k, 127 / k, 132 / k, 1);
    put_color(x, "patchlinecolor", 0.65, 0.65, 0.65, 0.9);
    put_color(x, "clearcolor", 1, 1, 1, 0);
    put_color(x, "locked_bgcolor", 0.88, 0.88, 0.86, 1);
    put_color(x, "editing_bgcolor", 0.88, 0.88, 0.86, 1);
    put_color(x, "darkcolor", 0, 0, 0, 1);
    put_color(x, "lightcolor", 235 / k, 234 / k, 238 / k, 1);
    put_color(x, "stripecolor", 79 / k, 81 / k, 79 / k, 1);
    t_dictionary *fill = dictionary_new();
    style_setfilldefaults(fill);
    put_fill(x, fill);
    object_free(fill);
}

bool color_equal(const t_atom *a, const t_atom *b)
{
    for (int k = 0; k < 4; ++k)
        if (std::lround(atom_getfloat(a + k) * 255.0) != std::lround(atom_getfloat(b + k) * 255.0))
            return false;
    return true;
}

bool values_equal(long na, const t_atom *a, long nb, const t_atom *b)
{
    if (na != nb)
        return false;
    // Objects are cloned on their way into a style, so the pointers in two styles differ even for
    // the same value. Two objects therefore pass as equal.
    if (na == 1)
        return (atom_gettype(a) == ATOMTYPE_OBJ && atom_gettype(b) == ATOMTYPE_OBJ) || atom_equal(a, b);
    if (na == 4)
        return color_equal(a, b);
    return na == 0 || atom_equal(a, b);
}

// Two styles may have received the same keys in a different order. Sorting by name lets the lists
// be compared element by element, and the symbols are copied out before the key array is freed.
std::vector<t_symbol *> sorted_keys(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    // An array left null counts as no keys, whatever count says.
    std::vector<t_symbol *> out(keys, keys + (keys ? count : 0));
    if (keys)
        dictionary_freekeys(d, count, keys);
    std::sort(out.begin(), out.end(), [](t_symbol *x, t_symbol *y) { return std::strcmp(x->s_name, y->s_name) < 0; });
    return out;
}

/* The value fetched the way a comparison reads it: into four atoms. */
long value_for_comparing(t_style *s, t_symbol *attribute, t_symbol *classname, t_atom (&out)[4])
{
    // A ready buffer with a count of exactly 4 makes style_getvalueof reduce a fill to its plain
    // colour, so a fill is compared as a colour and not as a dictionary.
    long count = 4;
    t_atom *atoms = out;
    if (style_getvalueof(s, attribute, attribute, classname, &count, &atoms, nullptr) != KERNEL_ERR_NONE)
        return -1;
    return count;
}

} // namespace

bool is_style(t_object *x)
{
    return x && s_class && object_class(x) == s_class;
}

std::vector<t_symbol *> style_attribute_names()
{
    std::vector<t_symbol *> out;
    for (const char *known : k_attributes)
        if (std::strcmp(known, "style") != 0 && std::strcmp(known, "parentstyle") != 0)
            out.push_back(gensym(known));
    return out;
}

// Counts "style" and "parentstyle" as known names, unlike style_attribute_names, which lists the
// value attributes alone.
bool style_has_attribute(t_symbol *name)
{
    for (const char *known : k_attributes)
        if (std::strcmp(known, name->s_name) == 0)
            return true;
    return false;
}

void record_initclass()
{
    t_class *c = class_new("style", as_method(style_object_new), as_method(style_free), sizeof(t_style), nullptr,
                           ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(style_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(style_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(style_attrlookup_method), "style_attrlookup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(style_getparent_method), "style_getparent", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(style_setvalueof_method), "style_setvalueof", ATOMTYPE_CANT, 0);
    add_value_attributes(c);
    class_register(_sym_(nobox), c);
    // Has to be set before style_new is called, which gives null without a class. reset_global
    // comes last, because it writes into the style made here.
    s_class = c;
    s_global = style_new(_sym_(nothing));
    s_global->s_name = _sym_(global);
    reset_global(s_global);
}

} // namespace vyl::style

using namespace vyl::style;

// Does nothing until record_initclass has made the global style.
void style_resetdefault(void)
{
    if (s_global)
        reset_global(s_global);
}

// Takes plain atoms or a flat gradient: "gradient", four floats of color1, four of color2, then an
// optional angle and proportion. The shortest gradient is 1 + 4 + 4 = 9 atoms and gets angle 270
// and proportion 0.39; a tenth atom replaces the angle, an eleventh the proportion. A shorter list
// is stored as it stands.
void style_setdefaultvalue(t_symbol *attribute, long count, t_atom *atoms)
{
    if (!s_global || !attribute || count < 1 || !atoms)
        return;
    if (count < 9 || atom_getsym(atoms) != gensym("gradient")) {
        style_setvalueof(s_global, attribute, _sym_(default), count, atoms);
        return;
    }
    t_dictionary *fill = dictionary_new();
    dictionary_appendsym(fill, _sym_(type), gensym("gradient"));
    dictionary_appendatoms(fill, gensym("color1"), 4, atoms + 1);
    dictionary_appendatoms(fill, gensym("color2"), 4, atoms + 5);
    // color2 is repeated as "color", the entry given to readers that want one plain colour.
    dictionary_appendatoms(fill, _sym_(color), 4, atoms + 5);
    dictionary_appendfloat(fill, gensym("angle"), count > 9 ? atom_getfloat(atoms + 9) : 270.0);
    dictionary_appendfloat(fill, gensym("proportion"), count > 10 ? atom_getfloat(atoms + 10) : 0.39);
    t_atom a;
    atom_setobj(&a, fill);
    style_setvalueof(s_global, attribute, _sym_(default), 1, &a);
    object_free(fill);
}

t_style *style_new(t_symbol *name)
{
    return s_class ? static_cast<t_style *>(style_object_new(name)) : nullptr;
}

t_style *style_getglobal(void)
{
    return s_global;
}

// Values lie two levels deep: s_values maps an attribute to an inner dictionary, which maps a
// class name to the value. Dictionaries and objects are cloned, so the caller keeps what it passed
// in. The defined flag is not touched here; a caller that wants the value to be read sets it with
// inheritab_setflag.
void style_setvalueof(t_style *style, t_symbol *attribute, t_symbol *classname, long count, t_atom *atoms)
{
    if (!style || !attribute || count < 0)
        return;
    note_style_change();
    t_dictionary *inner = inner_made(style->s_values, attribute);
    // A single-valued style files each value under "default" and merely remembers the class name:
    // "button" writes inner["default"] and sets s_classname to "button". A multi style writes
    // inner["button"] and leaves s_classname alone.
    t_symbol *key = style->s_multi ? (classname ? classname : _sym_(default)) : _sym_(default);
    if (!style->s_multi && classname)
        style->s_classname = classname;
    if (count == 1 && atom_gettype(atoms) == ATOMTYPE_OBJ) {
        if (atomisdictionary(atoms)) {
            t_dictionary *copy = dictionary_clone(static_cast<t_dictionary *>(atom_getobj(atoms)));
            if (copy)
                dictionary_appenddictionary(inner, key, reinterpret_cast<t_object *>(copy));
            return;
        }
        t_object *copy = static_cast<t_object *>(object_clone(static_cast<t_object *>(atom_getobj(atoms))));
        // When no clone can be made nothing is appended, and a value stored earlier stays in
        // place.
        if (copy)
            dictionary_appendobject(inner, key, copy);
        return;
    }
    dictionary_appendatoms_flags(inner, key, count, atoms, DICTIONARY_FLAG_CLONED);
}

// Looks in this one style only; going on to a parent is up to the caller. The defined flag is
// tested first, so a value that is stored but not flagged counts as absent.
const t_atom *vyl::style::stored_value(t_style *style, t_symbol *attribute, t_symbol *classname, long *stored)
{
    *stored = 0;
    if (!style || !(inheritab_getflags(&style->s_ob, attribute) & 1))
        return nullptr;
    t_dictionary *inner = inner_of(style->s_values, attribute);
    if (!inner)
        return nullptr;
    t_atom *values = nullptr;
    // A multi style must hold the very class asked for, or the answer is null. A single-valued
    // style asked for "button" misses here, since its values are filed under "default", and goes
    // on to its first key.
    if (!classname || dictionary_getatoms(inner, classname, stored, &values) != KERNEL_ERR_NONE) {
        if (style->s_multi)
            return nullptr;
        // The first class's value serves every other class; it is read
        // at each lookup, so its key is taken without a list of them all.
        t_symbol *first = nullptr;
        if (dictionary_getkeys_into(inner, &first, 1) <= 0 ||
            dictionary_getatoms(inner, first, stored, &values) != KERNEL_ERR_NONE)
            return nullptr;
    }
    return *stored > 0 ? values : nullptr;
}

// A caller passes its own buffer in *atoms with the size in *count, or a null *atoms. The result
// is -1 when this style has no value of its own for the attribute.
t_kernel_err style_getvalueof(t_style *style, t_symbol *attribute, t_symbol *requested, t_symbol *classname,
                              long *count, t_atom **atoms, t_object *x)
{
    if (!count || !atoms)
        return -1;
    long stored = 0;
    const t_atom *values = stored_value(style, attribute, classname, &stored);
    if (!values)
        return -1;
    if (stored == 1 && atomisdictionary(values)) {
        // A fill: readers that want a plain colour get its "color".
        auto *fill = static_cast<t_dictionary *>(atom_getobj(values));
        // The plain colour is chosen for a buffer of exactly four atoms, or for an object on which
        // neither the attribute nor the name it was requested under is a fill. With no object and
        // no buffer the value goes back as a fill.
        bool plain =
            (*atoms && *count == 4) || (x && !object_attr_getfill(x, attribute) && !object_attr_getfill(x, requested));
        // give_fill_color thus has room for four atoms in either case. Memory made here passes to
        // the caller through *atoms.
        if (plain && !*atoms) {
            *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(4 * sizeof(t_atom)));
            if (!*atoms)
                return -1;
            *count = 4;
        }
        return plain ? give_fill_color(fill, count, atoms) : give_fill(fill, count, atoms);
    }
    return give_atoms(count, atoms, stored, values);
}

// Gives 1 when both styles hold the same attributes and their values compare equal, else 0, also
// for a null style. Names, parents and s_classname play no part, so a renamed copy still matches.
long style_equal(t_style *a, t_style *b)
{
    if (!a || !b || a->s_multi != b->s_multi)
        return 0;
    std::vector<t_symbol *> attributes = sorted_keys(a->s_values);
    // Symbols are interned, so equal names are equal pointers and the sorted lists compare
    // directly.
    if (attributes != sorted_keys(b->s_values))
        return 0;
    for (t_symbol *attribute : attributes) {
        t_dictionary *ia = inner_of(a->s_values, attribute), *ib = inner_of(b->s_values, attribute);
        // An entry that is no dictionary on either side is no difference; on one side alone it is.
        if (!ia || !ib) {
            if (ia != ib)
                return 0;
            continue;
        }
        std::vector<t_symbol *> ka = sorted_keys(ia), kb = sorted_keys(ib);
        if (ka.size() != kb.size())
            return 0;
        for (size_t k = 0; k < ka.size(); ++k) {
            t_atom va[4], vb[4];
            long na = value_for_comparing(a, attribute, ka[k], va), nb = value_for_comparing(b, attribute, kb[k], vb);
            if (!values_equal(na, va, nb, vb))
                return 0;
        }
    }
    return 1;
}

// Turns the saved form inside out: that is filed by class and then attribute, the style by
// attribute and then class. A "default" entry holding "fontsize" 12 becomes
// s_values["fontsize"]["default"] = 12. The caller owns the result, which is in no table yet, so a
// style change is first noted when style_store takes it.
t_style *style_fromdictionary(t_dictionary *d)
{
    if (!d)
        return nullptr;
    t_symbol *name = nullptr;
    // A saved style without a name gets a unique one, so it does not clash with a stored style
    // when it is merged.
    if (dictionary_getsym(d, _sym_(name), &name) != KERNEL_ERR_NONE || !name)
        name = symbol_unique();
    t_style *x = style_new(name);
    if (!x)
        return nullptr;
    t_atom_long multi = 0;
    dictionary_getlong(d, gensym("multi"), &multi);
    x->s_multi = multi != 0;
    t_symbol *classname = nullptr;
    if (dictionary_getsym(d, gensym("classname"), &classname) == KERNEL_ERR_NONE && classname)
        x->s_classname = classname;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long k = 0; k < count; ++k) {
        t_dictionary *byattribute = inner_of(d, keys[k]);
        if (!byattribute)
            continue;
        long n = 0;
        t_symbol **attributes = nullptr;
        dictionary_getkeys_ordered(byattribute, &n, &attributes);
        for (long i = 0; i < n; ++i) {
            long vc = 0;
            t_atom *va = nullptr;
            // An empty entry gets neither an inner dictionary nor a flag, so the attribute stays
            // inherited.
            if (dictionary_getatoms(byattribute, attributes[i], &vc, &va) != KERNEL_ERR_NONE || vc < 1)
                continue;
            // Stored as it was saved: the class key of the saved form.
            t_dictionary *inner = inner_made(x->s_values, attributes[i]);
            if (vc == 1 && atomisdictionary(va))
                dictionary_appenddictionary(inner, keys[k],
                                            reinterpret_cast<t_object *>(dictionary_clone(
                                                static_cast<t_dictionary *>(atom_getobj(va)))));
            else if (vc == 1 && atom_gettype(va) == ATOMTYPE_OBJ)
                continue;
            else
                dictionary_appendatoms_flags(inner, keys[k], vc, va, DICTIONARY_FLAG_CLONED);
            // Set for names outside k_attributes as well; without the flag stored_value would pass
            // over the value just read.
            inheritab_setflag(&x->s_ob, attributes[i], 1, 1, 0);
        }
        if (attributes)
            dictionary_freekeys(byattribute, n, attributes);
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    t_symbol *parent = nullptr;
    // The parent is taken as a name alone and need not exist yet, so the styles of a document can
    // be read in any order.
    if (dictionary_getsym(d, gensym("parentstyle"), &parent) == KERNEL_ERR_NONE && parent)
        x->s_parentstyle = parent;
    return x;
}

// The reverse of style_fromdictionary: an attribute with values for "default" and "button" is
// spread over two class entries in d. It reads s_values directly, so parents' values are not
// written out.
void style_appendtodictionary(t_style *style, t_dictionary *d)
{
    if (!style || !d)
        return;
    // Every attribute the style holds, so that values of attributes this
    // version does not know are saved as they were read.
    long count = 0;
    t_symbol **attributes = nullptr;
    dictionary_getkeys_ordered(style->s_values, &count, &attributes);
    for (long a = 0; a < count; ++a) {
        t_symbol *attribute = attributes[a];
        t_dictionary *inner = inner_of(style->s_values, attribute);
        if (!inner || std::strstr(attribute->s_name, "_dictionary") || attribute == gensym("style"))
            continue;
        long n = 0;
        t_symbol **classes = nullptr;
        dictionary_getkeys_ordered(inner, &n, &classes);
        for (long k = 0; k < n; ++k) {
            // Made by the first attribute that needs it and shared by the later ones, so all
            // values of one class end up in one dictionary.
            t_dictionary *out = inner_made(d, classes[k]);
            long vc = 0;
            t_atom *va = nullptr;
            dictionary_getatoms(inner, classes[k], &vc, &va);
            if (vc == 1 && atomisdictionary(va))
                dictionary_appenddictionary(out, attribute,
                                            reinterpret_cast<t_object *>(dictionary_clone(
                                                static_cast<t_dictionary *>(atom_getobj(va)))));
            else if (vc > 0)
                dictionary_appendatoms_flags(out, attribute, vc, va, DICTIONARY_FLAG_CLONED);
        }
        if (classes)
            dictionary_freekeys(inner, n, classes);
    }
    if (attributes)
        dictionary_freekeys(style->s_values, count, attributes);
    dictionary_appendsym(d, gensym("parentstyle"), style->s_parentstyle);
    dictionary_appendsym(d, _sym_(name), style->s_name);
    dictionary_appendlong(d, gensym("multi"), style->s_multi);
}
