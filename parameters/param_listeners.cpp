/*
 * Following a patcher's parameters by name without holding a record:
 * "paramlistener" reads and sets one parameter's value, "paraminfoprovider"
 * lists and describes the parameters and says which came and went since it
 * was last asked.  Both find the hub of their top patcher and its name
 * table when first asked (again after either is freed), and tell their own
 * clients "modified", on the main thread, when what they follow changed.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "object_parameter.h"
#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"

namespace vyl::params {
namespace {

/* What both kinds share: the top patcher, the queue element that tells
   the clients, and the hub and its name table once found. */
struct Follower {
    // Has to stay first, as f has to in Listener and InfoProvider, because pointers to these
    // structs are handed to the object functions as objects.
    t_object ob;
    t_object *patcher;
    t_qelem *qelem;
    // Kept as a plain object for attaching and for comparing senders, and cast back to t_hashtab
    // for lookups.
    t_object *table;
    t_object *hub;
};

struct Listener {
    Follower f;
    t_symbol *name;
};

struct InfoProvider {
    Follower f;
    // A pointer, since object_alloc runs no C++ constructor: provider_new makes the vector and
    // provider_free deletes it.
    std::vector<t_symbol *> *known; /* the names of the last "getchanges" */
};

t_class *s_listener = nullptr, *s_provider = nullptr;

// Not called directly: the notify methods and listener_setvalue set the queue element, and this
// runs later from the queue.
void tell_modified(Follower *x)
{
    object_notify(x, _sym_(modified), nullptr);
}

// Leaves hub and table alone, though verifyhub tests them next, so they must already be null from
// object_alloc. On false the caller frees the object, and follower_free copes with the parts that
// are missing.
bool follower_init(Follower *x, t_object *patcher)
{
    x->patcher = jpatcher_get_toppatcher(patcher);
    x->qelem = qelem_new(x, as_method(tell_modified));
    // A unique name registers the follower, so that clients can attach to it and receive its
    // "modified".
    object_register(_sym_(nobox), symbol_unique(), x);
    return x->patcher && x->qelem;
}

/* Finds hub and table when either is unknown; the provider follows both,
   the listener the hub. */
bool verifyhub(Follower *x, bool follow_table)
{
    // Both must be known to skip the search; when one of them has been freed, both are looked up
    // again.
    if (x->hub && x->table)
        return true;
    t_object *hub = parameter_get_hub_for_patcher(x->patcher, 1);
    if (!hub)
        return false;
    t_hashtab *table = name_table(param_object_patcher_to_hashtab_name(x->patcher));
    // The old values decide what to attach, so the fields are assigned only afterwards. If just
    // the table went, x->hub is still set and the hub is not attached a second time.
    if (!x->hub)
        object_attach_byptr_register(x, hub, _sym_(nobox));
    if (follow_table && table && !x->table)
        object_attach_byptr(x, table);
    x->hub = hub;
    x->table = table ? &table->ob : nullptr;
    // A hub without a table gives false, yet the hub stays stored and attached, so its notices
    // arrive and a later call tries again for the table.
    return x->table != nullptr;
}

void follower_free(Follower *x)
{
    if (x->hub)
        object_detach_byptr(x, x->hub);
    if (x->table)
        object_detach_byptr(x, x->table);
    // The queue element goes before the object's memory does, or tell_modified could run on a
    // freed follower.
    if (x->qelem)
        qelem_free(x->qelem);
    object_unregister(x);
}

/* A server that goes is let go of; true when it was one of ours. */
bool server_freed(Follower *x, t_symbol *msg, t_object *sender)
{
    if (msg != _sym_(free) || (sender != x->hub && sender != x->table))
        return false;
    object_detach_byptr(x, sender);
    // Clearing the pointer makes the next verifyhub search again and attach to whatever it finds.
    if (sender == x->hub)
        x->hub = nullptr;
    else
        x->table = nullptr;
    return true;
}

