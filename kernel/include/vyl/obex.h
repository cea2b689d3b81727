/*
 * Object extension tables.  Any object can carry a small hash table of named
 * items that the kernel and the other subsystems hang on it without changing
 * its class (instance attributes, patcher and box, scheduler, per-object
 * methods, dumpout outlet ...).  The table's extra word holds the object's
 * fixed record: flags, registered name, notify-method cache, fast copies of
 * the five most used items, the retain count and the servers it is attached
 * to.  Objects whose class reserves no field for the table keep it in the
 * first record of their inlet slot: an extra inlet or an obex container.
 */
#ifndef VYL_OBEX_H
#define VYL_OBEX_H

#include "vyl/hashtab.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct reg_object;

/* The record beside every extension table.  Its layout is part of the
   plug-in interface. */
typedef struct obex_record {
    uint64_t r_flags;
    t_symbol *r_namespace;        /* 0 when not registered */
    t_symbol *r_name;             /* 0 when not registered */
    method r_notify;              /* OBEX_NOTIFY_UNKNOWN until looked up, 0 when none */
    t_object *r_attributes;       /* fast copy of "attributes" */
    t_object *r_patcher;          /* "#P", held only here */
    t_object *r_box;              /* "#B", held only here */
    t_object *r_time;             /* fast copy of "time" */
    int32_t r_retaincount;        /* changed only atomically; starts at 1 */
    t_object *r_scheduler;        /* "#S", held only here */
    t_atom_long r_servercount;    /* registered objects this one is attached to */
    void *r_servers;              /* the server when the count is 1, else a t_linklist */
    struct reg_object *r_registration; /* while registered */
} t_obex_record;

/* Bits of r_flags. */
enum {
    OBEX_FLAG_NOTIFYSELF = 1,
    OBEX_FLAG_REGISTERED = 2,
    OBEX_FLAG_HASCLIENTS = 4,
    OBEX_FLAG_SCHEDPURGE = 16,
    OBEX_FLAG_QUEUEPURGE = 32,
    OBEX_FLAG_CONSOLEPURGE = 64
};

/* Notify cache value meaning "not looked up yet". */
#define OBEX_NOTIFY_UNKNOWN ((method)(uintptr_t)74)

/* Slot count of every extension table. */
#define OBEX_TABLE_SLOTS 7

/* The placeholder that holds the table of an object without inlets; laid
   out like an extra inlet so that it can stand first in the inlet slot. */
typedef struct obex_container {
    t_messlist *c_messlist;
    t_ptr_int c_magic;
    t_object *c_destination;
    t_object *c_owner;
    t_symbol *c_from;
    method c_method;
    void *c_next;
    void *c_sources;
    t_hashtab *c_extension;
    void *c_reserved;
} t_obex_container;

/* Table and record. */
VYL_EXPORT t_hashtab *object_obex_get(void *x);
VYL_EXPORT t_kernel_err object_obex_set(void *x, t_hashtab *obex);
VYL_EXPORT t_hashtab *object_obex_enforce(void *x);

/* Items. */
VYL_EXPORT t_kernel_err object_obex_lookup(void *x, t_symbol *key, t_object **value);
VYL_EXPORT t_kernel_err object_obex_lookuplong(void *x, t_symbol *key, t_atom_long *value);
VYL_EXPORT t_kernel_err object_obex_lookupsym(void *x, t_symbol *key, t_symbol **value);
VYL_EXPORT t_kernel_err object_obex_storeflags(void *x, t_symbol *key, t_object *value, long flags);
VYL_EXPORT t_kernel_err object_obex_store(void *x, t_symbol *key, t_object *value);
VYL_EXPORT t_kernel_err object_obex_storelong(void *x, t_symbol *key, t_atom_long value);
VYL_EXPORT t_kernel_err object_obex_storesym(void *x, t_symbol *key, t_symbol *value);
VYL_EXPORT t_kernel_err object_obex_chuck(void *x, t_symbol *key);
VYL_EXPORT t_kernel_err object_sticky(void *x, t_symbol *category, t_symbol *key, t_object *value);
VYL_EXPORT t_kernel_err object_sticky_clear(void *x, t_symbol *category, t_symbol *key);
VYL_EXPORT t_kernel_err object_obex_dumpout(void *x, t_symbol *s, long argc, t_atom *argv);
VYL_EXPORT void object_obex_quickref(void *x, long *numitems, t_symbol **items);

/* Release. */
VYL_EXPORT void object_obex_free(void *x);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_obex_record) == 104, "extension record is 104 bytes");
static_assert(offsetof(t_obex_record, r_notify) == 24, "notify cache is the fourth word");
static_assert(offsetof(t_obex_record, r_retaincount) == 64, "retain count follows the fast items");
static_assert(offsetof(t_obex_record, r_scheduler) == 72, "scheduler after the retain count");
static_assert(offsetof(t_obex_record, r_registration) == 96, "registration record is last");
static_assert(sizeof(t_obex_container) == 80, "obex container is 80 bytes");
static_assert(offsetof(t_obex_container, c_owner) == 24, "owner field of an inlet record");
static_assert(offsetof(t_obex_container, c_extension) == 64, "extension field of an inlet record");
#endif

#endif
