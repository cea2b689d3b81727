/*
 * Registering objects under names.  Each registration namespace has a name
 * table from name to its reg_object (its names wait in a private index
 * until the table is handed out: registration_names.cpp); registering the
 * same object again, or another object of the same class under a taken
 * name, counts one more reference instead of making a second record.  The
 * last reference going notifies "free" to the clients, detaches them and
 * frees the name (a unique name goes back to the pool).  Notifications are
 * sent after the mutex is released, so notify methods may take other locks
 * freely.
 */
#include <atomic>
#include <cstring>

#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"

#include "free_map.h"
#include "obex_record.h"
#include "registration_state.h"

using vyl::registration::Lock;
using vyl::registration::Names;
using vyl::registration::state;

namespace {

constexpr size_t kSingleSymbolBytes = 2048;
constexpr size_t kBaseNameBytes = 256;
constexpr char kSingleSymbolPrefix[] = "obj:";

t_atom_long name_table_slots(t_symbol *name_space)
{
    if (name_space == _sym_(box) || name_space == _sym_(nobox))
        return 10007;
    static t_symbol *const vorlem = gensym("vorlem");
    if (name_space == vorlem || name_space == _sym_(dictionary))
        return 1999;
    return 257;
}

bool is_single_symbol_syntax(t_symbol *s)
{
    return std::strncmp(s->s_name, kSingleSymbolPrefix, sizeof kSingleSymbolPrefix - 1) == 0;
}

t_reg_object *lookup_reg(Names *names, t_symbol *name)
{
    return names ? names->find(name) : nullptr;
}

/* A namespace's names, once made, stay for the process, so each thread
   keeps the last it found: registering and unregistering a box each ask
   for the same namespace. */
Names *names_of(t_symbol *name_space)
{
    if (!name_space || name_space == ps_)
        return nullptr;
    thread_local t_symbol *last_space = nullptr;
    thread_local Names *last_names = nullptr;
    if (name_space == last_space)
        return last_names;
    Lock lock;
    for (Names *names = state().names; names; names = names->next()) {
        if (names->space() == name_space) {
            last_space = name_space;
            last_names = names;
            return names;
        }
    }
    return nullptr;
}

/* The namespace's names, made with its name table when missing. */
Names *names_made(t_symbol *name_space)
{
    if (Names *names = names_of(name_space))
        return names;
    if (!name_space || name_space == ps_)
        return nullptr;
    Lock lock;
    if (Names *names = names_of(name_space))
        return names;
    t_hashtab *table = hashtab_new(name_table_slots(name_space));
    if (!table)
        return nullptr;
    hashtab_store(state().namespaces, name_space, &table->ob);
    state().names = new Names(name_space, table, state().names);
    return state().names;
}

/* An object that cannot carry an extension record could never be
   unregistered again, and its name would outlive it. */
t_obex_record *record_for_registration(void *x)
{
    t_obex_record *r = object_obex_record_enforce(x);
    if (!r)
        cpost("trying to register object, but no obex pointer\n");
    return r;
}

bool being_freed(void *x)
{
    return vyl::free_map::contains(x);
}

void count_one_more(t_reg_object *reg)
{
    object_retain(reg->r_object);
    ++reg->r_refcount;
}

/* What registering under a name came to: the object that holds the name,
   an object to free once the mutex is released, and whether waiting
   subscribers are to be attached. */
struct Outcome {
    void *holder = nullptr;
    void *discard = nullptr;
    bool announce = false;
};

Outcome claim_free_name(t_symbol *name_space, t_symbol *s, void *x, Names *names, bool stays_elsewhere)
{
    if (stays_elsewhere) {
        x = object_method(x, _sym_(newcopy));
        if (!x)
            return {};
        if (!record_for_registration(x))
            return {x};
    }
    t_reg_object *reg = reg_object_new(static_cast<t_object *>(x), s);
    if (!reg)
        return {x};
    names->add(s, reg);
    t_obex_record *r = object_obex_record(x);
    vyl::obex::set_registered_name(r, name_space, s);
    vyl::obex::set_flag(r, OBEX_FLAG_REGISTERED, true);
    return {x, nullptr, true};
}

Outcome join_held_name(t_reg_object *held, void *x, bool stays_elsewhere)
{
    t_symbol *held_class = held->r_object ? object_classname(held->r_object) : ps_;
    if (object_classname(x) != held_class)
        return {nullptr, x};
    count_one_more(held);
    if (held->r_object == x)
        return {x};
    return {held->r_object, stays_elsewhere ? nullptr : x};
}

Outcome register_locked(t_symbol *name_space, t_symbol *s, void *x, Names *names, bool stays_elsewhere)
{
    Lock lock;
    if (being_freed(x))
        return {};
    if (t_reg_object *held = lookup_reg(names, s))
        return join_held_name(held, x, stays_elsewhere);
    Outcome claimed = claim_free_name(name_space, s, x, names, stays_elsewhere);
    // Most names have nobody waiting for them: that is settled here, under
    // the same hold, instead of taking the mutex again to find out.  A
    // client subscribing after this finds the name registered.
    if (claimed.announce && !object_regob_subscription_entry_lookup(name_space, s))
        claimed.announce = false;
    return claimed;
}

t_kernel_err attach_subscriber(t_hashtab_entry *entry, t_reg_object *reg)
{
    return reg_object_subscriber_attach(reinterpret_cast<t_reg_object_subscriber *>(entry->value), reg);
}

/* Attaches the clients waiting for the name, then tells everyone. */
void announce_registration(t_symbol *name_space, Names *names, t_symbol *s, void *x)
{
    {
        Lock lock;
        t_reg_object_subscription_entry *entry = object_regob_subscription_entry_lookup(name_space, s);
        t_reg_object *reg = entry ? lookup_reg(names, s) : nullptr;
        if (!entry || !reg)
            return;
        hashtab_funall(entry->e_subscribers, as_method(attach_subscriber), reg);
    }
    static t_symbol *const subscribe_attach = gensym("subscribe_attach");
    object_notify(x, subscribe_attach, x);
}

/* Registering an object that already holds another name of the same
   namespace moves it there; false when it is registered in another
   namespace and may not move. */
bool leave_old_name(t_symbol *name_space, t_symbol *s, void *x, const t_obex_record *r, bool *stays_elsewhere)
{
    // Most objects register once: without a name there is nothing to leave.
    if (!vyl::obex::registered_name(r))
        return true;
    t_symbol *old_space = nullptr;
    t_symbol *old_name = nullptr;
    if (object_findregisteredbyptr(&old_space, &old_name, x) != 0)
        return true;
    if (old_space != name_space) {
        error("object_register: object already registered in %s, cannot reregister in %s", old_space->s_name,
              name_space->s_name);
        return false;
    }
    if (old_name != s)
        *stays_elsewhere = object_unregister(x) != 0;
    return true;
}

} // namespace

