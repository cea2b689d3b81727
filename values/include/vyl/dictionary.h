/*
 * The dictionary: the system's structured value.  Symbol keys keep the
 * order in which they were first stored; each maps to one atom, with lists
 * held as atom arrays, text as string objects and nesting as dictionaries.
 * A dictionary is an object of the class "dictionary" made of a hash table
 * (key to entry), a linked list of the same entries in insertion order and
 * a recursive mutex.  Besides storing, reading and copying, this header
 * declares the outside forms: reading by a path of keys and indexes
 * ("a::b[2]::c"), message text of attribute pairs, JSON text and files, the
 * console dump, indented text and argument replacement.
 */
#ifndef VYL_DICTIONARY_H
#define VYL_DICTIONARY_H

#include <stdarg.h>
#include <stddef.h>

#include "vyl/hashtab.h"
#include "vyl/jgeometry.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Entry flag: the value is an owned copy made when it was stored. */
enum { DICTIONARY_FLAG_CLONED = 0x2000 };

enum { DICTIONARY_DEFAULT_SLOTS = 59 };

/* Room that dictionary_get_ex assumes in its error buffer: the longest
   message with a path piece of up to 2,047 bytes.  New code passes its own
   size to dictionary_get_ex_sized instead. */
enum { DICTIONARY_ERRTEXT_SIZE = 2048 + 128 };

typedef struct dictionary {
    t_object d_ob;
    t_hashtab *d_table;     /* key -> entry, its buckets made when first needed; dropped with
                               hashtab_chuck, the list owns the entries */
    t_linklist *d_entries;  /* the entries in insertion order */
    void *d_lock;           /* recursive t_systhread_mutex, made at its first use */
    char d_locking;         /* 1: operations take the lock; 0: read-only */
} t_dictionary;

typedef struct dictionary_entry {
    t_object e_ob;
    t_symbol *e_key;
    t_atom e_value;
    t_atom_long e_flags;    /* OBJ_FLAG_... ownership, or DICTIONARY_FLAG_CLONED */
} t_dictionary_entry;

/* Creation and lifetime. */
VYL_EXPORT t_dictionary *dictionary_new(void);
VYL_EXPORT t_kernel_err dictionary_clear(t_dictionary *d);
VYL_EXPORT t_dictionary *dictionary_prototypefromclass(t_class *c);

/* The entry class. */
VYL_EXPORT t_symbol *dictionary_entry_getkey(t_dictionary_entry *entry);
VYL_EXPORT void dictionary_entry_getvalue(t_dictionary_entry *entry, t_atom *value);
VYL_EXPORT void dictionary_entry_getvalues(t_dictionary_entry *entry, long *count, t_atom **atoms);

/* Storing.  A key already present keeps its place; a new key goes last. */
VYL_EXPORT t_kernel_err dictionary_appendatom(t_dictionary *d, t_symbol *key, const t_atom *value);
VYL_EXPORT t_kernel_err dictionary_appendlong(t_dictionary *d, t_symbol *key, t_atom_long value);
VYL_EXPORT t_kernel_err dictionary_appendfloat(t_dictionary *d, t_symbol *key, double value);
VYL_EXPORT t_kernel_err dictionary_appendsym(t_dictionary *d, t_symbol *key, t_symbol *value);
VYL_EXPORT t_kernel_err dictionary_appendobject(t_dictionary *d, t_symbol *key, t_object *value);
VYL_EXPORT t_kernel_err dictionary_appendobject_flags(t_dictionary *d, t_symbol *key, t_object *value,
                                                      t_atom_long flags);
VYL_EXPORT t_kernel_err dictionary_appendatomarray(t_dictionary *d, t_symbol *key, t_object *array);
VYL_EXPORT t_kernel_err dictionary_appenddictionary(t_dictionary *d, t_symbol *key, t_object *sub);
VYL_EXPORT t_kernel_err dictionary_appendatoms(t_dictionary *d, t_symbol *key, long count, const t_atom *atoms);
VYL_EXPORT t_kernel_err dictionary_appendatoms_flags(t_dictionary *d, t_symbol *key, long count,
                                                     const t_atom *atoms, t_atom_long flags);
