/*
 * The hub's two parameter sets.  Records arrive one by one from the
 * holder's name table into the current set; a gather fills the spare set
 * from the whole table in hub order, and a swap makes it current and gives
 * each automatable record its index, the slot the host knows it by.
 * Orphans keep their place until a new object claims them or the next
 * gather frees them.  Also the queries that read the current set.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"

namespace vyl::params {
namespace {

bool numeric_type(const t_param_object *x)
{
    return x->parameter_type == TYPE_FLOAT || x->parameter_type == TYPE_INT || x->parameter_type == TYPE_ENUM;
}

HubSet &spare(HubState *s)
{
    return s->current == &s->sets[0] ? s->sets[1] : s->sets[0];
}

void attach(t_param_hub *x, t_param_object *record)
{
    object_attach_byptr_register(&x->ob, &record->ob, _sym_(nobox));
}

void detach(t_param_hub *x, t_param_object *record)
{
    object_detach_byptr(&x->ob, &record->ob);
}

/* Whether the record's owner sits in the hub's own patcher. */
bool sits_in_hub_patcher(t_param_hub *x, t_param_object *record)
{
    t_object *patcher = nullptr;
    return record->owner && object_obex_lookup(record->owner, gensym("#P"), &patcher) == KERNEL_ERR_NONE &&
           patcher == x->owner;
}

bool gathered_automatable(t_param_hub *x, t_param_object *record, long toplevel)
{
    return param_hub_automatable(record) &&
           (!toplevel || record->parameter_index != -1 || !sits_in_hub_patcher(x, record));
}

/* How far ahead of its walk over a set a gather or a swap asks for the
   lines of the records it will reach: the records lie apart, in no order
   the hardware could guess, and a walk that waited for each in turn would
   take most of its time waiting once they leave the core's cache. */
constexpr size_t LOOK_AHEAD = 16;

/* The line or two of a record that gathers and swaps read and write:
   from its owner to its hub mark. */
void prefetch_hub_fields(const t_param_object *record)
{
    __builtin_prefetch(&record->owner);
    __builtin_prefetch(&record->hub_mark);
}

/* Writes only a value that changed: a line left clean leaves the cache
   without being written back, and a walk over records that outgrew the
   core's cache spends its time moving lines. */
template <class T>
void store_changed(T &field, T value)
{
    if (field != value)
        field = value;
}

void erase(std::vector<t_param_object *> &v, t_param_object *record)
{
    v.erase(std::remove(v.begin(), v.end(), record), v.end());
}

/* The current set's records that the script side sees: numbers, active. */
template <class Fn>
void each_active_number(t_param_hub *x, Fn &&fn)
{
    if (!x->state->current)
        return;
    for (t_param_object *record : x->state->current->list)
        if (numeric_type(record) && record->parameter_bogus == BOGUS_ACTIVE && !fn(record))
            return;
}

t_param_object *active_number_named(t_param_hub *x, t_symbol *longname)
{
    t_param_object *found = nullptr;
    each_active_number(x, [&](t_param_object *record) {
        if (record->parameter_longname != longname)
            return true;
        found = record;
        return false;
    });
    return found;
}

t_atom_long hub_has_gathered(t_param_hub *x)
{
    return x->state->current && x->state->current->automatable_count >= 0 ? 1 : 0;
}

t_atom_long hub_hasparameters(t_param_hub *x)
{
    if (!x->state->current)
        return 0;
    for (t_param_object *record : x->state->current->list)
        if (!param_hub_is_orphan(record))
            return 1;
    return 0;
}

void hub_gather(t_param_hub *x, long toplevel)
{
    param_hub_gather(x, toplevel);
}

void hub_swap(t_param_hub *x)
{
    param_hub_swap(x);
}

void hub_getnamedparameter(t_param_hub *x, t_symbol *longname, t_object **out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!x->state->current)
        return;
    for (t_param_object *record : x->state->current->automatable)
        if (record && record->parameter_longname == longname) {
            *out = &record->ob;
            return;
        }
}

t_atom_long hub_api_getparamcount(t_param_hub *x)
{
    t_atom_long count = 0;
    each_active_number(x, [&](t_param_object *) {
        ++count;
        return true;
    });
    return count;
}

t_object *hub_api_getparamnames(t_param_hub *x)
{
    if (!x->state->current)
        return nullptr;
    std::vector<t_atom> names;
    each_active_number(x, [&](t_param_object *record) {
        t_atom a;
        atom_setsym(&a, record->parameter_longname ? record->parameter_longname : _sym_(nothing));
        names.push_back(a);
        return true;
    });
    return reinterpret_cast<t_object *>(atomarray_new(long(names.size()), names.empty() ? nullptr : names.data()));
}

