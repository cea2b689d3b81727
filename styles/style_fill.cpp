/*
 * Fill attributes: a colour attribute whose value is a fill dictionary,
 * kept in the object's inheritance record and inherited like any style
 * attribute.  A fill attribute brings one entry attribute per dictionary
 * key ("bgfillcolor_angle" ...), the whole dictionary as
 * "<name>_dictionary", and on a class without "bgcolor" a plain colour
 * that reads the fill halfway along.  Fills are saved and read back as
 * the flat "<name>_<key>" entries.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "style_internal.h"
#include "vyl/attr_args.h"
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
#include "vyl/internal/symbol.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"
#include "vyl/post.h"

namespace vyl::style {
namespace {

/* While a saved box is made, a colour and its fill dictionary may both be
   in its dictionary: a modern patcher keeps the dictionary, an older one
   the colour.  True when the set of the one not kept is to be ignored
   (the colour when modern is asked, else the dictionary). */
bool reading_companion(t_symbol *name, bool modern)
{
    // A negative value means that neither rule applies, so nothing is ignored. The symbol must
    // also be bound to an object of class dictionary, which is then searched for the companion
    // entry.
    const long modernui = reading_modernui();
    t_object *bound = _sym_(pound_D)->s_thing;
    if (modernui < 0 || !name || !bound || object_classname(bound) != _sym_(dictionary))
        return false;
    const std::string companion = std::string(name->s_name) + "_dictionary";
    if (!dictionary_hasentry(reinterpret_cast<t_dictionary *>(bound), gensym(companion.c_str())))
        return false;
    // With modernui 1 and "bgfillcolor_dictionary" present, asking with modern true gives true, so
    // the colour is ignored, and asking with false gives false, so the dictionary is taken. With
    // modernui 0 both answers swap.
    return modern ? modernui > 0 : modernui == 0;
}

// One key a fill may have. The key is both the dictionary entry and the ending of the attribute
// made for it, and the type is that attribute's type.
struct FillEntry {
    const char *key;
    const char *type;
    long size;
};

// A row added here gives another "<name>_<key>" attribute to each class that calls
// class_attr_setfill.
const FillEntry k_entries[] = {
    {"type", "symbol", 1},          {"color", "float64", 4}, {"color1", "float64", 4},
    {"color2", "float64", 4},       {"angle", "float32", 1}, {"proportion", "float32", 1},
    {"autogradient", "float32", 1}, {"pt1", "float64", 2},   {"pt2", "float64", 2},
};

// Channels are written as 0 to 255 values divided down to 0 to 1, with alpha 1. The same two
// colours are the reference in fill_isvyl7default, so changing them also changes which saved fills
// count as the default.
const double k_element[4] = {96 / 255.0, 98 / 255.0, 102 / 255.0, 1};
const double k_background[4] = {74 / 255.0, 79 / 255.0, 77 / 255.0, 1};

// "bgfillcolor" and "angle" give the symbol "bgfillcolor_angle".
t_symbol *joined(t_symbol *name, const char *key)
{
    std::string text = std::string(name->s_name) + "_" + key;
    return gensym(text.c_str());
}

