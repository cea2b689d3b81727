/*
 * Class prototypes and box defaults.  A class's prototype is the
 * dictionary of its attributes' defaults (the "default" attribute
 * attribute, else "defaultname"), built when the class is registered and
 * kept here by class, beside the same defaults as a flat list that
 * completing a box walks.  Before a box's object is made its dictionary is
 * completed with the defaults it lacks; a document of the old interface
 * (no "modernui" in the "appversion" of the patcher dictionary being
 * pasted) takes an attribute's "legacydefault" where it has one.  Object
 * values are cloned, never shared; one that cannot be cloned is logged and
 * left out, so no later read meets a null object.  A patcher with an
 * object-defaults set of its own gives boxes made in it that set's
 * prototype for the class instead, made once per class and kept.  A class
 * whose box reads some defaults itself has those held beside its box
 * dictionary while the box is made, rather than stored in it and deleted.
 */
#include "vyl/internal/prototype.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_generation.h"
#include "vyl/internal/class.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/dictionary_keys.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/syslog.h"
#include "vyl/internal/types.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "paste_reads.h"

namespace {

std::mutex s_mutex;

/* The names read for every box made: looked up once. */
struct Names {
    t_symbol *pasted = gensym("#PD");
    t_symbol *patcher = gensym("#P");
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *appversion = gensym("appversion");
    t_symbol *modernui = gensym("modernui");
    t_symbol *getoverriddenprototype = gensym("getoverriddenprototype");
    t_symbol *legacydefault = gensym("legacydefault");
    t_symbol *dflt = gensym("default");
    t_symbol *defaultname = gensym("defaultname");
};

const Names &names()
{
    static const Names n;
    return n;
}

/* One default of a class's prototype: its values are the prototype
   dictionary's own. */
struct Default {
    t_symbol *key;
    long count;
    t_atom *atoms;
    // The count of attribute-table changes at which the key's attribute was
    // last found without a legacy default (0: not yet), read and written
    // atomically by every completion.
    mutable uint64_t no_legacy_at;
};

/* A class's prototype: the dictionary, which clones are made from, and its
   defaults in the dictionary's order.  Neither changes once published (but
   for what a default remembers of its legacy default), so
   completing a box reads the list without the dictionary's locked walk. */
struct Prototype {
    t_dictionary *d = nullptr;
    std::vector<Default> defaults;
};

/* Classes live until the program ends, and so do their prototypes: the
   table is never destroyed, so no exit-time teardown frees them under a
   class still in use. */
std::unordered_map<t_class *, Prototype> &prototypes()
{
    static auto *table = new std::unordered_map<t_class *, Prototype>;
    return *table;
}

/* The attribute attribute's atoms, in a block the caller frees, or none. */
long attr_attr_atoms(t_class *c, t_symbol *attr, t_symbol *name, t_atom **atoms)
{
    long count = 0;
    *atoms = nullptr;
    if (class_attr_attr_getvalueof(c, attr, name, &count, atoms) != KERNEL_ERR_NONE || count <= 0) {
        if (*atoms)
            sysmem_freeptr(*atoms);
        *atoms = nullptr;
        return 0;
    }
    return count;
}

const Prototype *prototype_of(t_class *c)
{
    std::lock_guard<std::mutex> hold(s_mutex);
    auto found = prototypes().find(c);
    return found == prototypes().end() ? nullptr : &found->second;
}

long list_default(t_dictionary_entry *entry, std::vector<Default> *defaults)
{
    Default value{dictionary_entry_getkey(entry), 0, nullptr, 0};
    dictionary_entry_getvalues(entry, &value.count, &value.atoms);
    defaults->push_back(value);
    return 0;
}

/* The prototype's defaults as a list: reading an entry's values may turn
   its strings into symbols, which happens here once. */
std::vector<Default> defaults_of(t_dictionary *prototype)
{
    std::vector<Default> defaults;
    defaults.reserve(static_cast<size_t>(dictionary_getentrycount(prototype)));
    dictionary_funall(prototype, as_method(list_default), &defaults);
    return defaults;
}

/* A copy of the value to store in a box dictionary: objects cloned; false
   (and the log line) when an object cannot be. */
bool copy_value(const t_atom &in, t_atom &out, t_symbol *key, t_class *c)
{
    out = in;
    if (atom_gettype(&in) != ATOMTYPE_OBJ)
        return true;
    auto *object = static_cast<t_object *>(atom_getobj(&in));
    void *clone = object ? object_clone(object) : nullptr;
    if (!clone) {
        char line[512];
        std::snprintf(line, sizeof line, "dictionary_copyunique_defaults_cb: non-clonable entity for key %s; class is %s",
                      key->s_name, object ? object_classname(object)->s_name : "<NULL>");
        cocoa_utils_outputdebugstring(line);
        (void)c;
        return false;
    }
    atom_setobj(&out, clone);
    return true;
}

/* Whether the patcher dictionary being pasted was made with the old interface. */
bool legacy_document()
{
    auto *pasted = reinterpret_cast<t_dictionary *>(names().pasted->s_thing);
    if (!pasted || !object_classname_compare(pasted, names().dictionary))
        return false;
    t_object *version = nullptr;
    if (dictionary_getdictionary(pasted, names().appversion, &version) != KERNEL_ERR_NONE || !version)
        return true;
    return !dictionary_hasentry(reinterpret_cast<t_dictionary *>(version), names().modernui);
}

/* The legacy default of the attribute, stored into d; false when it has none.
   With no_legacy_at, the count at which it was last found without one is
   kept there: while the attribute tables are unchanged it is not asked again. */
bool store_legacy_default(t_dictionary *d, t_class *c, t_symbol *key, uint64_t *no_legacy_at)
{
    const uint64_t generation = attr_tables_generation();
    if (no_legacy_at && __atomic_load_n(no_legacy_at, __ATOMIC_RELAXED) == generation)
        return false;
    // Most attributes have none: asking whether one is there copies no atoms.
    if (!class_attr_attr_get(c, key, names().legacydefault)) {
        if (no_legacy_at && attr_attrs_follow_count(c, key))
            __atomic_store_n(no_legacy_at, generation, __ATOMIC_RELAXED);
        return false;
    }
    t_atom *atoms = nullptr;
    long count = attr_attr_atoms(c, key, names().legacydefault, &atoms);
    if (count <= 0)
        return false;
    if (count == 1)
        dictionary_appendatom(d, key, atoms);
    else
        dictionary_appendatomarray(d, key, reinterpret_cast<t_object *>(atomarray_new(count, atoms)));
    sysmem_freeptr(atoms);
    return true;
}

/* An object default is copied into the prototype, which owns the copy;
   one that cannot be copied is only referred to (its attribute owns it),
   and the log line comes when a box would take it. */
void store_prototype_value(t_dictionary *prototype, t_symbol *key, long count, t_atom *atoms)
{
    if (count != 1) {
        dictionary_appendatoms(prototype, key, count, atoms);
        return;
    }
    if (atom_gettype(atoms) != ATOMTYPE_OBJ || !atom_getobj(atoms)) {
        dictionary_appendatom(prototype, key, atoms);
        return;
    }
    auto *object = static_cast<t_object *>(atom_getobj(atoms));
    if (auto *clone = static_cast<t_object *>(object_clone(object)))
        dictionary_appendobject(prototype, key, clone);
    else
        dictionary_appendobject_flags(prototype, key, object, OBJ_FLAG_REF);
}

} // namespace

