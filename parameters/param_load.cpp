/*
 * Naming a parameter record in its hub holder: the load function that
 * registers the record under a long name unique among the holder's
 * parameters (taking a "[n]" suffix when the name is taken), gives it its
 * saved names, order, overrides and first value, and lets a new owner at
 * the place of a freed one take over the orphaned record's settings.
 */
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "object_parameter.h"
#include "param_hub.h"
#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// Limit in bytes on the text base_name keeps of a candidate. suffixed adds 32 bytes to it for the
// brackets, the digits of a long and the terminator, so a base of full length still gets its whole
// suffix.
constexpr long NAME_MAX_TEXT = 255;

// The record's address printed as text is its key in the reverse table. The key stays the same
// however often the record is renamed, which is how drop_from_tables can find the current name.
t_symbol *record_key(t_param_object *x)
{
    char key[64];
    std::snprintf(key, sizeof key, "param_%p", static_cast<void *>(x));
    return gensym(key);
}

// Gives null both for a missing table and for a name that is not in it, so callers read null as a
// free name.
t_param_object *holder_of(t_hashtab *names, t_symbol *name)
{
    t_object *found = nullptr;
    if (!names || hashtab_lookup(names, name, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return as_record(found);
}

// Both states mean the owner is gone and the name may be taken over. They differ in
// take_orphans_place, where only BOGUS_ORPHAN passes its settings on.
bool orphaned(const t_param_object *x)
{
    return x->parameter_bogus == BOGUS_ORPHAN || x->parameter_bogus == BOGUS_REPLACED;
}

// Removes both directions of one registration, each half skipped when its table or key is null.
// The holder's table_name stays as it is, so a caller that retires the holder clears that itself.
void drop_name(t_hashtab *names, t_hashtab *records, t_symbol *name, t_param_object *holder)
{
    if (names && name)
        hashtab_chuckkey(names, name);
    if (records && holder)
        hashtab_chuckkey(records, record_key(holder));
}

/* What the hub saved for the owner's place. */
struct Cached {
    t_symbol *longname = nullptr;
    t_symbol *shortname = nullptr;
    // Negative means that no order was saved; the load function takes over an order from 0 up.
    t_atom_long order = -1;
    // A clone held by the asker. apply_first_value sets it on the record and then frees it.
    t_atomarray *value = nullptr;
    // Passes to the record in apply_overrides, which keeps it as the record's overrides.
    t_dictionary *overrides = nullptr;
    // Tells a hub that knows nothing of the place from one that answered without names; in the
    // second case the record's own short name is not used as the saved one.
    bool answered = false;
};

// A symbol atom gives its symbol unchanged, while a number is turned into text first, so a saved
// long 12 becomes the name "12". When no text comes back the name is the empty symbol.
t_symbol *atom_name(const t_atom *a)
{
    t_atom fixed;
    parameter_atom_fix_objects(a, &fixed, 0);
    if (atom_gettype(&fixed) == ATOMTYPE_SYM)
        return atom_getsym(&fixed);
    if (atom_gettype(&fixed) == ATOMTYPE_OBJ && atom_getobj(&fixed))
        object_free(atom_getobj(&fixed));
    long size = 0;
    char *text = nullptr;
    atom_gettext(1, &fixed, &size, &text, 0);
    t_symbol *s = gensym(text ? text : "");
    sysmem_freeptr(text);
    return s;
}

// Reads the answer by position: long name, short name, order, value, with an optional dictionary
// of overrides at the end. Whatever is kept from it is cloned or turned into a symbol, because the
// answer itself is freed before returning.
Cached ask_cache(t_object *hub, t_symbol *boxpath)
{
    Cached c;
    t_dictionary *out = nullptr;
    auto *answer = static_cast<t_atomarray *>(object_method(hub, gensym("getcachedvalsforboxpath"), boxpath, &out));
    if (!answer)
        return c;
    c.answered = true;
    long n = long(answer->ac);
    t_atom *atoms = answer->av;
    // The overrides can come through the out argument or as the last atom. Taking the dictionary
    // off the end lowers n, so five atoms ending in a dictionary are then read as the full set of
    // four.
    if (!out && n > 0 && atom_gettype(atoms + n - 1) == ATOMTYPE_OBJ &&
        object_classname(static_cast<t_object *>(atom_getobj(atoms + n - 1))) == gensym("dictionary")) {
        out = dictionary_clone(static_cast<t_dictionary *>(atom_getobj(atoms + n - 1)));
        --n;
    }
    c.overrides = out;
    if (n >= 1)
        c.longname = atom_name(atoms);
    // More than four atoms left do not fit the layout, and then only the long name is taken. Five
    // atoms without a dictionary at the end thus give no short name, order or value.
    if (n >= 2 && n <= 4)
        c.shortname = atom_name(atoms + 1);
    if (n >= 3 && n <= 4 && atom_gettype(atoms + 2) == ATOMTYPE_LONG)
        c.order = atom_getlong(atoms + 2);
    if (n == 4 && atom_gettype(atoms + 3) == ATOMTYPE_OBJ) {
        auto *value = static_cast<t_object *>(atom_getobj(atoms + 3));
        if (value && object_classname(value) == gensym("atomarray")) {
            // The value must be a clone, since freeing the answer below would leave a pointer into
            // it dangling.
            c.value = static_cast<t_atomarray *>(atomarray_clone(reinterpret_cast<t_atomarray *>(value)));
            if (c.value) {
                for (t_atom_long k = 0; k < c.value->ac; ++k)
                    parameter_atom_fix_objects(c.value->av + k, c.value->av + k, 0);
                // With this flag, freeing the clone also frees the objects held in its atoms.
                atomarray_flags(c.value, ATOMARRAY_FLAG_FREECHILDREN);
            }
        }
    }
    object_free(answer); // the hub's answer is the asker's
    return c;
}

// Cuts at the first bracket so that a new suffix replaces an old one instead of piling up:
// "gain[3]" gives "gain", and a search from there can end at "gain[4]" but not at "gain[3][1]".
t_symbol *base_name(t_symbol *candidate)
{
    std::string text(candidate->s_name, std::min(std::strlen(candidate->s_name), size_t(NAME_MAX_TEXT)));
    size_t bracket = text.find('[');
    if (bracket != std::string::npos)
        text.resize(bracket);
    return gensym(text.c_str());
}

t_symbol *suffixed(t_symbol *base, long n)
{
    char name[NAME_MAX_TEXT + 32];
    std::snprintf(name, sizeof name, "%s[%ld]", base->s_name, n);
    return gensym(name);
}

enum class Probe { FOUND_FREE, OWN, ORPHAN };

/* The first free "base[n]" after the run of taken suffixes, by
   bisection; OWN when the record already holds one, ORPHAN when an
   orphan holds it (then *orphan names it). */
Probe free_suffix(t_param_object *x, t_hashtab *names, t_symbol *base, t_symbol **result, t_param_object **orphan)
{
    // With count names in the table, at most count suffixes can be taken, so the numbers 1 to
    // count + 1 include a free one. The search expects the taken suffixes to run on from 1; with
    // gaps it still ends on a free name, though not necessarily the lowest.
    long count = std::max<long>(1, long(hashtab_getsize(names)));
    long lo = 1, hi = count + 1;
    // Adding a half before the cast rounds the midpoint up. Example with "a", "a[1]" and "a[2]"
    // taken: count is 3, the range is 1 to 4 and mid is 3. "a[3]" is free, so hi becomes 2 and mid
    // 2; "a[2]" is taken, so lo becomes 3 and mid 3; "a[3]" is free again and lo equals mid, which
    // ends the search with "a[3]".
    long mid = long((lo + hi) / 2.0 + 0.5);
    for (long guard = 0; guard < 4 * (count + 64); ++guard) {
        t_symbol *probe = suffixed(base, mid);
        t_param_object *holder = holder_of(names, probe);
        *result = probe;
        if (!holder) {
            hi = mid - 1;
            // A free name is accepted once nothing lower is left in the range. Until then a
            // smaller free number may exist and the search goes on below mid.
            if (lo < mid) {
                mid = long((lo + hi) / 2.0 + 0.5);
                continue;
            }
            return Probe::FOUND_FREE;
        }
        if (holder == x)
            return Probe::OWN;
        // A name held by an orphan ends the search at once, even if a lower one is free, because
        // the record can take that name over.
        if (orphaned(holder)) {
            *orphan = holder;
            return Probe::ORPHAN;
        }
        // Raising hi before lo moves lets the range grow upward when its last number is taken.
        // With lo, hi and mid all 3 and "a[3]" taken, hi becomes 4, lo 4 and mid 4.
        hi = std::max(hi, lo + 1);
        lo = mid + 1;
        mid = long((lo + hi) / 2.0 + 0.5);
    }
    return Probe::FOUND_FREE;
}

void take_orphans_place(t_param_object *x, t_param_object *orphan, t_hashtab *names, t_hashtab *records,
                        t_symbol *name)
{
    // The record must leave the tables under its present name first; once the name changes, the
    // old entry would still point to it.
    drop_from_tables(x);
    // Settings are copied only from a BOGUS_ORPHAN and only outside a loading event context. In
    // the other cases the new record keeps its own settings and takes just the name.
    if (orphan->parameter_bogus == BOGUS_ORPHAN && !jpatcher_loading_eventcontext())
        param_object_copy(orphan, x);
    x->parameter_bogus = BOGUS_ACTIVE;
    drop_name(names, records, name, orphan);
    // Without a table name, a later drop_from_tables on the orphan finds no tables and cannot
    // disturb the entry the new record is about to get.
    orphan->table_name = _sym_(nothing);
    // The owner holds its record as a reference only, so the object store does not free it.
    object_obex_storeflags(x->owner, gensym("_parameter"), &x->ob, OBJ_FLAG_REF);
}

// Takes ownership of the dictionary: the record's former overrides are freed and d is kept in
// their place, so the caller must not free it.
void apply_overrides(t_param_object *x, t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long k = 0; k < count; ++k) {
        // The load function has already settled these two. Setting the saved long name again could
        // undo a suffix that was just chosen to keep the name unique.
        if (keys[k] == gensym("parameter_longname") || keys[k] == gensym("parameter_order"))
            continue;
        long n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, keys[k], &n, &atoms) == KERNEL_ERR_NONE && n > 0)
            object_attr_setvalueof(&x->ob, keys[k], n, atoms);
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    if (x->overrides)
        object_free(x->overrides);
    x->overrides = d;
}

