/*
 * What the hub keeps with its patcher: each parameter's long name, short
 * name and order under its box path in the saved "parameters", with the
 * overrides beside them; a read document's "parameters" kept as the
 * cached parameters, handed out box path by box path to the records that
 * claim them (what nobody claims is written back); the orphan's data passed
 * to the record that takes its name; the initial values, after a load and
 * on "backtodefault".
 */
#include <algorithm>
#include <string>
#include <vector>

#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"

namespace vyl::params {
namespace {

struct Keys {
    t_symbol *overrides = gensym("parameter_overrides");
    t_symbol *inherited = gensym("inherited_shortname");
    t_symbol *banks = gensym("parameterbanks");
    t_symbol *parameters = gensym("parameters");
};

const Keys &keys()
{
    static const Keys k;
    return k;
}

bool special_key(t_symbol *key)
{
    return key == keys().overrides || key == keys().inherited || key == keys().banks;
}

/* Byte order, each byte signed, a prefix before what it begins. */
bool key_before(t_symbol *a, t_symbol *b)
{
    const signed char *p = reinterpret_cast<const signed char *>(a->s_name);
    const signed char *q = reinterpret_cast<const signed char *>(b->s_name);
    for (; *p && *q; ++p, ++q)
        if (*p != *q)
            return *p < *q;
    return !*p && *q;
}

std::vector<t_symbol *> keys_of(t_dictionary *d)
{
    long count = 0;
    t_symbol **names = nullptr;
    std::vector<t_symbol *> out;
    if (d && dictionary_getkeys_ordered(d, &count, &names) == KERNEL_ERR_NONE)
        out.assign(names, names + count);
    if (names)
        dictionary_freekeys(d, count, names);
    return out;
}

/* A copy of the dictionary with its keys in key order. */
t_dictionary *sorted_copy(t_dictionary *d)
{
    std::vector<t_symbol *> names = keys_of(d);
    std::stable_sort(names.begin(), names.end(), key_before);
    t_dictionary *copy = dictionary_new();
    names.push_back(nullptr);
    dictionary_copyentries(d, copy, names.data());
    return copy;
}

t_dictionary *sub_dictionary(t_dictionary *d, t_symbol *key)
{
    t_object *sub = nullptr;
    if (!d || !dictionary_entryisdictionary(d, key) || dictionary_getdictionary(d, key, &sub) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(sub);
}

t_atomarray *names_entry(t_param_object *record)
{
    t_atom names[3];
    atom_setsym(names, record->parameter_longname ? record->parameter_longname : _sym_(nothing));
    atom_setsym(names + 1, record->parameter_shortname ? record->parameter_shortname : _sym_(nothing));
    atom_setlong(names + 2, record->parameter_order);
    t_atomarray *entry = atomarray_new(3, names);
    atomarray_flags(entry, 1);
    return entry;
}

/* The holder's parameters, each under its box path, and their overrides. */
void write_records(t_param_hub *x, t_dictionary *parameters, t_dictionary *overrides)
{
    for (t_param_object *record : param_hub_table_records(x)) {
        if (!record->owner || !param_object_get_valueof(record))
            continue;
        t_symbol *path = param_object_get_boxpath(record);
        if (!path || path == _sym_(nothing))
            continue;
        dictionary_appendatomarray(parameters, path, reinterpret_cast<t_object *>(names_entry(record)));
        if (record->overrides && dictionary_getentrycount(record->overrides) > 0)
            dictionary_appenddictionary(overrides, path, reinterpret_cast<t_object *>(sorted_copy(record->overrides)));
        if (record->parameter_index >= 0)
            record->parameter_dirty = 0;
    }
}

/* What the document held that no record claimed stays in the next one. */
void write_unclaimed(t_param_hub *x, t_dictionary *parameters, t_dictionary *overrides)
{
    for (t_symbol *key : keys_of(x->cached)) {
        if (special_key(key) || dictionary_hasentry(parameters, key))
            continue;
        t_symbol *one[] = {key, nullptr};
        dictionary_copyentries(x->cached, parameters, one);
    }
    t_dictionary *saved = sub_dictionary(x->cached, keys().overrides);
    for (t_symbol *key : keys_of(saved)) {
        if (dictionary_hasentry(overrides, key))
            continue;
        t_symbol *one[] = {key, nullptr};
        dictionary_copyentries(saved, overrides, one);
    }
}

void hub_appendtodictionary(t_param_hub *x, t_dictionary *d)
{
    if (!d)
        return;
    t_dictionary *parameters = dictionary_new(), *overrides = dictionary_new();
    write_records(x, parameters, overrides);
    if (!x->plug_device) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
    }
    if (x->cached)
        write_unclaimed(x, parameters, overrides);
    if (dictionary_getentrycount(parameters) > 0) {
        t_dictionary *sorted = sorted_copy(parameters);
        // A host device saves its banks; any other patcher carries the
        // document's back as they came.
        t_symbol *banks[] = {keys().banks, nullptr};
        if (param_hub_in_host_program(x))
            dictionary_appenddictionary(sorted, keys().banks, reinterpret_cast<t_object *>(param_banks_todictionary(&x->ob)));
        else if (x->cached && dictionary_hasentry(x->cached, keys().banks))
            dictionary_copyentries(x->cached, sorted, banks);
        if (dictionary_getentrycount(overrides) > 0)
            dictionary_appenddictionary(sorted, keys().overrides, reinterpret_cast<t_object *>(sorted_copy(overrides)));
        dictionary_appendlong(sorted, keys().inherited, 1);
        dictionary_appenddictionary(d, keys().parameters, reinterpret_cast<t_object *>(sorted));
    }
    object_free(parameters);
    object_free(overrides);
}

t_atomarray *one_atom_array(const t_atom *a)
{
    t_atomarray *made = atomarray_new(1, const_cast<t_atom *>(a));
    atomarray_flags(made, 1);
    return made;
}

/* The saved entry of the box path, taken out of the cached parameters. */
t_atomarray *take_cached(t_param_hub *x, t_symbol *boxpath)
{
    t_dictionary *cached = x->cached;
    if (!cached || !dictionary_hasentry(cached, boxpath))
        return nullptr;
    t_atomarray *answer = nullptr;
    t_object *array = nullptr;
    t_atom one;
    if (dictionary_entryisatomarray(cached, boxpath) &&
        dictionary_getatomarray(cached, boxpath, &array) == KERNEL_ERR_NONE && array) {
        answer = static_cast<t_atomarray *>(atomarray_clone(reinterpret_cast<t_atomarray *>(array)));
        if (answer && dictionary_hasentry(cached, keys().inherited) && answer->ac >= 2)
            atom_setsym(answer->av + 1, _sym_(nothing));
    } else if (dictionary_getatom(cached, boxpath, &one) == KERNEL_ERR_NONE) {
        answer = one_atom_array(&one);
    }
    dictionary_deleteentry(cached, boxpath);
    return answer;
}

t_dictionary *take_cached_overrides(t_param_hub *x, t_symbol *boxpath)
{
    t_dictionary *saved = sub_dictionary(x->cached, keys().overrides);
    t_dictionary *entry = sub_dictionary(saved, boxpath);
    if (!entry)
        return nullptr;
    t_dictionary *copy = dictionary_clone(entry);
    dictionary_deleteentry(saved, boxpath);
    if (dictionary_getentrycount(saved) == 0)
        dictionary_deleteentry(x->cached, keys().overrides);
    return copy;
}

/* An orphan left at the box path: its names, order and last value. */
t_atomarray *orphan_entry(t_param_hub *x, t_symbol *boxpath, t_dictionary **overrides)
{
    if (!x->state->current)
        return nullptr;
    auto &list = x->state->current->list;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](t_param_object *r) { return r->orphan_boxpath == boxpath; });
    if (found == list.end() || !param_hub_is_orphan(*found))
        return nullptr;
    t_param_object *orphan = *found;
    t_atom atoms[4];
    atom_setsym(atoms, orphan->parameter_longname ? orphan->parameter_longname : _sym_(nothing));
    bool inherited = x->cached && dictionary_hasentry(x->cached, keys().inherited);
    atom_setsym(atoms + 1, inherited || !orphan->parameter_shortname ? _sym_(nothing) : orphan->parameter_shortname);
    atom_setlong(atoms + 2, orphan->parameter_order);
    long n = 3;
    if (orphan->cached_count > 0 && orphan->cached_atoms) {
        atom_setobj(atoms + 3, atomarray_new(long(orphan->cached_count), orphan->cached_atoms));
        n = 4;
    }
    t_atomarray *answer = atomarray_new(n, atoms);
    atomarray_flags(answer, 1 | ATOMARRAY_FLAG_FREECHILDREN);
    if (overrides && orphan->overrides) {
        if (*overrides)
            object_free(*overrides);
        *overrides = dictionary_clone(orphan->overrides);
    }
    return answer;
}

