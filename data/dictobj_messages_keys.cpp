/*
 * The key messages of "dict": storing ("set", "replace", "append",
 * "setparse"), reading ("get", "getsize", "gettype", "contains"), listing
 * ("getkeys", "getnames"), removing, clearing, parsing text into the
 * contents and copying another named dictionary in.  The work functions are
 * shared with "dictwrap"; the handlers here only add the outlets.
 */
#include <cstring>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

// The do-while wrapper makes the macro a single statement, so it can stand before a semicolon
// under an unbraced if. x is evaluated more than once.
#define POST_UNLESS_QUIET(x, ...)                                                                                \
    do {                                                                                                         \
        if (!(x)->d_quiet)                                                                                       \
            object_error(&(x)->d_ob, __VA_ARGS__);                                                               \
    } while (0)

// Where a key path leads: the dictionary holding the final key, the key,
// and its index (-1 when none was given).
struct ParsedKey {
    // Borrowed, not owned: it is x's own dictionary or one nested in it, which is why callers
    // parse and use it under a RootLock.
    t_dictionary *d = nullptr;
    t_symbol *key = nullptr;
    t_atom_long index = -1;
};

// Parses with the thread's silent switch at the given value for the call.
bool parse_key(t_dictobj *x, const t_atom *key, long create, char silent, bool indexed, ParsedKey *out)
{
    // Lives until the return, so the parse below runs with the chosen silence. A null index
    // pointer tells the parser that this caller takes no element index.
    vyl::DictobjSilence hold(silent);
    return dictobj_key_parse(x, x->d_dictionary, key, create, &out->d, &out->key,
                             indexed ? &out->index : nullptr) == 0;
}

// Used by the questions about a key; create is 0, unlike in "append" and "replace".
bool parse_symbol_key(t_dictobj *x, t_symbol *key, char silent, bool indexed, ParsedKey *out)
{
    t_atom a;
    atom_setsym(&a, key);
    return parse_key(x, &a, 0, silent, indexed, out);
}

t_symbol *array_symbol() { return gensym("array"); }

// Gives an empty string when the atom names no key, so the result can be printed with %s.
const char *key_text(const t_atom *a)
{
    t_symbol *s = key_symbol(a);
    return s ? s->s_name : "";
}

// Converted values own the dictionaries and strings they copied; any other
// object would be shared with the sender, so it is kept by name instead of
// being freed with the dictionary.
std::vector<t_atom> converted(long count, const t_atom *values)
{
    // The caller owns the objects in the result until a dictionary or array takes them; if storing
    // fails, free_converted has to release them.
    std::vector<t_atom> out(static_cast<size_t>(count));
    dictobj_convertatoms(count, values, nullptr, out.data());
    // The same pointer before and after conversion means the object was not copied.
    for (long i = 0; i < count; ++i)
        if (out[i].a_type == ATOMTYPE_OBJ && values[i].a_type == ATOMTYPE_OBJ &&
            out[i].a_w.w_obj == values[i].a_w.w_obj)
            dictobj_atom_safety_flags(&out[i], 0);
    return out;
}

void free_converted(std::vector<t_atom> &atoms)
{
    for (t_atom &a : atoms)
        if (a.a_type == ATOMTYPE_OBJ && a.a_w.w_obj)
            object_free(a.a_w.w_obj);
}

// Recognises "dictionary" followed by a name. Atoms after the second do not matter, and store_all
// ignores them when the name is registered.
bool is_dictionary_reference(long count, const t_atom *values)
{
    return count >= 2 && values[0].a_type == ATOMTYPE_SYM && values[0].a_w.w_sym == _sym_(dictionary) &&
           values[1].a_type == ATOMTYPE_SYM;
}