t_atom_long hub_api_verify_paramname(t_param_hub *x, t_symbol *longname)
{
    return active_number_named(x, longname) ? 1 : 0;
}

t_object *hub_api_box_fromparamname(t_param_hub *x, t_symbol *longname)
{
    t_param_object *record = active_number_named(x, longname);
    if (!record || !record->owner)
        return nullptr;
    t_object *box = nullptr;
    if (object_obex_lookup(record->owner, gensym("#B"), &box) == KERNEL_ERR_NONE && box)
        return box;
    return record->owner;
}

t_atom_long hub_api_getinfo(t_param_hub *x, t_symbol *longname, ApiInfo *info)
{
    t_param_object *record = active_number_named(x, longname);
    if (!record || !info)
        return -1;
    *info = {record->owner,
             record->parameter_longname,
             record->parameter_shortname,
             record->parameter_type,
             object_attr_getfloat(&record->ob, gensym("parameter_mmin")),
             object_attr_getfloat(&record->ob, gensym("parameter_mmax"))};
    return 0;
}

/* Frees the orphans of the table copy, which it forgets first (each free
   also takes the orphan's names out of the table). */
void free_orphans(t_param_hub *x)
{
    std::vector<TableEntry> &table = x->state->table;
    std::vector<t_param_object *> orphans;
    table.erase(std::remove_if(table.begin(), table.end(),
                               [&](const TableEntry &e) {
                                   if (!param_hub_is_orphan(e.record))
                                       return false;
                                   orphans.push_back(e.record);
                                   return true;
                               }),
                table.end());
    std::sort(orphans.begin(), orphans.end());
    orphans.erase(std::unique(orphans.begin(), orphans.end()), orphans.end());
    for (t_param_object *record : orphans) {
        param_hub_remove_parameter(x, record);
        detach(x, record);
        object_free(&record->ob);
    }
}

uint64_t name_prefix(const t_symbol *longname)
{
    const char *name = longname ? longname->s_name : "";
    uint64_t prefix = 0;
    size_t k = 0;
    for (; k < 8 && name[k]; ++k)
        prefix = (prefix << 8) | static_cast<unsigned char>(name[k]);
    return prefix << 8 * (8 - k);
}

bool key_before(const TableEntry &a, const TableEntry &b)
{
    if (a.order != b.order)
        return a.order < b.order;
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    return std::strcmp(a.longname ? a.longname->s_name : "", b.longname ? b.longname->s_name : "") < 0;
}

/* The entry takes its record's order and long name.  A name's prefix is
   read again only when the record's name changed: reading every name was
   most of a gather. */
void take_key(TableEntry &e)
{
    const t_param_object *r = e.record;
    store_changed(e.order, r->parameter_order);
    if (e.longname != r->parameter_longname) {
        e.longname = r->parameter_longname;
        e.prefix = name_prefix(e.longname);
    }
}

/* What a walk of the table copy found. */
struct Walk {
    bool sorted = true; /* the copy was in hub order */
    bool orphans = false;
};

/* One walk of the hub's table copy fills the target in the copy's order:
   each entry takes its record's key, each record its slot; the
   automatable records are counted and the File ones listed.  The target
   keeps its blocks from the set it was. */
Walk walk_table(t_param_hub *x, HubSet &target, long toplevel)
{
    std::vector<TableEntry> &table = x->state->table;
    Walk walk;
    target.list.resize(table.size());
    target.filerefs.clear();
    t_atom_long count = 0;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        if (slot + LOOK_AHEAD < table.size())
            prefetch_hub_fields(table[slot + LOOK_AHEAD].record);
        TableEntry &e = table[slot];
        take_key(e);
        walk.sorted = walk.sorted && (slot == 0 || !key_before(e, table[slot - 1]));
        t_param_object *record = e.record;
        walk.orphans = walk.orphans || param_hub_is_orphan(record);
        target.list[slot] = record;
        store_changed(record->hub_slot, int32_t(slot));
        if (gathered_automatable(x, record, toplevel))
            ++count;
        if (param_hub_gathers_fileref(record))
            target.filerefs.push_back(record);
    }
    target.automatable_count = count;
    target.fileref_count = t_atom_long(target.filerefs.size());
    return walk;
}

/* Fills the target from the table copy in hub order while no host call
   reads the records' slots, and remakes the touched arrays to match; a
   copy out of order is sorted and walked again.  The copy keeps that
   order, so the next gather finds it sorted unless something moved; the
   names of one table differ, so no two entries are equal.  False when
   the copy holds an orphan. */