bool pasting_in_place(t_param_hub *x)
{
    static const char *const paste_replace[] = {"Paste Replace"};
    return x->owner && param_object_bogusify_testtransactions(x->owner, 1, paste_replace) == BOGUS_REPLACED;
}

t_object *hub_getcachedvalsforboxpath(t_param_hub *x, t_symbol *boxpath, t_dictionary **overrides)
{
    if (overrides)
        *overrides = nullptr;
    if (!boxpath)
        return nullptr;
    if (x->cached && overrides)
        *overrides = take_cached_overrides(x, boxpath);
    if (t_atomarray *saved = take_cached(x, boxpath))
        return &saved->ob;
    if (!jpatcher_loading_eventcontext() && !pasting_in_place(x))
        return nullptr;
    t_atomarray *orphan = orphan_entry(x, boxpath, overrides);
    return orphan ? &orphan->ob : nullptr;
}

/* The new record takes the orphan's place in the list (the table keeps
   the key where it was), so its slot there too: host values for it until
   the next gather land in its own slot, not in slot 0's record. */
void hub_substitute_curdata(t_param_hub *x, t_param_object *old, t_param_object *made)
{
    HubSet *set = x->state->current;
    if (!set)
        return;
    set->list = param_hub_table_records(x);
    auto place = std::find(set->list.begin(), set->list.end(), made);
    if (place != set->list.end())
        made->hub_slot = int32_t(place - set->list.begin());
    auto slot = std::find(set->automatable.begin(), set->automatable.end(), old);
    if (slot != set->automatable.end()) {
        *slot = made;
        made->parameter_index = t_atom_long(slot - set->automatable.begin());
    }
}

