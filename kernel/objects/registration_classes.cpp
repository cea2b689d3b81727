/*
 * The four small record classes of registration: "reg_object" (one
 * registered name), "reg_object_subscription_entry" (everyone waiting for a
 * name), "reg_object_subscriber" (one waiting client) and "reg_object_pmap"
 * (where a registered object is registered).  All live in "nobox".  The
 * kernel's start-up makes the classes; the constructors make them on first
 * use when called earlier.
 */
#include <mutex>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"

#include "obex_record.h"
#include "registration_state.h"

namespace {

constexpr t_atom_long kSubscriberSlots = 13;

// Filled once by make_classes and only read after that, so readers take no lock. A member is null
// if its class could not be made, and it stays null because the making is not run again.
struct RecordClasses {
    t_class *reg_object = nullptr;
    t_class *subscription_entry = nullptr;
    t_class *subscriber = nullptr;
    t_class *pmap = nullptr;
};

RecordClasses g_classes;
std::once_flag g_made;

/* The clients table is made under the mutex while the name is held; a
   record freed without one (most names never have a client) has nothing
   to take away, so the mutex is not asked for. */
void reg_object_free(t_reg_object *x)
{
    if (!x->r_clients)
        return;
    // The mutex is recursive, so a record can also be freed by code that already holds it, as when
    // Names::remove drops a name.
    vyl::registration::Lock lock;
    hashtab_chuck(x->r_clients);
    x->r_clients = nullptr;
}

void subscription_entry_free(t_reg_object_subscription_entry *x)
{
    // The table is null when the constructor could not make it and frees the half-built entry.
    // Otherwise the table owns its subscriber records, and they go with it.
    if (x->e_subscribers)
        object_free(x->e_subscribers);
    x->e_subscribers = nullptr;
}

// The record only borrows its symbols and its client, so there is nothing to release.
void subscriber_free(t_reg_object_subscriber *)
{
}

t_class *make_class(const char *name, method constructor, method destructor, long size)
{
    t_class *c = class_new(name, constructor, destructor, size, nullptr, ATOMTYPE_CANT, 0);
    if (c)
        class_register(_sym_(nobox), c);
    return c;
}

void make_classes()
{
    g_classes.reg_object = make_class("reg_object", as_method(reg_object_new),
                                      as_method(reg_object_free), sizeof(t_reg_object));
    g_classes.subscription_entry =
        make_class("reg_object_subscription_entry", as_method(reg_object_subscription_entry_new),
                   as_method(subscription_entry_free), sizeof(t_reg_object_subscription_entry));
    g_classes.subscriber =
        make_class("reg_object_subscriber", as_method(reg_object_subscriber_new),
                   as_method(subscriber_free), sizeof(t_reg_object_subscriber));
    g_classes.pmap = make_class("reg_object_pmap", as_method(reg_object_pmap_new), nullptr,
                                sizeof(t_reg_object_pmap));
}

const RecordClasses &classes()
{
    // Threads that arrive during the first call wait until all four classes are set. make_classes
    // must not reach classes() again, directly or through a constructor, since call_once cannot be
    // re-entered on the same flag.
    std::call_once(g_made, make_classes);
    return g_classes;
}

template <typename Record> Record *alloc_record(t_class *c)
{
    return static_cast<Record *>(object_alloc(c));
}

} // namespace

void reg_object_init(void)
{
    classes();
}

t_reg_object *reg_object_new(t_object *x, t_symbol *name)
{
    auto *reg = alloc_record<t_reg_object>(classes().reg_object);
    if (!reg)
        return nullptr;
    reg->r_name = name;
    reg->r_object = x;
    // The first registration counts as one. object_decrement_registered takes 2 down to 1 but
    // leaves 1 alone, so the last reference goes only with unregistering.
    reg->r_refcount = 1;
    reg->r_clients = nullptr;
    // This is the way back from object to name, which object_decrement_registered follows. Without
    // an extension record the failure is only reported, and the caller still gets a usable record.
    if (t_obex_record *record = object_obex_record(x))
        vyl::obex::set_registration(record, reg);
    else
        error("reg_object_new: %s: the object has no extension record", name ? name->s_name : "");
    return reg;
}

// The caller holds the registration mutex. Null means the table could not be made, and the next
// call tries again.
t_hashtab *vyl::registration::clients_enforce(t_reg_object *reg)
{
    if (!reg->r_clients) {
        reg->r_clients = hashtab_new(kClientSlots);
        if (reg->r_clients)
            hashtab_flags(reg->r_clients, vyl::registration::kReferenceSilent);
    }
    return reg->r_clients;
}

t_reg_object_subscription_entry *reg_object_subscription_entry_new(t_symbol *name_space, t_symbol *name)
{
    auto *entry = alloc_record<t_reg_object_subscription_entry>(classes().subscription_entry);
    if (!entry)
        return nullptr;
    entry->e_namespace = name_space;
    entry->e_name = name;
    // Assigned before the check, so that the destructor run by object_free below finds null and
    // not an unset pointer.
    entry->e_subscribers = hashtab_new(kSubscriberSlots);
    if (!entry->e_subscribers) {
        object_free(entry);
        return nullptr;
    }
    // Silent but without the reference flag, unlike a clients table: deleting a client's key here
    // also frees its subscriber record.
    hashtab_flags(entry->e_subscribers, OBJ_FLAG_SILENT);
    return entry;
}

// Stores nothing in the entry's table; add_subscriber does that, keyed by client. When a
// subscriber is attached, a null or ps_ classname matches an object of whatever class.
t_reg_object_subscriber *reg_object_subscriber_new(t_object *client, t_symbol *name_space, t_symbol *name,
                                                   t_symbol *classname)
{
    auto *subscriber = alloc_record<t_reg_object_subscriber>(classes().subscriber);
    if (!subscriber)
        return nullptr;
    subscriber->s_namespace = name_space;
    subscriber->s_name = name;
    subscriber->s_classname = classname;
    subscriber->s_client = client;
    return subscriber;
}

// The three pointers are borrowed, which is why this class is made with no destructor.
t_reg_object_pmap *reg_object_pmap_new(t_object *x, t_symbol *name_space, t_symbol *name)
{
    auto *pmap = alloc_record<t_reg_object_pmap>(classes().pmap);
    if (!pmap)
        return nullptr;
    pmap->p_object = x;
    pmap->p_name = name;
    pmap->p_namespace = name_space;
    return pmap;
}