// Looks the name up afresh on each request, so no record pointer is kept between calls. A null
// name, no table, no entry, an entry that is not a record and a record without an owner all give
// null, which the callers turn into -1 or leave out of a list.
t_param_object *owned_record(Follower *x, t_symbol *name, bool follow_table)
{
    if (!name || !verifyhub(x, follow_table))
        return nullptr;
    t_object *found = nullptr;
    if (hashtab_lookup(reinterpret_cast<t_hashtab *>(x->table), name, &found) != KERNEL_ERR_NONE ||
        !is_record(found) || !as_record(found)->owner)
        return nullptr;
    return as_record(found);
}

/* ---- paramlistener ---- */

void *listener_new(t_object *patcher, t_symbol *name)
{
    if (!patcher || !name)
        return nullptr;
    auto *x = static_cast<Listener *>(object_alloc(s_listener));
    if (!x)
        return nullptr;
    x->name = name;
    if (!follower_init(&x->f, patcher)) {
        // Freeing the object runs listener_free, so follower_free sees a follower that may lack
        // its patcher or queue element.
        object_free(x);
        return nullptr;
    }
    // The result is ignored on purpose: a listener may exist before its hub does, and owned_record
    // tries again later. Attaching now lets value notices arrive before the first "getvalue".
    verifyhub(&x->f, false);
    return x;
}

void listener_free(Listener *x)
{
    follower_free(&x->f);
}

t_atom_long listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // server_freed comes first, so a freed hub is dropped before anything compares against it. The
    // data of "parameter_valuemodified" is the parameter's name, and comparing pointers is enough
    // because equal names share one symbol.
    if (!server_freed(&x->f, msg, static_cast<t_object *>(sender)) && msg == gensym("parameter_valuemodified") &&
        sender == x->f.hub && data == x->name)
        qelem_set(x->f.qelem);
    return 0;
}

t_atom_long listener_getvalue(Listener *x, long *count, t_atom **atoms)
{
    t_param_object *r = owned_record(&x->f, x->name, false);
    if (!r)
        return -1;
    // The owner's value attribute is tried first; if that fails, the owner's extended value call
    // gets the record as well, and its result is returned as it is.
    if (object_attr_getvalueof(r->owner, psym().valueof, count, atoms) == KERNEL_ERR_NONE)
        return 0;
    return object_getvalueof_ext(r->owner, count, atoms, &r->ob);
}

t_atom_long listener_setvalue_impl(Listener *x, long count, t_atom *atoms, bool silent)
{
    t_param_object *r = owned_record(&x->f, x->name, false);
    if (!r)
        return -1;
    t_atom_long result = object_attr_setvalueof(r->owner, psym().valueof, count, atoms);
    if (result != KERNEL_ERR_NONE)
        result = object_setvalueof_ext(r->owner, count, atoms, &r->ob);
    // Silent withholds only the queue element set here. A "parameter_valuemodified" from the hub
    // for this name still sets it through listener_notify.
    if (silent || result != KERNEL_ERR_NONE)
        return result;
    qelem_set(x->f.qelem);
    return 0;
}

t_atom_long listener_setvalue(Listener *x, long count, t_atom *atoms)
{
    return listener_setvalue_impl(x, count, atoms, false);
}

t_atom_long listener_setvalue_silent(Listener *x, long count, t_atom *atoms)
{
    return listener_setvalue_impl(x, count, atoms, true);
}

/* ---- paraminfoprovider ---- */

void *provider_new(t_object *patcher)
{
    if (!patcher)
        return nullptr;
    auto *x = static_cast<InfoProvider *>(object_alloc(s_provider));
    if (!x)
        return nullptr;
    // Starts empty, so the first "getchanges" reports all current names as added.
    x->known = new std::vector<t_symbol *>;
    if (!follower_init(&x->f, patcher)) {
        object_free(x);
        return nullptr;
    }
    // Unlike the listener, the provider also attaches to the table, whose entry notices tell it
    // that names came or went.
    verifyhub(&x->f, true);
    return x;
}

void provider_free(InfoProvider *x)
{
    follower_free(&x->f);
    delete x->known;
}