/* Each owned parameter with an initial value takes it, in hub order. */
void hub_backtodefault(t_param_hub *x)
{
    if (!x->state->current)
        return;
    std::vector<t_param_object *> list = x->state->current->list;
    for (t_param_object *record : list)
        if (record->owner && record->parameter_initial_enable && record->initial_value) {
            param_begin_setting_state(record, SETTING_DIRECT, 1);
            object_attr_setvalueof(&record->ob, gensym("parameter_vylval"), long(record->initial_value->ac),
                                   record->initial_value->av);
            param_end_setting_state();
        }
}

/* A patcher of its own, once loaded: an empty restore gives its
   parameters their initial values, then they get their indexes. */
void hub_quicksetup(t_param_hub *x)
{
    param_hub_sort_current(x);
    param_hub_restore_once(x);
    param_hub_gather(x, 0);
    param_hub_swap(x);
}

} // namespace

void param_hub_check_cached(t_param_hub *x)
{
    if (!x->cached)
        return;
    for (t_symbol *key : keys_of(x->cached)) {
        if (key == keys().overrides) {
            t_dictionary *saved = sub_dictionary(x->cached, key);
            for (t_symbol *path : keys_of(saved))
                if (!dictionary_entryisdictionary(saved, path))
                    dictionary_deleteentry(saved, path);
            if (!saved)
                dictionary_deleteentry(x->cached, key);
            continue;
        }
        if (special_key(key) || dictionary_entryisatomarray(x->cached, key))
            continue;
        t_atom one;
        bool atom = dictionary_getatom(x->cached, key, &one) == KERNEL_ERR_NONE && atom_gettype(&one) != ATOMTYPE_OBJ;
        if (!atom) {
            object_error(x->owner, "parameters: the entry for %s names no parameter: left out", key->s_name);
            dictionary_deleteentry(x->cached, key);
        }
    }
}

void param_hub_addsavemethods(t_class *c)
{
    class_addmethod(c, as_method(hub_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getcachedvalsforboxpath), "getcachedvalsforboxpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_substitute_curdata), "substitute_curdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_quicksetup), "quicksetup", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_backtodefault), "backtodefault", ATOMTYPE_CANT, 0);
}

} // namespace vyl::params
