/*
 * The snapshot list of a client object: its record, kept in the client's
 * extension table under "snapshotlist"; the client's instance attributes
 * "autosave" and "snapshotvalid"; its containers (each a dictionary with a
 * unique "ID" and a "snapshot") with the table of the file ids they carry;
 * the notification "snapshotlistchanged"; and the protocol through which
 * it asks its client for payloads and gives them back.
 */
#include <algorithm>

#include "snapshotlist_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/snapshotlist.h"
#include "vyl/translation.h"
#include "vyl/typedcall.h"

namespace vyl::snapshots {
namespace {

// Attaches a List record to a client object and keeps the snapshot containers in a vector, with a
// map of the file ids they carry beside it. Setup makes the record first, then adds attributes and
// messages, then reads saved state, because the attribute handlers find the record through the
// client. Containers enter and leave through the insert, replace, erase and clear functions, which
// keep vector and map in step and free what they remove. Payloads are exchanged by sending
// messages to the client.
t_class *s_class = nullptr;

t_symbol *sym_key()
{
    static t_symbol *const s = gensym("snapshotlist");
    return s;
}

t_symbol *sym_id()
{
    static t_symbol *const s = gensym("ID");
    return s;
}

// Lets one getter and one setter serve both attributes. Any name other than "autosave" selects the
// valid byte, so a third attribute would need its own case here.
char *byte_of(List *x, t_symbol *attribute)
{
    return attribute == gensym("autosave") ? &x->autosave : &x->valid;
}

t_kernel_err byte_get(t_object *client, t_object *attr, long *count, t_atom **atoms)
{
    List *x = list_of_client(client);
    char alloc = 0;
    if (!x || atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    atom_setlong(*atoms, *byte_of(x, attr_getname(attr)));
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err byte_set(t_object *client, t_object *attr, long count, t_atom *atoms)
{
    List *x = list_of_client(client);
    // Exactly one atom is accepted. Any nonzero value is stored as 1, so setting 5 reads back as
    // 1.
    if (!x || count != 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    *byte_of(x, attr_getname(attr)) = atom_getlong(atoms) ? 1 : 0;
    return KERNEL_ERR_NONE;
}

void add_attributes(t_object *client)
{
    tag_with_snapshot(client, _sym_(sticky_attr));
    for (const char *name : {"autosave", "snapshotvalid"}) {
        t_object *attr = attribute_new(name, _sym_(char), 0, as_method(byte_get), as_method(byte_set));
        // An attribute the client did not accept is still owned here and must be freed.
        if (attr && object_addattr(client, attr) != KERNEL_ERR_NONE)
            object_free(attr);
    }
    untag(client, _sym_(sticky_attr));
    object_attr_addattr_parse(client, "autosave", "category", _sym_(symbol), 0, gensym_tr("Snapshot")->s_name);
    object_attr_addattr_parse(client, "autosave", "style", _sym_(symbol), 0, "onoff");
    object_attr_addattr_format(client, "autosave", "label", _sym_(symbol), 0, "s", gensym_tr("Autosave snapshot"));
    object_attr_addattr_parse(client, "autosave", "default", _sym_(long), 0, "1");
    object_attr_addattr_parse(client, "autosave", "save", _sym_(long), 0, "1");
    object_attr_addattr_parse(client, "snapshotvalid", "default", _sym_(long), 0, "1");
    object_attr_addattr_parse(client, "snapshotvalid", "invisible", _sym_(long), 0, "1");
}

void list_free(List *x)
{
    // The database link and the clock go first, so neither can reach the record once its tables
    // are deleted.
    detach_from_database(x);
    if (x->clock)
        object_free(x->clock);
    clear_containers(x);
    delete x->containers;
    delete x->fileids;
    delete x->types;
    delete x->written;
    if (x->momentary)
        object_free(x->momentary);
    // The client's entry is removed only while it still leads to this record; a different list
    // stored under the same key stays.
    if (x->client && list_of_client(x->client) == x)
        object_obex_chuck(x->client, sym_key());
}

void clock_fired(List *x)
{
    // Cleared even during an update, and before the notification, so a client that asks back from
    // inside it already meets the cleared flag.
    x->files_current = 0;
    if (!x->updating)
        notify_changed(x);
}

t_class *list_class()
{
    if (!s_class) {
        t_class *c = class_new("snapshotlist", nullptr, as_method(list_free), sizeof(List), nullptr, 0);
        list_addmethods(c);
        class_register(_sym_(nobox), c);
        s_class = c;
    }
    return s_class;
}

void register_fileid(List *x, t_dictionary *container)
{
    t_symbol *id = snapshot_getfileid(container_snapshot(container));
    // A snapshot without a file id gets no entry. Registering an id again resets its value to
    // null.
    if (*id->s_name)
        (*x->fileids)[id] = nullptr;
}

/* Only when no other container carries the id. */
void unregister_fileid(List *x, t_dictionary *container)
{
    t_symbol *id = snapshot_getfileid(container_snapshot(container));
    if (!*id->s_name)
        return;
    // The container on its way out is still in the vector at this point, so it is skipped by
    // pointer. If two containers share an id, removing one keeps the entry for the other.
    for (t_dictionary *other : *x->containers)
        if (other != container && snapshot_getfileid(container_snapshot(other)) == id)
            return;
    x->fileids->erase(id);
}

List *list_new(t_object *client, long count, t_symbol **types)
{
    auto *x = static_cast<List *>(object_alloc(list_class()));
    if (!x)
        return nullptr;
    x->client = client;
    x->name = sym_key();
    x->classname = object_classname(client);
    // The tables are held by pointer and made with new because object_alloc runs no C++
    // constructors; list_free deletes them.
    x->containers = new std::vector<t_dictionary *>();
    x->fileids = new std::map<t_symbol *, t_symbol *>();
    x->written = new std::set<t_symbol *>();
    x->current = -1;
    x->types = new std::vector<t_symbol *>();
    // A null types array gives an empty list of types; null entries and the symbol "list" are
    // dropped.
    for (long k = 0; types && k < count; ++k)
        if (types[k] && types[k] != _sym_(list))
            x->types->push_back(types[k]);
    x->momentary_valid = 0;
    x->momentary = nullptr;
    x->valid = 1;
    x->autosave = 0;
    x->restoring = 0;
    x->listener = nullptr;
    x->files_current = 0;
    x->updating = 0;
    x->clock = clock_new(x, as_method(clock_fired));
    if (x->clock)
        clock_set_mainthread(x->clock, 1);
    // Stored on the client before the database is attached, so list_of_client already finds the
    // record from then on.
    object_obex_storeflags(client, sym_key(), &x->ob, OBJ_FLAG_REF);
    attach_to_database(x);
    return x;
}

} // namespace

// Opens a sticky tag: what is added to the client in this category gets "snapshot" set to 1 until
// untag is called, so each call needs its matching untag.
void tag_with_snapshot(t_object *client, t_symbol *category)
{
    t_atom tag;
    atom_setlong(&tag, 1);
    object_sticky(client, category, gensym("snapshot"), attribute_new_atoms("snapshot", _sym_(long), 0, 1, &tag));
}

void untag(t_object *client, t_symbol *category)
{
    object_sticky_clear(client, category, gensym("snapshot"));
}

List *as_list(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<List *>(x) : nullptr;
}

List *list_of_client(t_object *client)
{
    t_object *found = nullptr;
    if (!client || object_obex_lookup(client, sym_key(), &found) != KERNEL_ERR_NONE)
        return nullptr;
    return as_list(found);
}

t_symbol *container_id(t_dictionary *container)
{
    return symbol_at(container, sym_id());
}

t_dictionary *container_snapshot(t_dictionary *container)
{
    return dictionary_at(container, keys().snapshot);
}

// The snapshot is cloned, so the caller keeps its own. A fresh "ID" is made on each call, which
// keeps two containers of the same snapshot apart.
t_dictionary *container_new(t_dictionary *snapshot)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, sym_id(), symbol_unique());
    if (snapshot)
        dictionary_appenddictionary(d, keys().snapshot, &dictionary_clone(snapshot)->d_ob);
    return d;
}

long container_count(const List *x)
{
    return static_cast<long>(x->containers->size());
}

t_dictionary *container_at(const List *x, t_atom_long index)
{
    // Any index outside the list, -1 included, gives null, and callers use that as their range
    // check.
    return index >= 0 && index < container_count(x) ? (*x->containers)[static_cast<size_t>(index)] : nullptr;
}

t_atom_long container_position(const List *x, t_symbol *id)
{
    for (long k = 0; k < container_count(x); ++k)
        if (container_id((*x->containers)[static_cast<size_t>(k)]) == id)
            return k;
    return -1;
}

t_dictionary *snapshot_at(const List *x, t_atom_long index)
{
    return container_snapshot(container_at(x, index));
}

void insert_container(List *x, t_dictionary *container, t_atom_long index)
{
    // Out of range indices are pulled in: with three containers, 9 becomes 3 and appends, while -1
    // becomes 0 and goes to the front. The list owns the container afterwards.
    index = std::clamp<t_atom_long>(index, 0, container_count(x));
    register_fileid(x, container);
    x->containers->insert(x->containers->begin() + index, container);
}

void replace_container(List *x, t_atom_long index, t_dictionary *container)
{
    t_dictionary *old = container_at(x, index);
    // The new container is taken over in either case, so without a slot to fill it is freed here.
    if (!old) {
        object_free(container);
        return;
    }
    // The old id must go before the new one is entered. Both may be the same, and since the new
    // container is not in the vector yet, the reverse order would erase its entry.
    unregister_fileid(x, old);
    register_fileid(x, container);
    (*x->containers)[static_cast<size_t>(index)] = container;
    object_free(old);
}

void erase_container(List *x, t_atom_long index)
{
    t_dictionary *old = container_at(x, index);
    if (!old)
        return;
    unregister_fileid(x, old);
    x->containers->erase(x->containers->begin() + index);
    object_free(old);
}

void clear_containers(List *x)
{
    for (t_dictionary *d : *x->containers)
        object_free(d);
    x->containers->clear();
    x->fileids->clear();
}

void follow_deletion(List *x, t_atom_long index, bool was_current)
{
    // Runs after the container is gone, so count + 1 is the former size. With four containers and
    // current 3, deleting index 1 leaves current at 2; deleting the current one selects 0.
    if (was_current || x->current < 0 || x->current >= container_count(x) + 1)
        x->current = 0;
    else if (index < x->current)
        --x->current;
}

void notify_changed(List *x)
{
    if (!x->updating)
        object_notify(x->client, gensym("snapshotlistchanged"), nullptr);
}

void set_valid(List *x, char valid)
{
    // Goes through the client's attribute instead of writing x->valid, so it takes the same route
    // as a set from outside.
    object_attr_setchar(x->client, gensym("snapshotvalid"), valid);
}

bool client_can_snapshot(List *x)
{
    // The method is looked up before it is called, so a client that lacks it simply counts as
    // unable.
    return zgetfn(x->client, gensym("cansnapshot")) &&
           reinterpret_cast<t_atom_long>(object_method(x->client, gensym("cansnapshot"))) != 0;
}

t_symbol *client_snapshot_name(List *x)
{
    t_symbol *name = zgetfn(x->client, gensym("snapshotname"))
                         ? static_cast<t_symbol *>(object_method(x->client, gensym("snapshotname")))
                         : nullptr;
    return name ? name : keys().empty;
}

t_dictionary *client_payload(List *x, t_symbol **type, t_symbol **subtype, t_symbol **origin)
{
    *type = *subtype = *origin = keys().empty;
    // The client may leave any output unset: the symbols are then empty and the payload null.
    t_dictionary *payload = nullptr;
    object_method(x->client, gensym("createsnapshotpayload"), type, subtype, origin, &payload);
    return payload;
}

void client_apply(List *x, t_dictionary *payload)
{
    object_method(x->client, gensym("applysnapshotpayload"), payload);
}

} // namespace vyl::snapshots

using namespace vyl::snapshots;

t_object *snapshotlist_setup(t_object *client, t_symbol *, t_symbol *, long count, t_symbol **types, t_dictionary *d,
                             long autosave)
{
    if (!client)
        return nullptr;
    List *x = list_new(client, count, types);
    if (!x)
        return nullptr;
    // Must follow list_new, since byte_get and byte_set fail for a client without a record.
    add_attributes(client);
    client_addmethods(client);
    x->autosave = autosave ? 1 : 0;
    if (d) {
        t_atom_long saved = 0;
        t_dictionary *prototype = nullptr;
        // A value saved in d wins, then one from the class prototype; with neither, the autosave
        // argument set above stands. The prototype is fetched only when d has no value.
        if (dictionary_getlong(d, gensym("autosave"), &saved) == KERNEL_ERR_NONE ||
            ((prototype = dictionary_prototypefromclass(object_class(client))) &&
             dictionary_getlong(prototype, gensym("autosave"), &saved) == KERNEL_ERR_NONE))
            object_attr_setlong(client, gensym("autosave"), saved);
        if (t_dictionary *saved_list = dictionary_at(d, keys().snapshot))
            snapshotlist_readfrom_dictionary(&x->ob, saved_list);
    }
    return &x->ob;
}
