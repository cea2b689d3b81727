/*
 * The "dictwrap" class: a nobox object that owns a named dictionary exactly
 * as a "dict" box does but answers through the result atom of gimmeback
 * methods, for callers that hold the object (script engines, plug-ins).
 * Objects placed in the result atom (atom arrays, the "dictwrap" of a
 * dictionary value) belong to the caller; the "stringify" text stays owned
 * by the object.
 */
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

// Registers a class whose methods adapt calls to the shared dictionary helpers: an adapter checks
// its arguments where it needs to, passes them on, and answers 0 or -1, with any value in rv.
// Instances are t_dictobj built by dictobj_new and freed by dictobj_free, and wrap_get makes
// further ones for dictionary values. This pointer stays null until dictwrap_initclass has run.
t_class *s_dictwrap_class = nullptr;

using Result = t_kernel_err;

// A call without arguments yields the symbol of _sym_(nothing), so the helpers get a symbol in
// that case too.
t_symbol *first_symbol(long count, t_atom *atoms) { return count > 0 && atoms ? atom_getsym(atoms) : _sym_(nothing); }

// One dictionary becomes a new "dictwrap" holding a copy; one other atom is
// handed back as it is; several become a new atom array.
Result atoms_rval(long count, t_atom *atoms, t_atom *rv)
{
    // The dictionary test has to precede the plain single-atom case, which would otherwise hand
    // out the stored object itself. A lone long 5 comes back as 5, while three atoms come back as
    // one array of three.
    if (count == 1 && atoms[0].a_type == ATOMTYPE_OBJ &&
        is_dictionary_object(static_cast<t_object *>(atoms[0].a_w.w_obj))) {
        t_dictobj *wrap = dictobj_new(dictwrap_symbol(), 0, nullptr);
        if (!wrap)
            return -1;
        dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(atoms[0].a_w.w_obj), wrap->d_dictionary);
        atom_setobj(rv, wrap);
    } else if (count == 1) {
        *rv = atoms[0];
    } else {
        atom_setobj(rv, atomarray_new(count, atoms));
    }
    return 0;
}

Result wrap_get(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *rv)
{
    // On each failing path rv is left untouched, so callers must look at the returned code before
    // reading it.
    if (count < 1 || !atoms || !x->d_dictionary)
        return -1;
    t_atom key;
    atom_setsym(&key, key_symbol(atoms) ? key_symbol(atoms) : _sym_(nothing));
    RootLock root(x);
    t_dictionary *d = nullptr;
    t_symbol *final_key = nullptr;
    // Stays negative unless the key parse finds an index, which is how the whole value is told
    // from one element below.
    t_atom_long index = -1;
    {
        // The inner block limits the quiet scope to the key parse; it has ended before the value
        // is read.
        QuietScope quiet(x);
        if (dictobj_key_parse(x, x->d_dictionary, &key, 0, &d, &final_key, &index) != 0)
            return -1;
    }
    // Both this and root last until the function returns. The return expressions are evaluated
    // first, so atoms_rval finishes with the values while both are still held.
    Transaction hold(d);
    long found = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms_ext(d, final_key, 0, &found, &values) != 0 || found < 1 || !values)
        return -1;
    // With three atoms found, index 2 answers the last one, index 3 fails, and -1 answers all
    // three as an array.
    if (index >= 0) {
        if (index >= found)
            return -1;
        return atoms_rval(1, values + index, rv);
    }
    return atoms_rval(found, values, rv);
}

Result wrap_clear(t_dictobj *x, t_symbol *, long, t_atom *, t_atom *)
{
    clear_contents(x);
    return 0;
}

Result wrap_remove(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *)
{
    // A call without arguments removes nothing and still succeeds.
    if (count > 0 && atoms)
        remove_key(x, atoms);
    return 0;
}

Result wrap_clone(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *)
{
    clone_from(x, first_symbol(count, atoms));
    return 0;
}

Result wrap_store(t_dictobj *x, t_symbol *s, long count, t_atom *atoms, t_atom *)
{
    if (!x->d_dictionary)
        return -1;
    // One body serves "set" and "replace", told apart by the selector. Equal texts give the same
    // symbol, so comparing pointers is enough.
    store_values(x, s == gensym("replace") ? 1 : 0, count, atoms);
    return 0;
}

Result wrap_append(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *)
{
    if (!x->d_dictionary)
        return -1;
    append_values(x, count, atoms);
    return 0;
}

Result wrap_parse(t_dictobj *x, t_symbol *s, long count, t_atom *atoms, t_atom *)
{
    if (!x->d_dictionary)
        return -1;
    // The selector travels along with the atoms. The 0 returned afterwards says that a dictionary
    // was present, not how the parse went.
    parse_contents(x, s, count, atoms);
    return 0;
}

Result wrap_setparse(t_dictobj *x, t_symbol *s, long count, t_atom *atoms, t_atom *)
{
    if (!x->d_dictionary)
        return -1;
    setparse_key(x, s, count, atoms);
    return 0;
}

Result wrap_getkeys(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *rv)
{
    // Sorting needs a nonzero long: 1 or 5 gives 1, while a float, a symbol or no argument gives
    // 0.
    long sorted = count > 0 && atoms && atoms[0].a_type == ATOMTYPE_LONG && atoms[0].a_w.w_long;
    t_atomarray *keys = x->d_dictionary ? key_list(x, sorted) : nullptr;
    if (!keys)
        return -1;
    atom_setobj(rv, keys);
    return 0;
}