// The begin and end calls must stay paired around the attribute call, since they mark the setting
// state in which the value arrives.
void set_value_atoms(t_param_object *x, long count, t_atom *atoms)
{
    param_begin_setting_state(x, SETTING_DIRECT, 1);
    object_attr_setvalueof(&x->ob, gensym("parameter_vylval"), count, atoms);
    param_end_setting_state();
}

// A value saved by the hub wins over the initial value and is applied even when
// parameter_initial_enable is off. It is consumed here, so the caller must not use it afterwards.
void apply_first_value(t_param_object *x, t_object *holder, t_object *hub, t_atomarray *cached)
{
    if (cached) {
        set_value_atoms(x, long(cached->ac), cached->av);
        object_free(cached);
        return;
    }
    if (!x->initial_value || !x->parameter_initial_enable)
        return;
    // During a top-level load, or inside vyl~, the initial value is applied only if the hub
    // answers that it has gathered; otherwise the record is left without one by this function.
    if (jpatcher_in_toplevel_load(holder) || jpatcher_is_in_vyltilde(holder)) {
        if (!hub || !object_method(hub, gensym("has_gathered")))
            return;
    }
    set_value_atoms(x, long(x->initial_value->ac), x->initial_value->av);
}

/* The transaction running in the patcher names a replacement. */
bool transaction_names(t_object *patcher, const char *const *keys, long count)
{
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    const char *running = controller ? jpatchercontroller_currenttransactionname(controller) : nullptr;
    if (!running)
        return false;
    for (long k = 0; k < count; ++k) {
        const char *text = jpatchercontroller_transactiontext(gensym(keys[k]));
        // An empty text is skipped because strcasestr finds an empty string in anything, which
        // would make every running transaction count as a match.
        if (text && text[0] && strcasestr(running, text))
            return true;
    }
    return false;
}

