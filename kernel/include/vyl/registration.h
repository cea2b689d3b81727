/*
 * Objects registered under names, and the notifications between them.  An
 * object (the server) is registered under a name in a registration
 * namespace; clients attach to it, or subscribe to a name before anything is
 * registered there, and receive every word the server notifies through
 * their "notify" method.  Registration is counted: registering again under
 * the same name, or retaining, makes the object survive one more
 * freeobject.  One recursive mutex guards the name tables, counts, client
 * tables and the clients' server lists; notifications run without it on the
 * notifying thread.
 */
#ifndef VYL_REGISTRATION_H
#define VYL_REGISTRATION_H

#include "vyl/obex.h"

VYL_EXTERN_C_BEGIN

/* The record of one registered name; owned by its namespace's name table. */
typedef struct reg_object {
    t_object r_ob;
    t_symbol *r_name;
    t_object *r_object;
    t_atom_long r_refcount;
    t_hashtab *r_clients; /* client -> client; made on the first attachment */
} t_reg_object;

/* Everyone waiting for a name of one namespace. */
typedef struct reg_object_subscription_entry {
    t_object e_ob;
    t_symbol *e_namespace;
    t_symbol *e_name;
    t_hashtab *e_subscribers; /* client -> t_reg_object_subscriber, owned */
} t_reg_object_subscription_entry;

typedef struct reg_object_subscriber {
    t_object s_ob;
    t_symbol *s_namespace;
    t_symbol *s_name;
    t_symbol *s_classname; /* 0 or the empty symbol: any class */
    t_object *s_client;
} t_reg_object_subscriber;

/* Pointer-map record: where a registered object is registered. */
typedef struct reg_object_pmap {
    t_object p_ob;
    t_object *p_object;
    t_symbol *p_name;
    t_symbol *p_namespace;
} t_reg_object_pmap;

/* Names. */
VYL_EXPORT t_symbol *symbol_unique(void);
VYL_EXPORT t_hashtab *reg_object_namespace_lookup(t_symbol *name_space);

/* Registering. */
VYL_EXPORT void *object_register(t_symbol *name_space, t_symbol *s, void *x);
VYL_EXPORT t_symbol *object_register_unique(t_symbol *name_space, t_symbol *s, void *x);
VYL_EXPORT t_kernel_err object_unregister(void *x);
VYL_EXPORT void *object_findregistered(t_symbol *name_space, t_symbol *s);
VYL_EXPORT t_kernel_err object_findregisteredbyptr(t_symbol **name_space, t_symbol **s, void *x);
VYL_EXPORT t_kernel_err object_register_getnames(t_symbol *name_space, t_atom_long *namecount, t_symbol ***names);

/* Retain and release. */
VYL_EXPORT t_kernel_err object_retain(void *x);
VYL_EXPORT t_kernel_err object_release(void *x);

/* Attaching. */
VYL_EXPORT void *object_attach(t_symbol *name_space, t_symbol *s, void *x);
VYL_EXPORT t_kernel_err object_detach(t_symbol *name_space, t_symbol *s, void *x);
VYL_EXPORT t_kernel_err object_attach_byptr(void *x, void *registered);
VYL_EXPORT t_kernel_err object_attach_byptr_register(void *x, void *object_to_attach, t_symbol *name_space);
VYL_EXPORT t_kernel_err object_detach_byptr(void *x, void *registered);

/* Subscribing. */
VYL_EXPORT void *object_subscribe(t_symbol *name_space, t_symbol *s, t_symbol *classname, void *x);
VYL_EXPORT t_kernel_err object_unsubscribe(t_symbol *name_space, t_symbol *s, t_symbol *classname, void *x);

/* Notifying. */
VYL_EXPORT t_kernel_err object_notify(void *x, t_symbol *s, void *data);

/* Records. */
VYL_EXPORT t_reg_object *reg_object_new(t_object *x, t_symbol *name);
VYL_EXPORT t_reg_object_pmap *reg_object_pmap_new(t_object *x, t_symbol *name_space, t_symbol *name);
VYL_EXPORT t_reg_object_subscriber *reg_object_subscriber_new(t_object *client, t_symbol *name_space,
                                                              t_symbol *name, t_symbol *classname);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_reg_object) == 64, "reg_object is 64 bytes");
static_assert(sizeof(t_reg_object_subscription_entry) == 56, "subscription entry is 56 bytes");
static_assert(sizeof(t_reg_object_subscriber) == 64, "subscriber is 64 bytes");
static_assert(sizeof(t_reg_object_pmap) == 56, "pointer-map record is 56 bytes");
#endif

#endif