// One value stored by its type; false for a type that cannot be stored.
bool store_single(t_dictionary *d, t_symbol *key, const t_atom *value)
{
    std::vector<t_atom> one = converted(1, value);
    switch (one[0].a_type) {
    case ATOMTYPE_LONG:
        dictionary_appendlong(d, key, one[0].a_w.w_long);
        return true;
    case ATOMTYPE_FLOAT:
        dictionary_appendfloat(d, key, one[0].a_w.w_float);
        return true;
    case ATOMTYPE_SYM:
        dictionary_appendsym(d, key, one[0].a_w.w_sym);
        return true;
    case ATOMTYPE_OBJ:
        // Ownership passes to the dictionary only when the append succeeds. A failure still
        // answers true, since false is kept for a type that cannot be stored.
        if (dictionary_appendobject(d, key, static_cast<t_object *>(one[0].a_w.w_obj)) != 0)
            free_converted(one);
        return true;
    default:
        return false;
    }
}

// "key[N] value": replaces element N in the dictionary's own storage; a
// value of one atom is stored anew so that its entry's ownership follows it.
void store_element(t_dictobj *x, t_dictionary *d, t_symbol *key, t_atom_long index, const t_atom *key_atom,
                   const t_atom *value)
{
    // atoms points into the dictionary's storage, so the lock must last until the slot has been
    // written.
    Transaction hold(d);
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(d, key, 0, &count, &atoms) != 0 || count < 1 || !atoms)
        return;
    // Indices count from 0: with the values 10 20 30, index 2 replaces 30 and index 3 is out of
    // range.
    if (index >= count) {
        POST_UNLESS_QUIET(x, "index out of range for key %s", key_text(key_atom));
        return;
    }
    if (!dictionary_entryisatomarray(d, key)) {
        store_single(d, key, value);
        return;
    }
    // The new value is converted before the old object is freed, so a value that refers to the old
    // element is still readable while it is copied.
    std::vector<t_atom> one = converted(1, value);
    t_atom *slot = atoms + index;
    if (slot->a_type == ATOMTYPE_OBJ && slot->a_w.w_obj)
        object_free(slot->a_w.w_obj);
    *slot = one[0];
}

// Picks the way to store by index first, then by number of values. An index needs exactly one
// value, which store_values checks beforehand; append_values passes -1.
void store_all(t_dictobj *x, t_dictionary *d, t_symbol *key, t_atom_long index, const t_atom *key_atom,
               long count, const t_atom *values)
{
    if (index >= 0) {
        store_element(x, d, key, index, key_atom, values);
    } else if (count == 0) {
        // A key sent without values still gets an entry, holding the symbol from _sym_(nothing).
        dictionary_appendsym(d, key, _sym_(nothing));
    } else if (t_dictionary *copy = is_dictionary_reference(count, values)
                                        ? dictobj_findregistered_clone(values[1].a_w.w_sym)
                                        : nullptr) {
        // The clone belongs to this dictionary, so later changes to the named one do not reach it.
        // If the name is not registered, copy is null and the two words are stored as an ordinary
        // list by the next branch.
        dictionary_appenddictionary(d, key, reinterpret_cast<t_object *>(copy));
    } else if (count >= 2) {
        std::vector<t_atom> all = converted(count, values);
        if (dictionary_appendatoms(d, key, count, all.data()) != 0)
            free_converted(all);
    } else if (!store_single(d, key, values)) {
        object_error(&x->d_ob, "can't set key with this data type");
    }
}

// Appends to the key's atom array, or makes one of its old value and the new
// values; false when the key holds nothing yet.
bool append_to_existing(t_dictionary *d, t_symbol *key, long count, const t_atom *values)
{
    Transaction hold(d);
    t_object *array = nullptr;
    long old_count = 0;
    t_atom *old = nullptr;
    if (dictionary_getatomarray(d, key, &array) == 0 && array) {
        // The array already in the entry grows in place and takes over the converted objects, so
        // they are not freed here.
        std::vector<t_atom> added = converted(count, values);
        atomarray_appendatoms(reinterpret_cast<t_atomarray *>(array), count, added.data());
        return true;
    }
    if (dictionary_getatoms_ext(d, key, 0, &old_count, &old) != 0 || old_count < 1 || !old)
        return false;
    // The old value is copied before the key is written again, because old points into the entry
    // being replaced. A key holding 5 that gets 6 and 7 ends as 5 6 7.
    std::vector<t_atom> all = converted(old_count, old);
    std::vector<t_atom> added = converted(count, values);
    all.insert(all.end(), added.begin(), added.end());
    if (dictionary_appendatoms(d, key, static_cast<long>(all.size()), all.data()) != 0)
        free_converted(all);
    return true;
}

