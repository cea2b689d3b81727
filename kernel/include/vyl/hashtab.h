/*
 * The kernel's keyed container: an odd number of slots, each a linked list
 * of "hashtab_entry" objects holding a key, a value, ownership flags and the
 * owning table.  Keys are compared by identity (almost always symbols), so a
 * lookup is one division and a short bucket walk.  The table owns its
 * values by default and tells attached clients when entries come and go.
 * Past two entries per slot a table grows fourfold (the same entries, no
 * notices), which changes the slot order its walks and key lists follow.
 */
#ifndef VYL_HASHTAB_H
#define VYL_HASHTAB_H

#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum {
    OBJ_FLAG_SILENT = 0x100,              /* no notices for this entry (or table) */
    HASHTAB_STORE_APPEND = 0x20000000     /* storeflags request: append, never replace */
};

enum { HASHTAB_DEFAULT_SLOTS = 59 };

typedef struct hashtab {
    t_object ob;
    t_atom_long slotcount;  /* always odd; grows with the table */
    t_linklist **slots;     /* a slot stays null until the first store into it; all of them
                               until a table made to wait for its entries is first used, and
                               an object's extension table has none before its first store */
    t_atom_long readonly;   /* buckets are made, and switched, read-only */
    t_atom_long flags;      /* ownership flags of the table */
    void *extra;            /* a table still without slots: the list its entries come from */
} t_hashtab;

typedef struct hashtab_entry {
    t_object ob;
    t_symbol *key;
    t_object *value;        /* null after it was chucked */
    t_atom_long flags;      /* ownership flags of this entry */
    t_hashtab *owner;       /* null for an entry made by its bare constructor */
} t_hashtab_entry;

VYL_EXPORT t_hashtab *hashtab_new(t_atom_long slotcount);
VYL_EXPORT t_kernel_err hashtab_chuck(t_hashtab *x);
VYL_EXPORT t_kernel_err hashtab_clear(t_hashtab *x);

VYL_EXPORT t_kernel_err hashtab_store(t_hashtab *x, t_symbol *key, t_object *value);
VYL_EXPORT t_kernel_err hashtab_storeflags(t_hashtab *x, t_symbol *key, t_object *value, t_atom_long flags);
VYL_EXPORT t_kernel_err hashtab_storelong(t_hashtab *x, t_symbol *key, t_atom_long value);
VYL_EXPORT t_kernel_err hashtab_storesym(t_hashtab *x, t_symbol *key, t_symbol *value);
VYL_EXPORT t_kernel_err hashtab_store_safe(t_hashtab *x, t_symbol *key, t_object *value);

VYL_EXPORT t_kernel_err hashtab_lookupentry(t_hashtab *x, t_symbol *key, t_hashtab_entry **out);
VYL_EXPORT t_kernel_err hashtab_lookup(t_hashtab *x, t_symbol *key, t_object **out);
VYL_EXPORT t_kernel_err hashtab_lookuplong(t_hashtab *x, t_symbol *key, t_atom_long *out);
VYL_EXPORT t_kernel_err hashtab_lookupsym(t_hashtab *x, t_symbol *key, t_symbol **out);
VYL_EXPORT t_kernel_err hashtab_lookupflags(t_hashtab *x, t_symbol *key, t_object **valueout, t_atom_long *flagsout);
VYL_EXPORT t_atom_long hashtab_getkeyflags(t_hashtab *x, t_symbol *key);
VYL_EXPORT t_atom_long hashtab_getsize(t_hashtab *x);
VYL_EXPORT t_atom_long hashtab_getflags(t_hashtab *x);

VYL_EXPORT t_kernel_err hashtab_delete(t_hashtab *x, t_symbol *key);
VYL_EXPORT t_kernel_err hashtab_chuckkey(t_hashtab *x, t_symbol *key);

VYL_EXPORT t_kernel_err hashtab_funall(t_hashtab *x, method fn, void *arg);
VYL_EXPORT t_kernel_err hashtab_objfunall(t_hashtab *x, method fn, void *arg);
VYL_EXPORT t_kernel_err hashtab_methodall(t_hashtab *x, t_symbol *selector, ...);
VYL_EXPORT t_kernel_err hashtab_methodall_imp(t_hashtab *x, t_symbol *selector, void *a1, void *a2, void *a3,
                                             void *a4, void *a5, void *a6, void *a7);
VYL_EXPORT t_kernel_err hashtab_findfirst(t_hashtab *x, void **out, t_cmpfn test, void *arg);

VYL_EXPORT t_kernel_err hashtab_getkeys(t_hashtab *x, t_atom_long *countio, t_symbol ***keysio);

VYL_EXPORT void hashtab_flags(t_hashtab *x, t_atom_long flags);
VYL_EXPORT t_kernel_err hashtab_keyflags(t_hashtab *x, t_symbol *key, t_atom_long flags);
VYL_EXPORT void hashtab_readonly(t_hashtab *x, t_atom_long readonly);
VYL_EXPORT void hashtab_print(t_hashtab *x);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_hashtab) == 72 && offsetof(t_hashtab, slotcount) == 32, "table fields follow the header");
static_assert(offsetof(t_hashtab, extra) == 64, "extra word last");
static_assert(sizeof(t_hashtab_entry) == 64 && offsetof(t_hashtab_entry, owner) == 56, "entry layout");
#endif

#endif