/* A table handed out holds every name of its namespace from then on. */
t_hashtab *reg_object_namespace_lookup(t_symbol *name_space)
{
    Names *names = names_of(name_space);
    if (!names)
        return nullptr;
    Lock lock;
    return names->table();
}

t_hashtab *reg_object_namespace_fromsym(t_symbol *name_space)
{
    Names *names = names_made(name_space);
    if (!names)
        return nullptr;
    Lock lock;
    return names->table();
}

void *object_register(t_symbol *name_space, t_symbol *s, void *x)
{
    const t_obex_record *r = x ? record_for_registration(x) : nullptr;
    if (!r)
        return x;
    if (s == ps_) {
        object_unregister(x);
        return x;
    }
    if (!s)
        s = symbol_unique();
    if (!name_space)
        name_space = _sym_(nobox);
    if (g_vyl_debug)
        post("registering: %s in %p", s->s_name, x);
    if (is_single_symbol_syntax(s)) {
        error("object_register: trying to register object using single symbol registered object syntax %s",
              s->s_name);
        return x;
    }
    Names *names = names_made(name_space);
    if (!names)
        return nullptr;
    bool stays_elsewhere = false;
    if (!leave_old_name(name_space, s, x, r, &stays_elsewhere))
        return nullptr;
    Outcome outcome = register_locked(name_space, s, x, names, stays_elsewhere);
    if (outcome.discard)
        freeobject(outcome.discard);
    if (outcome.announce)
        announce_registration(name_space, names, s, outcome.holder);
    return outcome.holder;
}

