/*
 * The internal side of vyl/registration.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_REGISTRATION_H
#define VYL_INTERNAL_REGISTRATION_H

#include "vyl/registration.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Kernel-internal. */
long registration_init(void);
void reg_object_init(void);
long symbol_is_unique(t_symbol *s);
t_symbol *reg_object_singlesym(t_symbol *name_space, t_symbol *name);
t_kernel_err reg_object_singlesym_split(t_symbol *s, t_symbol **name_space, t_symbol **name);
t_hashtab *reg_object_namespace_fromsym(t_symbol *name_space);
t_reg_object *object_findregistered_regob(t_symbol *name_space, t_symbol *s);
/* The object registered under the name, retained in the same step under the
   registration mutex; null when none is, or when its free has begun. */
void *object_findregistered_retain(t_symbol *name_space, t_symbol *s);
/* Enters the object in the free map (on non-zero) or takes it out; every
   object freed comes here twice, with the class the caller knows. */
t_kernel_err object_infree_of_class(void *x, t_class *c, long on);
long object_release_canfree(void *x);
t_kernel_err object_decrement_registered(void *x);
t_kernel_err object_attach_addserver(void *client, void *server);
t_kernel_err object_detach_removeserver(void *client, void *server);
t_reg_object_subscription_entry *object_regob_subscription_entry_get(t_symbol *name_space, t_symbol *name);
t_reg_object_subscription_entry *object_regob_subscription_entry_lookup(t_symbol *name_space, t_symbol *name);
t_kernel_err object_regob_subscription_entry_delete(t_symbol *name_space, t_symbol *name);
t_reg_object_subscription_entry *reg_object_subscription_entry_new(t_symbol *name_space, t_symbol *name);
t_kernel_err reg_object_subscriber_attach(t_reg_object_subscriber *subscriber, t_reg_object *registration);
t_kernel_err object_notify_specific(void *x, t_symbol *s, void *data, void *client);
method object_obex_notify_get(void *x);

VYL_EXTERN_C_END

#endif