bool fill_set(t_param_hub *x, HubSet &target, long toplevel)
{
    std::vector<TableEntry> &table = x->state->table;
    SetChange change(x->state->calls);
    Walk walk = walk_table(x, target, toplevel);
    if (!walk.sorted) {
        std::sort(table.begin(), table.end(),
                  [](const TableEntry &a, const TableEntry &b) { return key_before(a, b); });
        walk = walk_table(x, target, toplevel);
    }
    param_hub_make_touched(x, target.list.size());
    return !walk.orphans;
}

} // namespace

bool param_hub_param_sort_byorder(const t_param_object *a, const t_param_object *b)
{
    if (a->parameter_order != b->parameter_order)
        return a->parameter_order < b->parameter_order;
    const char *na = a->parameter_longname ? a->parameter_longname->s_name : "";
    const char *nb = b->parameter_longname ? b->parameter_longname->s_name : "";
    return std::strcmp(na, nb) < 0;
}

bool param_hub_is_orphan(const t_param_object *x)
{
    return x->parameter_bogus == BOGUS_ORPHAN || x->parameter_bogus == BOGUS_REPLACED;
}

bool param_hub_automatable(const t_param_object *x)
{
    return x->owner && numeric_type(x) && x->parameter_bogus == BOGUS_ACTIVE && x->parameter_invisible == VIS_AUTOMATED;
}

void param_hub_add_parameter(t_param_hub *x, t_param_object *record)
{
    HubState *s = x->state;
    SetChange change(s->calls);
    if (!s->current)
        s->current = &s->sets[0];
    HubSet &set = *s->current;
    auto same = std::find_if(set.list.begin(), set.list.end(), [&](t_param_object *r) {
        return r->parameter_longname == record->parameter_longname;
    });
    if (same != set.list.end() && *same == record) {
        attach(x, record);
        return;
    }
    if (same != set.list.end()) {
        t_param_object *old = *same;
        if (!param_hub_is_orphan(old))
            error("attempting to replace a non-bogus object in param_hub_add_parameter!");
        *same = record;
        detach(x, old);
        attach(x, record);
        for (size_t slot = 0; slot < set.automatable.size(); ++slot)
            if (set.automatable[slot] == old) {
                set.automatable[slot] = record;
                record->parameter_index = t_atom_long(slot);
            }
        return;
    }
    auto place = std::find_if(set.list.begin(), set.list.end(),
                              [&](t_param_object *r) { return r->parameter_order >= record->parameter_order; });
    set.list.insert(place, record);
    attach(x, record);
}

void param_hub_remove_parameter(t_param_hub *x, t_param_object *record)
{
    SetChange change(x->state->calls);
    param_hub_untouch(x, record);
    for (HubSet &set : x->state->sets) {
        erase(set.list, record);
        erase(set.filerefs, record);
        std::replace(set.automatable.begin(), set.automatable.end(), record, static_cast<t_param_object *>(nullptr));
    }
    if (x->state->focused == record)
        param_hub_clear_focus(x);
}

void param_hub_sort_current(t_param_hub *x)
{
    SetChange change(x->state->calls);
    if (HubSet *set = x->state->current)
        std::stable_sort(set->list.begin(), set->list.end(), param_hub_param_sort_byorder);
}

void param_hub_prune(t_param_hub *x)
{
    free_orphans(x);
}

/* The orphans go between two walks, outside the change: their frees may
   wait for the kernel's lock.  The slots the first walk gave them match
   the touched arrays it made, so each leaves those arrays as it goes. */
void param_hub_gather(t_param_hub *x, long toplevel)
{
    HubSet &target = spare(x->state);
    if (!fill_set(x, target, toplevel)) {
        free_orphans(x);
        fill_set(x, target, toplevel);
    }
    SetChange change(x->state->calls);
    param_hub_gather_remotes(x, target, toplevel);
}

namespace {

/* The spare set becomes current and its automatable records get their
   indexes, while no host call reads them. */
HubSet *make_current(t_param_hub *x, HubSet *fresh)
{
    HubState *s = x->state;
    SetChange change(s->calls);
    fresh->automatable.assign(size_t(std::max<t_atom_long>(fresh->automatable_count, 0)), nullptr);
    const std::vector<t_param_object *> &list = fresh->list;
    size_t next = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        if (k + LOOK_AHEAD < list.size())
            prefetch_hub_fields(list[k + LOOK_AHEAD]);
        t_param_object *record = list[k];
        if (next < fresh->automatable.size() && param_hub_automatable(record)) {
            fresh->automatable[next] = record;
            store_changed(record->parameter_index, t_atom_long(next++));
        } else {
            store_changed(record->parameter_index, t_atom_long(-1));
        }
    }
    HubSet *old = s->current;
    s->current = fresh;
    return old;
}

} // namespace

