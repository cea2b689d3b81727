/*
 * Reading a dictionary by key: single atoms, numbers, symbols, objects,
 * pointers to the stored atoms, copies, text, defaults and attribute
 * values.  Reads convert string objects into symbols in place unless said
 * otherwise, so strings are interned only once somebody asks for atoms.
 */
#include <cstdio>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

// The entry's value atom after a converting read, copied out under the
// lock.  With a class test, *passes tells whether the value's object (see
// entry_object) passes it: judged while the lock keeps another thread from
// replacing and freeing that object.
bool read_value(t_dictionary *d, t_symbol *key, t_atom *out, bool (*test)(const t_object *) = nullptr,
                bool *passes = nullptr)
{
    Lock lock(d);
    t_dictionary_entry *entry = find_entry(d, key);
    if (!entry)
        return false;
    long count;
    t_atom *atoms;
    // The count and atoms go unused; the call is made for its conversion, so it has to come before
    // the copy below. A stored string object is then copied out as a symbol.
    entry_atoms(entry, true, &count, &atoms);
    *out = entry->e_value;
    // Without a test, or when the key is absent, *passes is not written, so callers start it at
    // false.
    if (test)
        *passes = test(entry_object(entry));
    return true;
}

// Null stands for an absent key as well as for a value that is not an object. A stored string
// gives null too, since the read has just turned it into a symbol.
t_object *object_value(t_dictionary *d, t_symbol *key)
{
    t_atom a;
    if (!read_value(d, key, &a) || a.a_type != ATOMTYPE_OBJ)
        return nullptr;
    return a.a_w.w_obj;
}

// Numbers outside 0 to 9 fall back to "$0", so 12 gives "$0" just as 0 does. The texts are static
// and the pointer stays valid after the call.
const char *dollar_text(t_atom_long n)
{
    static const char *const texts[] = {"$0", "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$9"};
    return n >= 0 && n <= 9 ? texts[n] : texts[0];
}

// The text of an unconverted value, as dictionary_getstring hands it out.
const char *value_text(const t_dictionary_entry *entry)
{
    const t_atom *a = &entry->e_value;
    t_object *o = entry_object(entry);
    switch (a->a_type) {
    case ATOMTYPE_OBJ:
        return is_string(o) ? string_getptr(reinterpret_cast<t_string *>(o)) : "";
    case ATOMTYPE_SYM:
        return a->a_w.w_sym ? a->a_w.w_sym->s_name : "";
    case ATOMTYPE_SEMI:
        return ";";
    case ATOMTYPE_COMMA:
        return ",";
    case ATOMTYPE_DOLLAR:
        return dollar_text(a->a_w.w_long);
    case ATOMTYPE_DOLLSYM: {
        char text[2048];
        snprintf(text, sizeof text, "$%s", a->a_w.w_sym ? a->a_w.w_sym->s_name : "");
        // The buffer ends with this block, so the text is interned and the symbol's name handed
        // out instead. snprintf cuts a long name: "$" and at most 2046 characters fit.
        return gensym(text)->s_name;
    }
    default:
        // Longs and floats end here: a stored 5 reads as "" and dictionary_getstring still answers
        // 0 for it.
        return "";
    }
}

// Runs fn(count, atoms) on the entry's atoms under the lock; -1 when the
// key is absent.
template <class Fn>
t_kernel_err with_entry_atoms(t_dictionary *d, t_symbol *key, bool convert, Fn &&fn)
{
    return with_entry(d, key, [&](t_dictionary_entry *entry) {
        long count;
        t_atom *atoms;
        entry_atoms(entry, convert, &count, &atoms);
        return fn(count, atoms);
    });
}

// Goes through the converting read, so merely asking turns a stored string object into a symbol.
long value_is(t_dictionary *d, t_symbol *key, bool (*test)(const t_object *))
{
    t_atom a;
    bool passes = false;
    return read_value(d, key, &a, test, &passes) && passes ? 1 : 0;
}

} // namespace