// Returns a new array the caller must free; a count of 0 gives an empty array, not null.
t_atomarray *symbols_array(long count, t_symbol **symbols)
{
    std::vector<t_atom> atoms(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
        atom_setsym(&atoms[i], symbols[i]);
    return atomarray_new(count, atoms.data());
}

// Names made by symbol_unique: "u" and nine digits.
bool is_anonymous_name(const t_symbol *s)
{
    const char *t = s->s_name;
    // "u123456789" passes, "u12345678" fails on its length. A name of this shape chosen by hand
    // counts as anonymous too.
    if (std::strlen(t) != 10 || t[0] != 'u')
        return false;
    for (int i = 1; i < 10; ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

// Called in pairs over the same atoms, once with true and once with false; an unpaired call would
// leak a dictionary or release it too often.
void hold_dictionaries(const std::vector<t_atom> &atoms, bool retain)
{
    for (const t_atom &a : atoms)
        if (a.a_type == ATOMTYPE_OBJ && is_dictionary_object(static_cast<t_object *>(a.a_w.w_obj)))
            retain ? object_retain(a.a_w.w_obj) : object_release(a.a_w.w_obj);
}

// Copies the values under the lock, lets the lock go, and only then sends them, so whatever the
// outlet sets off does not run while this call holds the dictionary.
void dict_get(t_dictobj *x, t_symbol *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || !x->d_dictionary)
        return;
    t_symbol *key = key_symbol(atoms);
    if (!key)
        return;
    // The values are copied under the dictionary's lock and their
    // dictionaries retained: another thread may change the entry while they
    // travel.
    std::vector<t_atom> values;
    {
        Transaction hold(x->d_dictionary);
        long found = 0;
        t_atom *stored = nullptr;
        char error[KEY_TEXT_LIMIT] = "";
        if (dictionary_get_ex(x->d_dictionary, key, &found, &stored, error) != 0)
            POST_UNLESS_QUIET(x, "%s", error);
        // An atom of type NOTHING goes out as the long 0.
        for (long i = 0; stored && i < found; ++i)
            if (stored[i].a_type == ATOMTYPE_NOTHING)
                atom_setlong(stored + i, 0);
        if (stored)
            values.assign(stored, stored + found);
        // Must happen inside the lock: once it is released, another thread could free a dictionary
        // that values still points to.
        hold_dictionaries(values, true);
    }
    if (values.empty()) {
        POST_UNLESS_QUIET(x, "index out of range for key %s", key->s_name);
        return;
    }
    dictobj_outlet_atoms_prefix(x->d_value_outlet, key, static_cast<long>(values.size()), values.data());
    // Reached only after the send, so the dictionaries stay alive for everything the outlet calls.
    hold_dictionaries(values, false);
}

void dict_set(t_dictobj *x, t_symbol *, long count, t_atom *atoms) { store_values(x, 0, count, atoms); }
void dict_replace(t_dictobj *x, t_symbol *, long count, t_atom *atoms) { store_values(x, 1, count, atoms); }
void dict_append(t_dictobj *x, t_symbol *, long count, t_atom *atoms) { append_values(x, count, atoms); }
void dict_parse(t_dictobj *x, t_symbol *s, long count, t_atom *atoms) { parse_contents(x, s, count, atoms); }
void dict_setparse(t_dictobj *x, t_symbol *s, long count, t_atom *atoms) { setparse_key(x, s, count, atoms); }

void dict_remove(t_dictobj *x, t_symbol *key)
{
    t_atom a;
    atom_setsym(&a, key);
    remove_key(x, &a);
}

// Answers 0 as well as 1, so the outlet speaks for a missing key too.
void dict_contains(t_dictobj *x, t_symbol *key)
{
    long found = dictobj_contains(x, key);
    if (x->d_keys_outlet)
        outlet_int(x->d_keys_outlet, found);
}

// The answer goes out from inside dictobj_getsize; the value it returns is for callers from code
// and is not needed here.
void dict_getsize(t_dictobj *x, t_symbol *key) { dictobj_getsize(x, key); }

void dict_gettype(t_dictobj *x, t_symbol *key)
{
    t_atom type;
    dictobj_gettype(x, key, &type);
}

// An empty dictionary gives a null list, and then nothing is sent.
void dict_getkeys(t_dictobj *x, t_atom_long sorted)
{
    t_atomarray *keys = key_list(x, sorted);
    if (!keys)
        return;
    outlet_atomarray(x->d_keys_outlet, keys);
    object_free(keys);
}

void dict_getnames(t_dictobj *x, t_atom_long all)
{
    // Must start as null: name_list can return 0 without setting it.
    t_atomarray *names = nullptr;
    if (name_list(all, &names) != 0 || !names)
        return;
    outlet_atomarray(x->d_names_outlet, names);
    object_free(names);
}

void dict_clear(t_dictobj *x) { clear_contents(x); }

void dict_clone(t_dictobj *x, t_symbol *name) { clone_from(x, name); }

void dict_dictionary(t_dictobj *x, t_symbol *name)
{
    clone_from(x, name);
    // Only the first inlet goes on to output; a name arriving at another inlet just fills the
    // contents.
    if (proxy_getinlet(&x->d_ob) == 0)
        object_method(x, _sym_(bang));
    // Sent whether or not clone_from copied anything, after the output from the first inlet.
    dictobj_modify(x, nullptr);
}

// The atom the value outlet answers with for "getsize" or "gettype".
void answer(t_dictobj *x, t_symbol *key, const t_atom *value)
{
    // The key goes out as the message name, in the form it was asked for, path and index included.
    if (x->d_value_outlet)
        outlet_anything(x->d_value_outlet, key, 1, const_cast<t_atom *>(value));
}

} // namespace

namespace vyl::dictobj_detail {

// Parses the key path and stores under one RootLock, then sends the notice once the lock is
// released. Each early return inside the block skips the notice. atoms[0] is the key and the rest
// are its values.
void store_values(t_dictobj *x, long create, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || !x->d_dictionary)
        return;
    ParsedKey k;
    {
        RootLock root(x);
        if (!parse_key(x, atoms, create, x->d_quiet, true, &k))
            return;
        long values = count - 1;
        // "set k[0] 1 2" has two values for one element and is refused; so is "set k[0]" with
        // none. This error is posted even when the object is quiet.
        if (k.index >= 0 && values != 1) {
            object_error(&x->d_ob, "wrong number of values for setting array member %s", key_text(atoms));
            return;
        }
        store_all(x, k.d, k.key, k.index, atoms, values, atoms + 1);
    }
    dictobj_modify(x, k.d);
}

// Unlike store_values it turns away a long as key, takes no element index and parses with create
// set to 1. A key without a value yet is stored as "set" would store it.
void append_values(t_dictobj *x, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || !x->d_dictionary || !key_symbol(atoms) || atoms[0].a_type == ATOMTYPE_LONG)
        return;
    ParsedKey k;
    {
        RootLock root(x);
        if (!parse_key(x, atoms, 1, x->d_quiet, false, &k))
            return;
        if (!append_to_existing(k.d, k.key, count - 1, atoms + 1))
            store_all(x, k.d, k.key, -1, atoms, count - 1, atoms + 1);
    }
    dictobj_modify(x, k.d);
}