t_atom_long param_hub_ensure_current(t_param_hub *x, t_atom_long HubSet::*count)
{
    HubSet *set = x->state->current;
    if (!set || set->*count < 0) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
        set = x->state->current;
    }
    return set ? std::max<t_atom_long>(set->*count, 0) : 0;
}

namespace {

/* The hub stays attached to the records both sets hold, lets go of those
   only the old one held (when it was attached) and attaches the new: the
   old set's are marked 1, those also in the new one 2.  Sets of the same
   records in the same order (a gather where nothing changed) need none
   of it. */
void follow_records(t_param_hub *x, const HubSet *old, const HubSet &fresh)
{
    enum : char { UNMARKED = 0, OLD = 1, BOTH = 2 };
    const bool was_attached = old && old->attached;
    if (was_attached && old != &fresh && old->list == fresh.list)
        return;
    if (was_attached)
        for (t_param_object *record : old->list)
            record->hub_mark = OLD;
    for (t_param_object *record : fresh.list)
        if (record->hub_mark == OLD)
            record->hub_mark = BOTH;
    if (was_attached)
        for (t_param_object *record : old->list)
            if (record->hub_mark == OLD) {
                detach(x, record);
                record->hub_mark = UNMARKED;
            }
    for (t_param_object *record : fresh.list) {
        if (record->hub_mark != BOTH)
            attach(x, record);
        record->hub_mark = UNMARKED;
    }
}

} // namespace

void param_hub_swap(t_param_hub *x)
{
    HubState *s = x->state;
    HubSet *fresh = &spare(s);
    HubSet *old = make_current(x, fresh);
    follow_records(x, old, *fresh);
    if (old && old->attached)
        param_hub_detach_remotes(x, *old);
    if (old)
        old->attached = false;
    param_hub_attach_remotes(x, *fresh);
    fresh->attached = true;
    if (old && old != fresh)
        param_hub_empty_set(x, old);
    if (x->plug_device)
        param_hub_read_automation_states_later(x);
}

/* An attached set's records are detached, and a freed owner's freed,
   outside the change: a free may wait for the kernel's own lock, which is
   held while objects go and tell the hub.  Any other set is cleared in
   place and keeps its blocks. */
void param_hub_empty_set(t_param_hub *x, HubSet *set)
{
    HubSet held;
    {
        SetChange change(x->state->calls);
        if (set->attached || x->state->owner_freed)
            std::swap(held, *set);
        else
            set->clear();
    }
    if (held.attached) {
        for (t_param_object *record : held.list)
            detach(x, record);
        param_hub_detach_remotes(x, held);
    }
    if (x->state->owner_freed)
        for (t_param_object *record : held.list)
            object_free(&record->ob);
}

void param_hub_addsetmethods(t_class *c)
{
    class_addmethod(c, as_method(hub_has_gathered), "has_gathered", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_hasparameters), "hasparameters", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_gather), "gather", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_swap), "swap", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getnamedparameter), "getnamedparameter", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_api_getparamcount), "api_getparamcount", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_api_getparamnames), "api_getparamnames", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_api_verify_paramname), "api_verify_paramname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_api_box_fromparamname), "api_box_fromparamname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_api_getinfo), "api_getinfo", ATOMTYPE_CANT, 0);
}

} // namespace vyl::params

t_atom_long param_hub_get_param_index(t_object *hub, t_symbol *longname)
{
    using namespace vyl::params;
    if (!hub || !longname || !as_hub(hub)->state || !as_hub(hub)->state->current)
        return -1;
    for (t_param_object *record : as_hub(hub)->state->current->list)
        if (record->parameter_longname == longname)
            return numeric_type(record) && record->parameter_index >= 0 ? record->parameter_index : -1;
    return -1;
}

void param_hub_getparamarray(t_object *hub, t_atom_long *count, t_object ***block)
{
    using namespace vyl::params;
    if (!hub || !count || !block || !as_hub(hub)->state->current)
        return;
    const auto &list = as_hub(hub)->state->current->list;
    *count = t_atom_long(list.size());
    *block = reinterpret_cast<t_object **>(sysmem_newptr(long(sizeof(t_object *) * std::max<size_t>(list.size(), 1))));
    for (size_t k = 0; *block && k < list.size(); ++k)
        (*block)[k] = &list[k]->ob;
}

t_object *param_hub_owner_get(t_object *hub)
{
    return hub ? vyl::params::as_hub(hub)->owner : nullptr;
}