VYL_EXPORT t_kernel_err dictionary_appendbinbuf(t_dictionary *d, t_symbol *key, void *binbuf);
VYL_EXPORT t_kernel_err dictionary_appendstring(t_dictionary *d, t_symbol *key, const char *text);
VYL_EXPORT t_kernel_err dictionary_appendattribute(t_dictionary *d, t_symbol *key, t_symbol *attrname,
                                                   t_object *obj);

/* Reading.  Unless said otherwise a read is converting: string objects
   among the atoms read become symbols in the dictionary itself. */
VYL_EXPORT t_kernel_err dictionary_getatom(t_dictionary *d, t_symbol *key, t_atom *value);
VYL_EXPORT t_kernel_err dictionary_getlong(t_dictionary *d, t_symbol *key, t_atom_long *value);
VYL_EXPORT t_kernel_err dictionary_getfloat(t_dictionary *d, t_symbol *key, double *value);
VYL_EXPORT t_kernel_err dictionary_getsym(t_dictionary *d, t_symbol *key, t_symbol **value);
VYL_EXPORT t_kernel_err dictionary_getobject(t_dictionary *d, t_symbol *key, t_object **value);
VYL_EXPORT t_kernel_err dictionary_getdictionary(t_dictionary *d, t_symbol *key, t_object **value);
VYL_EXPORT t_kernel_err dictionary_getatomarray(t_dictionary *d, t_symbol *key, t_object **value);
/* Pointers into the dictionary's storage, valid until the entry changes. */
VYL_EXPORT t_kernel_err dictionary_getatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err dictionary_getatoms_ext(t_dictionary *d, t_symbol *key, long convert, long *count,
                                                t_atom **atoms);
/* Out-array protocol: fills the caller's array when both outs are set on
   entry (the count is its capacity), otherwise allocates one. */
VYL_EXPORT t_kernel_err dictionary_copyatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms);
/* Not converting; the text belongs to the dictionary. */
VYL_EXPORT t_kernel_err dictionary_getstring(t_dictionary *d, t_symbol *key, const char **value);
VYL_EXPORT t_kernel_err dictionary_getdeflong(t_dictionary *d, t_symbol *key, t_atom_long *value,
                                              t_atom_long def);
VYL_EXPORT t_kernel_err dictionary_getdeffloat(t_dictionary *d, t_symbol *key, double *value, double def);
VYL_EXPORT t_kernel_err dictionary_getdefsym(t_dictionary *d, t_symbol *key, t_symbol **value, t_symbol *def);
VYL_EXPORT t_kernel_err dictionary_getdefstring(t_dictionary *d, t_symbol *key, const char **value,
                                                const char *def);
VYL_EXPORT t_kernel_err dictionary_getdefatom(t_dictionary *d, t_symbol *key, t_atom *value, const t_atom *def);
VYL_EXPORT t_kernel_err dictionary_getdefatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms,
                                               t_atom *def);
VYL_EXPORT t_kernel_err dictionary_copydefatoms(t_dictionary *d, t_symbol *key, long *count, t_atom **atoms,
                                                t_atom *def);
VYL_EXPORT t_kernel_err dictionary_getattribute(t_dictionary *d, t_symbol *key, t_symbol *attrname,
                                                t_object *obj);
VYL_EXPORT long dictionary_hasentry(t_dictionary *d, t_symbol *key);
VYL_EXPORT long dictionary_entryisstring(t_dictionary *d, t_symbol *key);
VYL_EXPORT long dictionary_entryisatomarray(t_dictionary *d, t_symbol *key);
VYL_EXPORT long dictionary_entryisdictionary(t_dictionary *d, t_symbol *key);
VYL_EXPORT t_atom_long dictionary_getentrycount(t_dictionary *d);