// Text that cannot be parsed leaves the contents as they were. A parse that succeeds without
// making a dictionary copies nothing but still sends the notice.
void parse_contents(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms)
{
    t_dictionary *made = nullptr;
    if (!x->d_dictionary || dictobj_dictionaryfromatoms_extended(&made, selector, count, atoms) != 0)
        return;
    if (made)
        dictionary_clone_to_existing(made, x->d_dictionary);
    dictobj_modify(x, nullptr);
    if (made)
        object_free(made);
}

// Parses everything after the key into a dictionary and hands it to store_values as a single
// object value, so key paths and indices work as they do for "set".
void setparse_key(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return;
    t_dictionary *made = nullptr;
    if (dictobj_dictionaryfromatoms_extended(&made, selector, count - 1, atoms + 1) != 0 || !made)
        return;
    t_atom message[2];
    message[0] = atoms[0];
    atom_setobj(message + 1, made);
    store_values(x, 0, 2, message);
    // store_values stored a copy made by converted(), so the parsed dictionary still belongs to
    // this function.
    object_free(made);
}

void remove_key(t_dictobj *x, const t_atom *key_atom)
{
    if (!x->d_dictionary)
        return;
    ParsedKey k;
    // Kept outside the block so that the error is posted after the lock is released.
    bool failed = false;
    {
        RootLock root(x);
        if (!parse_key(x, key_atom, 0, x->d_quiet, false, &k))
            return;
        failed = dictionary_deleteentry(k.d, k.key) != 0;
    }
    if (failed && !x->d_quiet) {
        object_error(&x->d_ob, "failed to remove key named '%s'", key_text(key_atom));
        return;
    }
    dictobj_modify(x, k.d);
}