// Taking the array by reference fixes its length at four, so a shorter array does not compile.
void append_color(t_dictionary *d, const char *key, const double (&c)[4])
{
    t_atom atoms[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(atoms + k, c[k]);
    dictionary_appendatoms(d, gensym(key), 4, atoms);
}

// Reads an attribute of an attribute as a symbol. An empty symbol counts as missing, so callers
// need to test for null alone.
t_symbol *attr_attr_sym(t_object *attr, const char *name)
{
    t_symbol *s = object_attr_getsym(attr, gensym(name));
    return s && s != _sym_(nothing) ? s : nullptr;
}

/* The object's fill as it reads it (its own or inherited), not a copy. */
t_dictionary *effective_fill(t_object *x, t_symbol *name)
{
    // Starting with no buffer asks for the dictionary form: object_style_fill_getvalueof gives the
    // bare colour when handed a buffer of four atoms.
    long count = 0;
    t_atom *atoms = nullptr;
    t_dictionary *fill = nullptr;
    if (object_attr_getvalueof(x, name, &count, &atoms) == KERNEL_ERR_NONE && count == 1 && atomisdictionary(atoms))
        fill = static_cast<t_dictionary *>(atom_getobj(atoms));
    // This releases the atom, not the dictionary. The dictionary stays with its holder, so callers
    // must not free it, nor use it once the fill has been set again.
    sysmem_freeptr(atoms);
    return fill;
}

// The caller owns the result and either frees it or hands it to the inheritance record.
t_dictionary *default_fill()
{
    t_dictionary *fill = dictionary_new();
    style_setfilldefaults(fill);
    return fill;
}

std::vector<t_symbol *> keys_of(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    // The symbols are copied out before the key array is released, so a caller can walk them while
    // the dictionary is changed or replaced. Without keys the result is empty.
    std::vector<t_symbol *> out(keys, keys + (keys ? count : 0));
    if (keys)
        dictionary_freekeys(d, count, keys);
    return out;
}

t_kernel_err fill_dictattr_getter(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    // One getter serves all the entry attributes. The two names stored by add_entry_attribute tell
    // which is being read: "bgfillcolor_angle" carries the fill name "bgfillcolor" and the entry
    // name "angle".
    t_symbol *fillname = attr_attr_sym(attr, "fill_dictattrname");
    t_symbol *key = attr_attr_sym(attr, "fill_dictentryname");
    if (!fillname || !key)
        return KERNEL_ERR_NONE;
    // The lock is taken on the fill attribute, not on the entry attribute, and is held until
    // give_atoms has copied the values out.
    AttrLock lock(x, fillname);
    long n = 0;
    t_atom *values = nullptr;
    if (t_dictionary *fill = effective_fill(x, fillname))
        if (dictionary_getatoms(fill, key, &n, &values) == KERNEL_ERR_NONE && n > 0)
            give_atoms(count, atoms, n, values);
    // A missing fill or entry is no error either: count and atoms are then left as the caller set
    // them.
    return KERNEL_ERR_NONE;
}

t_kernel_err fill_dictattr_setter(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    t_symbol *fillname = attr_attr_sym(attr, "fill_dictattrname");
    t_symbol *key = attr_attr_sym(attr, "fill_dictentryname");
    // The entry is changed through the whole fill, so writing one entry of an inherited fill makes
    // the object's fill its own.
    if (fillname && key)
        object_style_setfillattribute(x, fillname, key, count, atoms);
    return KERNEL_ERR_NONE;
}

void fill_jsave(t_object *x, t_dictionary *d)
{
    // The jsave the class had before class_attr_setfill replaced it runs first, then the fills are
    // added to the same dictionary.
    if (method own = zgetfn(x, gensym("jsave_internal")))
        vyl::native::call_as<void>(own, x, d);
    long count = 0;
    t_symbol **names = nullptr;
    object_attr_getnames(x, &count, &names);
    for (long k = 0; k < count; ++k) {
        // Inherited fills are not written. Saved, they would come back as local values and no
        // longer follow the style.
        if (!object_attr_getfill(x, names[k]) || object_attr_getinherited(x, names[k]))
            continue;
        AttrLock lock(x, names[k]);
        if (t_dictionary *fill = effective_fill(x, names[k]))
            fill_appendtodictionary(fill, names[k], d);
    }
    sysmem_freeptr(names);
}

void add_entry_attribute(t_class *c, const char *name, const FillEntry &entry)
{
    t_symbol *full = joined(gensym(name), entry.key);
    // The attribute gets no storage of its own here: both accessors go to the fill dictionary.
    t_object *attr = attribute_new(full->s_name, gensym(entry.type), 0, as_method(fill_dictattr_getter),
                                   as_method(fill_dictattr_setter));
    if (!attr)
        return;
    class_addattr(c, attr);
    // These parse calls find the attribute by class and name, so they have to follow
    // class_addattr.
    class_attr_addattr_parse(c, full->s_name, "fill_dictentryname", _sym_(symbol), 0, entry.key);
    class_attr_addattr_parse(c, full->s_name, "fill_dictattrname", _sym_(symbol), 0, name);
    class_attr_addattr_parse(c, full->s_name, "invisible", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, full->s_name, "paint", _sym_(long), 0, "1");
}

void add_companion(t_class *c, const char *name)
{
    t_symbol *companion = joined(gensym(name), "dictionary");
    announce_style_getters();
    if (t_object *attr = class_attr_get(c, companion)) {
        // The present accessors must be recorded before the next two calls replace them, or the
        // record would hold the replacements.
        keep_custom_accessor(attr);
        object_method(attr, _sym_(setmethod), _sym_(get), as_method(object_attr_getfilldictionary));
        object_method(attr, _sym_(setmethod), _sym_(set), as_method(object_attr_setfilldictionary));
    } else {
        class_addattr(c, attribute_new(companion->s_name, _sym_(object), 0, as_method(object_attr_getfilldictionary),
                                       as_method(object_attr_setfilldictionary)));
    }
    class_attr_addattr_parse(c, companion->s_name, "invisible", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, companion->s_name, "paint", _sym_(long), 0, "1");
}

} // namespace