t_symbol *object_register_unique(t_symbol *name_space, t_symbol *s, void *x)
{
    if (!name_space || !s || !x)
        return nullptr;
    Names *names = names_made(name_space);
    if (!names)
        return nullptr;
    t_symbol *name = s;
    {
        Lock lock;
        char base[kBaseNameBytes];
        strncpy_zero(base, s->s_name, sizeof base);
        if (char *bracket = std::strchr(base, '['))
            *bracket = '\0';
        char candidate[kSingleSymbolBytes];
        for (long i = 1; lookup_reg(names, name); ++i) {
            snprintf_zero(candidate, sizeof candidate, "%s[%ld]", base, i);
            name = gensym(candidate);
        }
    }
    object_register(name_space, name, x);
    return name;
}

namespace {

/* How unregistering one reference ended. */
enum class Drop { NotRegistered, StillHeld, AlreadyGoing, LastGone };

struct Dropped {
    Drop how = Drop::NotRegistered;
    Names *names = nullptr;
    t_symbol *name = nullptr;
};

/* The entry of the name: the record points at its object's entry while
   the object is registered, so the table is searched only when the object
   has moved to another name meanwhile. */
t_reg_object *registration_named(const t_obex_record *r, Names *names, t_symbol *name)
{
    t_reg_object *reg = vyl::obex::registration_of(r);
    return reg && reg->r_name == name ? reg : lookup_reg(names, name);
}

Dropped drop_reference(void *x, t_obex_record *r)
{
    Lock lock;
    if (!vyl::obex::has_flag(r, OBEX_FLAG_REGISTERED) || !r->r_namespace || !r->r_name)
        return {};
    Dropped d{Drop::NotRegistered, names_of(r->r_namespace), r->r_name};
    t_reg_object *reg = registration_named(r, d.names, d.name);
    if (!reg)
        return d;
    if (reg->r_refcount <= 0) {
        d.how = Drop::AlreadyGoing;
        return d;
    }
    if (reg->r_refcount >= 2)
        object_release_canfree(x);
    else
        --reg->r_refcount;
    if (g_vyl_debug)
        post("unregistering: %s in %p. ref count now %d", d.name->s_name, x, static_cast<int>(reg->r_refcount));
    d.how = reg->r_refcount > 0 ? Drop::StillHeld : Drop::LastGone;
    return d;
}

void *remove_server_of_client(t_hashtab_entry *entry, void *server)
{
    object_detach_removeserver(entry->value, server);
    return nullptr;
}

/* The name's last reference went and its clients heard "free": take the
   name away, unless the object was registered there again meanwhile. */
void remove_name(void *x, t_obex_record *r, const Dropped &d)
{
    Lock lock;
    t_reg_object *reg = registration_named(r, d.names, d.name);
    if (!reg || !d.names || reg->r_object != x || reg->r_refcount > 0)
        return;
    if (vyl::obex::has_flag(r, OBEX_FLAG_HASCLIENTS))
        hashtab_funall(reg->r_clients, as_method(remove_server_of_client), x);
    vyl::obex::set_flag(r, OBEX_FLAG_REGISTERED | OBEX_FLAG_HASCLIENTS, false);
    vyl::obex::set_registration(r, nullptr);
    vyl::obex::set_registered_name(r, nullptr, nullptr);
    d.names->remove(d.name);
    vyl::registration::pool_unique_name(d.name);
}

} // namespace

t_kernel_err object_unregister(void *x)
{
    t_obex_record *r = object_obex_record(x);
    if (!r) {
        // An object keeping a place was never registered, but it may
        // listen to itself.
        if (vyl::obex::place_released(x) && (object_obex_flags_get(x) & OBEX_FLAG_NOTIFYSELF))
            object_notify(x, _sym_(free), nullptr);
        return KERNEL_ERR_NONE;
    }
    Dropped d = drop_reference(x, r);
    switch (d.how) {
    case Drop::StillHeld:
        return KERNEL_ERR_GENERIC;
    case Drop::LastGone:
        object_notify(x, _sym_(free), nullptr);
        remove_name(x, r, d);
        return KERNEL_ERR_NONE;
    case Drop::AlreadyGoing:
        return KERNEL_ERR_NONE;
    case Drop::NotRegistered:
        break;
    }
    if (vyl::obex::retain_count(r) <= 0 && vyl::obex::has_flag(r, OBEX_FLAG_NOTIFYSELF))
        object_notify(x, _sym_(free), nullptr);
    return KERNEL_ERR_NONE;
}