void clear_contents(t_dictobj *x)
{
    if (!x->d_dictionary)
        return;
    dictionary_clear(x->d_dictionary);
    dictobj_modify(x, nullptr);
}

// The source is retained while it is copied, so it cannot be freed by its owner in the meantime.
// Contents copied earlier do not follow later changes to the source.
bool clone_from(t_dictobj *x, t_symbol *name)
{
    if (!x->d_dictionary || !name)
        return false;
    // Symbols are unique for each text, so comparing pointers compares names.
    if (name == x->d_name) {
        object_warn(&x->d_ob, "cannot clone dictionary '%s' to itself.", name->s_name);
        return false;
    }
    t_dictionary *source = dictobj_findregistered_retain(name);
    if (!source)
        return false;
    dictionary_clone_to_existing(source, x->d_dictionary);
    dictobj_release(source);
    dictobj_modify(x, nullptr);
    return true;
}

// The order is the dictionary's own unless sorted is nonzero. Unlike name_list, an empty result is
// null and not an empty array.
t_atomarray *key_list(t_dictobj *x, long sorted)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (!x->d_dictionary || dictionary_getkeys_ordered(x->d_dictionary, &count, &keys) != 0 || !keys)
        return nullptr;
    if (sorted)
        symbolarray_sort(count, keys);
    t_atomarray *array = count > 0 ? symbols_array(count, keys) : nullptr;
    // Needed for a count of 0 too; the array made above holds its own atoms and does not depend on
    // keys.
    dictionary_freekeys(x->d_dictionary, count, keys);
    return array;
}

// No registered names at all leaves *out untouched. If names exist but all are anonymous and
// hidden, *out is an empty array, which outlet_atomarray sends as an empty list.
t_kernel_err name_list(long all, t_atomarray **out)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    t_kernel_err err = object_register_getnames(_sym_(dictionary), &count, &names);
    if (err != 0)
        return err;
    if (!names || count < 1) {
        sysmem_freeptr(names);
        return 0;
    }
    // Sorted before filtering, so the kept names are in order without another pass.
    symbolarray_sort(static_cast<long>(count), names);
    std::vector<t_symbol *> kept;
    for (t_atom_long i = 0; i < count; ++i)
        if (all || !is_anonymous_name(names[i]))
            kept.push_back(names[i]);
    // Frees only the list of pointers; kept has copied those it needs.
    sysmem_freeptr(names);
    *out = symbols_array(static_cast<long>(kept.size()), kept.data());
    return 0;
}

// The messages that take values use GIMME and so receive the whole list, key first. The SYM ones
// receive one symbol, which dict_remove wraps in an atom to share remove_key.
void add_key_messages(t_class *c)
{
    class_addmethod(c, as_method(dict_get), "get", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(dict_set), "set", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(dict_replace), "replace", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(dict_append), "append", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(dict_parse), "parse", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(dict_setparse), "setparse", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(dict_remove), "remove", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_contains), "contains", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_getsize), "getsize", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_gettype), "gettype", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_getkeys), "getkeys", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(dict_getnames), "getnames", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(dict_clear), "clear", 0);
    class_addmethod(c, as_method(dict_clone), "clone", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_dictionary), "dictionary", ATOMTYPE_SYM, 0);
}

} // namespace vyl::dictobj_detail

