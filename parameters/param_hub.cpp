/*
 * The parameter hub of a patcher tree, kept in its hub holder's extension
 * record under "_parameter_hub": made with the holder's name tables, it
 * hears each record stored in them and each record, and the holder, go,
 * and tells its own clients ("param_add", "param_remove", "param_modify").
 */
#include <vector>

#include "param_hub.h"
#include "param_hub_internal.h"
#include "parameter_map_internal.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/class.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/registration.h"
#include "vyl/scheduler.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::params;

t_class *s_class = nullptr;

t_symbol *sym_hub()
{
    static t_symbol *const s = gensym("_parameter_hub");
    return s;
}

t_hashtab *names_of(t_object *holder)
{
    return holder ? name_table(param_object_patcher_to_hashtab_name(holder)) : nullptr;
}

void *hub_new(t_object *owner)
{
    auto *x = static_cast<t_param_hub *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->state = new HubState;
    // A host device's interface says so with "plugcontext" 1.
    t_object *plug = nullptr;
    if (object_obex_lookup(owner, gensym("##pluginterface##"), &plug) == KERNEL_ERR_NONE && plug &&
        object_attr_getlong(plug, gensym("plugcontext")) == 1) {
        x->plug_interface = plug;
        object_obex_lookup(owner, gensym("##plugdevice##"), &x->plug_device);
    }
    param_hub_host_new(x);
    object_attach_byptr_register(x, owner, _sym_(nobox));
    if (t_hashtab *names = names_of(owner)) {
        object_attach_byptr(x, names);
        param_hub_table_read(x, names);
    }
    return x;
}

/* The name tables go with the holder; the records they name stay, for the
   hub to free with its set. */
void delete_tables(t_param_hub *x)
{
    t_object *holder = x->owner;
    t_symbol *name = param_object_patcher_to_hashtab_name(holder);
    object_obex_chuck(holder, gensym("_parameter_hash"));
    x->state->table.clear();
    if (t_hashtab *names = name_table(name)) {
        object_detach_byptr(x, names);
        object_unregister(names);
        object_free(names);
    }
    if (t_hashtab *records = reverse_table(name)) {
        name->s_thing = nullptr;
        object_free(records);
    }
}

/* The hub of a patcher of the tree that is not its own hub holder (it
   was loaded or made on its own, and now sits inside a holder) goes, with
   its name tables; the records stay, for their boxes. */
long free_sub_hub(t_object *patcher, void *)
{
    t_object *hub = nullptr;
    if (jpatcher_get_hubholder(patcher) == patcher ||
        object_obex_lookup(patcher, sym_hub(), &hub) != KERNEL_ERR_NONE || !hub || object_class(hub) != s_class)
        return 0;
    delete_tables(as_hub(hub));
    object_obex_chuck(patcher, sym_hub());
    object_free(hub);
    return 0;
}

void param_hub_highlander(t_param_hub *x)
{
    if (!x->owner || jpatcher_get_hubholder(x->owner) != x->owner || x->state->cleaning)
        return;
    x->state->cleaning = true;
    long result = 0;
    jpatcher_traverse(x->owner, free_sub_hub, nullptr, &result);
    x->state->cleaning = false;
}

/* A hub that goes before its holder frees the orphans nobody claimed, and
   the tables with them, so a later patcher at the same address starts
   with none; after its holder it frees what its set still holds. */
void hub_free(t_param_hub *x)
{
    param_hub_host_free(x);
    param_hub_freewindow(&x->ob);
    param_banks_free(&x->ob);
    if (x->owner) {
        param_hub_prune(x);
        object_detach_byptr(x, x->owner);
        delete_tables(x);
    }
    if (x->state->current)
        param_hub_empty_set(x, x->state->current);
    if (x->cached)
        object_free(x->cached);
}

/* A record's cached hub, or none (null), under the hub's cachers lock. */
void publish_cached_hub(t_param_object *r, t_object *hub)
{
    store_cached(&r->hub, hub);
    __atomic_store_n(&r->hub_known, hub ? 1 : 0, __ATOMIC_RELEASE);
}

/* The records still caching the hub look it up again, and find none. */
void clear_cachers(t_param_hub *x)
{
    std::lock_guard<std::mutex> hold(x->state->cachers_lock);
    for (t_param_object *r : x->state->cachers)
        publish_cached_hub(r, nullptr);
    x->state->cachers.clear();
}

/* The hub's state goes once no host call holds it. */
void hub_free_state(t_param_hub *x)
{
    hub_free(x);
    {
        SetChange last(x->state->calls);
    }
    clear_cachers(x);
    delete x->state;
    x->state = nullptr; // the hub's clients hear of its end after this
}