t_kernel_err give_atoms(long *count, t_atom **atoms, long n, const t_atom *values)
{
    // A null argument or an empty value is an error, and the caller's buffer is not touched.
    if (!count || !atoms || n <= 0)
        return -1;
    // Without a buffer one of exactly n atoms is allocated, and the caller has to free it.
    if (!*atoms) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<long>(n * sizeof(t_atom))));
        if (!*atoms)
            return -1;
        *count = n;
    }
    // A buffer given by the caller is filled no further than its own count. Four values into a
    // buffer of one copy one atom and leave count at 1; two values into a buffer of four leave it
    // at 2.
    long copied = *count < n ? *count : n;
    std::memcpy(*atoms, values, static_cast<size_t>(copied) * sizeof(t_atom));
    *count = copied;
    return KERNEL_ERR_NONE;
}

// Gives the "color" entry whatever the fill's type is, so a gradient answers with its plain
// colour. A fill without that entry is an error.
t_kernel_err give_fill_color(t_dictionary *fill, long *count, t_atom **atoms)
{
    long n = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms(fill, _sym_(color), &n, &values) != KERNEL_ERR_NONE || n < 1)
        return -1;
    return give_atoms(count, atoms, n, values);
}

t_kernel_err give_fill(t_dictionary *fill, long *count, t_atom **atoms)
{
    t_atom one;
    // The atom refers to the fill itself, not to a copy. Both count and atoms must be valid
    // pointers, since they are read before give_atoms checks them.
    atom_setobj(&one, fill);
    // A buffer with room for no atom is treated as no buffer, so that give_atoms allocates one
    // instead of copying nothing.
    if (*atoms && *count < 1)
        *atoms = nullptr;
    return give_atoms(count, atoms, 1, &one);
}

t_kernel_err fill_attr_getbgcolor(t_object *x, t_object *, long *count, t_atom **atoms)
{
    t_fillspec spec;
    // When no fill can be read the call still succeeds, and count and atoms stay as they were.
    if (object_attr_getfillspec(x, gensym("bgfillcolor"), &spec) != KERNEL_ERR_NONE)
        return KERNEL_ERR_NONE;
    t_jrgba c;
    // Position 0.5 is the middle of the fill, so a gradient is reported as the single colour found
    // there.
    fillspec_getfillcolor_atposition(&spec, 0.5, &c);
    t_atom out[4];
    atom_setfloat(out, c.red);
    atom_setfloat(out + 1, c.green);
    atom_setfloat(out + 2, c.blue);
    atom_setfloat(out + 3, c.alpha);
    return give_atoms(count, atoms, 4, out);
}

t_kernel_err fill_attr_setbgcolor(t_object *x, t_object *, long count, t_atom *atoms)
{
    // Four components are needed. A shorter colour is ignored without an error, and of a longer
    // one the first four atoms are used.
    if (count < 4)
        return KERNEL_ERR_NONE;
    t_symbol *fill = gensym("bgfillcolor");
    t_atom solid;
    atom_setlong(&solid, 0);
    // The type is set first. If the fill was inherited, this call already stores a changed copy on
    // the object, and the next call adds the colour to that copy.
    object_style_setfillattribute(x, fill, gensym("type"), 1, &solid);
    object_style_setfillattribute(x, fill, _sym_(color), 4, atoms);
    return KERNEL_ERR_NONE;
}

AttrLock::AttrLock(t_object *x, t_symbol *name) : m_attr(x && name ? object_attr_get(x, name) : nullptr)
{
    // A null m_attr means that no lock is held, whether the object, name or attribute was missing
    // or the lock failed. The destructor then does nothing, and the code in the scope runs all the
    // same.
    if (m_attr && object_attr_lock(m_attr) != KERNEL_ERR_NONE)
        m_attr = nullptr;
}