Result wrap_contains(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *rv)
{
    if (!x->d_dictionary)
        return -1;
    t_symbol *key = count > 0 && atoms ? key_symbol(atoms) : nullptr;
    atom_setlong(rv, dictobj_contains(x, key));
    return 0;
}

Result wrap_getnames(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *rv)
{
    if (!x->d_dictionary)
        return -1;
    long all = count > 0 && atoms && atoms[0].a_type == ATOMTYPE_LONG && atoms[0].a_w.w_long;
    t_atomarray *names = nullptr;
    // An error code from name_list is passed through as it is. Success with no list is possible
    // too, and then rv keeps what it held.
    if (t_kernel_err err = name_list(all, &names))
        return err;
    if (names)
        atom_setobj(rv, names);
    return 0;
}

Result wrap_getsize(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *rv)
{
    atom_setlong(rv, dictobj_getsize(x, first_symbol(count, atoms)));
    return 0;
}

Result wrap_gettype(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *rv)
{
    // The helper writes the answer into rv itself.
    dictobj_gettype(x, first_symbol(count, atoms), rv);
    return 0;
}

Result wrap_stringify(t_dictobj *x, t_symbol *, long, t_atom *, t_atom *rv)
{
    auto *writer = static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("jsonwriter"), 0, nullptr));
    if (!writer)
        return -1;
    t_handle text = nullptr;
    object_method(writer, gensym("writedictionary"), x->d_dictionary);
    object_method(writer, gensym("getoutput"), &text);
    // Both the handle and the pointer in it can be null; either way the result is an empty text.
    const char *json = text && *text ? *text : "";
    // One string object serves all calls: the first creates it, later ones replace its text, so a
    // result kept from an earlier call shows the newest text. The writer is freed only after json
    // has been used.
    if (x->d_stringified)
        string_replace(x->d_stringified, json);
    else
        x->d_stringified = string_new(json);
    object_free(writer);
    atom_setobj(rv, x->d_stringified);
    return 0;
}

Result wrap_read(t_dictobj *x, t_symbol *s, long count, t_atom *atoms, t_atom *)
{
    // Three selectors share this method, so s is passed on to tell them apart.
    defer_read(x, s, count, atoms);
    return 0;
}

Result wrap_export(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *)
{
    defer_write(x, first_symbol(count, atoms));
    return 0;
}

Result wrap_writeagain(t_dictobj *x, t_symbol *, long, t_atom *, t_atom *)
{
    defer_writeagain(x);
    return 0;
}

Result wrap_pull(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *)
{
    defer_pull_from_coll(x, first_symbol(count, atoms));
    return 0;
}

Result wrap_push(t_dictobj *x, t_symbol *, long count, t_atom *atoms, t_atom *)
{
    defer_push_to_coll(x, first_symbol(count, atoms));
    return 0;
}

void add_methods(t_class *c)
{
    struct Entry {
        const char *name;
        method fn;
    };
    // as_method hides the function types from the compiler, so a new entry must have the same five
    // parameters as the others, ending in the result atom.
    const Entry entries[] = {
        {"clear", as_method(wrap_clear)},         {"remove", as_method(wrap_remove)},
        {"clone", as_method(wrap_clone)},         {"get", as_method(wrap_get)},
        {"set", as_method(wrap_store)},           {"replace", as_method(wrap_store)},
        {"append", as_method(wrap_append)},       {"parse", as_method(wrap_parse)},
        {"setparse", as_method(wrap_setparse)},   {"getkeys", as_method(wrap_getkeys)},
        {"contains", as_method(wrap_contains)},   {"getnames", as_method(wrap_getnames)},
        {"getsize", as_method(wrap_getsize)},     {"gettype", as_method(wrap_gettype)},
        {"stringify", as_method(wrap_stringify)}, {"import_json", as_method(wrap_read)},
        {"import_yaml", as_method(wrap_read)},    {"readany", as_method(wrap_read)},
        {"export_json", as_method(wrap_export)},  {"export_yaml", as_method(wrap_export)},
        {"writeagain", as_method(wrap_writeagain)}, {"pull_from_coll", as_method(wrap_pull)},
        {"push_to_coll", as_method(wrap_push)},
    };
    for (const Entry &e : entries)
        class_addmethod(c, e.fn, e.name, ATOMTYPE_GIMMEBACK, 0);
}

} // namespace

namespace vyl::dictobj_detail {

t_class *dictwrap_class() { return s_dictwrap_class; }

// Must stay the same text as the name given to class_new below, since wrap_get creates its
// wrappers by this symbol.
t_symbol *dictwrap_symbol() { return gensym("dictwrap"); }

} // namespace vyl::dictobj_detail

void dictwrap_initclass(void)
{
    // A second call does nothing, so the class is registered once.
    if (s_dictwrap_class)
        return;
    t_class *c = class_new("dictwrap", as_method(dictobj_new), as_method(dictobj_free), sizeof(t_dictobj),
                           nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_OWNER;
    add_methods(c);
    // A new name goes through dictobj_setname, whereas "quiet" has no accessor of its own and is
    // tied directly to its field.
    class_addattr(c, attr_offset_new("name", _sym_(symbol), 0, nullptr, as_method(dictobj_setname),
                                     offsetof(t_dictobj, d_name)));
    class_addattr(c, attr_offset_new("quiet", _sym_(char), 0, nullptr, nullptr, offsetof(t_dictobj, d_quiet)));
    class_register(_sym_(nobox), c);
    // Set last, so that dictwrap_class answers null until the methods and attributes are in place.
    s_dictwrap_class = c;
}