// On an absent key *value keeps what the caller had in it, which dictionary_getdefatom relies on
// when it is given no default.
t_kernel_err dictionary_getatom(t_dictionary *d, t_symbol *key, t_atom *value)
{
    if (!value)
        return -1;
    return read_value(d, key, value) ? 0 : -1;
}

// Fails only for an absent key or a null value pointer. The type is not checked: whatever atom is
// stored goes through atom_getlong.
t_kernel_err dictionary_getlong(t_dictionary *d, t_symbol *key, t_atom_long *value)
{
    t_atom a;
    if (!value || !read_value(d, key, &a))
        return -1;
    *value = atom_getlong(&a);
    return 0;
}

t_kernel_err dictionary_getfloat(t_dictionary *d, t_symbol *key, double *value)
{
    t_atom a;
    if (!value || !read_value(d, key, &a))
        return -1;
    *value = atom_getfloat(&a);
    return 0;
}

// Stricter than the number reads: a value that is not a symbol after conversion is an error, and
// *value is then _sym_(nothing) rather than left alone. Strings pass, having become symbols.
t_kernel_err dictionary_getsym(t_dictionary *d, t_symbol *key, t_symbol **value)
{
    if (!value)
        return -1;
    t_atom a;
    if (read_value(d, key, &a) && a.a_type == ATOMTYPE_SYM) {
        *value = a.a_w.w_sym;
        return 0;
    }
    *value = _sym_(nothing);
    return -1;
}

t_kernel_err dictionary_getobject(t_dictionary *d, t_symbol *key, t_object **value)
{
    if (!value)
        return -1;
    *value = object_value(d, key);
    return *value ? 0 : -1;
}

// An absent key or a value that is not an object leaves *value untouched, while an object of
// another class is stored there and -1 returned. The return value, not the pointer, tells whether
// a dictionary was found.
t_kernel_err dictionary_getdictionary(t_dictionary *d, t_symbol *key, t_object **value)
{
    if (!value)
        return -1;
    t_atom a;
    bool passes = false;
    if (!read_value(d, key, &a, is_dictionary, &passes) || a.a_type != ATOMTYPE_OBJ || !a.a_w.w_obj)
        return -1;
    *value = a.a_w.w_obj;
    return passes ? 0 : -1;
}

t_kernel_err dictionary_getatomarray(t_dictionary *d, t_symbol *key, t_object **value)
{
    if (!value)
        return -1;
    t_atom a;
    bool passes = false;
    // The atom is unset when the key is absent, so found must be tested before its type is looked
    // at.
    bool found = read_value(d, key, &a, is_atomarray, &passes);
    *value = found && a.a_type == ATOMTYPE_OBJ ? a.a_w.w_obj : nullptr;
    return *value && passes ? 0 : -1;
}

t_kernel_err dictionary_getatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms)
{
    return dictionary_getatoms_ext(d, key, 1, count, atoms);
}

// The caller gets the stored atoms themselves, and the lock is gone by then: the pointer holds
// only until the key's value is replaced or freed. With convert 0, string objects stay objects.
t_kernel_err dictionary_getatoms_ext(t_dictionary *d, t_symbol *key, long convert, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return -1;
    return with_entry_atoms(d, key, convert != 0, [&](long stored, t_atom *values) {
        *count = stored;
        *atoms = values;
        return t_kernel_err{0};
    });
}

// The copying runs inside the callback, under the lock, so no other thread can replace the atoms
// halfway. The copy is the caller's to free with sysmem_freeptr.
t_kernel_err dictionary_copyatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return -1;
    return with_entry_atoms(d, key, true,
                            [&](long stored, t_atom *values) { return copyatoms(stored, values, count, atoms); });
}