t_reg_object *object_findregistered_regob(t_symbol *name_space, t_symbol *s)
{
    if (!s || s == ps_)
        return nullptr;
    if (!name_space)
        name_space = _sym_(nobox);
    if (is_single_symbol_syntax(s)) {
        t_symbol *found_space = nullptr;
        t_symbol *found_name = nullptr;
        if (reg_object_singlesym_split(s, &found_space, &found_name) == 0) {
            if (found_space != name_space) {
                error("object_findregistered: looking for single sym registered object %s in namespace:%s, but "
                      "found in %s",
                      s->s_name, name_space->s_name, found_space->s_name);
                return nullptr;
            }
            s = found_name;
        }
    }
    Lock lock;
    return lookup_reg(names_of(name_space), s);
}

void *object_findregistered(t_symbol *name_space, t_symbol *s)
{
    Lock lock;
    t_reg_object *reg = object_findregistered_regob(name_space, s);
    return reg ? reg->r_object : nullptr;
}

t_kernel_err object_findregisteredbyptr(t_symbol **name_space, t_symbol **s, void *x)
{
    if (!s || !x)
        return KERNEL_ERR_GENERIC;
    t_obex_record *r = object_obex_record(x);
    if (!r)
        return KERNEL_ERR_GENERIC;
    Lock lock;
    if (!r->r_name)
        return KERNEL_ERR_GENERIC;
    if (name_space)
        *name_space = r->r_namespace;
    *s = r->r_name;
    return KERNEL_ERR_NONE;
}

t_kernel_err object_register_getnames(t_symbol *name_space, t_atom_long *namecount, t_symbol ***names)
{
    if (!namecount || !names)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *table = reg_object_namespace_lookup(name_space);
    if (!table)
        return KERNEL_ERR_GENERIC;
    Lock lock;
    return hashtab_getkeys(table, namecount, names);
}

namespace {

std::atomic<t_symbol *> g_entry_class{nullptr};

/* Made on the first free, apart from the common road, which then saves
   no registers around its one call. */
[[gnu::noinline, gnu::cold]] t_symbol *make_entry_class_name()
{
    t_symbol *name = gensym("hashtab_entry");
    g_entry_class.store(name, std::memory_order_relaxed);
    return name;
}

t_symbol *entry_class_name()
{
    t_symbol *name = g_entry_class.load(std::memory_order_relaxed);
    return name ? name : make_entry_class_name();
}

} // namespace

t_kernel_err object_infree_of_class(void *x, t_class *c, long on)
{
    if (c && ((c->c_tiny && c->c_obexoffset <= 0) || c->c_sym == entry_class_name()))
        return KERNEL_ERR_NONE;
    if (on)
        vyl::free_map::mark(x);
    else
        vyl::free_map::unmark(x);
    return KERNEL_ERR_NONE;
}

t_symbol *reg_object_singlesym(t_symbol *name_space, t_symbol *name)
{
    if (!name_space || !name || !object_findregistered(name_space, name))
        return nullptr;
    char text[kSingleSymbolBytes];
    snprintf_zero(text, sizeof text, "obj:%s:%s", name_space->s_name, name->s_name);
    return gensym(text);
}

t_kernel_err reg_object_singlesym_split(t_symbol *s, t_symbol **name_space, t_symbol **name)
{
    if (!name_space || !name)
        return KERNEL_ERR_INVALID_PTR;
    *name_space = nullptr;
    *name = nullptr;
    if (!s || !is_single_symbol_syntax(s))
        return KERNEL_ERR_GENERIC;
    const char *space_text = s->s_name + sizeof kSingleSymbolPrefix - 1;
    const char *colon = std::strchr(space_text, ':');
    if (!colon)
        return KERNEL_ERR_GENERIC;
    size_t space_length = static_cast<size_t>(colon - space_text);
    const char *name_text = colon + 1;
    if (space_length >= kSingleSymbolBytes || std::strlen(name_text) >= kSingleSymbolBytes)
        return KERNEL_ERR_GENERIC;
    char space_buffer[kSingleSymbolBytes];
    std::memcpy(space_buffer, space_text, space_length);
    space_buffer[space_length] = '\0';
    t_symbol *found_space = gensym(space_buffer);
    t_symbol *found_name = gensym(name_text);
    Lock lock;
    if (!lookup_reg(names_of(found_space), found_name))
        return KERNEL_ERR_GENERIC;
    *name_space = found_space;
    *name = found_name;
    return KERNEL_ERR_NONE;
}