t_atom_long provider_notify(InfoProvider *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    auto *from = static_cast<t_object *>(sender);
    // Losing the hub or the table may change the whole list, so the clients are told about that
    // too.
    if (server_freed(&x->f, msg, from)) {
        qelem_set(x->f.qelem);
    } else if (msg == gensym("param_modify") && from == x->f.hub && data) {
        // The data is read as two pointers: the record, then the name of the attribute that
        // changed. Only parameter_bogus having become BOGUS_ORPHAN matters here; other attribute
        // changes are passed over.
        void **words = static_cast<void **>(data);
        auto *record = static_cast<t_param_object *>(words[0]);
        if (words[1] == gensym("parameter_bogus") && record->parameter_bogus == BOGUS_ORPHAN)
            qelem_set(x->f.qelem);
    } else if ((msg == gensym("hashtab_entry_new") || msg == gensym("hashtab_entry_free")) && from == x->f.table) {
        qelem_set(x->f.qelem);
    }
    return 0;
}

// Compares bytes, so capitals sort before small letters: "Zoom" comes before "attack".
bool by_name(t_symbol *a, t_symbol *b)
{
    return std::strcmp(a->s_name, b->s_name) < 0;
}

/* The names of the owned parameters, alphabetical; false without table. */
bool current_names(InfoProvider *x, std::vector<t_symbol *> &names)
{
    if (!verifyhub(&x->f, true))
        return false;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(reinterpret_cast<t_hashtab *>(x->f.table), &count, &keys);
    // The keys are copied so that the block can be freed at once. An empty table gives a count of
    // 0 and an empty range.
    std::vector<t_symbol *> sorted(keys, keys + count);
    sysmem_freeptr(keys);
    std::sort(sorted.begin(), sorted.end(), by_name);
    // Filtering after the sort keeps the order, and leaves out keys whose record has no owner. A
    // table without owned records still gives true with no names, which callers can tell from a
    // missing table.
    for (t_symbol *key : sorted)
        if (owned_record(&x->f, key, true))
            names.push_back(key);
    return true;
}

/* The names as new symbol atoms. */
t_atom_long hand_out(const std::vector<t_symbol *> &names, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    // No names is a success: the caller gets a count of 0 and a null pointer. Otherwise the new
    // block passes to the caller, and the count is set only once the block exists.
    if (names.empty())
        return 0;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(long(sizeof(t_atom) * names.size())));
    if (!*atoms)
        return -4;
    for (size_t k = 0; k < names.size(); ++k)
        atom_setsym(*atoms + k, names[k]);
    *count = long(names.size());
    return 0;
}

t_atom_long provider_getnames(InfoProvider *x, long *count, t_atom **atoms)
{
    std::vector<t_symbol *> names;
    if (!current_names(x, names))
        return -1;
    return hand_out(names, count, atoms);
}

const char *type_name(int32_t type)
{
    static const char *const names[] = {"float", "int", "enum", "blob", "file"};
    // The table follows the order of the TYPE_ constants, so a new type needs its entry here as
    // well. The range test keeps a value such as -1 from indexing outside the table.
    return type >= 0 && type <= TYPE_FILE ? names[type] : "<unknown>";
}

const char *visibility_name(char visibility)
{
    static const char *const names[] = {"automated", "storedonly", "hidden"};
    // Works whether char is signed or not: a stored -1 fails the first test where char is signed,
    // and reads as 255 and fails the second where it is not.
    return visibility >= 0 && visibility <= VIS_HIDDEN ? names[int(visibility)] : "<unknown>";
}