void class_buildprototype(t_class *c)
{
    auto *attributes = c ? static_cast<t_hashtab *>(c->c_attributes) : nullptr;
    if (!attributes)
        return;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(attributes, &count, &keys) != KERNEL_ERR_NONE)
        return;
    t_dictionary *prototype = nullptr;
    for (t_atom_long k = 0; k < count; ++k) {
        t_atom *atoms = nullptr;
        long n = attr_attr_atoms(c, keys[k], names().dflt, &atoms);
        if (n <= 0) {
            n = attr_attr_atoms(c, keys[k], names().defaultname, &atoms);
            if (n > 0) // a user-changeable default: the object defaults hold it too
                defaults_register(c, class_attr_get(c, keys[k]));
        }
        if (n <= 0)
            continue;
        if (!prototype)
            prototype = dictionary_new();
        store_prototype_value(prototype, keys[k], n, atoms);
        sysmem_freeptr(atoms);
    }
    if (keys)
        sysmem_freeptr(keys);
    if (!prototype)
        return;
    std::vector<Default> defaults = defaults_of(prototype);
    std::lock_guard<std::mutex> hold(s_mutex);
    Prototype &slot = prototypes()[c];
    if (slot.d)
        object_free(slot.d);
    slot.d = prototype;
    slot.defaults = std::move(defaults);
}