t_param_object *record_of_key(void *table, void *key)
{
    t_object *found = nullptr;
    if (hashtab_lookup(static_cast<t_hashtab *>(table), static_cast<t_symbol *>(key), &found) != KERNEL_ERR_NONE ||
        !is_record(found))
        return nullptr;
    return as_record(found);
}

void tell_clients(t_param_hub *x, const char *what, void *data)
{
    object_notify(x, gensym(what), data);
}

void record_attribute_changed(t_param_hub *x, t_param_object *record, void *attr)
{
    static t_symbol *const order = gensym("parameter_order"), *const bogus = gensym("parameter_bogus"),
                           *const sornval = gensym("parameter_sornval"), *const vylval = gensym("parameter_vylval");
    auto *name = attr ? static_cast<t_symbol *>(object_method(attr, _sym_(getname))) : nullptr;
    if (name == order)
        param_hub_sort_current(x);
    else if (name == sornval)
        param_hub_update_values_for_param(&x->ob, record);
    else if (name == bogus && x->state->focused == record)
        param_hub_clear_focus(x);
    if (name == sornval || name == vylval)
        return;
    void *words[3] = {record, name, attr};
    tell_clients(x, "param_modify", words);
}

void hub_notify(t_param_hub *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    static t_symbol *const entry_new = gensym("hashtab_entry_new"), *const entry_free = gensym("hashtab_entry_free"),
                           *const pupdate = gensym("pupdate"), *const loadbang_start = gensym("loadbang_start");
    auto *from = static_cast<t_object *>(sender);
    if (msg == _sym_(attr_modified)) {
        if (is_record(from))
            record_attribute_changed(x, as_record(from), data);
    } else if (msg == entry_new && from == &names_of(x->owner)->ob) {
        t_param_object *record = record_of_key(from, data);
        param_hub_table_stored(x, static_cast<t_symbol *>(data), record);
        if (record) {
            param_hub_add_parameter(x, record);
            map_record_registered(x->owner, record);
            tell_clients(x, "param_add", record);
        }
    } else if (msg == entry_free && from == &names_of(x->owner)->ob) {
        param_hub_table_dropped(x, static_cast<t_symbol *>(data));
        if (t_param_object *record = record_of_key(from, data)) {
            object_detach_byptr(x, record);
            tell_clients(x, "param_remove", record);
        }
    } else if (msg == gensym("bankschanged")) {
        param_banks_editbank_direct(&x->ob, nullptr, static_cast<const t_param_bank *>(data));
    } else if (msg == loadbang_start && from == x->owner) {
        param_hub_highlander(x);
    } else if (msg == pupdate && from == x->owner) {
        param_hub_gather(x, 1);
        if (!x->plug_device)
            param_hub_swap(x);
    } else if (msg == _sym_(free)) {
        object_detach_byptr(x, from);
        if (from == x->owner) {
            x->state->owner_freed = jpatcher_get_hubholder(from) == from;
            delete_tables(x);
            x->owner = nullptr;
        } else if (is_record(from)) {
            param_hub_remove_parameter(x, as_record(from));
            tell_clients(x, "param_remove", from);
        } else if (param_hub_is_remote(from)) {
            param_hub_forget_remote(x, from);
        } else if (!param_hub_forgetwindow(&x->ob, from)) {
            param_banks_forgetwindow(&x->ob, from);
        }
    }
}

/* A copy of what it is given; null keeps nothing. */
void hub_restorefromdictionary(t_param_hub *x, t_dictionary *parameters)
{
    if (x->cached)
        object_free(x->cached);
    x->cached = parameters ? dictionary_clone(parameters) : nullptr;
    param_hub_check_cached(x);
}

long set_learning(void *flag, t_object *target, void *, long, t_object **)
{
    static t_symbol *const learning = gensym("learning");
    if (target && object_attr_get(target, learning))
        object_attr_setlong(target, learning, flag ? 1 : 0);
    return 0;
}

long make_orphan(void *, t_object *target, void *, long, t_object **)
{
    t_object *found = nullptr;
    if (target && object_obex_lookup(target, psym().record, &found) == KERNEL_ERR_NONE && is_record(found)) {
        param_hub_without_calls(as_record(found), param_object_bogusify);
        object_obex_chuck(target, psym().record);
    }
    return 0;
}

/* A patcher about to be freed makes its records orphans, which stay in
   the name table until claimed or pruned. */