AttrLock::~AttrLock()
{
    if (m_attr)
        object_attr_unlock(m_attr);
}

} // namespace vyl::style

using namespace vyl::style;

void style_setfilldefaults(t_dictionary *fill)
{
    if (!fill)
        return;
    // Both forms of a fill are filled in: the gradient's two colours, angle and proportion, and
    // the plain colour used when the type changes to "color". Other keys already in the
    // dictionary, such as pt1, are not touched.
    dictionary_appendsym(fill, _sym_(type), gensym("gradient"));
    append_color(fill, "color1", k_element);
    append_color(fill, "color2", k_background);
    append_color(fill, "color", k_background);
    dictionary_appendfloat(fill, gensym("angle"), 270.0);
    dictionary_appendfloat(fill, gensym("proportion"), 0.39);
}

long object_attr_getfill(t_object *x, t_symbol *name)
{
    // The answer comes from the "fill" mark that class_attr_setfill puts on the attribute. An
    // unknown attribute gives 0.
    return x && name && object_attr_get(x, name) ? object_attr_attr_getlong(x, name, gensym("fill")) != 0 : 0;
}

t_kernel_err object_style_fill_getvalueof(t_object *holder, t_symbol *name, long *count, t_atom **atoms)
{
    t_dictionary *fill = nullptr;
    // This reads the holder's own record without walking to a parent. object_style_getter has
    // already found the holder.
    if (inheritab_getfilldictionary(holder, name, &fill) != KERNEL_ERR_NONE) {
        cpost("no fill dictionary\n");
        return -1;
    }
    // A ready buffer of exactly four atoms is taken as a request for a colour. In the other cases
    // the caller gets the dictionary as one object atom.
    if (*atoms && *count == 4)
        return give_fill_color(fill, count, atoms);
    return give_fill(fill, count, atoms);
}

t_kernel_err object_style_fill_setvalueof(t_object *x, t_symbol *name, long count, t_atom *atoms)
{
    // The attribute becomes local before the value is examined, without a notification. A value
    // that is then ignored leaves the fill unchanged but the flag set.
    inheritab_setflag(x, name, 1, 1, 0);
    AttrLock lock(x, name);
    // Two atoms with a symbol second name a registered dictionary, which is cloned into the
    // record. If nothing of that name is registered, or it is not a dictionary, the fill stays as
    // it was.
    if (count == 2 && atom_gettype(atoms + 1) == ATOMTYPE_SYM) {
        auto *named = static_cast<t_object *>(object_findregistered(_sym_(dictionary), atom_getsym(atoms + 1)));
        if (named && object_classname(named) == _sym_(dictionary))
            inheritab_setfilldictionary(x, name, reinterpret_cast<t_dictionary *>(named), 1);
        return KERNEL_ERR_NONE;
    }
    // A lone object atom is either a fill to clone or is ignored. It must not fall through to the
    // colour case below.
    if (count == 1 && atom_gettype(atoms) == ATOMTYPE_OBJ) {
        if (atomisdictionary(atoms))
            inheritab_setfilldictionary(x, name, static_cast<t_dictionary *>(atom_getobj(atoms)), 1);
        return KERNEL_ERR_NONE;
    }
    if (count < 1 || reading_companion(name, true))
        return KERNEL_ERR_NONE;
    // What remains is a plain colour. The object's own fill is changed in place, so the gradient's
    // colours, angle and proportion stay in it and are there again when the type goes back to
    // "gradient".
    t_dictionary *fill = nullptr;
    if (inheritab_getfilldictionary(x, name, &fill) != KERNEL_ERR_NONE) {
        fill = default_fill();
        // With copy 0 the record takes over the new dictionary, so it is not freed here and can
        // still be written to below.
        inheritab_setfilldictionary(x, name, fill, 0);
    }
    dictionary_appendsym(fill, _sym_(type), _sym_(color));
    dictionary_appendatoms(fill, _sym_(color), count, atoms);
    return KERNEL_ERR_NONE;
}

