/*
 * The parameter hub of a patcher tree, kept in its hub holder's extension
 * record under "_parameter_hub".  What a document saved under
 * "parameters" is kept by the hub as its cached parameters, for the
 * parameter records that claim their saved names when their objects are
 * made.  Until such records exist nothing claims an entry, so the hub
 * writes what it holds back under "parameters" when the holder is saved:
 * reading and saving a document loses none of it.
 */
#include <vector>

#include "param_hub.h"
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
#include "vyl/internal/types.h"

namespace {

struct t_param_hub {
    t_object ob;
    t_object *owner;       /* the hub holder patcher */
    t_dictionary *cached;  /* the saved "parameters" not yet claimed, or null */
};

t_class *s_class = nullptr;

t_symbol *sym_hub()
{
    static t_symbol *const s = gensym("_parameter_hub");
    return s;
}

void *hub_new(t_object *owner)
{
    auto *x = static_cast<t_param_hub *>(object_alloc(s_class));
    if (x)
        x->owner = owner;
    return x;
}

void hub_free(t_param_hub *x)
{
    param_banks_free(&x->ob);
    if (x->owner)
        vyl::params::param_hub_free_tables(x->owner);
    if (x->cached)
        object_free(x->cached);
}

/* A copy of what it is given; null keeps nothing. */
void hub_restorefromdictionary(t_param_hub *x, t_dictionary *parameters)
{
    if (x->cached)
        object_free(x->cached);
    x->cached = parameters ? dictionary_clone(parameters) : nullptr;
}

void hub_appendtodictionary(t_param_hub *x, t_dictionary *d)
{
    if (d && x->cached && dictionary_getentrycount(x->cached) > 0)
        dictionary_appenddictionary(d, gensym("parameters"), reinterpret_cast<t_object *>(dictionary_clone(x->cached)));
}

t_object *hub_getowner(t_param_hub *x)
{
    return x->owner;
}

/* The values of the parameters under "parameter_values": none yet. */
t_atom_long hub_getvaluedictionary(t_param_hub *, t_dictionary *d)
{
    if (!d)
        return -1;
    dictionary_appenddictionary(d, gensym("parameter_values"), reinterpret_cast<t_object *>(dictionary_new()));
    return 0;
}

/* Values given back under "parameter_values"; there are no parameters to
   take them yet. */
t_atom_long hub_setvaluedictionary(t_param_hub *, t_dictionary *d)
{
    return d && dictionary_hasentry(d, gensym("parameter_values")) ? 0 : -1;
}

/* No parameter records yet: none gathered, none held. */
t_atom_long hub_answers_no(t_param_hub *)
{
    return 0;
}

/* The saved names and value of a box path: none are handed out yet. */
t_object *hub_getcachedvalsforboxpath(t_param_hub *, t_symbol *, t_dictionary **)
{
    return nullptr;
}

/* The data of an orphan moves to its successor: the hub keeps none yet. */
void hub_substitute_curdata(t_param_hub *, t_object *, t_object *) {}

t_object *hub_getscheduler(t_param_hub *x)
{
    return x->owner ? &scheduler_fromobject(x->owner)->s_ob : nullptr;
}

} // namespace

void param_hub_init(void)
{
    if (s_class)
        return;
    t_class *c = class_new("param_hub", as_method(hub_new), as_method(hub_free), sizeof(t_param_hub), nullptr,
                           ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_restorefromdictionary), "restorefromdictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getowner), "getowner", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_answers_no), "hasparameters", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_answers_no), "has_gathered", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getvaluedictionary), "getvaluedictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_setvaluedictionary), "setvaluedictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getcachedvalsforboxpath), "getcachedvalsforboxpath", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_substitute_curdata), "substitute_curdata", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_getscheduler), "getscheduler", ATOMTYPE_CANT, 0);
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

void param_hub_free_tables(t_object *holder)
{
    t_symbol *name = param_object_patcher_to_hashtab_name(holder);
    if (t_hashtab *names = name_table(name)) {
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        hashtab_getkeys(names, &count, &keys);
        std::vector<t_object *> orphans;
        for (t_atom_long k = 0; k < count; ++k) {
            t_object *record = nullptr;
            if (hashtab_lookup(names, keys[k], &record) == KERNEL_ERR_NONE && is_record(record) &&
                !as_record(record)->owner)
                orphans.push_back(record);
        }
        sysmem_freeptr(keys);
        for (t_object *orphan : orphans)
            object_free(orphan);
        object_unregister(names);
        object_free(names);
    }
    object_obex_chuck(holder, gensym("_parameter_hash"));
    if (t_hashtab *records = reverse_table(name)) {
        name->s_thing = nullptr;
        object_free(records);
    }
}

/* Spreading a value change is the hub's bookkeeping; it keeps none yet. */
void param_hub_update_values_for_param(t_object *, t_param_object *) {}

t_object *param_hub_getscheduler(t_object *hub)
{
    return static_cast<t_object *>(object_method(hub, gensym("getscheduler")));
}

} // namespace vyl::params