// Turns a null symbol into the empty one, so a copied name is never null.
t_symbol *copy_symbol(t_symbol *s)
{
    return s ? s : _sym_(nothing);
}

// Copies the atoms bytewise into a block the caller owns; an object atom would still point to the
// same object. Null stands for an empty list and for a failed allocation, so callers derive the
// new count from the pointer.
t_atom *copy_atoms(const t_atom *from, t_atom_long count)
{
    if (!from || count <= 0)
        return nullptr;
    auto *to = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(count)));
    if (to)
        std::memcpy(to, from, sizeof(t_atom) * size_t(count));
    return to;
}

} // namespace

// The names table, from name to record, is found in the registry under the holder's table name.
// The quotation marks are part of the namespace's name and must be written the same way wherever
// the table is registered.
t_hashtab *name_table(t_symbol *table_name)
{
    if (!table_name || table_name == _sym_(nothing))
        return nullptr;
    return static_cast<t_hashtab *>(object_findregistered(gensym("\"parameter\""), table_name));
}

// The reverse table, from record key to name, hangs directly on the symbol of the table name and
// is not looked up in the registry.
t_hashtab *reverse_table(t_symbol *table_name)
{
    if (!table_name || table_name == _sym_(nothing) || !table_name->s_thing)
        return nullptr;
    return reinterpret_cast<t_hashtab *>(table_name->s_thing);
}