t_kernel_err object_style_setfillattribute(t_object *x, t_symbol *name, t_symbol *key, long count, t_atom *atoms)
{
    if (!x || !name || !key || count <= 0 || !atoms)
        return KERNEL_ERR_NONE;
    // object_style_fill_setvalueof locks the same attribute again while this lock is held.
    AttrLock lock(x, name);
    t_dictionary *fill = effective_fill(x, name);
    // An inherited fill belongs to a style or a parent: the object changes a copy.
    t_dictionary *copy = !fill ? default_fill() : object_attr_getinherited(x, name) ? dictionary_clone(fill) : nullptr;
    // A fill the object owns is edited directly. One that is inherited, or newly made because
    // there was none, is edited as a copy, so other readers of the style or parent see no change.
    t_dictionary *target = copy ? copy : fill;
    // Several atoms are stored as an array and one as a single atom. A lone object atom is not
    // stored, though the fill is still set again below.
    if (count > 1)
        dictionary_appendatoms(target, key, count, atoms);
    else if (atom_gettype(atoms) != ATOMTYPE_OBJ)
        dictionary_appendatom(target, key, atoms);
    t_atom one;
    // The setter clones the target before it frees the fill kept until now, so this works even
    // when the target is that very fill. Afterwards the old fill pointer must not be used.
    atom_setobj(&one, target);
    object_style_fill_setvalueof(x, name, 1, &one);
    // The record holds its own clone, so the working copy is released here.
    if (copy)
        object_free(copy);
    return KERNEL_ERR_NONE;
}

extern "C" t_kernel_err object_attr_getfilldictionary(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    // The attribute read is the companion, for example "bgfillcolor_dictionary", while the value
    // is kept under "bgfillcolor".
    t_symbol *name = style_filldictionary_colorattrname(reinterpret_cast<t_attr *>(attr)->name);
    long n = 0;
    t_atom *read = nullptr;
    t_kernel_err err = object_attr_getvalueof(x, name, &n, &read);
    // What is handed out refers to the fill that was read, not to a clone. Freeing the temporary
    // atom below does not affect it.
    if (err == KERNEL_ERR_NONE && n == 1 && atomisdictionary(read))
        err = give_fill(static_cast<t_dictionary *>(atom_getobj(read)), count, atoms);
    else {
        cpost("couldn't get a fill dictionary\n");
        if (err == KERNEL_ERR_NONE)
            err = KERNEL_ERR_GENERIC;
    }
    sysmem_freeptr(read);
    return err;
}

extern "C" t_kernel_err object_attr_setfilldictionary(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    if (count < 1 || !atomisdictionary(atoms))
        return KERNEL_ERR_NONE;
    t_symbol *name = style_filldictionary_colorattrname(reinterpret_cast<t_attr *>(attr)->name);
    // The counterpart of the test in object_style_fill_setvalueof: when modernui is 0 and the
    // dictionary entry is present, the dictionary is skipped so that the colour wins.
    if (reading_companion(name, false))
        return KERNEL_ERR_NONE;
    {
        AttrLock lock(x, name);
        inheritab_setfilldictionary(x, name, static_cast<t_dictionary *>(atom_getobj(atoms)), 1);
    }
    // Marking the attribute as local also notifies, so it happens after the lock above has been
    // released.
    object_attr_setinherited(x, name, 0, 1);
    return KERNEL_ERR_NONE;
}

t_symbol *vyl::style::style_filldictionary_colorattrname(t_symbol *name)
{
    // The name is cut at the first "_dictionary": "bgfillcolor_dictionary" gives "bgfillcolor". A
    // name without it comes back unchanged, and null gives null.
    const char *cut = name ? std::strstr(name->s_name, "_dictionary") : nullptr;
    return cut ? gensym(std::string(name->s_name, cut).c_str()) : name;
}