// Builds a new dictionary that provider_getinfo passes on to its caller. The three name keys are
// always present, with _sym_(nothing) standing in for a missing name or box, while the keys
// further down depend on the type and settings.
t_dictionary *describe(t_param_object *r)
{
    t_dictionary *d = dictionary_new();
    t_object *box = owner_box(r->owner);
    t_symbol *scriptname = box ? jbox_get_varname(box) : nullptr;
    dictionary_appendsym(d, gensym("longname"), r->parameter_longname ? r->parameter_longname : _sym_(nothing));
    dictionary_appendsym(d, gensym("shortname"), r->parameter_shortname ? r->parameter_shortname : _sym_(nothing));
    dictionary_appendsym(d, gensym("scriptname"), scriptname ? scriptname : _sym_(nothing));
    dictionary_appendsym(d, gensym("type"), gensym(type_name(r->parameter_type)));
    dictionary_appendsym(d, gensym("visibility"), gensym(visibility_name(r->parameter_invisible)));
    bool enumerated = r->parameter_type == TYPE_ENUM;
    if (enumerated && r->enum_count > 0)
        dictionary_appendatoms(d, gensym("enumvals"), long(r->enum_count), r->enum_items);
    if (r->parameter_initial_enable && r->initial_value)
        dictionary_appendatoms(d, gensym("initial"), long(r->initial_value->ac), r->initial_value->av);
    // Blob and file parameters get no range. An enum's range is that of its item indexes, so 3
    // items give min 0 and max 2.
    if (r->parameter_type <= TYPE_ENUM) {
        dictionary_appendfloat(d, gensym("min"), enumerated ? 0.0 : r->parameter_mmin);
        dictionary_appendfloat(d, gensym("max"), enumerated ? double(r->enum_count - 1) : r->parameter_mmax);
        dictionary_appendfloat(d, gensym("exponent"), r->parameter_exponent);
    }
    return d;
}

// Either output may be null when the caller does not want it. On -1 neither is written, and on
// success the box can still be null if the owner has none.
t_atom_long provider_getinfo(InfoProvider *x, t_symbol *name, t_dictionary **info, t_object **box)
{
    t_param_object *r = owned_record(&x->f, name, true);
    if (!r)
        return -1;
    if (info)
        *info = describe(r);
    if (box)
        *box = owner_box(r->owner);
    return 0;
}

// Keeps the order of names, so a sorted list gives a sorted result. Each name is searched for in
// the whole other list, so the cost grows with the product of both lengths.
std::vector<t_symbol *> missing_from(const std::vector<t_symbol *> &names, const std::vector<t_symbol *> &others)
{
    std::vector<t_symbol *> out;
    for (t_symbol *name : names)
        if (std::find(others.begin(), others.end(), name) == others.end())
            out.push_back(name);
    return out;
}

t_atom_long provider_getchanges(InfoProvider *x, long *added_count, t_atom **added, long *removed_count,
                                t_atom **removed)
{
    *added_count = *removed_count = 0;
    *added = *removed = nullptr;
    std::vector<t_symbol *> names;
    // Failing here leaves the known list untouched, so the next call that succeeds still compares
    // against the last names seen.
    if (!current_names(x, names))
        return -1;
    // With a and b known and b and c current, c came and a went. An empty known list means that
    // all current names came and none went.
    std::vector<t_symbol *> came = x->known->empty() ? names : missing_from(names, *x->known);
    std::vector<t_symbol *> went = x->known->empty() ? std::vector<t_symbol *>{} : missing_from(*x->known, names);
    *x->known = names;
    if (hand_out(came, added_count, added) != 0 || hand_out(went, removed_count, removed) != 0)
        return -4;
    return 0;
}

} // namespace

void parameter_jsutils_init()
{
    // s_listener stands for both classes, as they are registered together; a repeated call does
    // nothing.
    if (s_listener)
        return;
    s_listener = class_new("paramlistener", as_method(listener_new), as_method(listener_free), sizeof(Listener),
                           nullptr, ATOMTYPE_CANT, 0);
    // The messages of the hub the object attached to arrive through "notify"; without it a freed
    // hub would never be let go of.
    class_addmethod(s_listener, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(s_listener, as_method(listener_getvalue), "getvalue", ATOMTYPE_CANT, 0);
    class_addmethod(s_listener, as_method(listener_setvalue), "setvalue", ATOMTYPE_CANT, 0);
    class_addmethod(s_listener, as_method(listener_setvalue_silent), "setvalue_silent", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), s_listener);
    s_provider = class_new("paraminfoprovider", as_method(provider_new), as_method(provider_free),
                           sizeof(InfoProvider), nullptr, ATOMTYPE_CANT, 0);
    class_addmethod(s_provider, as_method(provider_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(s_provider, as_method(provider_getnames), "getnames", ATOMTYPE_CANT, 0);
    class_addmethod(s_provider, as_method(provider_getinfo), "getinfo", ATOMTYPE_CANT, 0);
    class_addmethod(s_provider, as_method(provider_getchanges), "getchanges", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), s_provider);
}

} // namespace vyl::params