struct dictionary *class_cloneprototype(t_class *c)
{
    const Prototype *prototype = prototype_of(c);
    t_dictionary *copy = dictionary_new();
    if (!prototype)
        return copy;
    if (copy)
        object_free(copy);
    return dictionary_clone(prototype->d);
}

/* The overridden prototype of the patcher being loaded into for a box of
   the class made now, if it has one. */
t_dictionary *overridden_prototype(t_class *c)
{
    t_object *patcher = names().patcher->s_thing;
    if (!patcher)
        return nullptr;
    // Asked for every box made: the method found is called, not looked up
    // again, and a paste looks it up once.
    vyl::patcher::PasteReads *paste = vyl::patcher::PasteReads::of(patcher);
    if (method fn = paste ? paste->getoverriddenprototype() : zgetfn(patcher, names().getoverriddenprototype))
        return static_cast<t_dictionary *>(vyl::native::call_as<void *>(fn, static_cast<void *>(patcher), c->c_sym));
    return nullptr;
}

/* Whether the default of the key goes into a dictionary that lacked it
   when its completion began: a completion adds each key of the prototype
   once, so the keys read then answer for all of it, without a look-up in
   the dictionary's table for each default.  "#P" marks an overridden
   prototype's owner. */
bool takes_default(const vyl::patcher::DictionaryKeys &had, t_symbol *key)
{
    return key != names().patcher && std::find(had.begin(), had.end(), key) == had.end();
}