// Looks up the record's name through the reverse table, not through parameter_longname, because
// that field may already hold a new name that was never registered.
void drop_from_tables(t_param_object *x)
{
    t_hashtab *names = name_table(x->table_name);
    t_hashtab *records = reverse_table(x->table_name);
    if (!records)
        return;
    t_symbol *name = nullptr;
    // The name is removed only while it still leads to this record. Another record may have taken
    // it meanwhile, and its entry must stay.
    if (hashtab_lookupsym(records, record_key(x), &name) == KERNEL_ERR_NONE && name && holder_of(names, name) == x)
        hashtab_chuckkey(names, name);
    hashtab_chuckkey(records, record_key(x));
}

// Works in a fixed order: attach to the holder, ask the hub, choose the name, write both tables,
// apply overrides and value, free a predecessor and only then announce the changes. Listeners told
// of a new name thus find the record already registered under it.
void param_object_loadfn(t_param_object *x)
{
    t_object *holder = param_object_toplevelpatcher(x);
    if (!holder || (orphaned(x) && !x->loaded))
        return;
    // A move to another holder registers the record anew even if it was loaded before. With the
    // holder unchanged, a loaded record has nothing to do, so repeated calls are harmless.
    if (holder != x->toppatcher) {
        if (x->toppatcher)
            object_detach_byptr(x, x->toppatcher);
        object_attach_byptr_register(x, holder, _sym_(nobox));
        x->toppatcher = holder;
    } else if (x->loaded) {
        return;
    }
    t_object *hub = parameter_get_hub_for_patcher(holder, 1);
    if (hub) {
        // The clock is bound to the scheduler of the hub, so a record that gets a hub needs a new
        // clock and the former one is freed first.
        if (x->speedlim_clock)
            object_free(x->speedlim_clock);
        x->speedlim_clock = param_dataclock_new_withscheduler(
            &x->ob, reinterpret_cast<t_data_fn>(param_object_speedlim_cfn), param_hub_getscheduler(hub));
    }
    x->table_name = param_object_patcher_to_hashtab_name(holder);
    t_hashtab *names = name_table(x->table_name);
    t_hashtab *records = reverse_table(x->table_name);
    // The loaded flag is not set on this way out, so a first load that found no hub or tables can
    // be tried again by a later call.
    if (!hub || !names || !records) {
        cpost(!hub ? "missing phub in loadfn\n" : !names ? "missing htab in loadfn\n" : "missing rtab in loadfn\n");
        return;
    }
    Cached cached = ask_cache(hub, param_object_get_boxpath(x));
    t_symbol *candidate = cached.answered && cached.longname ? cached.longname : x->parameter_longname;
    t_symbol *shortname = cached.answered ? cached.shortname : x->parameter_shortname;
    bool long_changed = false, short_changed = false;
    // Without a saved or own name, the scripting name of the owner's box is used, and failing that
    // a unique box name made from the owner's class.
    if (!candidate || candidate == _sym_(nothing)) {
        t_object *box = owner_box(x->owner);
        candidate = box ? jbox_get_varname(box) : nullptr;
        if (!candidate || candidate == _sym_(nothing))
            candidate = jpatcher_uniqueboxname(holder, object_classname(x->owner)->s_name);
    }
    // An unnamed record takes the candidate before the search for a suffix. If a suffix is then
    // added, the comparison with chosen sees a rename and keeps the bare candidate as the old
    // name.
    if (!x->parameter_longname || x->parameter_longname == _sym_(nothing)) {
        x->parameter_longname = candidate;
        long_changed = true;
    }
    t_param_object *predecessor = nullptr;
    t_symbol *chosen = candidate;
    t_param_object *current = holder_of(names, candidate);
    if (current == x) {
        x->loaded = 1;
        return;
    }
    if (current && orphaned(current)) {
        take_orphans_place(x, current, names, records, candidate);
        predecessor = current;
    } else {
        if (current) {
            t_param_object *orphan = nullptr;
            // Reached when a live record holds the name. The search starts from the name without
            // its suffix, so a second "gain[2]" gets the next number of "gain".
            switch (free_suffix(x, names, base_name(candidate), &chosen, &orphan)) {
            case Probe::OWN:
                if (chosen != x->parameter_longname) {
                    x->parameter_longname = chosen;
                    object_attr_touch(&x->ob, gensym("parameter_longname"));
                }
                x->loaded = 1;
                return;
            // Here just the name is taken over, without a copy of the orphan's settings. The
            // orphan still counts as predecessor, so the hub moves its data and it is freed below.
            case Probe::ORPHAN:
                drop_name(names, records, chosen, orphan);
                orphan->table_name = _sym_(nothing);
                predecessor = orphan;
                break;
            case Probe::FOUND_FREE: break;
            }
        }
        if (!predecessor)
            drop_from_tables(x);
    }
    if (chosen != x->parameter_longname) {
        t_symbol *old = nullptr;
        // Only the first name is put aside. After several renames before the announcement,
        // listeners are told the name they last knew and not one in between.
        if (object_obex_lookupsym(x, gensym("old_longname"), &old) != KERNEL_ERR_NONE || !old)
            object_obex_storesym(x, gensym("old_longname"), x->parameter_longname);
        else if (holder_of(names, old) == x)
            drop_name(names, records, old, x);
        x->parameter_longname = chosen;
        long_changed = true;
    }
    if (shortname && shortname != _sym_(nothing)) {
        short_changed = shortname != x->parameter_shortname;
        x->parameter_shortname = shortname;
    } else if (!x->parameter_shortname || x->parameter_shortname == _sym_(nothing)) {
        // The long name, including a suffix, serves as short name when neither the hub nor the
        // record has one.
        x->parameter_shortname = x->parameter_longname;
        short_changed = true;
    }
    if (cached.order >= 0 && cached.order != x->parameter_order)
        x->parameter_order = cached.order;
    x->readonly = char(param_object_determine_readonly(x));
    // The two tables are written together and must mirror each other: drop_from_tables relies on
    // the reverse entry to find the name. The names table only refers to the record and does not
    // own it.
    hashtab_storeflags(names, x->parameter_longname, &x->ob, OBJ_FLAG_REF);
    hashtab_storesym(records, record_key(x), x->parameter_longname);
    // The hub needs both records alive to move its data from one to the other, so this comes
    // before the predecessor is freed.
    if (predecessor)
        object_method(hub, gensym("substitute_curdata"), predecessor, x);
    if (cached.overrides)
        apply_overrides(x, cached.overrides);
    x->loaded = 1;
    param_object_parameter_do_sornval_set(x, x->parameter_sornval);
    apply_first_value(x, holder, hub, cached.value);
    // Read after the first value has been applied, so that automation starts from the value the
    // record ends up with.
    x->parameter_automation_value = x->parameter_sornval;
    if (predecessor)
        object_free(predecessor);
    param_object_get_automation_state(x);
    // A name set through the attribute is in place before the load: the
    // name it had is the one kept aside.
    t_symbol *before = nullptr;
    if (!long_changed && object_obex_lookupsym(x, gensym("old_longname"), &before) == KERNEL_ERR_NONE && before &&
        before->s_name[0] && before != x->parameter_longname)
        long_changed = true;
    if (long_changed) {
        object_attr_touch(&x->ob, gensym("parameter_longname"));
        t_symbol *old = nullptr;
        if (object_obex_lookupsym(x, gensym("old_longname"), &old) == KERNEL_ERR_NONE && old && old->s_name[0]) {
            // The name put aside is removed before the rename is sent, so that the next rename can
            // store a fresh one.
            object_obex_chuck(x, gensym("old_longname"));
            object_notify(x, _sym_(rename), old);
        }
    }
    if (short_changed)
        object_attr_touch(&x->ob, gensym("parameter_shortname"));
}

