/*
 * The internal side of vyl/dictionary.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_DICTIONARY_H
#define VYL_INTERNAL_DICTIONARY_H

#include "vyl/dictionary.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Creation and lifetime. */
t_dictionary *dictionary_new_hashsize(long slots);
/* The same, made in read-only mode (as dictionary_readonly(d, 1) would
   switch it), for data built once and then only read, such as JSON text. */
t_dictionary *dictionary_new_readonly(long slots);
void dictionary_free(t_dictionary *d);
t_kernel_err dictionary_readonly(t_dictionary *d, long flag);

/* The entry class. */
t_dictionary_entry *dictionary_entry_new(t_symbol *key, const t_atom *value);
void dictionary_entry_free(t_dictionary_entry *entry);
void dictionary_entry_freevalue(t_dictionary_entry *entry);
void dictionary_entry_getvalues_ext(t_dictionary_entry *entry, long convert, long *count, t_atom **atoms);

/* Storing.  A key already present keeps its place; a new key goes last. */
t_kernel_err dictionary_appendatom_flags(t_dictionary *d, t_symbol *key, const t_atom *value, t_atom_long flags);
t_kernel_err dictionary_appendattribute_frozen(t_dictionary *d, t_symbol *key, t_symbol *attrname, long frozen,
                                               t_object *obj);
/* An attribute's value already read (nothing when there are no atoms),
   stored as the attribute would store itself. */
void dictionary_appendattribute_value(t_dictionary *d, t_symbol *key, t_object *attr, long count, t_atom *atoms);

/* Stores count key and value pairs (a symbol atom, then the value atom)
   into a read-only dictionary that only the calling thread can reach and
   that has no clients, as one being built from text is, in order: a
   repeated key keeps its first place and takes the later value.  No
   notices are sent (there is nobody to tell).  Answers how many pairs were
   stored; the values of the others are still the caller's. */
t_atom_long dictionary_fill_unshared(t_dictionary *d, const t_atom *pairs, t_atom_long count);

/* Keys and order. */
t_symbol *dictionary_getorderedkey(t_dictionary *d, long index);
/* The first `room` keys in order into the caller's array, without
   allocating; answers how many keys there are. */
t_atom_long dictionary_getkeys_into(t_dictionary *d, t_symbol **keys, t_atom_long room);

/* Copying: owned object values are cloned; references and data are shared. */
t_kernel_err dictionary_copy_to_existing(t_dictionary *src, t_dictionary *dst);

/* Paths of keys and indexes: "patcher::boxes[2]::box::text".  Error texts
   go into errortext when it is given; the sized form never writes more
   than errorsize bytes. */
t_kernel_err dictionary_get_ex_sized(t_dictionary *d, t_symbol *path, long *count, t_atom **atoms,
                                     char *errortext, size_t errorsize);

/* Text and JSON forms. */
t_dictionary *dictionary_fromtext(const char *text);
t_dictionary *dictionary_vsprintf(const char *format, va_list args);
t_dictionary *dictionary_fromjson(const char *text);
t_kernel_err dictionary_serializeblob(t_dictionary *d, t_handle *text);
t_kernel_err dictionary_deserializeblob(t_dictionary *d, long size, const char *text);

/* Posts every entry to the console, or to the system log when tolog is set. */
/* Indented text in a new block that the caller frees with sysmem_freeptr. */
t_kernel_err dictionary_stringify(t_dictionary *d, char **text);

/* Whether an atom of any entry could carry the marker (see
   dictionary_replaceargs): when none does, no key has markers to replace. */
long dictionary_anymarked(t_dictionary *d, char marker);
/* Replaces marker arguments ("#1") in the atoms under key; see the source. */
t_kernel_err dictionary_replaceargs(t_dictionary *d, t_symbol *key, long argc, t_atom *argv, char marker,
                                    long keepmarker, long *origcount, t_atom **origatoms);

/* Makes the classes "dictionary" and "dictionary_entry"; the constructors
   call it themselves when needed. */
void dictionary_initclass(void);
t_class *dictionary_getclass(void);
t_class *dictionary_entry_getclass(void);
/* Whether the atom holds a dictionary (an element of an array of them). */
long atom_isdictionary(const t_atom *a);

VYL_EXTERN_C_END

#endif
