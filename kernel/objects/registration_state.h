/*
 * The process-wide state of registration: the recursive registration mutex
 * and what it guards (each namespace's names with its name table, each
 * name's clients table, and the subscriptions).
 * An object's own extension record names where it is registered, so there
 * is no table from object to registration.  The free map of objects being
 * freed keeps its own locks (free_map.h).  Made once by the kernel's
 * start-up, or on first use by whatever runs before it.
 */
#ifndef VYL_KERNEL_REGISTRATION_STATE_H
#define VYL_KERNEL_REGISTRATION_STATE_H

#include <cstdint>

#include "vyl/internal/open_table.h"
#include "vyl/registration.h"
#include "vyl/systhread.h"

namespace vyl::registration {

/* The names of one namespace, under the registration mutex: in a private
   index until the namespace's name table is handed out, then in the table
   (registration_names.cpp). */
class Names {
public:
    Names(t_symbol *space, t_hashtab *table, Names *next) : space_(space), table_(table), next_(next) {}
    t_symbol *space() const { return space_; }
    /* The namespace made before this one, or null. */
    Names *next() const { return next_; }
    t_reg_object *find(t_symbol *name);
    /* Stores the name's record, which the namespace then owns. */
    void add(t_symbol *name, t_reg_object *reg);
    /* Takes the name away and frees its record. */
    void remove(t_symbol *name);
    /* The name table with every name in it, to be handed out. */
    t_hashtab *table();

private:
    struct Entry {
        t_symbol *key;
        t_reg_object *reg;
        uint64_t order;
    };
    t_symbol *space_;
    t_hashtab *table_;
    Names *const next_;
    bool handed_out_ = false;
    vyl::OpenTable<Entry> index_;
    uint64_t next_order_ = 0;
};

struct State {
    t_systhread_mutex mutex;
    t_hashtab *namespaces;    /* namespace -> name table */
    Names *names;             /* each namespace's names, the newest first; never removed */
    t_hashtab *subscriptions; /* namespace -> (name -> subscription entry); made on first use */
};

State &state();

/* Holds the registration mutex for a scope; recursive, so kernel code that
   already holds it may take it again. */
class Lock {
public:
    Lock();
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
};

/* Flags of the kernel's own bookkeeping tables: entries are references and
   no notices are sent. */
constexpr t_atom_long kReferenceSilent = 0x1 | 0x100;

/* The clients table of a registered name, made on the first attachment. */
t_hashtab *clients_enforce(t_reg_object *reg);
constexpr t_atom_long kClientSlots = 13;

/* Puts a unique name whose last registration went into the reuse pool. */
void pool_unique_name(t_symbol *name);

/* Cancels every subscription of an object that is being freed. */
void cancel_subscriptions(void *x);

/* Object pointers serve as keys of the pointer-keyed tables. */
inline t_symbol *key_of(const void *x)
{
    return static_cast<t_symbol *>(const_cast<void *>(x));
}

} // namespace vyl::registration

#endif