// Parses with silence at 1 whatever the object's "quiet" says: a path that leads nowhere is an
// answer of 0 here, not an error.
long dictobj_contains(t_dictobj *x, t_symbol *key)
{
    if (!x || !x->d_dictionary || !key)
        return 0;
    RootLock root(x);
    ParsedKey k;
    if (!parse_symbol_key(x, key, 1, false, &k))
        return 0;
    return dictionary_hasentry(k.d, k.key) ? 1 : 0;
}

namespace {

// The size the value of a key shows: its number of atoms, or with an
// index the number of keys of the dictionary at that element.
t_atom_long value_size(const ParsedKey &k)
{
    Transaction hold(k.d);
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(k.d, k.key, 0, &count, &atoms) != 0 || !atoms)
        return 0;
    // For a key holding three dictionaries the size is 3; with index 1 it is the number of keys in
    // the second. An index past the end, or an element that is no dictionary, gives 0.
    if (k.index < 0)
        return count;
    if (k.index >= count || atoms[k.index].a_type != ATOMTYPE_OBJ)
        return 0;
    auto *o = static_cast<t_object *>(atoms[k.index].a_w.w_obj);
    return is_dictionary_object(o) ? dictionary_getentrycount(reinterpret_cast<t_dictionary *>(o)) : 0;
}

// The type name of a key's value (or of one element); null when there is none.
t_symbol *value_type(const ParsedKey &k)
{
    Transaction hold(k.d);
    long count = 0;
    t_atom *atoms = nullptr;
    // An index of -1 passes the last test, since count is at least 1 by then.
    if (dictionary_getatoms_ext(k.d, k.key, 1, &count, &atoms) != 0 || !atoms || count < 1 || k.index >= count)
        return nullptr;
    if (k.index >= 0)
        return dictobj_atomtotype(atoms + k.index);
    // The number of atoms decides: two or more are an "array", while an array of one element shows
    // that element's type.
    return count >= 2 ? array_symbol() : dictobj_atomtotype(atoms);
}

} // namespace

// Both returns and sends the size. A path that cannot be parsed returns 0 and sends nothing; one
// that parses but has no value sends 0.
t_atom_long dictobj_getsize(t_dictobj *x, t_symbol *key)
{
    if (!x || !x->d_dictionary || !key)
        return 0;
    t_atom out;
    {
        RootLock root(x);
        ParsedKey k;
        if (!parse_symbol_key(x, key, x->d_quiet, true, &k))
            return 0;
        atom_setlong(&out, value_size(k));
    }
    // The atom was filled under the lock and is sent after it is released.
    answer(x, key, &out);
    return out.a_w.w_long;
}

void dictobj_gettype(t_dictobj *x, t_symbol *key, t_atom *result)
{
    // Set to the long 0 first, so a caller can tell "no type" from a type, which arrives as a
    // symbol. Nothing is sent in that case.
    if (result)
        atom_setlong(result, 0);
    if (!x || !x->d_dictionary || !key || !result)
        return;
    t_symbol *type = nullptr;
    {
        RootLock root(x);
        ParsedKey k;
        if (!parse_symbol_key(x, key, x->d_quiet, true, &k))
            return;
        type = value_type(k);
    }
    if (!type)
        return;
    atom_setsym(result, type);
    answer(x, key, result);
}

// Sends an array as a message without taking ownership of it. An array beginning with a symbol
// uses that symbol as the message name: foo 1 2 goes out as "foo" with 1 2. Any other array is
// sent whole, with no prefix.
void outlet_atomarray(t_outlet *out, t_atomarray *array)
{
    if (!out || !array)
        return;
    if (atomarray_getsize(array) == 0) {
        outlet_list(out, _sym_(list), 0, nullptr);
        return;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    // Works on a copy, so a change to the array while the outlet runs does not touch the atoms
    // being sent; the copy is freed at the end.
    if (atomarray_copyatoms(array, &count, &atoms) != 0 || !atoms)
        return;
    if (atoms[0].a_type == ATOMTYPE_SYM)
        outlet_atoms_prefix(out, atoms[0].a_w.w_sym, count - 1, atoms + 1);
    else
        outlet_atoms_prefix(out, nullptr, count, atoms);
    sysmem_freeptr(atoms);
}