namespace {

/* The box dictionary whose defaults were added ahead of its object's
   making, and its class: the making's own call to add them finds nothing
   to do, so it is spared the walk (once). */
thread_local struct {
    t_dictionary *d = nullptr;
    t_class *c = nullptr;
} t_completed;

/* Classes whose box reads some of its defaults itself, and which. */
struct Holder {
    t_class *c;
    long (*reads)(t_symbol *key);
};

std::vector<Holder> &holders()
{
    static auto *table = new std::vector<Holder>;
    return *table;
}

long (*reader_of(t_class *c))(t_symbol *)
{
    std::lock_guard<std::mutex> hold(s_mutex);
    for (const Holder &h : holders())
        if (h.c == c)
            return h.reads;
    return nullptr;
}

/* The defaults held beside a box dictionary while its object is made:
   values of its class's prototype, neither copied nor stored.  Makings
   nest (a box can make a patcher of boxes), so the holds are a stack, the
   innermost last. */
constexpr long k_held_room = 24;

struct Held {
    t_dictionary *d;
    long count;
    t_held_default values[k_held_room];
};

thread_local std::vector<Held> t_held;

/* A completion in progress: the box dictionary and the keys it had, its
   class, whether the document is of the old interface, the keys it lacked
   so far, and where the defaults its box reads itself are held (null: none
   is). */
struct Completion {
    t_dictionary *d;
    const vyl::patcher::DictionaryKeys &had;
    t_class *c;
    bool legacy;
    t_symbol **missing;
    long room; // of missing
    long found;
    long (*reads)(t_symbol *key);
    Held *held;
};

/* Holds the default for the box instead of adding it: only plain values,
   since an object default is a clone the dictionary must own. */
bool hold_default(Completion *run, t_symbol *key, long count, t_atom *atoms)
{
    if (!run->held || run->held->count >= k_held_room || !run->reads(key))
        return false;
    for (long k = 0; k < count; ++k)
        if (atom_gettype(atoms + k) == ATOMTYPE_OBJ)
            return false;
    run->held->values[run->held->count++] = {key, count, atoms};
    return true;
}

/* Notes a key the completion added, for taking it out after the making. */
void note_added(Completion *run, t_symbol *key)
{
    if (run->missing && run->found < run->room)
        run->missing[run->found++] = key;
}

/* Adds the default of the key when the dictionary lacks it; values(&count,
   &atoms) reads its values, only once they are needed; no_legacy_at is
   store_legacy_default's. */
template <class Values> void add_default(Completion *run, t_symbol *key, uint64_t *no_legacy_at, Values &&values)
{
    if (!takes_default(run->had, key))
        return;
    if (run->legacy && store_legacy_default(run->d, run->c, key, no_legacy_at)) {
        note_added(run, key);
        return;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    values(&count, &atoms);
    if (hold_default(run, key, count, atoms))
        return;
    note_added(run, key);
    if (count > 1)
        dictionary_appendatoms(run->d, key, count, atoms);
    else if (count == 1) {
        t_atom copy;
        if (copy_value(atoms[0], copy, key, run->c))
            dictionary_appendatom(run->d, key, &copy);
    }
}

long add_default_entry(t_dictionary_entry *entry, Completion *run)
{
    add_default(run, dictionary_entry_getkey(entry), nullptr,
                [entry](long *count, t_atom **atoms) { dictionary_entry_getvalues(entry, count, atoms); });
    return 0;
}

/* Adds the defaults the dictionary lacks, in the prototype's order: the
   overridden one's when the patcher has one, else the class's; with
   `missing`, also hands back every key it lacked (a block the caller
   frees) and their count. */
long add_defaults(t_dictionary *d, t_class *c, t_symbol ***missing)
{
    if (!c || !d)
        return 0;
    t_dictionary *own = overridden_prototype(c);
    const Prototype *shared = own ? nullptr : prototype_of(c);
    t_atom_long size = own ? dictionary_getentrycount(own) : shared ? static_cast<t_atom_long>(shared->defaults.size()) : 0;
    if (size <= 0)
        return 0;
    const vyl::patcher::DictionaryKeys had(d);
    Completion run{d, had, c, legacy_document(), nullptr, static_cast<long>(size), 0, nullptr, nullptr};
    if (missing)
        run.missing = *missing = reinterpret_cast<t_symbol **>(sysmem_newptr(size * static_cast<long>(sizeof(t_symbol *))));
    if (missing && !run.missing)
        return 0;
    // Only ahead of a making, which lets the holds go when it ends.
    if (missing && (run.reads = reader_of(c))) {
        t_held.emplace_back();
        run.held = &t_held.back();
        run.held->d = d;
        run.held->count = 0;
    }
    if (own)
        dictionary_funall(own, as_method(add_default_entry), &run);
    else
        for (const Default &entry : shared->defaults)
            add_default(&run, entry.key, &entry.no_legacy_at, [&entry](long *count, t_atom **atoms) {
                *count = entry.count;
                *atoms = entry.atoms;
            });
    return run.found;
}

} // namespace

void class_holdboxdefaults(t_class *c, long (*reads)(t_symbol *key))
{
    if (!c || !reads)
        return;
    std::lock_guard<std::mutex> hold(s_mutex);
    for (Holder &h : holders())
        if (h.c == c) {
            h.reads = reads;
            return;
        }
    holders().push_back({c, reads});
}

long dictionary_add_missing_defaults(struct dictionary *d, t_class *c, t_symbol ***missing)
{
    *missing = nullptr;
    long found = add_defaults(d, c, missing);
    t_completed.d = d;
    t_completed.c = c;
    return found;
}

long dictionary_helddefaults(struct dictionary *d, const t_held_default **held)
{
    *held = nullptr;
    if (t_held.empty() || t_held.back().d != d)
        return 0;
    *held = t_held.back().values;
    return t_held.back().count;
}

long dictionary_helddefault(struct dictionary *d, t_symbol *key, long *count, t_atom **atoms)
{
    const t_held_default *held = nullptr;
    const long n = dictionary_helddefaults(d, &held);
    for (long k = 0; k < n; ++k)
        if (held[k].key == key) {
            *count = held[k].count;
            *atoms = held[k].atoms;
            return 1;
        }
    return 0;
}

void dictionary_forget_added_defaults(struct dictionary *d)
{
    if (d == t_completed.d) {
        t_completed.d = nullptr;
        t_completed.c = nullptr;
    }
    if (!t_held.empty() && t_held.back().d == d)
        t_held.pop_back();
}

t_kernel_err dictionary_copyunique_defaults(struct dictionary *d, t_class *c)
{
    if (d && d == t_completed.d && c == t_completed.c) {
        t_completed.d = nullptr;
        t_completed.c = nullptr;
        return KERNEL_ERR_NONE;
    }
    add_defaults(d, c, nullptr);
    return KERNEL_ERR_NONE;
}