// Runs when the owner goes away: the record is cut loose but keeps its place in the name tables,
// where a new owner's record can find it as an orphan and take over.
void param_object_bogusify(t_param_object *x)
{
    t_object *owner = x->owner;
    if (owner)
        object_detach_byptr(x, owner);
    // With no holder attached there is no name to hand on, so the record just loses its owner and
    // is not marked as an orphan.
    if (!x->toppatcher) {
        x->owner = nullptr;
        return;
    }
    object_detach_byptr(x, x->toppatcher);
    x->toppatcher = nullptr;
    long state = BOGUS_ORPHAN;
    if (owner) {
        // The path of the box is read while the owner is still set, and kept for the time when the
        // record has no owner to ask.
        t_symbol *boxpath = param_object_get_boxpath(x);
        object_detach_byptr(owner, x);
        static const char *const k_here[] = {"replace", "Prototype", "Encapsulate"};
        static const char *const k_parent[] = {"De-encapsulate"};
        t_object *patcher = owner_patcher(owner);
        t_object *parent = patcher ? jpatcher_getparentpatcher(patcher) : nullptr;
        // The first three transactions are looked for in the owner's patcher, de-encapsulation in
        // its parent. Either match marks the record as replaced, and then its settings are not
        // copied to a successor.
        if (param_object_bogusify_testtransactions(patcher, 3, k_here) == BOGUS_REPLACED ||
            param_object_bogusify_testtransactions(parent, 1, k_parent) == BOGUS_REPLACED)
            state = BOGUS_REPLACED;
        param_object_free_cachedvalue(x);
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_attr_getvalueof(owner, gensym("valueof"), &count, &atoms) == KERNEL_ERR_NONE && count > 0) {
            // The owner's last value outlives it in a block of the record. If the allocation fails
            // the count is 0, so the loop and later readers see an empty value.
            x->cached_atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(count)));
            x->cached_count = x->cached_atoms ? count : 0;
            for (long k = 0; k < x->cached_count; ++k)
                parameter_atom_fix_objects(atoms + k, x->cached_atoms + k, 0);
        }
        sysmem_freeptr(atoms);
        x->orphan_boxpath = boxpath;
        x->owner = nullptr;
    }
    clear_caches(x);
    set_attr_long(x, "parameter_bogus", state);
}