void hub_bogusify(t_param_hub *, t_object *patcher)
{
    t_object *result = nullptr;
    if (patcher)
        jpatcher_iterate(patcher, make_orphan, nullptr,
                         JPATCHER_ITERATE_DESCEND | JPATCHER_ITERATE_OBJECTSONLY | JPATCHER_ITERATE_BOXNAMESPACE,
                         &result);
}

/* Mapping learn starts or stops on every object of the tree that learns. */
void hub_enablemapping(t_param_hub *x, t_atom_long flag)
{
    if (!x->owner)
        return;
    t_object *result = nullptr;
    jpatcher_iterate(x->owner, set_learning, reinterpret_cast<void *>(flag != 0),
                     JPATCHER_ITERATE_DESCEND | JPATCHER_ITERATE_OBJECTSONLY, &result);
}

t_object *hub_getowner(t_param_hub *x)
{
    return x->owner;
}

t_object *hub_getscheduler(t_param_hub *x)
{
    return x->owner ? &scheduler_fromobject(x->owner)->s_ob : nullptr;
}

} // namespace

void param_hub_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("param_hub", as_method(hub_new), as_method(hub_free_state), sizeof(t_param_hub), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restorefromdictionary), "restorefromdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getowner), "getowner", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_enablemapping), "enablemapping", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_bogusify), "bogusify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getscheduler), "getscheduler", ATOMTYPE_CANT, 0);
    param_hub_addsetmethods(c);
    param_hub_addsavemethods(c);
    param_hub_addrestoremethods(c);
    param_hub_addhostmethods(c);
    param_hub_addhostquerymethods(c);
    param_hub_addfilerefmethods(c);
    param_hub_addremotemethods(c);
    param_hub_addbankmethods(c);
    param_hub_addwindowmethods(c);
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_object *parameter_get_hub_for_patcher(t_object *patcher, long create)
{
    t_object *holder = jpatcher_get_hubholder(patcher);
    if (!holder || !s_class)
        return nullptr;
    t_object *hub = nullptr;
    // A holder whose entry holds something that answers no hub message
    // has no hub, and gets none.
    if (object_obex_lookup(holder, sym_hub(), &hub) == KERNEL_ERR_NONE && hub)
        return object_class(hub) == s_class || my_object_getmethod(hub, gensym("hasparameters")) ? hub
                                                                                                     : nullptr;
    if (!create)
        return nullptr;
    vyl::params::param_hub_make_tables(holder);
    hub = static_cast<t_object *>(hub_new(holder));
    if (hub) {
        object_obex_store(holder, sym_hub(), hub);
        object_attach_byptr_register(holder, hub, _sym_(nobox));
    }
    return hub;
}

namespace vyl::params {

void param_hub_make_tables(t_object *holder)
{
    t_symbol *name = param_object_patcher_to_hashtab_name(holder);
    t_symbol *space = gensym("\"parameter\"");
    if (object_findregistered(space, name))
        return;
    t_hashtab *names = hashtab_new(0);
    hashtab_flags(names, OBJ_FLAG_REF);
    object_register(space, name, names);
    object_obex_storeflags(holder, gensym("_parameter_hash"), &names->ob, OBJ_FLAG_REF);
    t_hashtab *records = hashtab_new(0);
    hashtab_flags(records, OBJ_FLAG_REF);
    name->s_thing = &records->ob;
}

bool param_hub_cache_in(t_object *hub, t_param_object *x)
{
    HubState *state = object_class(hub) == s_class ? as_hub(hub)->state : nullptr;
    if (!state)
        return false;
    std::lock_guard<std::mutex> hold(state->cachers_lock);
    state->cachers.insert(x);
    publish_cached_hub(x, hub);
    return true;
}

void param_hub_uncache(t_param_object *x)
{
    if (!__atomic_load_n(&x->hub_known, __ATOMIC_ACQUIRE))
        return;
    HubState *state = as_hub(load_cached(&x->hub))->state;
    std::lock_guard<std::mutex> hold(state->cachers_lock);
    state->cachers.erase(x);
    publish_cached_hub(x, nullptr);
}

t_object *param_hub_getscheduler(t_object *hub)
{
    return static_cast<t_object *>(object_method(hub, gensym("getscheduler")));
}

t_param_object *param_hub_record_named(t_object *holder, t_symbol *longname)
{
    t_object *hub = holder ? parameter_get_hub_for_patcher(holder, 0) : nullptr;
    t_hashtab *names = names_of(hub ? as_hub(hub)->owner : holder);
    return names && longname ? record_of_key(names, longname) : nullptr;
}

} // namespace vyl::params