void class_attr_setfill(t_class *c, const char *name, long flags)
{
    t_object *attr = c && name ? class_attr_get(c, gensym(name)) : nullptr;
    if (!attr)
        return;
    // A fill is written by a jsave method as flat entries, so ordinary saving is switched off and
    // "selfsave" is marked instead.
    t_object *save = class_attr_attr_get(c, gensym(name), _sym_(save));
    if (save && object_attr_getlong(save, _sym_(value)) == 1)
        class_attr_addattr_parse(c, name, "save", _sym_(long), 0, "0");
    class_attr_addattr_parse(c, name, "selfsave", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, name, "fill", _sym_(long), 0, "1");
    add_companion(c, name);
    if (flags & 1) {
        // The class's own jsave has to be stored under the other name before it is replaced,
        // because fill_jsave calls it from there. One request per class is enough, since
        // fill_jsave goes through all the fill attributes.
        if (method own = class_method(c, gensym("jsave")))
            class_addmethod(c, own, "jsave_internal", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fill_jsave), "jsave", ATOMTYPE_CANT, 0);
    }
    // A class that already has a "bgcolor" keeps it. Otherwise the added one stores nothing itself
    // and works on the fill through the two accessors above.
    if (std::strcmp(name, "bgfillcolor") == 0 && !class_attr_get(c, gensym("bgcolor"))) {
        class_addattr(c, attribute_new("bgcolor", _sym_(atom), 0, as_method(fill_attr_getbgcolor),
                                       as_method(fill_attr_setbgcolor)));
        class_attr_addattr_parse(c, "bgcolor", "invisible", _sym_(long), 0, "1");
    }
    for (const FillEntry &entry : k_entries)
        add_entry_attribute(c, name, entry);
}

void fill_appendtodictionary(t_dictionary *fill, t_symbol *name, t_dictionary *d)
{
    if (!fill || !name || !d)
        return;
    // Empty entries are skipped. A fill with type, color1 and angle becomes "<name>_type",
    // "<name>_color1" and "<name>_angle" in d.
    for (t_symbol *key : keys_of(fill)) {
        long n = 0;
        t_atom *values = nullptr;
        if (dictionary_getatoms(fill, key, &n, &values) == KERNEL_ERR_NONE && n > 0)
            dictionary_appendatoms(d, joined(name, key->s_name), n, values);
    }
}

long fill_isvyl7default(t_dictionary *d)
{
    auto near_color = [d](const char *key, const double(&want)[4]) {
        long n = 0;
        t_atom *values = nullptr;
        if (dictionary_getatoms(d, gensym(key), &n, &values) != KERNEL_ERR_NONE || n != 4)
            return false;
        for (int k = 0; k < 4; ++k) {
            t_atom reference;
            // Both sides go through a float atom before they are compared, so the reference and
            // the saved value are rounded alike, and small differences from saving are accepted.
            atom_setfloat(&reference, want[k]);
            t_atom value;
            atom_setfloat(&value, atom_getfloat(values + k));
            if (!atom_approx_equal(&value, &reference))
                return false;
        }
        return true;
    };
    t_symbol *type = nullptr;
    double angle = 0, proportion = 0;
    dictionary_getsym(d, gensym("bgfillcolor_type"), &type);
    dictionary_getfloat(d, gensym("bgfillcolor_angle"), &angle);
    dictionary_getfloat(d, gensym("bgfillcolor_proportion"), &proportion);
    // The angle must match exactly, while the proportion may be off by 0.01: 0.385 passes and 0.41
    // does not. Entries missing from d leave a null type or zeros, which do not match.
    return d && type == gensym("gradient") && near_color("bgfillcolor_color1", k_element) &&
           near_color("bgfillcolor_color2", k_background) && angle == 270.0 && std::fabs(proportion - 0.39) <= 0.01;
}

void fill_fromdictionary(t_object *x, t_symbol *attribute, t_dictionary *d, long check)
{
    if (!x || !attribute || !d)
        return;
    t_symbol *template_name = nullptr;
    // With check set, a patcher that names a template and carries just the default fill leaves the
    // object's present fill alone, so the saved default does not override it.
    if (check && attribute == gensym("bgfillcolor") &&
        dictionary_getsym(d, gensym("subpatcher_template"), &template_name) == KERNEL_ERR_NONE && template_name &&
        template_name != _sym_(nothing) && fill_isvyl7default(d))
        return;
    AttrLock lock(x, attribute);
    // The present fill decides which keys are read. An entry in d for a key this fill does not
    // have is passed over, and without a fill nothing is read.
    t_dictionary *now = effective_fill(x, attribute);
    if (!now)
        return;
    // Setting an entry replaces the fill, so its keys are taken first.
    for (t_symbol *key : keys_of(now)) {
        long n = 0;
        t_atom *values = nullptr;
        // Keys that d lacks keep their present value, so a partial set of entries changes just
        // those entries.
        if (dictionary_getatoms(d, joined(attribute, key->s_name), &n, &values) != KERNEL_ERR_NONE || n < 1)
            continue;
        object_style_setfillattribute(x, attribute, key, n, values);
        object_attr_setinherited(x, attribute, 0, 0);
    }
}