// Falls back to BOGUS_ORPHAN when there are no keys, no patcher, no running transaction or no
// match.
long param_object_bogusify_testtransactions(t_object *patcher, long count, const char *const *keys)
{
    return keys && count > 0 && transaction_names(patcher, keys, count) ? BOGUS_REPLACED : BOGUS_ORPHAN;
}

// Gives one record the settings of another, leaving owner, holder and table name alone. Blocks and
// objects are duplicated, not shared, because the load function frees the source afterwards. The
// two must be different records, since the target's blocks are freed before the source's are read.
void param_object_copy(t_param_object *from, t_param_object *to)
{
    to->parameter_longname = copy_symbol(from->parameter_longname);
    to->parameter_shortname = copy_symbol(from->parameter_shortname);
    to->parameter_order = from->parameter_order;
    to->parameter_index = from->parameter_index;
    to->parameter_automation_state = from->parameter_automation_state;
    to->parameter_dirty = from->parameter_dirty;
    to->parameter_assignment_text_midi = from->parameter_assignment_text_midi;
    to->parameter_assignment_text_key = from->parameter_assignment_text_key;
    to->parameter_assignment_text_macro = from->parameter_assignment_text_macro;
    to->parameter_learning_mode = from->parameter_learning_mode;
    to->parameter_mapping_index = from->parameter_mapping_index;
    to->parameter_fileref_path = from->parameter_fileref_path;
    to->parameter_fileref_displaypath = from->parameter_fileref_displaypath;
    to->parameter_fileref_displayname = from->parameter_fileref_displayname;
    to->readonly = from->readonly;
    to->parameter_type = from->parameter_type;
    to->parameter_type_enable = from->parameter_type_enable;
    to->parameter_mmin = from->parameter_mmin;
    to->parameter_mmax = from->parameter_mmax;
    sysmem_freeptr(to->enum_items);
    to->enum_items = copy_atoms(from->enum_items, from->enum_count);
    // The count follows the pointer, so a failed copy leaves an empty enumeration and not a count
    // without items.
    to->enum_count = to->enum_items ? from->enum_count : 0;
    sysmem_freeptr(to->enum_icons);
    to->enum_icons = copy_atoms(from->enum_icons, from->enum_icon_count);
    to->enum_icon_count = to->enum_icons ? from->enum_icon_count : 0;
    to->parameter_lmin = from->parameter_lmin;
    to->parameter_lmax = from->parameter_lmax;
    to->parameter_modmode = from->parameter_modmode;
    to->parameter_modmin = from->parameter_modmin;
    to->parameter_modmax = from->parameter_modmax;
    to->parameter_initial_enable = from->parameter_initial_enable;
    if (to->initial_value)
        object_free(to->initial_value);
    to->initial_value =
        from->initial_value ? static_cast<t_atomarray *>(atomarray_clone(from->initial_value)) : nullptr;
    if (to->initial_value)
        atomarray_flags(to->initial_value, ATOMARRAY_FLAG_FREECHILDREN);
    to->parameter_unitstyle = from->parameter_unitstyle;
    to->parameter_exponent = from->parameter_exponent;
    to->parameter_steps = from->parameter_steps;
    to->parameter_speedlim = from->parameter_speedlim;
    to->parameter_defer = from->parameter_defer;
    to->parameter_units = from->parameter_units;
    to->parameter_info = from->parameter_info;
    to->parameter_annotation_name = from->parameter_annotation_name;
    to->parameter_invisible = from->parameter_invisible;
    if (from->stored_value) {
        // The two locks are held one after the other and never together, so two records copying in
        // opposite directions cannot block each other.
        systhread_mutex_lock(from->stored_value_lock);
        auto *clone = static_cast<t_atomarray *>(atomarray_clone(from->stored_value));
        systhread_mutex_unlock(from->stored_value_lock);
        if (clone)
            atomarray_flags(clone, ATOMARRAY_FLAG_FREECHILDREN);
        systhread_mutex_lock(to->stored_value_lock);
        t_atomarray *previous = to->stored_value;
        to->stored_value = clone;
        systhread_mutex_unlock(to->stored_value_lock);
        // The former value is freed after the unlock, when no reader can fetch it from the field
        // any more.
        if (previous)
            object_free(previous);
    }
    if (from->overrides) {
        if (to->overrides)
            object_free(to->overrides);
        to->overrides = dictionary_clone(from->overrides);
    }
    to->report_change = 1;
    to->loaded = 1;
}

void param_object_get_automation_state(t_param_object *x)
{
    // A negative index or a missing owner means there is no device to ask, and the state stays as
    // it was.
    t_object *device = x->owner && x->parameter_index >= 0 ? param_object_get_plugdevice(x) : nullptr;
    if (!device)
        return;
    t_atom index, answer;
    atom_setlong(&index, x->parameter_index);
    // Preset to 0, so a device that leaves the answer untouched gives state 0, as does an answer
    // that is not a long.
    atom_setlong(&answer, 0);
    object_method_typed(device, gensym("getparameterstate"), 1, &index, &answer);
    set_attr_long(x, "parameter_automation_state", atom_gettype(&answer) == ATOMTYPE_LONG ? atom_getlong(&answer) : 0);
}

} // namespace vyl::params