/* Keys and order. */
VYL_EXPORT t_kernel_err dictionary_getkeys(t_dictionary *d, long *count, t_symbol ***keys);
VYL_EXPORT void dictionary_freekeys(t_dictionary *d, long count, t_symbol **keys);
VYL_EXPORT t_kernel_err dictionary_getkeys_ordered(t_dictionary *d, long *count, t_symbol ***keys);
/* Calls fn(entry, arg) for each entry in insertion order, under the lock. */
VYL_EXPORT t_kernel_err dictionary_funall(t_dictionary *d, method fn, void *arg);

/* Removing. */
VYL_EXPORT t_kernel_err dictionary_deleteentry(t_dictionary *d, t_symbol *key);
VYL_EXPORT t_kernel_err dictionary_chuckentry(t_dictionary *d, t_symbol *key);

/* Copying: owned object values are cloned; references and data are shared. */
VYL_EXPORT t_dictionary *dictionary_clone(t_dictionary *d);
VYL_EXPORT t_kernel_err dictionary_clone_to_existing(t_dictionary *src, t_dictionary *dst);
VYL_EXPORT t_kernel_err dictionary_merge_to_existing(t_dictionary *src, t_dictionary *dst);
VYL_EXPORT t_kernel_err dictionary_copyunique(t_dictionary *dst, t_dictionary *src);
VYL_EXPORT t_kernel_err dictionary_copyentries(t_dictionary *src, t_dictionary *dst, t_symbol **keys);

/* Locking a sequence of operations against other threads. */
VYL_EXPORT t_kernel_err dictionary_transaction_lock(t_dictionary *d);
VYL_EXPORT t_kernel_err dictionary_transaction_unlock(t_dictionary *d);

/* Paths of keys and indexes: "patcher::boxes[2]::box::text".  Error texts
   go into errortext when it is given; the sized form never writes more
   than errorsize bytes. */
VYL_EXPORT t_kernel_err dictionary_get_ex(t_dictionary *d, t_symbol *path, long *count, t_atom **atoms,
                                          char *errortext);

/* Text and JSON forms. */
VYL_EXPORT t_dictionary *dictionary_sprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* JSON files in a folder of the path table. */
VYL_EXPORT t_kernel_err dictionary_read(const char *filename, short path, t_dictionary **d);
VYL_EXPORT t_kernel_err dictionary_write(t_dictionary *d, const char *filename, short path);

/* Posts every entry to the console, or to the system log when tolog is set. */
VYL_EXPORT t_kernel_err dictionary_dump(t_dictionary *d, long recurse, long tolog);

/* Colours, rectangles and points as four or two floats under a key.  The
   getters answer the lookup's error, -1 when the entry holds fewer values;
   the colour getter copies the default when the key is missing. */
VYL_EXPORT t_kernel_err dictionary_appendjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color);
VYL_EXPORT t_kernel_err dictionary_getdefjrgba(t_dictionary *d, t_symbol *key, t_jrgba *color, t_jrgba *def);
VYL_EXPORT t_kernel_err dictionary_appendtrect(t_dictionary *d, t_symbol *key, t_rect *rect);
VYL_EXPORT t_kernel_err dictionary_gettrect(t_dictionary *d, t_symbol *key, t_rect *rect);
VYL_EXPORT t_kernel_err dictionary_appendtpt(t_dictionary *d, t_symbol *key, t_pt *pt);
VYL_EXPORT t_kernel_err dictionary_gettpt(t_dictionary *d, t_symbol *key, t_pt *pt);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(offsetof(t_dictionary, d_table) == 32, "dictionary fields follow the object header");
static_assert(offsetof(t_dictionary, d_locking) == 56, "locking flag after the lock");
static_assert(offsetof(t_dictionary_entry, e_value) == 40 && sizeof(t_dictionary_entry) == 64, "entry layout");
#endif

#endif