// Looks the entry up itself instead of using read_value, which would convert a stored string
// object into a symbol.
t_kernel_err dictionary_getstring(t_dictionary *d, t_symbol *key, const char **value)
{
    if (!value)
        return -1;
    Lock lock(d);
    t_dictionary_entry *entry = find_entry(d, key);
    if (!entry)
        return -1;
    *value = value_text(entry);
    return 0;
}

// The error is passed on even though the default was stored, so -1 tells the caller that *value is
// the default.
t_kernel_err dictionary_getdeflong(t_dictionary *d, t_symbol *key, t_atom_long *value, t_atom_long def)
{
    t_kernel_err err = dictionary_getlong(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_kernel_err dictionary_getdeffloat(t_dictionary *d, t_symbol *key, double *value, double def)
{
    t_kernel_err err = dictionary_getfloat(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

// The default also replaces a value of the wrong type: with a long stored under the key, *value
// becomes def and the result is -1.
t_kernel_err dictionary_getdefsym(t_dictionary *d, t_symbol *key, t_symbol **value, t_symbol *def)
{
    t_kernel_err err = dictionary_getsym(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_kernel_err dictionary_getdefstring(t_dictionary *d, t_symbol *key, const char **value, const char *def)
{
    t_kernel_err err = dictionary_getstring(d, key, value);
    if (err != 0 && value)
        *value = def;
    return err;
}

t_kernel_err dictionary_getdefatom(t_dictionary *d, t_symbol *key, t_atom *value, const t_atom *def)
{
    t_kernel_err err = dictionary_getatom(d, key, value);
    if (err != 0 && value && def)
        *value = *def;
    return err;
}

// Only *atoms is set to the default. On an absent key *count keeps the caller's number, which
// therefore has to describe def beforehand.
t_kernel_err dictionary_getdefatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms, t_atom *def)
{
    t_kernel_err err = dictionary_getatoms(d, key, count, atoms);
    if (err != 0 && atoms)
        *atoms = def;
    return err;
}

// On failure the caller receives def itself, not a copy of it, so the return value decides whether
// *atoms is a new block to free.
t_kernel_err dictionary_copydefatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms, t_atom *def)
{
    t_kernel_err err = dictionary_copyatoms(d, key, count, atoms);
    if (err != 0 && atoms)
        *atoms = def;
    return err;
}

t_kernel_err dictionary_getattribute(t_dictionary *d, t_symbol *key, t_symbol *attrname, t_object *obj)
{
    if (!obj || !key || !attrname)
        return -1;
    long count = 0;
    t_atom *atoms = nullptr;
    // A null dictionary or an absent key falls back to the prototype dictionary of the object's
    // class. A key that is present wins even if its list is empty.
    if (!d || dictionary_getatoms(d, key, &count, &atoms) != 0) {
        t_dictionary *prototype = reinterpret_cast<t_dictionary *>(class_extra_lookup(object_class(obj), _sym_(prototype)));
        if (!is_dictionary(reinterpret_cast<t_object *>(prototype)) ||
            dictionary_getatoms(prototype, key, &count, &atoms) != 0)
            return -1;
    }
    return object_attr_setvalueof(obj, attrname, count, atoms);
}

long dictionary_hasentry(t_dictionary *d, t_symbol *key)
{
    Lock lock(d);
    return find_entry(d, key) ? 1 : 0;
}

// Tests the entry unconverted: value_is would first make the string a symbol and then find no
// string object.
long dictionary_entryisstring(t_dictionary *d, t_symbol *key)
{
    Lock lock(d);
    t_dictionary_entry *entry = find_entry(d, key);
    return entry && is_string(entry_object(entry)) ? 1 : 0;
}

long dictionary_entryisatomarray(t_dictionary *d, t_symbol *key)
{
    return value_is(d, key, is_atomarray);
}

long dictionary_entryisdictionary(t_dictionary *d, t_symbol *key)
{
    return value_is(d, key, is_dictionary);
}

t_atom_long dictionary_getentrycount(t_dictionary *d)
{
    if (!d)
        return 0;
    Lock lock(d);
    return entry_count(d);
}
